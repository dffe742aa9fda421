// A period handed over in one step: the period's words, the CSV as a German
// spreadsheet opens it, the folder an export may write into, and what it
// writes there.
#include "archive/period_export.h"

#include <gtest/gtest.h>

#include "archive/printout_file.h"
#include "platform/system_fingerprints.h"
#include "support/scratch_folder.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;

TEST(PeriodExport, PeriodsAreAMonthAQuarterOrAYear) {
    struct Case {
        const char* text;
        bool ok;
        int year, first, last;
        const char* words;
    } cases[] = {
        {"2026-11", true, 2026, 11, 11, "November 2026"},
        {"2026-Q4", true, 2026, 10, 12, "4. Quartal 2026"},
        {"2026-q1", true, 2026, 1, 3, "1. Quartal 2026"},
        {"2026", true, 2026, 1, 12, "2026"},
        {"2026-13", false, 0, 0, 0, ""},
        {"2026-Q5", false, 0, 0, 0, ""},
        {"26-11", false, 0, 0, 0, ""},
        {"2026-1", false, 0, 0, 0, ""},
        {"", false, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const auto p = parse_period(c.text);
        ASSERT_EQ(p.has_value(), c.ok) << c.text;
        if (!p)
            continue;
        EXPECT_EQ(p->year, c.year);
        EXPECT_EQ(p->first_month, c.first);
        EXPECT_EQ(p->last_month, c.last);
        EXPECT_EQ(period_words(*p), c.words);
    }
}

Readout readout(std::string file, std::string machine, std::string name, std::string number,
                std::string printed) {
    Readout r;
    r.file = std::move(file);
    r.machine_no = std::move(machine);
    r.hall_no = "3";
    r.machine_name = std::move(name);
    r.printout_no = std::move(number);
    r.printout_time = std::move(printed);
    r.stored = "2026-12-01T09:15:00+01:00";
    r.source = "Adapter COM 1";
    r.text_sha = r.file;
    return r;
}

// The bytes a German spreadsheet opens as they are.
TEST(PeriodExport, TheCsvHasItsHeaderItsByteOrderMarkAndQuotesWhatNeedsIt) {
    Overview o(2026);
    o.build({readout("Ger\xC3\xA4t_1.txt", "4711", "SUPER; \"GAME\"", "12", "20261130_1430"),
             readout("b.txt", "4711", "=SUMME(A1)", "13", "20261201_0900"),
             readout("c.txt", "815", "MERKUR", "7", "20261105_0800")});
    const auto p = parse_period("2026-11");
    ASSERT_TRUE(p);
    const auto selection = export_selection(o, *p, {});
    EXPECT_EQ(export_csv(o, selection, {"aa", "bb"}),
              "\xEF\xBB\xBF"
              "Ger\xC3\xA4te-Nr.;Halle-Nr.;Ger\xC3\xA4tename;Ausdruck-Nr.;Datum Uhrzeit;Datei;"
              "Gespeichert am;Quelle;SHA-256\r\n"
              "815;3;MERKUR;7;05.11.2026 08:00;c.txt;01.12.2026 09:15;Adapter COM 1;aa\r\n"
              "4711;3;\"SUPER; \"\"GAME\"\"\";12;30.11.2026 14:30;Ger\xC3\xA4t_1.txt;"
              "01.12.2026 09:15;Adapter COM 1;bb\r\n");
    // Machines chosen: only theirs.
    EXPECT_EQ(export_selection(o, *p, {"#815"}).size(), 1u);
    // A text a spreadsheet would take for a formula stays text.
    const auto december = export_selection(o, *parse_period("2026-12"), {});
    EXPECT_NE(export_csv(o, december, {"cc"}).find(";'=SUMME(A1);"), std::string::npos);
}

class ExportFolder : public ScratchFolder {
  protected:
    fs::path archive() const { return dir / "archiv"; }
    fs::path target() const { return dir / "export"; }
    ExportResult export_november(const Overview& o) {
        const auto p = parse_period("2026-11");
        ExportResult prepared = prepare_export_folder(target());
        if (!prepared.ok)
            return prepared;
        ExportResult r = write_export_files(disk, fingerprints, archive(), target(), o,
                                            export_selection(o, *p, {}));
        if (!r.ok)
            return r;
        return write_export_manifest(disk, target(), *p, "13.12.2026 10:00", r.written,
                                     r.printouts);
    }
    DiskFileWriter disk;
    SystemFingerprints fingerprints;
};

TEST_F(ExportFolder, WritesTheListTheReadableTextsAndTheOriginalsUnchanged) {
    fs::create_directories(archive());
    const std::string stored = stored_printout("\x1BK$Ger\xE4te-Nr. 0815\nKasse     12,50\n", true);
    write_file("archiv/a.txt", stored);
    Overview o(2026);
    o.build({readout("a.txt", "0815", "X", "1", "20261110_1000")});
    const ExportResult r = export_november(o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.printouts, 1u);
    EXPECT_EQ(read_file("export/Originale/a.txt"), stored);
    EXPECT_EQ(read_file("export/Lesbar/a.txt"),
              "\xEF\xBB\xBFGer\xC3\xA4te-Nr. 0815\r\nKasse     12,50\r\n");
    const std::string csv = read_file("export/ausdrucke.csv").value_or("");
    EXPECT_NE(csv.find(fingerprints.sha256_hex(stored)), std::string::npos) << csv;
    EXPECT_EQ(read_file("export/velko-export.txt"),
              "\xEF\xBB\xBF"
              "VELKO \xE2\x80\x93 Export der Ausdrucke\r\n"
              "Zeitraum: November 2026 (2026-11)\r\n"
              "Erstellt: 13.12.2026 10:00\r\n"
              "Ausdrucke: 1\r\n"
              "\r\n"
              "ausdrucke.csv: eine Zeile je Ausdruck (Tabellenkalkulation; Semikolon, UTF-8).\r\n"
              "Lesbar/: jeder Ausdruck als Text, so wie VELKO ihn zeigt.\r\n"
              "Originale/: die gespeicherten Dateien unver\xC3\xA4ndert; ihr SHA-256 steht in "
              "ausdrucke.csv.\r\n"
              "uebersicht.pdf: die \xC3\x9C"
              "bersicht des Zeitraums.\r\n"
              "\r\n"
              "Dateien dieses Exports:\r\n"
              "  Lesbar/a.txt\r\n"
              "  Originale/a.txt\r\n"
              "  ausdrucke.csv\r\n");
}

// It never writes into a folder holding files other than an earlier
// export's; over an earlier export it writes anew.
TEST_F(ExportFolder, WritesOnlyIntoAnEmptyFolderOrOverAnEarlierExport) {
    fs::create_directories(archive());
    write_file("archiv/a.txt", stored_printout("Kasse     12,50\n", true));
    Overview o(2026);
    o.build({readout("a.txt", "0815", "X", "1", "20261110_1000")});
    ASSERT_TRUE(export_november(o).ok);
    write_file("archiv/b.txt", stored_printout("Kasse     13,50\n", true));
    o.add(readout("b.txt", "0815", "X", "2", "20261111_1000"));
    const ExportResult again = export_november(o);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.printouts, 2u);

    write_file("export/Steuer.xlsx", "fremd");
    const ExportResult refused = export_november(o);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("Steuer.xlsx"), std::string::npos) << refused.error;
    EXPECT_EQ(read_file("export/Steuer.xlsx"), "fremd");
    EXPECT_TRUE(fs::exists(dir / "export/Originale/b.txt")) << "the earlier export stays too";
}

TEST_F(ExportFolder, APrintoutThatCannotBeReadIsSaid) {
    fs::create_directories(archive());
    Overview o(2026);
    o.build({readout("weg.txt", "0815", "X", "1", "20261110_1000")});
    const ExportResult r = export_november(o);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("weg.txt: nicht lesbar"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace velko::test
