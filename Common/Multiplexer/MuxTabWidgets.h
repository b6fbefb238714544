#pragma once
// Widget pieces both multiplexer tabs use the same way: the "Layer" depth of a program tree
// and the rows of a NIT list view edited through the NIT Operate dialog.
#include "Multiplexer/MuxNit.h"

class QTreeWidget;

// "Layer1": the channels show, their programs do not; "Layer2": the programs show, their
// details do not; "Layer3": the whole tree. Acts on the first eight channels of the root.
void ShowProgramTreeLayer(QTreeWidget* tree, int layer, int channels);

// A NIT list view's rows: caption in column 0, the lines in the columns after it; the lines
// themselves ride with the row, so a list read from a file goes back as it came.
QList<MuxNitRow> MuxNitRowsOf(const QTreeWidget* list);
void AddMuxNitRow(QTreeWidget* list, const MuxNitRow& row);
// Shows the NIT Operate dialog filled from `start`; true when the operator confirmed, with
// the dialog's texts in *row (the modulation line only when one is chosen).
bool RunMuxNitDialog(const MuxNitRow& start, MuxNitRow* row);
