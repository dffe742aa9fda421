// Every control the program and its users rely on, found by its name, with its caption.
#include <QAbstractButton>
#include <QGroupBox>

#include "support/form_fixture.h"

namespace velko::test {
namespace {

using Controls = FormTest;

// Each name must be found as a button anywhere below the form and must carry exactly this caption;
// ASSERT_NE ends the test before a missing button would be dereferenced.
TEST_F(Controls, EveryButtonAndBoxHasItsNameAndCaption) {
    // Several boxes share a caption, e.g. "kurz" for Check16, Check17, Check18 and Check19, so
    // only the name tells them apart; captions compare as UTF-8 text, umlauts included.
    const std::pair<const char*, const char*> captions[] = {
        {"Druckbutton", "Drucken"},
        {"endebutton", "Beenden"},
        {"infobutton", "Info"},
        {"Infoendebutton", "Info Ende"},
        {"renamebutton", "Umbenennen"},
        {"loeschbutton", "Löschen"},
        {"Command10", "Hinzufügen"},
        {"Command11", "Entfernen"},
        {"Command1", "Senden"},
        {"Check1", "L Löschen"},
        {"Check2", "E Einsätze"},
        {"Check16", "kurz"},
        {"Check3", "G Gewinne"},
        {"Check17", "kurz"},
        {"Check4", "S Statistik"},
        {"Check6", "Li Letzte 20 Kassier."},
        {"Check5", "K Kopie"},
        {"Check7", "C Checksumme"},
        {"Check8", "Tolvaris"},
        {"Check9", "mehrspaltig drucken"},
        {"Check10", "Datum Uhrzeit"},
        {"Check12", "Geräte-Nr."},
        {"Check13", "Halle-Nr. "},
        {"Check14", "Gerätename"},
        {"Check15", "EigenerText"},
        {"Check27", "Ausdruck-Nr."},
        {"Check26", "L Löschen"},
        {"Check25", "E Einsätze"},
        {"Check19", "kurz"},
        {"Check24", "G Gewinne"},
        {"Check18", "kurz"},
        {"Check23", "S Statistik"},
        {"Check21", "Li Letzte 20 Kassier."},
        {"Check22", "K Kopie"},
        {"Check20", "C Checksumme"},
        {"tolvaris_status_button", "Status erneut abfragen"},
        {"verbindung_nochmal", "Verbindung erneut herstellen"},
        {"tolvaris_lesen_d", "Ausdrucke vom Tolvaris auslesen"},
        {"tolvaris_datenrekunstruktion", "Datenrekonstruktion"},
        {"tolvaris_loeschen_button", "Tolvaris Löschen"},
        {"tolvaris_ausdatei_button", "Ausdrucke vom Kartenleser auslesen"},
        {"tolvaris_vdai_button", "Im Tolvaris speichern"},
        {"tolvaris_grundeinstellung", "Tolvaris zurücksetzen auf Grundeinstellungen"},
        {"tolvaris_karte_vorbereiten", "Neue Speicherkarte für Tolvaris einrichten"},
    };
    Form1& f = load();
    for (auto [name, caption] : captions) {
        auto* b = f.findChild<QAbstractButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), QString::fromUtf8(caption)) << name;
    }
    // The group box title and the label text are checked apart from the buttons, since neither is
    // a QAbstractButton.
    EXPECT_EQ(f.findChild<QGroupBox*>("Frame4")->title(),
              QString::fromUtf8("Bitte warten - Daten werden übertragen"));
    EXPECT_EQ(f.findChild<QLabel*>("Label32")->text(),
              QString::fromUtf8("TEST: Befehl an Tolvaris senden (ohne ä/ß):"));
}

// Only presence is checked, for any widget type; findChild searches only the children, so the
// form's own name "Form1" is matched through objectName.
TEST_F(Controls, TheOtherNamedControlsExist) {
    Form1& f = load();
    for (const char* name : {"Form1",
                             "SSTab1",
                             "SSTab2",
                             "List1",
                             "List2",
                             "List3",
                             "File1",
                             "suchbegriffe",
                             "Infoframe",
                             "infobrowser",
                             "comcombo",
                             "baudcombo",
                             "Druckercombo",
                             "schriftcombo",
                             "anzeigeschriftgroessetextbox",
                             "druckerschriftgroessetextbox",
                             "spaltentextbox",
                             "zeilentextbox",
                             "spaltenleertextbox",
                             "heftrandtextbox",
                             "Label3",
                             "Label15",
                             "tolvaris_fehlerstatus",
                             "balkenbutton",
                             "tolvarisstatus",
                             "tolvaris_lauftext",
                             "tolvaris_laufwerkauswahl",
                             "startbutton",
                             "Text1",
                             "Text2",
                             "Text3",
                             "Text4",
                             "Text5",
                             "Text6",
                             "Text7",
                             "Text8",
                             "Text9",
                             "Text10",
                             "Text11",
                             "Text12",
                             "Text13",
                             "Text14"})
        EXPECT_TRUE(f.objectName() == name || f.findChild<QWidget*>(name)) << name;
}

TEST_F(Controls, TheTabsAndTheirCaptions) {
    Form1& f = load();
    // ASSERT on the count ends the test before captions are compared for pages that are not there.
    ASSERT_EQ(f.SSTab1()->count(), 4);
    const char* tabs[] = {"Auslesen", "Drucker", "Dateiname", "Tolvaris"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.SSTab1()->tabText(i), tabs[i]);
    // The inner tab control on the device page has two pages of its own.
    ASSERT_EQ(f.device()->SSTab2->count(), 2);
    EXPECT_EQ(f.device()->SSTab2->tabText(0), "Grundfunktionen");
    EXPECT_EQ(f.device()->SSTab2->tabText(1), "Spezialfunktionen");
}

// The Tab key walks the focus chain; keyboard users rely on its order.
TEST_F(Controls, TheTabKeyVisitsTheControlsInTheOrderOfTheDesign) {
    // The expected order of named controls reachable by Tab, starting after the form itself and
    // grouped by the tab that holds them.
    const QStringList design = {
        "SSTab1", "comcombo", "baudcombo", "Text2", "Check1", "Check2", "Check16", "Check3",
        "Check17", "Check4", "Check6", "Check5", "Check7", "Text1", "Check8", "startbutton",
        "start_abbrechen", "File1", "renamebutton", "loeschbutton", "archivpruefbutton",
        "uebersichtbutton",
        // print tab
        "Druckercombo", "schriftcombo", "anzeigeschriftgroessetextbox",
        "druckerschriftgroessetextbox", "Check9", "spaltentextbox", "zeilentextbox",
        "spaltenleertextbox", "heftrandtextbox", "seitenansicht",
        // file-name tab
        "Check10", "Text14", "Check12", "Text4", "Check13", "Text5", "Check14", "Text6", "Check15",
        "Text7", "Check27", "Text13", "Text9", "Text10", "Command10", "List2", "Command11",
        "suchbegriffe",
        // device tab
        "List3", "balkenbutton", "SSTab2", "tolvaris_status_button", "verbindung_nochmal",
        "tolvaris_lesen_d", "tolvaris_datenrekunstruktion", "tolvaris_loeschen_button",
        "tolvaris_ausdatei_button", "Text8", "Check26", "Check25", "Check19", "Check24", "Check18",
        "Check23", "Check21", "Check22", "Check20", "tolvaris_vdai_button",
        "tolvaris_grundeinstellung", "tolvaris_laufwerkauswahl", "tolvaris_karte_vorbereiten",
        "Text11", "Command1", "Text12",
        // beside the tabs
        "List1", "Druckbutton", "infobutton", "endebutton", "infobrowser", "Infoendebutton"};
    Form1& f = load();
    QStringList chain;
    // The focus chain is circular, so the walk starts at the form's successor and stops when it
    // comes back round to the form.
    for (QWidget* w = f.nextInFocusChain(); w != &f; w = w->nextInFocusChain()) {
        const QString name = w->objectName();
        // Widgets without Tab focus, unnamed ones, and names starting with qt_ or Scroll are left
        // out, so only the design's own controls are compared.
        if ((w->focusPolicy() & Qt::TabFocus) && !name.isEmpty() && !name.startsWith("qt_") &&
            !name.startsWith("Scroll"))
            chain.push_back(name);
    }
    // Any extra, missing or moved control fails the comparison of the whole list.
    EXPECT_EQ(chain, design);
}

}  // namespace
}  // namespace velko::test
