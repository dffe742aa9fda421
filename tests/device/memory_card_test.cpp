// Which mounted volumes the card list offers, and making an empty card.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "device/memory_card.h"
#include "support/failing_file_writer.h"
#include "support/scratch_folder.h"

namespace velko::test {
namespace {

// Each case passes a single volume, so card_drives returns either that root or nothing. Roots
// under /media/, /run/media/ and /mnt/ are offered. The prefix has to start the path and end at a
// separator, as /srv/media/x and /mediathek show.
TEST(CardDrives, OnlyWritableVolumesMountedForTheUser) {
    struct Case {
        // Volumes given by root alone are expected to be offered, so the aggregate's defaults for
        // the trailing flags must describe a usable, writable volume.
        MountedVolume volume;
        bool offered;
    };
    const Case cases[] = {
        {{"/media/anna/KARTE"}, true},
        {{"/run/media/anna/KARTE"}, true},
        {{"/mnt/karte"}, true},
        {{"/"}, false},
        {{"/home"}, false},
        {{"/boot/efi"}, false},
        {{"/srv/media/x"}, false},  // "media" not at the start
        {{"/mediathek"}, false},
        {{"/media/anna/CD", true, true, true}, false},      // read-only
        {{"/media/anna/LEER", true, false, false}, false},  // not ready
        {{"/mnt/weg", false, true, false}, false},          // not valid
    };
    for (const auto& c : cases) {
        const auto drives = card_drives({c.volume});
        // Streaming the root names the failing case, since all cases share one loop.
        EXPECT_EQ(drives.size(), c.offered ? 1u : 0u) << c.volume.root;
    }
}

// The root "/" is dropped from the middle without sorting the rest, so the list keeps the system's
// order.
TEST(CardDrives, KeepTheOrderTheSystemGives) {
    const std::vector<MountedVolume> mounted = {{"/mnt/b"}, {"/"}, {"/media/a"}, {"/run/media/c"}};
    EXPECT_EQ(card_drives(mounted),
              (std::vector<std::string>{"/mnt/b", "/media/a", "/run/media/c"}));
}

// Creates a start folder holding the template and a card folder as the destination; disk is the
// real writer handed to prepare_card.
class PrepareCard : public ScratchFolder {
  protected:
    PrepareCard() {
        std::filesystem::create_directories(dir / "start");
        std::filesystem::create_directories(dir / "card");
    }
    DiskFileWriter disk;
};

TEST_F(PrepareCard, CopiesTheTemplateByteForByte) {
    // The nine bytes include NUL, 0xFF, CR LF and 0x1A, so a text-mode or C-string copy would
    // change or truncate them. The length is passed because the literal starts with NUL.
    const std::string empty_card("\x00\xFFTOLV\r\n\x1A", 9);
    write_file("start/TOLVARI1.TLV", empty_card);
    // A card file with other content must be replaced by the template, not kept or appended to.
    write_file("card/TOLVARI1.TLV", "old printouts");
    EXPECT_EQ(prepare_card(disk, dir / "start", dir / "card").outcome, CardPreparation::prepared);
    EXPECT_EQ(read_file("card/TOLVARI1.TLV"), empty_card);
}

// Each failure says which, with the system's reason where the system refused.
TEST_F(PrepareCard, FailsWithoutDriveTemplateOrWritableCardAndSaysWhy) {
    write_file("start/TOLVARI1.TLV", "leer");
    EXPECT_EQ(prepare_card(disk, dir / "start", "").outcome, CardPreparation::no_drive);

    // The wrapper refuses writes under the card folder with the given message. prepare_card must
    // return that message as error and leave no card file.
    FailingFileWriter refusing(disk);
    refusing.fail("schreibgesch\xFCtzt", dir / "card");
    CardPreparation r = prepare_card(refusing, dir / "start", dir / "card");
    EXPECT_EQ(r.outcome, CardPreparation::not_written);
    EXPECT_EQ(r.error, "schreibgesch\xFCtzt");
    EXPECT_FALSE(read_file("card/TOLVARI1.TLV"));

    // Without a template the error is the system's ENOENT text, and the card file stays absent
    // from the refused run above.
    std::filesystem::remove(dir / "start/TOLVARI1.TLV");
    r = prepare_card(disk, dir / "start", dir / "card");
    EXPECT_EQ(r.outcome, CardPreparation::no_template);
    EXPECT_EQ(r.error, std::strerror(ENOENT));
    EXPECT_FALSE(read_file("card/TOLVARI1.TLV"));
}

}  // namespace
}  // namespace velko::test
