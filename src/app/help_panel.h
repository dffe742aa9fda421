#pragma once
// The help panel: the help page of the shown tab, laid over the whole window.
#include <QGroupBox>
#include <QPushButton>
#include <QSize>
#include <QTabWidget>
#include <QTextBrowser>
#include <string>

namespace velko {

class HelpPanel : public QGroupBox {
    Q_OBJECT
  public:
    // `tabs` tells which page to show; the pages lie in `start_folder`.
    HelpPanel(const QTabWidget& tabs, const std::string& start_folder, QWidget* window);

    void infobutton_Click();
    void hilfe_zeigen(const QString& address);
    void Infoendebutton_Click();
    // Covers the window's inside; browser and button follow its outer size.
    void follow_window(QSize inner, QSize outer);

    QTextBrowser* infobrowser = nullptr;
    QPushButton* Infoendebutton = nullptr;

  private:
    const QTabWidget& tabs_;
    const std::string& start_folder_;
};

}  // namespace velko
