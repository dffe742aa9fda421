// The status line says in words what the read-out does, what it has just
// done and what went wrong, in simulated time.
#include <filesystem>

#include "support/form_fixture.h"

namespace velko::test {
namespace {

class StatusLine : public FormTest {
  protected:
    QString said() { return form().statuszeile()->text(); }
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
    ASSERT_TRUE(clock.run_until([&] { return !f.start().running(); }, 20'000));
    EXPECT_EQ(said(), QString::fromUtf8("Codes gesendet, warte auf den Ausdruck …"));
    // The title keeps its own texts.
    EXPECT_EQ(f.windowTitle(), "VELKO Version 28.02.05 Freeware - Status: Warten");
}

TEST_F(StatusLine, AReceivedPrintoutIsCountedAndThenNamed) {
    Form1& f = load();
    port.send_now(text_of(578));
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
    files.fail("Datenträger voll");
    port.send_now(text_of(50));
    clock.advance_by(3000);
    EXPECT_FALSE(std::filesystem::exists(folder() / "20061205_143005.txt"));
    EXPECT_TRUE(said().startsWith(
        QString::fromUtf8("Nicht gespeichert: 20061205_143005.txt (Datenträger voll)")))
        << said().toStdString();
    files.heal();
    clock.advance_by(11000);
    ASSERT_TRUE(std::filesystem::exists(folder() / "20061205_143005.txt"));
    EXPECT_EQ(said(), QString::fromUtf8("Nachträglich gespeichert als 20061205_143005.txt"));
}

// A message is read whole on two lines; only a longer one is cut, and the
// tooltip holds the latest messages, a running count once.
TEST_F(StatusLine, AMessageIsShownWholeOnTwoLinesAndTheTooltipKeepsTheLatest) {
    Form1& f = load();
    velko::StatusLine& line = *f.statuszeile();
    // About one and a half lines of the line's own font, whatever the system's fonts are.
    const QString sentence = QString::fromUtf8(
        "COM 2 (USB-Seriell-Adapter) ist weg (Adapter abgezogen?). Was bis dahin ankam, ist "
        "gespeichert; VELKO öffnet den Anschluss von selbst wieder, sobald er zurück ist.");
    QString two;
    for (const QString& word : sentence.split(' ')) {
        const QString longer = two.isEmpty() ? word : two + " " + word;
        if (line.fontMetrics().horizontalAdvance(longer) > line.contentsRect().width() * 3 / 2)
            break;
        two = longer;
    }
    ASSERT_GT(line.fontMetrics().horizontalAdvance(two), line.contentsRect().width());
    f.show_message(two);
    const QStringList lines = line.shown_lines();
    ASSERT_EQ(lines.size(), 2) << lines.join("|").toStdString();
    EXPECT_EQ(lines.join(" "), two);
    EXPECT_LE(line.fontMetrics().horizontalAdvance(lines[0]), line.contentsRect().width());
    EXPECT_GE(line.height(), 2 * line.fontMetrics().lineSpacing());

    f.show_message(two + " " + two + " " + two);
    ASSERT_EQ(line.shown_lines().size(), 2);
    EXPECT_TRUE(line.shown_lines()[1].endsWith(QString::fromUtf8("…")));

    f.show_message("Empfange Daten: 578 Zeichen");
    f.show_message("Empfange Daten: 1.024 Zeichen");
    f.show_message("Gespeichert als 20061205_143005.txt");
    ASSERT_GE(line.history().size(), 4);
    EXPECT_EQ(line.history()[0], "Gespeichert als 20061205_143005.txt");
    EXPECT_EQ(line.history()[1], "Empfange Daten: 1.024 Zeichen");
    EXPECT_EQ(line.history()[3], two);
    EXPECT_TRUE(line.toolTip().startsWith("Gespeichert als 20061205_143005.txt\nEmpfange Daten"));
}

}  // namespace
}  // namespace velko::test
