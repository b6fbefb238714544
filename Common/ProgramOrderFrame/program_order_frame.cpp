#include "ProgramOrderFrame/program_order_frame.h"

#include "platform/gui/DeviceCall.h"
#include "platform/gui/EditWidth.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/program.h"
#include "z/requests.h"
#include "z/uitext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr int kHeader = 3;  // 47 44 0A before the block
constexpr int kSetDatagram = 1024;

// The list anew: one row per entry (none for a count below 0).
void ListEntries(QTreeWidget* list, const ProgramOrderEntry* entries, int count)
{
    list->clear();
    for (int i = 0; i < count; ++i) {
        const ProgramOrderEntry& e = entries[i];
        new QTreeWidgetItem(list, QStringList { QString::number(e.ProgramNumber, 16).toUpper(),
                                                QString::number(e.OldIndex),
                                                QString::number(e.NewProgramNumber, 16).toUpper(),
                                                QString::number(e.NewIndex) });
    }
}

} // namespace

TfmProgram_order::TfmProgram_order(QWidget* owner)
    : QFrame(owner)
{
    setObjectName("fmProgram_order");
    lvProgram = Named(new QTreeWidget(this), "lvProgram");
    lvProgram->setColumnCount(4);
    lvProgram->setRootIsDecorated(false);
    lvProgram->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProgram->setSelectionMode(QAbstractItemView::SingleSelection);
    edtNewPrgNum = Named(new QLineEdit(this), "edtNewPrgNum");
    edtOrder = Named(new QLineEdit(this), "edtOrder");
    // A 16-bit program number in hexadecimal and a one-byte index in decimal.
    SetWidestText(edtNewPrgNum, HexDigitRuns(4));
    SetWidestText(edtOrder, QStringLiteral("255"));
    lblNewPrgNum = Named(new QLabel(this), "lblNewPrgNum");
    lblNewOrder = Named(new QLabel(this), "lblNewOrder");
    btnGet = Named(new QPushButton(this), "btnGet");
    btnSet = Named(new QPushButton(this), "btnSet");
    btnParse = Named(new QPushButton(this), "btnParse");

    lblNewPrgNum->setBuddy(edtNewPrgNum);
    lblNewOrder->setBuddy(edtOrder);

    auto* edits = new QGridLayout;
    edits->addWidget(lblNewPrgNum, 0, 0);
    edits->addWidget(edtNewPrgNum, 0, 1);
    edits->addWidget(lblNewOrder, 1, 0);
    edits->addWidget(edtOrder, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnGet);
    buttons->addWidget(btnParse);
    buttons->addWidget(btnSet);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvProgram);
    layout->addLayout(edits);
    layout->addLayout(buttons);

    connect(btnGet, &QPushButton::clicked, this, &TfmProgram_order::btnGetClick);
    connect(btnParse, &QPushButton::clicked, this, &TfmProgram_order::btnParseClick);
    connect(btnSet, &QPushButton::clicked, this, &TfmProgram_order::btnSetClick);
    connect(lvProgram, &QTreeWidget::itemClicked, this, [this] { lvProgramClick(); });
    // Only what the operator types goes to the row: the copy a row click makes must not.
    connect(edtNewPrgNum, &QLineEdit::textEdited, this, [this] { edtNewPrgNumChange(); });
    connect(edtOrder, &QLineEdit::textEdited, this, [this] { edtOrderChange(); });
    LocaliseProgramOrder(this);
}

void TfmProgram_order::SetIp(const char* ip)
{
    std::memset(m_ip, 0, sizeof m_ip);
    if (ip)
        std::strncpy(m_ip, ip, sizeof m_ip - 1);
}

void TfmProgram_order::ReadOrder(uint8_t mode, int timeoutMs)
{
    const ShownDevice source = ShownDeviceOf(this);
    const SelectedPeer peer(m_ip);
    const std::array<uint8_t, 4> request { 0x47, kPrgOrderGroup, kPrgOrderCommand, mode };
    struct Reply {
        ExchangeResult result;
        std::array<uint8_t, kBufferSize> bytes {};
    };
    const Reply reply = DeviceCall(this, [peer, request, timeoutMs] {
        Reply r;
        // The block comes back behind 47 44 0A, its mode byte repeating the request's; a
        // reply without the count behind that is not read.
        r.result = Ask(peer, request, request, r.bytes, timeoutMs, request.size() + 1);
        return r;
    });
    std::array<uint8_t, kBufferSize> read {};
    ProgramOrderEntry entries[kProgramOrderMaxEntries];
    int count = -1;
    if (reply.result) {
        std::copy_n(reply.bytes.begin(), reply.result.length, read.begin());
        count = ReadProgramOrderBlock(read.data() + kHeader, reply.result.length - kHeader, entries);
    }
    // No answer, or one that is not this block: the operator reads that it failed, and the
    // list keeps its rows. They no longer stand for the device's block, so a Set asks for a
    // read first rather than send what an earlier read held.
    if (count < 0) {
        m_buffer.TakeUnread();
        ShowOperationFailed(this);
        return;
    }
    ListEntries(lvProgram, entries, count);
    m_buffer.TakeRead(read, source);
}

void TfmProgram_order::btnGetClick()
{
    ReadOrder(kPrgOrderGet, Timeouts.Get);
}

void TfmProgram_order::btnParseClick()
{
    ReadOrder(kPrgOrderParse, Timeouts.Parse);
}

void TfmProgram_order::btnSetClick()
{
    // The block carries the device's old indexes and program numbers: without a read of
    // this device there is nothing true to send.
    if (!RequireRead(this, m_buffer) || lvProgram->topLevelItemCount() == 0)
        return;
    std::array<uint8_t, kBufferSize> set = m_buffer;
    uint8_t* block = set.data() + kHeader;
    if (ProgramOrderToBuffer(this, block, kBufferSize - kHeader) < 0)
        return;
    block[0] = kPrgOrderSet;
    uint8_t datagram[kSetDatagram];
    const int length = BuildProgramOrderSet(block, datagram, sizeof datagram);
    if (length < 0)
        return;
    const SelectedPeer peer(m_ip);
    const std::vector<uint8_t> bytes(datagram, datagram + length);
    // The device does not answer the set; only a datagram that could not leave is a failure.
    const ExchangeResult sent = DeviceCall(this, [peer, bytes] { return SendOnly(peer, bytes); });
    if (!sent)
        ShowOperationFailed(this);
}

void TfmProgram_order::lvProgramClick()
{
    const QTreeWidgetItem* row = FirstSelectedRow(lvProgram);
    if (!row)
        return;
    edtNewPrgNum->setText(row->text(2));
    edtOrder->setText(row->text(3));
}

void TfmProgram_order::edtNewPrgNumChange()
{
    if (QTreeWidgetItem* row = FirstSelectedRow(lvProgram))
        row->setText(2, edtNewPrgNum->text());
}

void TfmProgram_order::edtOrderChange()
{
    if (QTreeWidgetItem* row = FirstSelectedRow(lvProgram))
        row->setText(3, edtOrder->text());
}

int ProgramOrderFromBuffer(TfmProgram_order* frame, const uint8_t* block, int length)
{
    ProgramOrderEntry entries[kProgramOrderMaxEntries];
    const int count = ReadProgramOrderBlock(block, length, entries);
    ListEntries(frame->lvProgram, entries, count);
    return count;
}

int ProgramOrderToBuffer(TfmProgram_order* frame, uint8_t* block, int capacity)
{
    const int count = frame->lvProgram->topLevelItemCount();
    if (count > kProgramOrderMaxEntries)
        return -1;
    ProgramOrderChange changes[kProgramOrderMaxEntries];
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* row = frame->lvProgram->topLevelItem(i);
        try {
            // A number the operator emptied is no program 0.
            changes[i].NewProgramNumber = uint16_t(HexFieldToInt(row->text(2)));
        } catch (const EConvertError& error) {
            ShowConvertError(frame, error);
            return -1;
        }
        int index = 0;
        if (!StrToIntOrShow(frame, row->text(3), &index))
            return -1;
        changes[i].NewIndex = uint8_t(index);
    }
    return WriteProgramOrderChanges(block, capacity, changes, count) ? count : -1;
}

void LocaliseProgramOrder(TfmProgram_order* frame)
{
    frame->btnGet->setText(UiTextTable[UT_Get]);
    frame->btnSet->setText(UiTextTable[UT_Set]);
    frame->btnParse->setText(UiTextTable[UT_Parse]);
    frame->lvProgram->setHeaderLabels(
        { QStringLiteral("Program Number"), QStringLiteral("Old Index"), QStringLiteral("New Program Number 0x"),
          QStringLiteral("New Index") });
    frame->lvProgram->setAccessibleName(UiTextTable[UT_ProgramOrder]);
    frame->lblNewPrgNum->setText(QStringLiteral("New Program Number 0x"));
    frame->lblNewOrder->setText(QStringLiteral("New Index"));
}
