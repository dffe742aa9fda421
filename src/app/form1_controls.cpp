// The window design: every control with its name, caption and place.
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/form1.h"
#include "platform/qt_controls.h"
#include "platform/qt_text.h"

namespace velko {
void Form1::create_controls() {
    setObjectName("Form1");
    resize(1040, 720);

    SSTab1 = make<QTabWidget>(this, "SSTab1");
    SSTab1->setGeometry(8, 8, 660, 652);
    // The display comes first, for the tabs that show into it; it joins the
    // window after them, which keeps its place in the Tab order.
    List1 = make<QListWidget>(nullptr, "List1");
    readout = new ReadoutTab;
    SSTab1->addTab(readout, "Auslesen");
    archive = new ArchivePanel(
        start_folder, List1, platform.dialogs,
        [this](const std::string& text) { names->identify_machine(text); },
        [this](const std::string& time_text) { return names->filenameoption_changed(time_text); },
        readout);
    readout->place_archive(archive);
    print = new PrintTab(settings, platform.printers, platform.dialogs, List1, *readout->Text3,
                         start_folder);
    SSTab1->addTab(print, "Drucker");
    names = new NameTab(
        start_folder, [this] { return from_q(readout->Text1->text()); }, platform.local_time_text,
        [this] { archive->File1_Click(); });
    SSTab1->addTab(names, "Dateiname");
    device = new DeviceTab;
    SSTab1->addTab(device, "Tolvaris");
    SSTab1->setTabEnabled(3, false);  // device mode is off until "Tolvaris" is ticked

    List1->setParent(this);
    List1->setGeometry(676, 0, 356, 720);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Until a font is chosen, a fixed-pitch one shows the receipt's columns.
    List1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    Druckbutton = button(this, "Druckbutton", "Drucken");
    Druckbutton->setGeometry(8, 672, 150, 36);
    infobutton = button(this, "infobutton", "Info");
    infobutton->setGeometry(260, 672, 150, 36);
    endebutton = button(this, "endebutton", "Beenden");
    endebutton->setGeometry(518, 672, 150, 36);

    help = new HelpPanel(*SSTab1, start_folder, this);
}

}  // namespace velko
