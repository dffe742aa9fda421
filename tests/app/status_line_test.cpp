// The status line says in words what the read-out does, what it has just
// done and what went wrong, in simulated time.
#include <filesystem>

#include "support/form_fixture.h"

namespace velko::test {
namespace {

class StatusLine : public FormTest {
  protected:
    // The text the status line shows at the moment.
    QString said() { return form().statuszeile()->text(); }
    // Builds n letters running A to Z and round again, so 28 gives A to Z followed by AB.
    static std::string text_of(std::size_t n) {
        std::string t;
        for (std::size_t i = 0; i < n; ++i) t += static_cast<char>('A' + i % 26);
        return t;
    }
};

TEST_F(StatusLine, StartSaysThatItSendsAndThenWhatItWaitsFor) {
    Form1& f = load();
    f.startbutton_Click();
    EXPECT_EQ(said(), QString::fromUtf8("Sende Codes …"));
    // Simulated time runs until the start sequence has ended, failing after 20 000 ms.
    ASSERT_TRUE(clock.run_until([&] { return !f.start().running(); }, 20'000));
    EXPECT_EQ(said(), QString::fromUtf8("Codes gesendet, warte auf den Ausdruck …"));
    // The title keeps its own texts.
    EXPECT_EQ(f.windowTitle(), "VELKO Version 28.02.05 Freeware - Status: Warten");
}

TEST_F(StatusLine, AReceivedPrintoutIsCountedAndThenNamed) {
    Form1& f = load();
    port.send_now(text_of(578));
    // After 100 ms the received characters are counted; the transfer has not ended by 1100 ms but
    // has by 3100 ms, when the printout is written.
    clock.advance_by(100);
    EXPECT_EQ(said(), "Empfange Daten: 578 Zeichen");
    clock.advance_by(1000);  // the silence has not yet ended the transfer
    EXPECT_EQ(said(), "Empfange Daten: 578 Zeichen");
    clock.advance_by(2000);
    ASSERT_TRUE(std::filesystem::exists(folder() / "20061205_143005.txt"));
    EXPECT_EQ(said(), "Gespeichert als 20061205_143005.txt");
    EXPECT_EQ(f.windowTitle(), "VELKO Version 28.02.05 Freeware - Status: Warten ");
}

TEST_F(StatusLine, APrintoutTheFolderRefusesIsNamedWithTheReasonUntilARetryWritesIt) {
    load();
    // File writes are made to fail with this reason until files.heal is called.
    files.fail("Datenträger voll");
    port.send_now(text_of(50));
    clock.advance_by(3000);
    EXPECT_FALSE(std::filesystem::exists(folder() / "20061205_143005.txt"));
    EXPECT_TRUE(said().startsWith(
        QString::fromUtf8("Nicht gespeichert: 20061205_143005.txt (Datenträger voll)")))
        << said().toStdString();
    files.heal();
    // Within 11 s after healing, a later attempt writes the same file and the line says it was
    // saved afterwards.
    clock.advance_by(11000);
    ASSERT_TRUE(std::filesystem::exists(folder() / "20061205_143005.txt"));
    EXPECT_EQ(said(), QString::fromUtf8("Nachträglich gespeichert als 20061205_143005.txt"));
}

}  // namespace
}  // namespace velko::test
