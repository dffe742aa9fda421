/*
 * Declares the Qt implementation of the Dialogs interface, overriding every message, question and
 * file or folder choice it asks for. The parent widget is given at construction or later through
 * set_parent, and question_ keeps the question box that confirm_loss has on screen.
 */
#pragma once
#include <QMessageBox>
#include <QWidget>

#include "platform/dialogs.h"

namespace velko {

class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    // This replaces the stored pointer only; the widget is not owned, and QtDialogs never deletes
    // it.
    void set_parent(QWidget* p) { parent_ = p; }
    void error(const QString& title, const QString& text) override;
    void info(const QString& title, const QString& text) override;
    bool ok_cancel(const QString& title, const QString& text) override;
    bool confirm_loss(const QString& title, const QString& text) override;
    void close_question() override;
    Answer yes_no_cancel(const QString& title, const QString& text) override;
    int choose(const QString& title, const QString& text, const QStringList& choices) override;
    void report(const QString& title, const QString& text) override;
    QString choose_folder(const QString& title, const QString& folder) override;
    QString save_file(const QString& title, const QString& folder, const QString& name) override;
    QString open_file(const QString& title, const QString& folder, const QString& name,
                      const QStringList& filters, const QString& selected) override;

  private:
    QWidget* parent_;
    QMessageBox* question_ = nullptr;  // the one confirm_loss shows now
};

}  // namespace velko
