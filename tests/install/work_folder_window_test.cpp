// Where the user's own folder lies, where the shipped files are found, and
// how the chosen folder is made, filled and entered before start-up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <filesystem>

#include "app/shipped_files.h"
#include "app/work_folder.h"
#include "platform/file_io.h"
#include "platform/user_folder.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// A home folder of its own and the variables Qt reads, restored afterwards.
class WorkFolder : public ::testing::Test {
  protected:
    // The environment is pointed into the test root so Qt's standard locations resolve there.
    // XDG_DATA_DIRS lists the local folder before the system one. VELKO_DATEN is cleared so that
    // only the test that sets it sees an override. The application name decides the
    // per-application folder ("velko") that Qt's data locations use. The current directory is
    // saved because entering a work folder changes it.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("velko-folder-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "home");
        // saved[i] belongs to kVariables[i]. qgetenv gives a null array for an unset variable,
        // which TearDown relies on.
        for (const char* name : kVariables) saved.push_back(qgetenv(name));
        set("HOME", root / "home");
        set("XDG_CONFIG_HOME", root / "home" / ".config");
        set("XDG_DATA_HOME", root / "home" / ".local" / "share");
        set("XDG_DATA_DIRS", root / "usr-local-share", root / "usr-share");
        qunsetenv("VELKO_DATEN");
        QCoreApplication::setApplicationName("velko");
        cwd = QDir::currentPath();
    }
    void TearDown() override {
        QDir::setCurrent(cwd);
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            // A null value means the variable was unset and is removed again; an empty but
            // non-null value is put back as empty.
            if (saved[i].isNull())
                qunsetenv(kVariables[i]);
            else
                qputenv(kVariables[i], saved[i]);
        }
        fs::remove_all(root);
    }
    static void set(const char* name, const fs::path& a, const fs::path& b = {}) {
        // Two paths are joined with ':', as the XDG list variables expect.
        qputenv(name,
                QByteArray::fromStdString(b.empty() ? a.string() : a.string() + ":" + b.string()));
    }
    // As Qt names a path: with "/" on Windows too; the notices name it as the
    // system does.
    static QString q(const fs::path& p) {
        return QDir::fromNativeSeparators(QString::fromStdString(p.string()));
    }
    void write(const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        ASSERT_TRUE(write_file_atomically(p, bytes).ok) << p;
    }
    void install_shipped(const fs::path& dir) {
        for (const char* name : kShippedFiles)
            write(dir / name, std::string("mitgeliefert: ") + name);
    }

    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                 "XDG_DATA_DIRS", "VELKO_DATEN"};
    std::vector<QByteArray> saved;
    fs::path root;
    QString cwd;
    DiskFileWriter disk;
};

// The documents folder named in user-dirs.dirs is used only when it exists, and Qt's default
// Documents folder is used when the user made it. Otherwise the work folder lies directly in home.
TEST_F(WorkFolder, TheUsersFolderLiesInTheDocumentsFolderTheDesktopNames) {
    const fs::path home = root / "home";
    struct Case {
        const char* what;
        const char* user_dirs;  // ~/.config/user-dirs.dirs; null: none
        const char* made;       // folder made under home; null: none
        fs::path want;
    } cases[] = {
        {"no documents folder", nullptr, nullptr, home / "VELKO"},
        {"German desktop", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "Dokumente",
         home / "Dokumente" / "VELKO"},
        {"named but never made", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", nullptr,
         home / "VELKO"},
        {"Qt's default, made by the user", nullptr, "Documents", home / "Documents" / "VELKO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Home is rebuilt for each case so no earlier case's files carry over.
        fs::remove_all(home);
        fs::create_directories(home);
        if (c.user_dirs)
            write(home / ".config" / "user-dirs.dirs", c.user_dirs);
        if (c.made)
            fs::create_directories(home / c.made);
        EXPECT_EQ(user_work_folder(), q(c.want));
        // user_work_folder only computes the path and never creates it.
        EXPECT_FALSE(fs::exists(c.want)) << "only named, not made";
    }
}

// The search skips a data folder that lacks the files, which is why usr-share wins over the empty
// usr-local-share. XDG_DATA_HOME comes before the system folders. VELKO_DATEN overrides all of
// them and is returned even though nothing exists there.
TEST_F(WorkFolder, TheShippedFilesAreFoundWhereTheInstallationPutThem) {
    EXPECT_EQ(shipped_files_folder(), "") << "nothing installed";
    fs::create_directories(root / "usr-local-share" / "velko");  // a folder without the files
    install_shipped(root / "usr-share" / "velko");
    EXPECT_EQ(shipped_files_folder(), q(root / "usr-share" / "velko"));
    install_shipped(root / "home" / ".local" / "share" / "velko");
    EXPECT_EQ(shipped_files_folder(), q(root / "home" / ".local" / "share" / "velko"));
    set("VELKO_DATEN", root / "elsewhere");
    EXPECT_EQ(shipped_files_folder(), q(root / "elsewhere"));
}

TEST_F(WorkFolder, AFolderIsMadeFilledAndEntered) {
    install_shipped(root / "share");
    const fs::path folder = root / "home" / "Dokumente" / "VELKO";
    // The missing parents, Dokumente included, are created as well. The shipped files are copied
    // and the process's current directory is switched to the folder.
    const WorkFolderStart got = enter_work_folder(q(folder), q(root / "share"), disk);
    ASSERT_TRUE(got.entered) << got.notice.toStdString();
    EXPECT_EQ(QDir::currentPath(), q(folder));
    EXPECT_EQ(got.folder, q(folder));
    EXPECT_TRUE(got.notice.startsWith(
        QString::fromUtf8("Neuer Ordner f\u00FCr Ausdrucke und Einstellungen: %1.")
            .arg(QDir::toNativeSeparators(q(folder)))))
        << got.notice.toStdString();
    for (const char* name : kShippedFiles)
        EXPECT_EQ(read_whole_file(folder / name), std::string("mitgeliefert: ") + name);

    // The next start has nothing to say.
    QDir::setCurrent(cwd);
    const WorkFolderStart again = enter_work_folder(q(folder), q(root / "share"), disk);
    EXPECT_TRUE(again.entered);
    EXPECT_EQ(again.notice, "");
}

TEST_F(WorkFolder, WhatCannotBeDoneIsSaid) {
    write(root / "eine-datei", "x");
    // A folder cannot be made under a regular file. The call fails, leaves the current directory
    // alone and names the folder with native separators.
    const WorkFolderStart blocked =
        enter_work_folder(q(root / "eine-datei" / "VELKO"), q(root / "share"), disk);
    EXPECT_FALSE(blocked.entered);
    EXPECT_EQ(QDir::currentPath(), cwd);
    EXPECT_TRUE(blocked.notice.startsWith(
        QString::fromUtf8("VELKO kann im Ordner \u201E%1\u201C nicht arbeiten: ")
            .arg(QDir::toNativeSeparators(q(root / "eine-datei" / "VELKO")))))
        << blocked.notice.toStdString();

    // With no shipped folder, the folder is still made and entered. Only the notice tells that the
    // files are missing, and the folder stays empty.
    const WorkFolderStart bare = enter_work_folder(q(root / "ohne"), "", disk);
    EXPECT_TRUE(bare.entered);
    EXPECT_TRUE(bare.notice.contains(
        QString::fromUtf8("Die mitgelieferten Dateien (Hilfeseiten, fehtolv, TOLVARI1.TLV) "
                          "wurden nicht gefunden; VELKO arbeitet ohne sie.")))
        << bare.notice.toStdString();
    EXPECT_EQ(fs::directory_iterator(root / "ohne"), fs::directory_iterator());

    write(root / "teilweise" / "fehtolv", "1,\"x\"\r\n");
    // The previous call entered root/ohne, so the saved directory is restored first.
    QDir::setCurrent(cwd);
    const WorkFolderStart part = enter_work_folder(q(root / "teil"), q(root / "teilweise"), disk);
    // Files absent from the source are listed in this order, and the fehtolv that is present is
    // copied byte for byte, CRLF included.
    EXPECT_TRUE(part.notice.contains(
        "Nicht mitgeliefert: auslesen.htm, drucker.htm, dateiname.htm, tolvaris.htm, "
        "TOLVARI1.TLV."))
        << part.notice.toStdString();
    EXPECT_EQ(read_whole_file(root / "teil" / "fehtolv"), "1,\"x\"\r\n");
}

}  // namespace
}  // namespace velko
