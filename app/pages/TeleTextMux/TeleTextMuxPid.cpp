// The "PID Pass" page of the teletext multiplexer tab: PID pass-through rows per input
// channel, edited in the PID Pass dialog and read back from the device.
#include "pages/TeleTextMux/TTeleTextMuxTab.h"

#include "Multiplexer/MuxTabWidgets.h"
#include "dialogs/TAboutBox5.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// "Add" fills the list up to this many rows, all channels together.
constexpr int kPidPassRows = 65;

} // namespace

void TTeleTextMuxTab::BuildPidPage()
{
    auto* layout = new QVBoxLayout(TabSheet51);
    ListView9 = NewMuxPidList(TabSheet51, "ListView9",
                              { QStringLiteral("     CH"), QStringLiteral("    Old PID"), QStringLiteral("       New PID") },
                              QStringLiteral("PID Pass"));
    layout->addWidget(ListView9);
    auto* row = new QHBoxLayout();
    AddMuxButtons(TabSheet51, row,
                  { { &BitBtn75, "BitBtn75", "Add" }, { &BitBtn76, "BitBtn76", "Delete" },
                    { &BitBtn78, "BitBtn78", "Edit" }, { &BitBtn80, "BitBtn80", "Clear" },
                    { &BitBtn79, "BitBtn79", "Refresh" }, { &BitBtn77, "BitBtn77", "Send" } });
    layout->addLayout(row);

    connect(BitBtn75, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn75Click);
    connect(BitBtn76, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn76Click);
    connect(BitBtn78, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn78Click);
    connect(BitBtn80, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn80Click);
    connect(BitBtn79, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn79Click);
    connect(BitBtn77, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn77Click);
}

// Shows the PID Pass dialog filled from `row` (empty for a new row); true when the
// operator confirmed.
bool TTeleTextMuxTab::RunPidDialog(QTreeWidgetItem* row)
{
    AboutBox5->BitBtn1->setEnabled(true);
    AboutBox5->Edit1->setText(row ? row->text(0) : QString());
    AboutBox5->Edit2->setText(row ? row->text(1).mid(2) : QString());
    AboutBox5->Edit3->setText(row ? row->text(2).mid(2) : QString());
    ExecModal(AboutBox5);
    return !AboutBox5->BitBtn1->isEnabled();
}

void TTeleTextMuxTab::BitBtn75Click()
{
    if (ListView9->topLevelItemCount() >= kPidPassRows)
        return;
    if (RunPidDialog(nullptr))
        AddMuxPidRow(ListView9, AboutBox5->Edit1->text(), QStringLiteral("0x") + AboutBox5->Edit2->text(),
                     QStringLiteral("0x") + AboutBox5->Edit3->text());
    BitBtn76->setEnabled(true);
}

void TTeleTextMuxTab::BitBtn76Click()
{
    QTreeWidgetItem* item = FirstSelectedRow(ListView9);
    if (!item) {
        ShowMessage(tabMulTelet, QStringLiteral("Please Selected Program Number"));
        return;
    }
    delete item;
    if (ListView9->topLevelItemCount() == 0)
        BitBtn76->setEnabled(false);
}

void TTeleTextMuxTab::BitBtn78Click()
{
    QTreeWidgetItem* item = FirstSelectedRow(ListView9);
    if (!item) {
        ShowMessage(tabMulTelet, QStringLiteral("Please Selected Program Number"), QString(), MsgIcon::Warning);
        return;
    }
    if (!RunPidDialog(item))
        return;
    item->setText(0, AboutBox5->Edit1->text());
    item->setText(1, QStringLiteral("0x") + AboutBox5->Edit2->text());
    item->setText(2, QStringLiteral("0x") + AboutBox5->Edit3->text());
}

void TTeleTextMuxTab::BitBtn80Click()
{
    ListView9->clear();
}

void TTeleTextMuxTab::BitBtn79Click()
{
    ListView9->clear();
    const auto replies = DeviceCall(tabMulTelet, [peer = Peer(Device()), timeout = Timeouts.PidPassRead] {
        std::array<std::vector<uint8_t>, kTeleChannels> read;
        for (int ch = 1; ch <= kTeleChannels; ++ch) {
            std::vector<uint8_t> reply(kTelePidPassReplyRoom);
            const auto request = TelePidPassReadCmd(ch);
            const ExchangeResult r = UdpTransactUntraced(peer, request, reply, timeout);
            if (r)
                reply.resize(size_t(r.length));
            else
                reply.clear();
            read[size_t(ch - 1)] = std::move(reply);
        }
        return read;
    });
    for (int ch = 1; ch <= kTeleChannels; ++ch) {
        std::vector<TelePidPair> pairs;
        // A silent channel, or one whose count runs past its reply, adds no rows.
        if (!DecodeTelePidPass(replies[size_t(ch - 1)], &pairs))
            continue;
        for (const TelePidPair& p : pairs)
            AddMuxPidRow(ListView9, QString::number(ch), MuxPidText(p.OldPid), MuxPidText(p.NewPid));
    }
    BitBtn76->setEnabled(true);
}
