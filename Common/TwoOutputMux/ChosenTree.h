#pragma once
// The output tree a program command (Cancel Program, Modify Program) takes: the one the
// operator last clicked or tabbed into on the page (TFocusedChoice). Pressing the sheet's
// command buttons leaves it as it was; going into any other control of the page (the input
// tree, an edit) chooses none, and the command then does what it does without a program.
// Nothing is chosen once the page shows another device.
#include "z/ctrls/FocusedChoice.h"

#include <initializer_list>

class QTreeWidget;
class QTreeWidgetItem;

class TChosenTree final : public TFocusedChoice {
public:
    // page: where the operator moves between controls; trees: the output trees; commands:
    // the buttons whose press leaves the choice alone.
    TChosenTree(QWidget* page, std::initializer_list<QWidget*> trees, std::initializer_list<QWidget*> commands);

    // The tree chosen, or null.
    QTreeWidget* Tree() const;
    // The chosen tree's current node when it is a program node; null otherwise.
    QTreeWidgetItem* Program() const;
};
