#pragma once
// Commands that act on "the list or tree that has the focus" (Modify, Delete and Clear of the
// NIT lists, Modify and Cancel Program of two output trees, Parse of the slot lists) act on
// the one the operator last clicked or tabbed into on the page. The command's own button must
// not change that: a button that takes the focus when clicked would take it from the list,
// and a button that takes none hands it to the nearest container that does (the window's
// page area). So the choice is followed as the focus moves, not asked of the focus when the
// command runs:
//   - the focus entering one of the views chooses it;
//   - the focus entering another control inside the scope chooses none (the command then does
//     what it does without a list);
//   - the page showing another device (or meeting its device again) forgets the choice, as it
//     forgets every other value behind its controls;
//   - the focus going to one of the commands' own buttons, to a container that holds the
//     views (the page area taking it from a click on a button that takes none), outside the
//     scope (the device tree, a message box, a list's popup), or nowhere, changes nothing.
#include "platform/gui/ShownDevice.h"

#include <QObject>
#include <QPointer>

#include <initializer_list>
#include <vector>

class QWidget;

class TFocusedChoice : public QObject, private HeldForDevice {
public:
    // `scope` is the page (or shared editor) whose controls the operator moves between;
    // `views` the lists, trees or slot lists a command chooses from.
    TFocusedChoice(QWidget* scope, std::initializer_list<QWidget*> views);

    // Buttons of commands that act on the choice: reaching them changes nothing.
    void AddCommands(std::initializer_list<QWidget*> commands);

    // The view the operator last went into on the page, or null when they went to another
    // control of the page since (or never chose one).
    QWidget* Current() const;
    bool Is(const QWidget* view) const { return view && Current() == view; }

    // Nothing chosen.
    void Forget() { m_current = nullptr; }

private:
    void ForgetDevice() override { Forget(); }
    void FocusChanged(QWidget* now);
    QWidget* ViewHolding(const QWidget* widget) const;
    bool HoldsAView(const QWidget* widget) const;

    QPointer<QWidget> m_scope;
    std::vector<QPointer<QWidget>> m_views;
    std::vector<QPointer<QWidget>> m_commands;
    QPointer<QWidget> m_current;
};
