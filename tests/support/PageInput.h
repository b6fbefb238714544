#pragma once
// What an operator does to a page's controls, and records with some bytes changed: shared
// by the page suites.
#include "devsim/FakeDevice.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The operator leaves an edit (its exit check runs).
inline void LeaveEdit(QLineEdit* edit)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

// The operator types `text` over what the edit shows, key by key (the edit's key filters and
// its typing signals see it as they see the operator's).
inline void TypeOver(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    if (text.isEmpty()) {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(edit, &del);
    }
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    ASSERT_EQ(edit->text(), text);
}

// The operator picks an entry of a list.
inline void Choose(QComboBox* list, const QString& text)
{
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Datagrams and message texts as a failure shows them.
inline std::string HexOf(const std::vector<devsim::Bytes>& datagrams)
{
    std::string text;
    for (const devsim::Bytes& d : datagrams)
        text += (text.empty() ? "" : " | ") + devsim::ToHex(d);
    return text;
}
inline std::string TextOf(const QStringList& messages) { return messages.join(" | ").toStdString(); }

// `bytes` with `patch` written over it from `offset` on.
inline devsim::Bytes Patched(devsim::Bytes bytes, size_t offset, const devsim::Bytes& patch)
{
    std::copy(patch.begin(), patch.end(), bytes.begin() + long(offset));
    return bytes;
}
