// The overview's rules: which row a printout goes to, which month it
// belongs to, and what the cells say of gaps, close read-outs, copies,
// broken-off transfers and deleted printouts.
#include "archive/overview.h"

#include <gtest/gtest.h>

namespace velko {
namespace {

Readout readout(std::string file, std::string machine_no, std::string printout_no,
                std::string printout_time, std::string text_sha = {}) {
    Readout r;
    r.file = std::move(file);
    r.machine_no = std::move(machine_no);
    r.hall_no = "3";
    r.machine_name = "SUPER GAME";
    r.printout_no = std::move(printout_no);
    r.printout_time = std::move(printout_time);
    r.text_sha = text_sha.empty() ? r.file : std::move(text_sha);
    return r;
}

const MachineRow& row_of(const Overview& o, const std::string& key) {
    for (const MachineRow& r : o.rows())
        if (r.key == key)
            return r;
    static const MachineRow none;
    ADD_FAILURE() << "no row " << key;
    return none;
}

TEST(Overview, APrintoutBelongsToTheMonthPrintedInItElseToWhenItWasStored) {
    struct Case {
        const char* printed;
        const char* stored;
        int year, month;
        const char* text;
    } cases[] = {
        {"20261130_2359", "2026-12-01T00:05:00+01:00", 2026, 11, "30.11.2026 23:59"},
        {"20261231_2350", "2027-01-02T08:00:00+01:00", 2026, 12, "31.12.2026 23:50"},
        {"", "2027-01-02T08:00:00+01:00", 2027, 1, "02.01.2027 08:00"},
        {"2026133_1200", "2026-03-01T10:00:00Z", 2026, 3, "01.03.2026 10:00"},  // not a time
        {"20261301_1200", "", 0, 0, ""},                                        // month 13
        {"", "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        Readout r;
        r.printout_time = c.printed;
        r.stored = c.stored;
        const ReadoutTime t = time_of(r);
        EXPECT_EQ(t.year, c.year) << c.printed << " " << c.stored;
        EXPECT_EQ(t.month, c.month) << c.printed << " " << c.stored;
        EXPECT_EQ(time_text(t), c.text) << c.printed << " " << c.stored;
    }
}

TEST(Overview, RowsAreMachinesByNumberThenByNameThenTheRest) {
    Overview o(2026);
    Readout named = readout("n.txt", "", "1", "20260105_1000");
    named.machine_name = "MERKUR DISC";
    Readout neither = readout("x.txt", "", "", "20260106_1000");
    neither.machine_name.clear();
    o.build({readout("b.txt", "815", "2", "20260103_1000"),
             readout("a.txt", "4711", "1", "20260102_1000"), named, neither,
             readout("c.txt", "815", "3", "20260203_1000")});
    ASSERT_EQ(o.rows().size(), 4u);
    EXPECT_EQ(row_label(o.rows()[0]), "815 (Halle 3) SUPER GAME");
    EXPECT_EQ(row_label(o.rows()[1]), "4711 (Halle 3) SUPER GAME");
    EXPECT_EQ(row_label(o.rows()[2]), "MERKUR DISC (ohne Ger\xC3\xA4tenummer)");
    EXPECT_EQ(row_label(o.rows()[3]), "ohne Ger\xC3\xA4tenummer");
    const MachineRow& m815 = o.rows()[0];
    EXPECT_EQ(m815.counted[0], 1);
    EXPECT_EQ(m815.counted[1], 1);
    EXPECT_EQ(m815.year_total, 2);
    EXPECT_EQ(o.halls(), std::vector<std::string>{"3"});
}

TEST(Overview, WhatTheCellsSayOfAMachinesReadOuts) {
    struct Case {
        const char* name;
        std::vector<Readout> readouts;
        std::vector<long long> missing;
        int close_in_january;
        int copies_in_january;
        int deleted_in_january;
        int counted_in_january;
    };
    Readout deleted = readout("d.txt", "9", "3", "20260110_1000");
    deleted.deleted = true;
    const Case cases[] = {
        {"numbers 1, 2, 4: 3 is missing",
         {readout("1.txt", "9", "1", "20260101_1000"), readout("2.txt", "9", "2", "20260105_1000"),
          readout("4.txt", "9", "4", "20260120_1000")},
         {3},
         0,
         0,
         0,
         3},
        {"two read-outs ten minutes apart",
         {readout("1.txt", "9", "1", "20260101_1000"), readout("2.txt", "9", "2", "20260101_1010")},
         {},
         2,
         0,
         0,
         2},
        {"the same printout stored twice counts once",
         {readout("1.txt", "9", "1", "20260101_1000", "T"),
          readout("1_01.txt", "9", "1", "20260101_1000", "T")},
         {},
         0,
         1,
         0,
         1},
        {"a deleted printout is gone, not never there: no gap",
         {readout("2.txt", "9", "2", "20260105_1000"), deleted,
          readout("4.txt", "9", "4", "20260120_1000")},
         {},
         0,
         0,
         1,
         2},
        {"a jump far beyond the last number is a new count",
         {readout("1.txt", "9", "17", "20260101_1000"),
          readout("2.txt", "9", "90000", "20260105_1000")},
         {},
         0,
         0,
         0,
         2},
        {"numbers across the year's end",
         {readout("1.txt", "9", "41", "20251231_1000"),
          readout("2.txt", "9", "43", "20260102_1000")},
         {42},
         0,
         0,
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Overview o(2026);
        o.build(c.readouts);
        const MachineRow& row = row_of(o, "#9");
        EXPECT_EQ(row.missing, c.missing);
        EXPECT_EQ(row.missing_total, static_cast<long long>(c.missing.size()));
        EXPECT_EQ(row.close[0], c.close_in_january);
        EXPECT_EQ(row.copies[0], c.copies_in_january);
        EXPECT_EQ(row.deleted[0], c.deleted_in_january);
        EXPECT_EQ(row.counted[0], c.counted_in_january);
        if (!c.missing.empty()) {
            EXPECT_EQ(row.gap[0], 1) << "the read-out after the gap is flagged";
        }
    }
}

TEST(Overview, ABrokenOffTransferIsFlaggedInItsMonth) {
    Overview o(2026);
    o.build({readout("20260105_1000_unvollst\xC3\xA4ndig.txt", "9", "1", "20260105_1000")});
    EXPECT_EQ(row_of(o, "#9").incomplete[0], 1);
    EXPECT_EQ(row_of(o, "#9").counted[0], 1);
}

TEST(Overview, APrintoutStoredWhileShownJoinsItsRowAlone) {
    Overview o(2026);
    o.build(
        {readout("1.txt", "9", "1", "20260101_1000"), readout("x.txt", "7", "5", "20260101_1000")});
    const MachineRow before7 = row_of(o, "#7");
    o.add(readout("3.txt", "9", "3", "20260301_1000"));
    EXPECT_EQ(row_of(o, "#9").counted[2], 1);
    EXPECT_EQ(row_of(o, "#9").missing, std::vector<long long>{2});
    EXPECT_EQ(row_of(o, "#7").counted, before7.counted);
    o.removed("3.txt");
    EXPECT_EQ(row_of(o, "#9").counted[2], 0);
    EXPECT_EQ(row_of(o, "#9").deleted[2], 1);
    o.add(readout("new.txt", "12", "1", "20260401_1000"));
    EXPECT_EQ(row_of(o, "#12").counted[3], 1);
    o.set_year(2025);
    EXPECT_EQ(row_of(o, "#9").year_total, 0);
    EXPECT_EQ(o.years(), std::vector<int>{2026});
}

}  // namespace
}  // namespace velko
