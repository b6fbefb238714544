/*
 * Turns the records of a program table into the nodes shown under a channel of the tree.
 * FillChannelProgramNodes walks the table, lets the filter decide which records appear, and hands
 * each one to AddPrgNode, which builds the program node and its detail lines. A program node
 * carries the record's Index as its data, while a detail line carries an empty value. Nothing here
 * removes old nodes, so filling a channel twice without emptying it shows its programs twice.
 */
#include "Multiplexer/MuxTree.h"

#include "z/uitext.h"

#include <algorithm>

namespace mux {

namespace {

void AddLine(QTreeWidgetItem* programNode, const QString& text)
{
    AddChildNode(text, nullptr, programNode, 0, QVariant());
}

} // namespace

QTreeWidgetItem* AddPrgNode(QTreeWidgetItem* channelNode, int image, const PrgInfo& record, const QString& name,
                            int number)
{
    // The UTF-8 temporaries live until the end of this full expression, which keeps their pointers
    // valid during asprintf. The table's format has to take the number first and the name second.
    QTreeWidgetItem* node = AddChildNode(
        QString::asprintf(UiTextTable[UT_ProgramFmt].toUtf8().constData(), number, name.toUtf8().constData()),
        nullptr, channelNode, image, QVariant(int(record.Index)));
    AddLine(node, QString::asprintf(UiTextTable[UT_PrgNumFmt].toUtf8().constData(), unsigned(record.ProgramNumber)));
    AddLine(node, QString::asprintf(UiTextTable[UT_PrgNameFmt].toUtf8().constData(), PrgName(record).toUtf8().constData()));
    AddLine(node, QString::asprintf("PmtPid: 0x%.4X", unsigned(record.PmtPid)));
    AddLine(node, QString::asprintf("Pcr_Pid: 0x%.4X", unsigned(record.PcrPid)));
    // The caps keep a record with a count above the arrays' room from being read past their end;
    // the surplus is not shown.
    for (int s = 0; s < std::min<int>(record.StreamCount, kMaxStreams); ++s)
        AddLine(node, QString::asprintf("%s 0x%.4X", StreamTypeText(record.StreamType[s]).c_str(),
                                        unsigned(record.StreamPid[s])));
    for (int e = 0; e < std::min<int>(record.EcmCount, kMaxEcmPids); ++e)
        AddLine(node, QString::asprintf("EcmPid 0x%.4X", unsigned(record.EcmPid[e])));
    return node;
}

void FillChannelProgramNodes(const PrgTable& table, QTreeWidgetItem* channelNode, int channel, int filter)
{
    if (!channelNode)
        return;
    const int count = std::clamp<int>(table.Count, 0, kMaxPrograms);
    int added = 0;
    for (int i = 0; i < count; ++i) {
        const PrgInfo& record = table.Items[i];
        // The number is the table position, not a running count: if only records 0 and 2 match,
        // the nodes are numbered 1 and 3 while the caption counts 2.
        if (filter == kAllPrograms)
            mux::AddPrgNode(channelNode, record.Selected != 0 ? 4 : 6, record, PrgName(record), i + 1);
        else if (record.Selected == filter)
            mux::AddPrgNode(channelNode, 0, record, PrgName(record), i + 1);
        else
            continue;
        ++added;
    }
    channelNode->setText(0, UiTextTable[UT_Ch] + QString::number(channel) + QLatin1Char(' ')
                                + UiTextTable[UT_ProgramCount] + QString::number(added));
}

} // namespace mux
