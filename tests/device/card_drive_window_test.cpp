// The card reader on Windows, in a wine prefix whose E: is a removable drive
// on a scratch folder (tests/wine/card_drive_session.sh): the device tab
// offers it by letter and no fixed drive, "Beenden" writes the choice as line
// 21 of velko.ini, the next start chooses it again, and an empty card is
// prepared on it.
#include <QTest>

#include "platform/file_io.h"
#include "settings/velko_ini.h"
#include "support/form_fixture.h"

namespace velko::test {
namespace {

class CardDrive : public FormTest {};

QStringList offered(Form1& f) {
    QStringList drives;
    for (int i = 0; i < f.device()->tolvaris_laufwerkauswahl->count(); ++i)
        drives.push_back(f.device()->tolvaris_laufwerkauswahl->itemText(i));
    return drives;
}

TEST_F(CardDrive, TheRemovableDriveIsOfferedRememberedAndPrepared) {
    const std::string empty_card(2049, '\xD5');
    write_file("TOLVARI1.TLV", empty_card);
    const std::filesystem::path on_card = path_from_utf8("E:\\TOLVARI1.TLV");
    ASSERT_FALSE(read_whole_file(on_card)) << "the card folder is not empty";

    Form1& f = load();
    f.readout()->Check8->setCheckState(Qt::Checked);  // the device tab's controls work then
    QComboBox* list = f.device()->tolvaris_laufwerkauswahl;
    // As a user chooses: the key opens the list anew and moves to its first entry.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(offered(f), QStringList{"E:"}) << "C: and Z: are fixed drives";
    EXPECT_EQ(list->currentText(), "E:");
    f.endebutton_Click();
    const auto lines = split_ini_lines(read_file("velko.ini").value_or(""));
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[20], "E:");

    restart();
    Form1& again = load();
    // Touching the list fills it anew; the remembered drive is chosen.
    QTest::keyClick(again.device()->tolvaris_laufwerkauswahl, Qt::Key_Up);
    EXPECT_EQ(again.device()->tolvaris_laufwerkauswahl->currentText(), "E:");
    dialogs.answer_ok = true;
    QTest::mouseClick(again.device()->tolvaris_karte_vorbereiten, Qt::LeftButton);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages[0].contains(QString::fromUtf8("im Laufwerk E: gespeicherten")))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(read_whole_file(on_card), empty_card);
}

}  // namespace
}  // namespace velko::test
