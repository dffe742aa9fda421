/*
 * Points the working folder, HOME and XDG_DATA_HOME into temporary folders for each window test
 * and puts them back afterwards; the window is made lazily by form() and is shared by load() and
 * run_start() until restart() or the destructor drops it.
 */
#include "support/form_fixture.h"

#include <QDir>

#include "platform/file_io.h"

namespace velko::test {

FormTest::FormTest() {
    // As the program names its folder: with backslashes on Windows.
    dir_path_ = std::filesystem::path(QDir::toNativeSeparators(dir_.path()).toStdString());
    old_cwd_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    home_path_ = std::filesystem::path(home_.path().toStdString());
    std::filesystem::create_directories(data_home());
    // A null result means the variable was unset, and the destructor then unsets it instead of
    // setting it to an empty value.
    old_home_ = qgetenv("HOME");
    old_data_home_ = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", home_.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data_home().string()));
    port.add_device("/dev/fake1");
    locator.map[1] = "/dev/fake1";
}

FormTest::~FormTest() {
    // The window goes first, while the test's folder and environment are still in place.
    form_.reset();
    QDir::setCurrent(old_cwd_);
    if (old_home_.isNull())
        qunsetenv("HOME");
    else
        qputenv("HOME", old_home_);
    if (old_data_home_.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", old_data_home_);
}

void FormTest::write_file(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(write_file_atomically(dir_path_ / path_from_utf8(name), bytes).ok);
}

std::optional<std::string> FormTest::read_file(const std::string& name) const {
    return read_whole_file(dir_path_ / path_from_utf8(name));
}

void FormTest::restart() {
    form_.reset();
}

Form1& FormTest::form() {
    // Built again on the next call after restart().
    if (!form_)
        form_ = std::make_unique<Form1>(platform);
    return *form_;
}

bool FormTest::run_start(std::int64_t limit_ms) {
    form().startbutton_Click();
    // Only simulated time passes here; the result is false if START has not finished within
    // limit_ms.
    return clock.run_until([this] { return !form().start().running(); }, limit_ms);
}

Form1& FormTest::load() {
    form().Form_Load();
    // The event loop's first turn after the window is shown.
    clock.advance_by(0);
    return *form_;
}

}  // namespace velko::test
