/*
 * Prepares and arranges widgets the caller has already made: two program trees with a column of
 * buttons between them and a time-out row below.
 */
#include "Partial/IpGateway/GatewayMuxSheet.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

void SetUpGatewayProgramTrees(QTreeWidget* input, QTreeWidget* output)
{
    for (QTreeWidget* tree : { input, output }) {
        tree->setHeaderHidden(true);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    input->setAccessibleName(QStringLiteral("Input Program"));
    output->setAccessibleName(QStringLiteral("Output Program"));
}

void LayOutGatewayMuxSheet(QWidget* sheet, QTreeWidget* input, QTreeWidget* output,
                           std::initializer_list<QPushButton*> buttons, QLabel* timeoutLabel, QLineEdit* timeoutEdit)
{
    timeoutLabel->setBuddy(timeoutEdit);
    auto* column = new QVBoxLayout;
    // The stretches above and below the buttons keep them centred against the height of the trees.
    column->addStretch();
    for (QPushButton* b : buttons)
        column->addWidget(b);
    column->addStretch();
    auto* timeout = new QHBoxLayout;
    timeout->addWidget(timeoutLabel);
    timeout->addWidget(timeoutEdit);
    timeout->addStretch();
    auto* trees = new QHBoxLayout;
    // Equal factors share the spare width evenly between the trees; the button column, without
    // one, keeps to its own width.
    trees->addWidget(input, 1);
    trees->addLayout(column);
    trees->addWidget(output, 1);
    auto* layout = new QVBoxLayout(sheet);
    layout->addLayout(trees, 1);
    layout->addLayout(timeout);
}
