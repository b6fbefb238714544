// The "PID" page of the multiplexer tab: PID re-mappings per input channel.
#include "pages/Mux/TMuxTab.h"

#include "dialogs/TAboutBox5.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/WaitCursor.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The list takes one row more than a 64-entry table, as the operators know it.
constexpr int kMaxPidRows = 65;

QString PidText(uint16_t pid)
{
    return QStringLiteral("0x") + QString::asprintf("%.2X%.2X", unsigned(pid >> 8), unsigned(pid & 0xFF));
}

} // namespace

void TMuxTab::BuildPidPage()
{
    auto* layout = new QVBoxLayout(TabSheet35);
    ListView4 = Named(new QTreeWidget(TabSheet35), "ListView4");
    ListView4->setRootIsDecorated(false);
    ListView4->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView4->setHeaderLabels({ QStringLiteral("        CH"), QStringLiteral("       Old PID"),
                                 QStringLiteral("      New PID") });
    ListView4->setAccessibleName(QStringLiteral("PID list"));
    layout->addWidget(ListView4);
    auto* row = new QHBoxLayout();
    BitBtn12 = Named(new QPushButton(QStringLiteral("Add"), TabSheet35), "BitBtn12");
    BitBtn13 = Named(new QPushButton(QStringLiteral("Delete"), TabSheet35), "BitBtn13");
    BitBtn15 = Named(new QPushButton(QStringLiteral("Edit"), TabSheet35), "BitBtn15");
    BitBtn16 = Named(new QPushButton(QStringLiteral("Refresh"), TabSheet35), "BitBtn16");
    BitBtn17 = Named(new QPushButton(QStringLiteral("Clear"), TabSheet35), "BitBtn17");
    BitBtn14 = Named(new QPushButton(QStringLiteral("Send"), TabSheet35), "BitBtn14");
    for (QPushButton* b : { BitBtn12, BitBtn13, BitBtn15, BitBtn16, BitBtn17, BitBtn14 })
        row->addWidget(b);
    layout->addLayout(row);

    connect(BitBtn12, &QPushButton::clicked, this, &TMuxTab::BitBtn12Click);
    connect(BitBtn13, &QPushButton::clicked, this, &TMuxTab::BitBtn13Click);
    connect(BitBtn15, &QPushButton::clicked, this, &TMuxTab::BitBtn15Click);
    connect(BitBtn16, &QPushButton::clicked, this, &TMuxTab::BitBtn16Click);
    connect(BitBtn17, &QPushButton::clicked, this, &TMuxTab::BitBtn17Click);
    connect(BitBtn14, &QPushButton::clicked, this, &TMuxTab::BitBtn14Click);
    connect(ListView4->header(), &QHeaderView::sectionClicked, this, &TMuxTab::ListView4ColumnClick);
}

// Shows the PID Pass dialog; when confirmed, writes its three texts into `row`.
bool TMuxTab::RunPidDialog(QTreeWidgetItem* row)
{
    AboutBox5->BitBtn1->setEnabled(true);
    ExecModal(AboutBox5);
    if (AboutBox5->BitBtn1->isEnabled())
        return false;
    row->setText(0, AboutBox5->Edit1->text());
    row->setText(1, QStringLiteral("0x") + AboutBox5->Edit2->text());
    row->setText(2, QStringLiteral("0x") + AboutBox5->Edit3->text());
    return true;
}

void TMuxTab::BitBtn12Click()
{
    if (ListView4->topLevelItemCount() >= kMaxPidRows)
        return;
    for (QLineEdit* e : { AboutBox5->Edit1, AboutBox5->Edit2, AboutBox5->Edit3 })
        e->clear();
    auto row = std::make_unique<QTreeWidgetItem>();
    if (RunPidDialog(row.get()))
        ListView4->addTopLevelItem(row.release());
    BitBtn13->setEnabled(true);
}

void TMuxTab::BitBtn15Click()
{
    QTreeWidgetItem* row = FirstSelectedRow(ListView4);
    if (!row) {
        ShowMessage(tabMux, QStringLiteral("P."), QString(), MsgIcon::Warning);
        return;
    }
    AboutBox5->Edit1->setText(row->text(0));
    AboutBox5->Edit2->setText(row->text(1).mid(2, 4));
    AboutBox5->Edit3->setText(row->text(2).mid(2, 4));
    RunPidDialog(row);
}

void TMuxTab::BitBtn13Click()
{
    QTreeWidgetItem* row = FirstSelectedRow(ListView4);
    if (!row) {
        ShowMessage(tabMux, QStringLiteral("Please Confirm Program Number."));
        return;
    }
    delete row;
    if (ListView4->topLevelItemCount() == 0)
        BitBtn13->setEnabled(false);
}

void TMuxTab::BitBtn17Click()
{
    ListView4->clear();
}

void TMuxTab::BitBtn16Click()
{
    ListView4->clear();
    const auto tables = DeviceCall(tabMux, [device = Peer(Device()), timeout = Timeouts.PidRefresh] {
        std::array<std::vector<MuxPidPair>, kMuxChannels> read;
        for (int ch = 1; ch <= kMuxChannels; ++ch) {
            std::array<uint8_t, kMuxPidTableSize> reply {};
            const auto request = MuxPidTableCmd(ch);
            const ExchangeResult r = UdpTransactUntraced(device, request, reply, timeout);
            // A channel without a (whole) reply adds no rows.
            if (r)
                DecodeMuxPidTable(std::span<const uint8_t>(reply).first(size_t(r.length)), &read[size_t(ch - 1)]);
        }
        return read;
    });
    for (int ch = 1; ch <= kMuxChannels; ++ch)
        for (const MuxPidPair& p : tables[size_t(ch - 1)]) {
            auto* row = new QTreeWidgetItem(ListView4);
            row->setText(0, QString::number(ch));
            row->setText(1, PidText(p.OldPid));
            row->setText(2, PidText(p.NewPid));
        }
    BitBtn13->setEnabled(true);
}

void TMuxTab::BitBtn14Click()
{
    std::map<int, std::vector<MuxPidPair>> byChannel;
    try {
        for (int i = 0; i < ListView4->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = ListView4->topLevelItem(i);
            const int ch = StrToInt(row->text(0));
            if (ch < 1 || ch > kMuxChannels)
                continue;
            byChannel[ch].push_back({ uint16_t(StrToInt(row->text(1))), uint16_t(StrToInt(row->text(2))) });
        }
    } catch (const EConvertError& e) {
        ShowConvertError(tabMux, e);
        return;
    }
    std::vector<std::array<uint8_t, kMuxPidTableSize>> datagrams;
    for (int ch = 1; ch <= kMuxChannels; ++ch) {
        const auto d = MuxPidPassDatagram(ch, byChannel[ch]);
        if (!d) {
            ShowMessage(tabMux, QStringLiteral("Channel %1 has more than %2 PIDs; nothing was sent.")
                                    .arg(ch)
                                    .arg(kMuxPidPairsMax));
            return;
        }
        datagrams.push_back(*d);
    }
    const bool sent = DeviceCall(tabMux, [device = Peer(Device()), &datagrams] {
        bool all = true;
        for (const auto& d : datagrams)
            all = UdpTransactUntraced(device, d, {}, 0) && all;
        return all;
    });
    if (!sent)
        ShowOperationFailed(tabMux);
}

void TMuxTab::ListView4ColumnClick(int)
{
    const WaitCursor wait;
    ListView4->sortItems(0, Qt::AscendingOrder);
}
