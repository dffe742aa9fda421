#pragma once
// What the user is told and asked about printouts the folder refused. The
// questions come after the event that kept a printout, never inside the
// receive tick, so a dialog left open does not stop the receive path: what
// arrives meanwhile is stored or kept like any other printout.
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "archive/printout_store.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

namespace velko {

class PrintoutRescue : public RescueQuestions {
  public:
    // `folder`: the archive folder (a native path), for the messages and as
    // where the save dialogs begin.
    PrintoutRescue(Clock& clock, Dialogs& dialogs, PrintoutStore& store, const std::string& folder);

    // Bound to the store's `kept` event.
    void on_kept(const PrintoutStore::Kept& kept, const std::string& error);

    // Before the end (the store's resolve_before_end asks these).
    std::string where_to_save(const std::string& name) override;
    bool lose(std::size_t count) override;
    void could_not_save(const std::string& path, const std::string& error) override;

    // "N Ausdruck(e) noch nicht gespeichert", empty when none is kept.
    static QString unsaved_note(std::size_t count);

    // Where a kept printout went, in words for the status line.
    std::function<void(const QString& text)> tell;

  private:
    struct Refused {
        std::uint64_t id;
        std::string name;
        std::string error;
    };
    void ask();
    void ask_about(const Refused& r);
    bool still_kept(std::uint64_t id) const;

    Dialogs& dialogs_;
    PrintoutStore& store_;
    QString folder() const { return QString::fromStdString(folder_); }

    const std::string& folder_;
    std::unique_ptr<Timer> later_;
    std::deque<Refused> refused_;
    bool asking_ = false;
};

}  // namespace velko
