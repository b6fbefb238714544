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

#include <optional>

namespace {

// "Add" fills the list up to this many rows, all channels together.
constexpr int kPidPassRows = 65;

} // namespace

void TTeleTextMuxTab::BuildPidPage()
{
    QWidget* const sheet = SheetBody(TabSheet51);
    auto* layout = new QVBoxLayout(sheet);
    ListView9 = NewMuxPidList(sheet, "ListView9",
                              { QStringLiteral("     CH"), QStringLiteral("    Old PID"), QStringLiteral("       New PID") },
                              QStringLiteral("PID Pass"));
    layout->addWidget(ListView9);
    auto* row = new QHBoxLayout();
    AddMuxButtons(sheet, row,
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
    struct Read {
        std::array<std::vector<uint8_t>, kTeleChannels> replies;
        int channels = 0;  // the channels asked, from 1 on
    };
    const ShownDevice shown = ShownDeviceOf(tabMulTelet);
    const auto read = DeviceCall(tabMulTelet, [peer = Peer(Device()), timeout = Timeouts.PidPassRead] {
        Read out;
        for (int ch = 1; ch <= kTeleChannels; ++ch) {
            std::vector<uint8_t> reply(kTelePidPassReplyRoom);
            const auto request = TelePidPassReadCmd(ch);
            const ExchangeResult r = Ask(peer, request, request, reply, timeout, request.size() + 1, TraceMode::Off);
            // A silent device is not asked for the channels after.
            if (NothingCame(r))
                break;
            out.channels = ch;
            if (r)
                reply.resize(size_t(r.length));
            else
                reply.clear();
            out.replies[size_t(ch - 1)] = std::move(reply);
        }
        return out;
    });
    // Each channel asked whose table came whole.
    std::array<std::optional<std::vector<TelePidPair>>, kTeleChannels> tables;
    bool whole = read.channels == kTeleChannels;
    for (int ch = 1; ch <= read.channels; ++ch) {
        std::vector<TelePidPair> pairs;
        // A channel whose count runs past its reply adds no rows.
        if (DecodeTelePidPass(read.replies[size_t(ch - 1)], &pairs))
            tables[size_t(ch - 1)] = std::move(pairs);
        else
            whole = false;
    }
    // The rows of the channels not asked, or whose table did not come whole, stay as they
    // were.
    std::vector<std::array<QString, 3>> kept;
    for (int i = 0; i < ListView9->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListView9->topLevelItem(i);
        bool isNumber = false;
        const int ch = row->text(0).toInt(&isNumber);
        if (!isNumber || ch < 1 || ch > kTeleChannels || !tables[size_t(ch - 1)])
            kept.push_back({ row->text(0), row->text(1), row->text(2) });
    }
    ListView9->clear();
    for (int ch = 1; ch <= read.channels; ++ch)
        if (tables[size_t(ch - 1)])
            for (const TelePidPair& p : *tables[size_t(ch - 1)])
                AddMuxPidRow(ListView9, QString::number(ch), MuxPidText(p.OldPid), MuxPidText(p.NewPid));
    for (const auto& row : kept)
        AddMuxPidRow(ListView9, row[0], row[1], row[2]);
    BitBtn76->setEnabled(true);
    m_held->PidRead.MarkReadIf(whole, shown);
    // Said once, whichever channel it was: the rows of the channels after a silent one are
    // the list's as it was.
    SayIfNotRead(whole);
}
