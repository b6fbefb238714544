#pragma once
// What a page shows, control by control: the suites of the device pages take it before any
// read and compare it after another device was shown, so a value of the device shown before
// that stayed anywhere on the page is named by the control that shows it.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace pagelook {

// The control's names from the page down; a control without a name by its class and place
// among its parent's children.
inline std::string PathOf(const QWidget* w, const QWidget* page)
{
    QString path;
    for (const QWidget* p = w; p && p != page; p = p->parentWidget()) {
        QString name = p->objectName();
        if (name.isEmpty() && p->parentWidget())
            name = QStringLiteral("%1#%2").arg(QLatin1String(p->metaObject()->className())).arg(p->parentWidget()->children().indexOf(const_cast<QWidget*>(p)));
        path.prepend(QLatin1Char('/') + name);
    }
    return path.toStdString();
}

inline void TakeItem(const QTreeWidgetItem* item, QStringList& texts, const QString& indent)
{
    QStringList columns;
    for (int c = 0; c < item->columnCount(); ++c)
        columns << item->text(c) + (item->data(c, Qt::CheckStateRole).isValid()
                                        ? QStringLiteral("[%1]").arg(item->data(c, Qt::CheckStateRole).toInt())
                                        : QString());
    texts << indent + columns.join(QLatin1Char('|'));
    for (int i = 0; i < item->childCount(); ++i)
        TakeItem(item->child(i), texts, indent + QLatin1Char(' '));
}

// The value a control shows, as text; empty for a control that shows none of its own.
inline QString ValueOf(const QWidget* w)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return QStringLiteral("text '%1'").arg(edit->text());
    if (const auto* list = qobject_cast<const QComboBox*>(w))
        return QStringLiteral("choice %1 '%2'").arg(list->currentIndex()).arg(list->currentText());
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->isCheckable() ? QStringLiteral("checked %1").arg(button->isChecked()) : QString();
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(w))
        return QStringLiteral("position %1").arg(slider->value());
    if (const auto* spin = qobject_cast<const QSpinBox*>(w))
        return QStringLiteral("value %1").arg(spin->value());
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return QStringLiteral("label '%1'").arg(label->text());
    if (const auto* tree = qobject_cast<const QTreeWidget*>(w)) {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            TakeItem(tree->topLevelItem(i), texts, QString());
        return QStringLiteral("items {%1}").arg(texts.join(QLatin1Char(',')));
    }
    if (const auto* list = qobject_cast<const QListWidget*>(w)) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text() + QStringLiteral("[%1]").arg(list->item(i)->data(Qt::CheckStateRole).toInt());
        return QStringLiteral("items {%1}").arg(texts.join(QLatin1Char(',')));
    }
    const QMetaProperty own = w->metaObject()->userProperty();
    if (own.isValid())
        return QStringLiteral("%1 %2").arg(QLatin1String(own.name()), own.read(w).toString());
    return QString();
}

// Every control of the page that shows a value of its own, with that value and whether it
// is enabled by itself. Qt's own parts of a control (a spin box's edit, a list's popup) are
// the control's.
inline std::map<std::string, std::string> ShownValues(const QWidget* page)
{
    std::map<std::string, std::string> shown;
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        bool inList = false;
        for (const QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
            inList = inList || qobject_cast<const QComboBox*>(p) || p->objectName().startsWith(QLatin1String("qt_"));
        if (inList)
            continue;
        const QString value = ValueOf(w);
        if (value.isEmpty() && !w->testAttribute(Qt::WA_ForceDisabled))
            continue;
        shown[PathOf(w, page)] =
            (value + (w->testAttribute(Qt::WA_ForceDisabled) ? QStringLiteral(" disabled") : QString())).toStdString();
    }
    return shown;
}

// Each control that shows something else than `expected` (taken of the page before any
// read), named with what it shows and what it showed then.
inline void ExpectShows(const QWidget* page, const std::map<std::string, std::string>& expected)
{
    const std::map<std::string, std::string> now = ShownValues(page);
    for (const auto& [path, value] : expected) {
        const auto it = now.find(path);
        EXPECT_TRUE(it != now.end() && it->second == value)
            << path << " shows " << (it == now.end() ? std::string("nothing") : it->second) << ", before any read "
            << value;
    }
    for (const auto& [path, value] : now)
        EXPECT_TRUE(expected.count(path)) << path << " shows " << value << ", before any read nothing";
}

} // namespace pagelook
