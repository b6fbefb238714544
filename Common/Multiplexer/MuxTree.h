#pragma once
// The eight-input multiplexer tab's program nodes. Its trees have the shape of every
// program tree (z/ctrls/ProgramTree.h: root, channel nodes "CH1" to "CH8", program nodes
// whose data is the record's index, detail lines) and use its node routines; only the
// program node's detail lines and the channel caption are the tab's own.
#include "z/ctrls/ProgramTree.h"

namespace mux {

// "Program <number> <name>" (data: the record's index) with the lines "Prg Num: 0x....",
// "Prg Name: ...", "PmtPid: 0x....", "Pcr_Pid: 0x....", one "<kind> 0x...." per stream
// and one "EcmPid 0x...." per ECM PID.
QTreeWidgetItem* AddPrgNode(QTreeWidgetItem* channelNode, int image, const PrgInfo& record, const QString& name,
                            int number);
// The channel's program nodes (the caller has emptied the node): every record with image
// 4 (selected) or 6 under kAllPrograms, else the records whose selected byte equals the
// filter with image 0; numbered by table position + 1. The channel node then reads
// "CH<channel> Program Count<added>".
void FillChannelProgramNodes(const PrgTable& table, QTreeWidgetItem* channelNode, int channel, int filter);

} // namespace mux
