#pragma once
// A click of the operator's mouse, given to the window system as a real one is: the shown
// window receives it at a point of the screen and hands it to whatever control lies there,
// moving the keyboard focus on the way as a click does (a button that takes the focus takes
// it from the list the operator chose; one that takes none gives it to the nearest container
// that does). A click() or a handler called moves no focus, and a posted mouse event neither.
#include <QAbstractButton>
#include "platform/gui/DeviceCall.h"
#include "support/PostInput.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>

namespace operatorclick {

// The window made the active one, as the operator's first click on it makes it.
inline void Activate(QWidget* window)
{
    if (QApplication::activeWindow() == window)
        return;
    window->activateWindow();
    for (int i = 0; i < 200 && QApplication::activeWindow() != window; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Scrolls every scroll area that holds `target` so that the point `at` of it shows, as the
// operator scrolls to what they click.
inline void BringIntoView(QWidget* target, QPoint at)
{
    for (QWidget* p = target->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(target)) {
            const QPoint inArea = target->mapTo(area->widget(), at);
            area->ensureVisible(inArea.x(), inArea.y(), 4, 4);
        }
}

// Why the operator's click cannot reach the point `at` of `target` (it is not shown, or
// once every scroll area that holds it is scrolled to it, another control covers that
// point or none is there); empty when the click lands on it. `inWindow` gets where in the
// window the click lands.
inline std::string WhyUnreachable(QWidget* target, QPoint at, QPoint* inWindow = nullptr)
{
    QWidget* window = target->window();
    const std::string name = target->objectName().toStdString();
    if (!target->isVisible())
        return name + " is not shown";
    if (!window->windowHandle())
        return "the window of " + name + " is not shown";
    Activate(window);
    BringIntoView(target, at);
    const QPoint point = target->mapTo(window, at);
    if (inWindow)
        *inWindow = point;
    QWidget* under = window->childAt(point);
    // The click lands on the control itself, or on a part of it that hands the click on to
    // it; a button of its own there (a tab bar's scroll arrow) takes the click instead.
    for (QWidget* w = under; w; w = w->parentWidget()) {
        if (w == target)
            return {};
        if (qobject_cast<QAbstractButton*>(w))
            break;
    }
    return name + " lies under "
           + (under ? under->objectName().toStdString() + " (" + under->metaObject()->className() + ")"
                    : std::string("nothing"));
}

// Where in the window the click lands, once `target` shows there; a failure when the
// operator could not click it there.
inline bool PointInWindow(QWidget* target, QPoint at, QPoint* inWindow)
{
    const std::string why = WhyUnreachable(target, at, inWindow);
    if (why.empty())
        return true;
    ADD_FAILURE() << why << ": the operator cannot click it";
    return false;
}

inline QPoint CentreOf(const QWidget* target) { return target->rect().center(); }

} // namespace operatorclick

// The operator clicks `target` at `at` (its middle when none is given): the click is
// delivered now, and its handler runs before this returns.
inline void OperatorClick(QWidget* target, QPoint at = QPoint(-1, -1))
{
    if (at == QPoint(-1, -1))
        at = operatorclick::CentreOf(target);
    QPoint inWindow;
    if (!operatorclick::PointInWindow(target, at, &inWindow))
        return;
    QTest::mouseClick(target->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
}

// The same click, given when the event loop runs next (as PostClick gives a posted one): a
// handler that waits for a device runs inside the loop that delivered it, and a page that is
// busy by then refuses it as it refuses the operator's.
inline void PostOperatorClick(QWidget* target, QPoint at = QPoint(-1, -1))
{
    if (at == QPoint(-1, -1))
        at = operatorclick::CentreOf(target);
    QPoint inWindow;
    if (!operatorclick::PointInWindow(target, at, &inWindow))
        return;
    QPointer<QWidget> window = target->window();
    QTimer::singleShot(0, window.data(), [window, inWindow] {
        if (window && window->windowHandle())
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    });
}

// The operator clicks a row of a list or tree (the item's middle).
inline void OperatorClickItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    OperatorClick(tree->viewport(), tree->visualItemRect(item).center());
}

// The same, given when the event loop runs next (as the operator selects a device in the
// device tree while the window runs on).
inline void PostOperatorClickItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    PostOperatorClick(tree->viewport(), tree->visualItemRect(item).center());
}

// The operator clicks the tab of a sheet, given when the event loop runs next. A tab the
// bar has scrolled out of sight is brought into it first as the operator brings it, with
// the bar's arrows, each click on one taken before the next.
inline void PostOperatorTabClick(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    for (int arrows = 0; arrows < bar->count(); ++arrows) {
        if (operatorclick::WhyUnreachable(bar, bar->tabRect(index).center()).empty())
            break;
        const bool right = bar->tabRect(index).center().x() > bar->rect().center().x();
        auto* arrow = bar->findChild<QAbstractButton*>(right ? QStringLiteral("ScrollRightButton")
                                                              : QStringLiteral("ScrollLeftButton"),
                                                        Qt::FindDirectChildrenOnly);
        if (!arrow || !arrow->isVisible() || !arrow->isEnabled())
            break;
        OperatorClick(arrow);
    }
    PostOperatorClick(bar, bar->tabRect(index).center());
}

