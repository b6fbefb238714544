// The "PID" page of the multiplexer tab: PID re-mappings per input channel.
#include "pages/Mux/TMuxTab.h"

#include "Multiplexer/MuxTabWidgets.h"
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

} // namespace

// Creates ListView4 and the six buttons before connecting them, since the connects use the member
// pointers that AddMuxButtons receives by address. The header's click signal is wired too, which
// is how a click on a column title sorts the list.
void TMuxTab::BuildPidPage()
{
    auto* layout = new QVBoxLayout(TabSheet35);
    ListView4 = NewMuxPidList(TabSheet35, "ListView4",
                              { QStringLiteral("        CH"), QStringLiteral("       Old PID"),
                                QStringLiteral("      New PID") },
                              QStringLiteral("PID list"));
    layout->addWidget(ListView4);
    auto* row = new QHBoxLayout();
    AddMuxButtons(TabSheet35, row,
                  { { &BitBtn12, "BitBtn12", "Add" }, { &BitBtn13, "BitBtn13", "Delete" },
                    { &BitBtn15, "BitBtn15", "Edit" }, { &BitBtn16, "BitBtn16", "Refresh" },
                    { &BitBtn17, "BitBtn17", "Clear" }, { &BitBtn14, "BitBtn14", "Send" } });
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
    // The dialog's BitBtn1 doubles as the result flag. It is enabled before the dialog opens, and
    // finding it disabled afterwards means the entry was confirmed. Without this reset, a
    // confirmation from an earlier run would still count.
    AboutBox5->BitBtn1->setEnabled(true);
    ExecModal(AboutBox5);
    if (AboutBox5->BitBtn1->isEnabled())
        return false;
    row->setText(0, AboutBox5->Edit1->text());
    // The dialog holds bare hex digits while the list shows them with a 0x prefix. BitBtn15Click
    // takes the prefix off again before it fills the dialog.
    row->setText(1, QStringLiteral("0x") + AboutBox5->Edit2->text());
    row->setText(2, QStringLiteral("0x") + AboutBox5->Edit3->text());
    return true;
}

// Opens the dialog with empty fields and appends the confirmed row. At kMaxPidRows rows it returns
// before the dialog opens.
void TMuxTab::BitBtn12Click()
{
    if (ListView4->topLevelItemCount() >= kMaxPidRows)
        return;
    // The dialog object is shared with Edit, so its fields would otherwise still hold the texts of
    // the last use.
    for (QLineEdit* e : { AboutBox5->Edit1, AboutBox5->Edit2, AboutBox5->Edit3 })
        e->clear();
    // The row belongs to the unique_ptr until the list takes it over through release. If the
    // dialog is cancelled, the row is freed here and the list never sees it.
    auto row = std::make_unique<QTreeWidgetItem>();
    if (RunPidDialog(row.get()))
        ListView4->addTopLevelItem(row.release());
    BitBtn13->setEnabled(true);
}

// Changes the selected row in place. RunPidDialog writes into the row only when confirmed, so its
// result needs no handling here.
void TMuxTab::BitBtn15Click()
{
    QTreeWidgetItem* row = FirstSelectedRow(ListView4);
    if (!row) {
        ShowMessage(tabMux, QStringLiteral("P."), QString(), MsgIcon::Warning);
        return;
    }
    AboutBox5->Edit1->setText(row->text(0));
    // Skips the two characters of the 0x prefix and takes up to four digits: "0x1FFF" gives
    // "1FFF", and RunPidDialog puts the prefix back.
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
    // Deleting a QTreeWidgetItem also takes it out of its tree, so the count tested next already
    // excludes it.
    delete row;
    if (ListView4->topLevelItemCount() == 0)
        BitBtn13->setEnabled(false);
}

// Empties the list only; the record that the tables were read stays. A Send afterwards can
// therefore still pass RequireRead and then carries a table without pairs for each channel.
void TMuxTab::BitBtn17Click()
{
    ListView4->clear();
}

void TMuxTab::BitBtn16Click()
{
    SayIfNotRead(ReadPidList());
}

// Asks the channels in order on a worker, then merges the answers into the list on return.
// Channels that came whole get fresh rows, the others keep theirs. The result is true only if all
// kMuxChannels tables came whole; LoadConfig and Refresh hand it to SayIfNotRead.
bool TMuxTab::ReadPidList()
{
    struct Read {
        std::array<std::vector<MuxPidPair>, kMuxChannels> tables;
        std::array<bool, kMuxChannels> came {};  // the channel's table came whole
        int channels = 0;  // the channels asked, from 1 on
        bool whole = true; // every channel asked came whole
    };
    const Peer device = Device();
    // Taken before the exchange, so that the mark set at the end names the device shown when the
    // reading began.
    const ShownDevice shown = ShownDeviceOf(tabMux);
    // The worker gets copies of the peer and timeout and touches no widget; it hands everything
    // back in Read.
    const auto read = DeviceCall(tabMux, [device, timeout = Timeouts.PidRefresh] {
        Read out;
        for (int ch = 1; ch <= kMuxChannels; ++ch) {
            std::array<uint8_t, kMuxPidTableSize> reply {};
            const auto request = MuxPidTableCmd(ch);
            const ExchangeResult r = Ask(device, request, request, reply, timeout, 0, TraceMode::Off);
            // A silent device is not asked for the channels after.
            if (NothingCame(r))
                break;
            // Counts a channel that answered anything, even a reply that does not decode. If
            // channel 3 is silent, channels stays 2 and the rows of channels 3 and up are kept.
            out.channels = ch;
            // A channel without a whole reply adds no rows.
            const bool came = r
                && DecodeMuxPidTable(std::span<const uint8_t>(reply).first(size_t(r.length)),
                                     &out.tables[size_t(ch - 1)]);
            out.came[size_t(ch - 1)] = came;
            out.whole = out.whole && came;
        }
        return out;
    });
    // The rows of the channels not asked, or whose table did not come whole, stay as they
    // were.
    std::vector<std::array<QString, 3>> kept;
    // The texts are copied out because clear() below deletes the items themselves.
    for (int i = 0; i < ListView4->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListView4->topLevelItem(i);
        bool isNumber = false;
        const int ch = row->text(0).toInt(&isNumber);
        // The order of the tests matters: came is indexed only once ch is known to lie in 1 to
        // read.channels. Rows whose first column is no number are kept too.
        if (!isNumber || ch < 1 || ch > read.channels || !read.came[size_t(ch - 1)])
            kept.push_back({ row->text(0), row->text(1), row->text(2) });
    }
    ListView4->clear();
    for (int ch = 1; ch <= read.channels; ++ch)
        for (const MuxPidPair& p : read.tables[size_t(ch - 1)])
            AddMuxPidRow(ListView4, QString::number(ch), MuxPidText(p.OldPid), MuxPidText(p.NewPid));
    // Kept rows follow the fresh ones, so after a partial read the list may be out of channel
    // order until a header click sorts it.
    for (const auto& row : kept)
        AddMuxPidRow(ListView4, row[0], row[1], row[2]);
    BitBtn13->setEnabled(true);
    // Both tests are needed, because a silent channel leaves the loop without clearing read.whole.
    // If channel 5 is silent, whole is still true but channels is 4, and the result is false.
    const bool whole = read.whole && read.channels == kMuxChannels;
    // Only a complete read sets the mark that BitBtn14Click requires before it sends.
    if (whole)
        m_held->PidRead.MarkReadIf(true, shown);
    return whole;
}

// Groups the rows by channel, builds one datagram per channel and only then sends them.
void TMuxTab::BitBtn14Click()
{
    // Every channel's table is sent: one the list never showed would be cleared.
    if (!RequireRead(tabMux, m_held->PidRead))
        return;
    std::map<int, std::vector<MuxPidPair>> byChannel;
    if (!ForEachPidRow(ListView4, [&byChannel](int ch, uint16_t oldPid, uint16_t newPid) {
            byChannel[ch].push_back({ oldPid, newPid });
        }))
        return;
    // All datagrams are built before the first is sent, so a channel with too many pairs stops the
    // whole send rather than leaving the device half updated.
    std::vector<std::array<uint8_t, kMuxPidTableSize>> datagrams;
    for (int ch = 1; ch <= kMuxChannels; ++ch) {
        // Indexing the map creates an empty vector for a channel without rows, so that channel
        // still gets its datagram, with no pairs in it.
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
        // SendOnly stands to the left of && below, so every datagram is sent even after one has
        // failed. With the operands swapped, the first failure would skip the rest.
        bool all = true;
        for (const auto& d : datagrams)
            all = SendOnly(device, d, TraceMode::Off) && all;
        return all;
    });
    if (!sent)
        ShowOperationFailed(tabMux);
}

// The column index is ignored: a click on any header sorts by the channel column.
void TMuxTab::ListView4ColumnClick(int)
{
    const WaitCursor wait;
    ListView4->sortItems(0, Qt::AscendingOrder);
}
