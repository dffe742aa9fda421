#pragma once
// Message boxes and file dialogs, so tests can answer them.
#include <QString>

namespace velko {

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual void error(const QString& title, const QString& text) = 0;
    virtual void info(const QString& title, const QString& text) = 0;
    virtual bool ok_cancel(const QString& title, const QString& text) = 0;
    // An empty result: cancelled.
    virtual QString save_file(const QString& title, const QString& folder, const QString& name) = 0;
};

}  // namespace velko
