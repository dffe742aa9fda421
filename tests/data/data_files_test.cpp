// The files that ship in data/, read the way the program reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "app/fehtolv.h"
#include "platform/file_io.h"
#include "serial/com_mapping.h"

namespace velko {
namespace {

const std::filesystem::path kData = VELKO_DATA_DIR;

std::string read_data_file(const char* name) {
    auto bytes = read_whole_file(kData / name);
    EXPECT_TRUE(bytes.has_value()) << name << " is missing from " << kData;
    return bytes.value_or("");
}

// --- fehtolv ---------------------------------------------------------------

TEST(ErrorTextFile, GivesEveryCardStatusCodeAText) {
    ErrorTexts texts = blank_error_texts();
    apply_error_text_file(texts, read_data_file("fehtolv"));
    // 01..34 are shown as class M1, 35..59 as class M2: each needs a real text.
    for (int code = 0x01; code <= 0x59; ++code) {
        const std::string& t = texts[code + 1];
        EXPECT_FALSE(t.empty()) << std::hex << code;
        EXPECT_NE(t, " ") << "no text for code " << std::hex << code;
    }
}

TEST(ErrorTextFile, HoldsTheseEntriesInWindows1252) {
    ErrorTexts texts = blank_error_texts();
    apply_error_text_file(texts, read_data_file("fehtolv"));
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {0x01, "Keine Speicherkarte eingesteckt"},
        {0x09, "Speicherkarte ist schreibgesch\xFCtzt"},
        {0x11, "Speicherkarte ist nicht formatiert"},
        {0x13, "Dateisystem ist nicht FAT16, bitte Karte mit FAT16 formatieren"},
        {0x1A, "FAT16: Fehler beim Lesen der FAT"},
        {0x20, "Datei TOLVARI1.TLV nicht gefunden, bitte Karte neu einrichten"},
        {0x26, "Speicherkarte voll, bitte Ausdrucke auslesen und Karte l\xF6schen"},
        {0x34, "Interner Fehler des Tolvaris, bitte aus- und einschalten"},
        {0x35, "Automat antwortet nicht"},
        {0x37, "Schl\xFCsselcode vom Automaten abgelehnt"},
        {0x4D, "Spannungsausfall w\xE4hrend des Speicherns"},
        {0x59,
         "Pr\xFC"
         "fsumme des Befehls vom PC falsch"},
    };
    for (const Case& c : cases) EXPECT_EQ(texts[c.code + 1], c.text) << std::hex << c.code;
    // Codes the file does not name keep their blank.
    EXPECT_EQ(texts[0x5A + 1], " ");
    EXPECT_EQ(texts[100], " ");
}

TEST(ErrorTextFile, IsOneQuotedRecordPerCrLfLine) {
    const std::string file = read_data_file("fehtolv");
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(file.substr(file.size() - 2), "\r\n");
    const std::regex record(R"(^[0-9A-F]{1,2},"[^"]+"$)");
    std::size_t start = 0, lines = 0;
    while (start < file.size()) {
        std::size_t lf = file.find('\n', start);
        ASSERT_NE(lf, std::string::npos);
        ASSERT_GT(lf, start) << "bare line feed at byte " << lf;
        ASSERT_EQ(file[lf - 1], '\r') << "line without CR at byte " << lf;
        const std::string line = file.substr(start, lf - 1 - start);
        EXPECT_TRUE(std::regex_match(line, record)) << "line " << lines + 1 << ": " << line;
        start = lf + 1;
        ++lines;
    }
    EXPECT_GE(lines, 0x59u);
    // Windows-1252, not UTF-8: no lead byte of a two-byte UTF-8 umlaut.
    EXPECT_EQ(file.find('\xC3'), std::string::npos);
}

// --- help pages --------------------------------------------------------------

TEST(HelpPages, ExistAndDeclareTheirCharset) {
    const std::regex charset(
        R"re(<meta\s+http-equiv="Content-Type"\s+content="text/html;\s*charset=([A-Za-z0-9-]+)">)re",
        std::regex::icase);
    for (const char* page : {"auslesen.htm", "drucker.htm", "dateiname.htm", "tolvaris.htm"}) {
        SCOPED_TRACE(page);
        const std::string html = read_data_file(page);
        ASSERT_GT(html.size(), 500u);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(html, m, charset));
        EXPECT_EQ(m[1].str(), "utf-8");
        EXPECT_NE(html.find("<title>"), std::string::npos);
    }
}

// The order in which COM numbers go to the system's ports, as the help page
// and the README tell it, is the order the program gives them.
TEST(HelpPages, TellThePortOrderTheProgramUses) {
    const std::vector<std::string> told = {"ttyACM0",  "ttyACM1", "ttyUSB0", "ttyUSB1",
                                           "ttyUSB10", "ttyS0",   "ttyS1"};
    std::vector<std::string> ports = {"/dev/ttyS1",   "/dev/ttyUSB10", "/dev/ttyS0",
                                      "/dev/ttyUSB1", "/dev/ttyACM1",  "/dev/ttyUSB0",
                                      "/dev/ttyACM0"};
    order_system_ports(ports);
    for (std::size_t i = 0; i < told.size(); ++i) EXPECT_EQ(ports[i], "/dev/" + told[i]);

    for (const auto& [name, text] :
         {std::pair{"auslesen.htm", read_data_file("auslesen.htm")},
          std::pair{"README.md", read_whole_file(kData / ".." / "README.md").value_or("")}}) {
        SCOPED_TRACE(name);
        std::size_t at = 0;
        for (const auto& port : told) {
            const std::size_t found = text.find(port, at);
            ASSERT_NE(found, std::string::npos) << port << " missing or out of order";
            at = found + port.size();
        }
    }
}

// --- TOLVARI1.TLV --------------------------------------------------------------

TEST(CardTemplate, IsAnEmptyKindDStoreFile) {
    const std::string tlv = read_data_file("TOLVARI1.TLV");
    // Byte 1 other than 255: kind "d", not scrambled.
    ASSERT_FALSE(tlv.empty());
    EXPECT_NE(static_cast<unsigned char>(tlv[0]), 0xFF);
    // Then exactly the 2048-byte header and no stream after it: no printout.
    EXPECT_EQ(tlv.size(), 1u + 2048u);
    // The header is filler throughout, so nothing in it can ever read as text.
    EXPECT_EQ(tlv.find_first_not_of('\xD5', 1), std::string::npos);
}

}  // namespace
}  // namespace velko
