#pragma once
// The program-multiplex sheet the IP gateway and the IP decoder share: the input and output
// program trees either side of a column of buttons, the list time-out below them.
#include <initializer_list>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

// Both trees without a header, not editable, and named for assistive tools.
void SetUpGatewayProgramTrees(QTreeWidget* input, QTreeWidget* output);
// Lays the sheet out; the buttons stand top to bottom in the order given.
void LayOutGatewayMuxSheet(QWidget* sheet, QTreeWidget* input, QTreeWidget* output,
                           std::initializer_list<QPushButton*> buttons, QLabel* timeoutLabel, QLineEdit* timeoutEdit);
