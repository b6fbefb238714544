/*
 * Narrows the page's current choice first to a tree, then to a program node, so a command has one
 * pointer to test.
 */
#include "TwoOutputMux/ChosenTree.h"

#include "z/ctrls/ProgramTree.h"

#include <QTreeWidget>

TChosenTree::TChosenTree(QWidget* page, std::initializer_list<QWidget*> trees, std::initializer_list<QWidget*> commands)
    : TFocusedChoice(page, trees)
{
    AddCommands(commands);
}

QTreeWidget* TChosenTree::Tree() const
{
    // Gives null when nothing is chosen, because qobject_cast passes a null pointer through.
    return qobject_cast<QTreeWidget*>(Current());
}

QTreeWidgetItem* TChosenTree::Program() const
{
    const QTreeWidget* tree = Tree();
    QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
    return IsPrgNode(node) ? node : nullptr;
}
