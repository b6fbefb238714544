// The "PID Pass" page of the teletext multiplexer tab: PID pass-through rows per input
// channel, edited in the PID Pass dialog and read back from the device.
#include "pages/TeleTextMux/TTeleTextMuxTab.h"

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

QString PidText(uint16_t pid)
{
    return QStringLiteral("0x") + QString::asprintf("%.4X", unsigned(pid));
}

} // namespace

void TTeleTextMuxTab::BuildPidPage()
{
    auto* layout = new QVBoxLayout(TabSheet51);
    ListView9 = Named(new QTreeWidget(TabSheet51), "ListView9");
    ListView9->setRootIsDecorated(false);
    ListView9->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView9->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView9->setHeaderLabels(
        { QStringLiteral("     CH"), QStringLiteral("    Old PID"), QStringLiteral("       New PID") });
    ListView9->setAccessibleName(QStringLiteral("PID Pass"));
    layout->addWidget(ListView9);
    auto* row = new QHBoxLayout();
    BitBtn75 = Named(new QPushButton(QStringLiteral("Add"), TabSheet51), "BitBtn75");
    BitBtn76 = Named(new QPushButton(QStringLiteral("Delete"), TabSheet51), "BitBtn76");
    BitBtn78 = Named(new QPushButton(QStringLiteral("Edit"), TabSheet51), "BitBtn78");
    BitBtn80 = Named(new QPushButton(QStringLiteral("Clear"), TabSheet51), "BitBtn80");
    BitBtn79 = Named(new QPushButton(QStringLiteral("Refresh"), TabSheet51), "BitBtn79");
    BitBtn77 = Named(new QPushButton(QStringLiteral("Send"), TabSheet51), "BitBtn77");
    for (QPushButton* b : { BitBtn75, BitBtn76, BitBtn78, BitBtn80, BitBtn79, BitBtn77 })
        row->addWidget(b);
    layout->addLayout(row);

    connect(BitBtn75, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn75Click);
    connect(BitBtn76, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn76Click);
    connect(BitBtn78, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn78Click);
    connect(BitBtn80, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn80Click);
    connect(BitBtn79, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn79Click);
    connect(BitBtn77, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn77Click);
}

void TTeleTextMuxTab::AddPidRow(const QString& channel, const QString& oldPid, const QString& newPid)
{
    auto* item = new QTreeWidgetItem(ListView9);
    item->setText(0, channel);
    item->setText(1, oldPid);
    item->setText(2, newPid);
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
        AddPidRow(AboutBox5->Edit1->text(), QStringLiteral("0x") + AboutBox5->Edit2->text(),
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
            AddPidRow(QString::number(ch), PidText(p.OldPid), PidText(p.NewPid));
    }
    BitBtn76->setEnabled(true);
}
