#pragma once
// Making the controls of the window design: each named as everywhere else,
// with its caption.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace velko {

template <class W>
W* make(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// An unnamed text beside the controls.
inline QLabel* label(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

inline QCheckBox* check(QWidget* parent, const char* name, const QString& caption) {
    auto* c = make<QCheckBox>(parent, name);
    c->setText(caption);
    return c;
}

inline QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = make<QPushButton>(parent, name);
    b->setText(caption);
    return b;
}

inline QLineEdit* edit(QWidget* parent, const char* name, const QString& text = {}) {
    auto* e = make<QLineEdit>(parent, name);
    e->setText(text);
    return e;
}

}  // namespace velko
