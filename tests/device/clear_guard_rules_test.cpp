// What "Tolvaris Löschen" says before the device's store is emptied: whether
// VELKO knows its printouts are in the archive, and how many are not.
#include "device/clear_guard.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/sim_clock.h"
#include "platform/system_fingerprints.h"

namespace velko {
namespace {

// Each case says whether a complete download was recorded, on which connection and with which
// hashes, what the device reports now and which hashes the archive still holds. The guard's
// verdict compares these: with downloaded a, b, c all held but 5 reported, 2 are missing, since 5
// minus the 3 held is 2. A download made on connection 1 says nothing once connection 2 is asked
// about, so the verdict is not known. With nothing downloaded, only a device on a live connection
// that reports 0 counts as known.
TEST(ClearGuardRules, TheDeleteWarningSaysWhatIsNotKnownOrNotInTheArchive) {
    struct Case {
        const char* name;
        std::uint64_t download_connection;  // 0: no complete download
        std::vector<std::string> downloaded;
        std::uint64_t connection;
        long long reported;
        std::set<std::string> held;
        bool known;
        long long missing;
        const char* warning;  // part of it; empty: no warning
    };
    const Case cases[] = {
        {"never downloaded", 0, {}, 1, 5, {}, false, 0, "keine vollst\xE4ndige Auslesung"},
        {"never connected", 0, {}, 0, 0, {}, false, 0, "keine vollst\xE4ndige Auslesung"},
        {"an empty device", 0, {}, 1, 0, {}, true, 0, ""},
        {"all in the archive", 1, {"a", "b", "c"}, 1, 3, {"a", "b", "c"}, true, 0, ""},
        {"one deleted since",
         1,
         {"a", "b", "c"},
         1,
         3,
         {"a", "c"},
         true,
         1,
         "Von den 3 Ausdrucken, die der Tolvaris meldet, ist 1 nicht im Archiv."},
        {"more taken since",
         1,
         {"a", "b", "c"},
         1,
         5,
         {"a", "b", "c"},
         true,
         2,
         "sind 2 nicht im Archiv."},
        {"downloaded on an earlier connection",
         1,
         {"a"},
         2,
         1,
         {"a"},
         false,
         0,
         "keine vollst\xE4ndige Auslesung"},
    };
    SimClock clock;
    SystemFingerprints fingerprints;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The archive lookup gives a file name for a held hash and an empty string for one that is
        // gone. No printout waits unsaved and no stream is being stored, so neither of these
        // decides any verdict here.
        ClearGuard guard({clock, fingerprints,
                          [&](const std::string& sha) {
                              return c.held.count(sha) ? "datei.txt" : std::string();
                          },
                          [] { return std::size_t{0}; }, [] { return false; }});
        // Only cases with a finished download record one, and its count is the number of hashes
        // listed.
        if (c.download_connection != 0)
            guard.download_complete(c.download_connection,
                                    static_cast<long long>(c.downloaded.size()), c.downloaded);
        const auto v = guard.device_verdict(c.connection, c.reported);
        EXPECT_EQ(v.known, c.known);
        EXPECT_EQ(v.missing, c.missing);
        const std::string warning = device_clear_warning(v);
        // An empty expected text means the warning must be empty, not merely contain nothing
        // special.
        if (*c.warning == '\0')
            EXPECT_EQ(warning, "");
        else
            EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
    }
}

// The refusal depends on the two callbacks, read anew on each call. With nothing unsaved and
// nothing storing there is no refusal. Two unsaved printouts give a text that names the 2. Once
// storing is also on, the text is about the storing, even though 2 printouts still wait.
TEST(ClearGuardRules, NothingIsClearedWhileAPrintoutWaitsOrAStreamIsStored) {
    SimClock clock;
    SystemFingerprints fingerprints;
    std::size_t unsaved = 0;
    bool storing = false;
    ClearGuard guard({clock, fingerprints, [](const std::string&) { return std::string(); },
                      [&] { return unsaved; }, [&] { return storing; }});
    EXPECT_EQ(guard.refusal("X"), "");
    unsaved = 2;
    EXPECT_NE(guard.refusal("X").find("2 empfangene Ausdrucke noch nicht gespeichert sind"),
              std::string::npos)
        << guard.refusal("X");
    storing = true;
    EXPECT_NE(guard.refusal("X").find("fertig gespeichert hat"), std::string::npos);
}

}  // namespace
}  // namespace velko
