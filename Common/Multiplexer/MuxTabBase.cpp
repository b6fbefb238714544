/*
 * Carries the device exchanges, page changes and table marks that a multiplexer tab builds on.
 * SetMuxSheets has to run first: the exchanges are made in the name of its tab sheet, the page
 * logic compares against its pages, and it creates one read mark for each channel. Requests take
 * the selected device's address on the calling side and then run inside DeviceCall, while
 * ReadReply, ReadSdtSwitch and SendMuxNit add their own checks on top of Exchange. A table's mark
 * is set after a read and asked before something is built from that table.
 */
#include "Multiplexer/MuxTabBase.h"
#include "platform/core/Cancel.h"

#include "Multiplexer/MuxMonitor.h"
#include "Multiplexer/MuxNit.h"
#include "Multiplexer/MuxTabWidgets.h"
#include "Multiplexer/MuxWire.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/OperationFailed.h"
#include "z/devnode.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <thread>

TMuxTabBase::TMuxTabBase(int channels, DeviceTimeout listTimeout)
    : m_channels(channels)
    , m_listTimeout(listTimeout)
{
}

TMuxTabBase::~TMuxTabBase()
{
    // The monitor is stopped directly and not through MonitorPageHidden, because the derived tab
    // is already destroyed here and its override can no longer be called. A monitor running while
    // this tab has another page shown is left alone.
    if (MuxMonitor().Running() && m_shownPage == m_sheets.monitor)
        MuxMonitor().Stop();
}

void TMuxTabBase::SetMuxSheets(QWidget* tab, QTabWidget* pages, QWidget* settings, QWidget* monitor)
{
    m_sheets = { tab, pages, settings, monitor };
    // The current page is only noted; its show handler does not run until ShowShownPage or a page
    // change calls it.
    m_shownPage = pages->currentWidget();
    m_tableSource.clear();
    for (int ch = 1; ch <= m_channels; ++ch)
        m_tableSource.push_back(std::make_unique<DeviceReadMark>(tab));
}

void TMuxTabBase::MuxPageChanged(int index)
{
    QWidget* now = m_sheets.pages->widget(index);
    // The hide handler runs while m_shownPage still names the monitor page, and before the new
    // page's show handler. An index without a page gives null, which matches neither page, so the
    // monitor is hidden and nothing is shown.
    if (m_shownPage == m_sheets.monitor && now != m_sheets.monitor)
        MonitorPageHidden();
    m_shownPage = now;
    ShowShownPage();
}

void TMuxTabBase::ShowShownPage()
{
    if (m_shownPage == m_sheets.settings)
        SettingsPageShown();
    else if (m_shownPage == m_sheets.monitor)
        MonitorPageShown();
}

void TMuxTabBase::HideMonitorPage()
{
    // m_shownPage stays as it is, so a later ShowShownPage brings the monitor back.
    if (m_shownPage == m_sheets.monitor)
        MonitorPageHidden();
}

void TMuxTabBase::StartMonitor(bool start)
{
    ISelectedDevice* provider = SelectedDeviceProvider();
    MuxMonitor().PageShown(Device(), provider ? provider->GetSelectedNodeType() : 0, start);
}

// --- exchanges ----------------------------------------------------------------------------

SelectedPeer TMuxTabBase::Device() const
{
    return SelectedPeer(GetSelectedDevIp());
}

void TMuxTabBase::SetWriteLog(TMainInterface* main, int treeType)
{
    m_main = main;
    m_treeType = treeType;
}

WriteLog TMuxTabBase::Log() const
{
    return WriteLog { m_main, QString::fromStdString(GetSelectedDevIp()), m_treeType };
}

ExchangeResult TMuxTabBase::Exchange(std::span<const uint8_t> request, std::span<const uint8_t> echo,
                                     std::span<uint8_t> reply, int timeoutMs, size_t length)
{
    // The peer is worked out in the capture, before the call starts, so a selection changed
    // meanwhile does not redirect it. The spans are views: the caller's request, echo and reply
    // buffers must live until this returns.
    return DeviceCall(m_sheets.tab, [peer = Peer(Device()), request, echo, reply, timeoutMs, length] {
        return Ask(peer, request, echo, reply, timeoutMs, length, TraceMode::Off);
    });
}

bool TMuxTabBase::SayIfNotRead(bool read)
{
    if (!read)
        ShowOperationFailed(m_sheets.tab);
    return read;
}

ExchangeResult TMuxTabBase::Send(std::span<const uint8_t> request)
{
    return DeviceCall(m_sheets.tab, [peer = Peer(Device()), request] { return SendOnly(peer, request, TraceMode::Off); });
}

std::optional<std::vector<uint8_t>> TMuxTabBase::ReadReply(std::span<const uint8_t> request,
                                                           std::span<const uint8_t> echo, size_t room, int timeoutMs,
                                                           size_t length)
{
    std::vector<uint8_t> reply(room);
    const ExchangeResult r = Exchange(request, echo, reply, timeoutMs, length);
    if (!r)
        return std::nullopt;
    // Cut to the received length, so that size() tells the caller how long the answer was;
    // ReadSdtSwitch depends on this.
    reply.resize(size_t(r.length));
    return reply;
}

ExchangeResult TMuxTabBase::ApplyChannel(const Peer& device, std::span<const uint8_t> apply,
                                         std::span<const uint8_t> echo, std::span<uint8_t> reply, int timeoutMs,
                                         int pauseMs)
{
    // The peer comes from the caller, so the steps of a longer sequence can stay with one device.
    // The pause follows a failed exchange too, and the result is that of the exchange alone.
    return DeviceCall(m_sheets.tab, [device, apply, echo, reply, timeoutMs, pauseMs] {
        const ExchangeResult result = Ask(device, apply, echo, reply, timeoutMs, 0, TraceMode::Off);
        SleepCancellable(pauseMs);
        return result;
    });
}

// --- where the tables came from -----------------------------------------------------------

bool TMuxTabBase::TableFromDevice(int channel, const ShownDevice& shown) const
{
    // Channels count from 1. Channel 0 becomes a huge unsigned index and fails the range check, as
    // does every channel before SetMuxSheets has run.
    const size_t i = size_t(channel - 1);
    return i < m_tableSource.size() && m_tableSource[i]->ReadFrom(shown);
}

bool TMuxTabBase::AllTablesFromDevice(const ShownDevice& shown) const
{
    for (int ch = 1; ch <= m_channels; ++ch)
        if (!TableFromDevice(ch, shown))
            return false;
    return true;
}

void TMuxTabBase::MarkTableRead(int channel, bool whole, const ShownDevice& shown)
{
    const size_t i = size_t(channel - 1);
    if (i < m_tableSource.size())
        m_tableSource[i]->MarkReadIf(whole, shown);
}

void TMuxTabBase::ForgetTableSources()
{
    for (const auto& mark : m_tableSource)
        mark->MarkReadIf(false, ShownDevice {});
}

// --- CH Parameters --------------------------------------------------------------------------

void TMuxTabBase::LayerClick(QTreeWidget* tree, int layer)
{
    ShowProgramTreeLayer(tree, layer, m_channels);
}

void TMuxTabBase::ListTimeoutChange(const QString& text)
{
    try {
        // The edit holds seconds and the wait milliseconds: "30" sets 30000. The conversion throws
        // before the wait is touched, so a bad text leaves the old wait in force.
        SetDeviceTimeoutMs(m_listTimeout, StrToInt(text) * 1000);
    } catch (const EConvertError& e) {
        ShowConvertError(m_sheets.tab, e);
    }
}

// --- Remote Setting -------------------------------------------------------------------------

void TMuxTabBase::ShowRate(QLineEdit* edit, uint32_t kbps)
{
    // 38014 kbit/s shows as 38.014.
    edit->setText(QString::asprintf("%.3f", double(float(kbps * 0.001))));
}

std::optional<int> TMuxTabBase::RateKbpsOf(const QLineEdit* edit)
{
    // Emptiness is tested first, so an empty edit gets the message that names it and not a
    // conversion error.
    if (!EditFilledOrShow(edit))
        return std::nullopt;
    try {
        return MuxRateTextToKbps(edit->text());
    } catch (const EConvertError& e) {
        ShowConvertError(m_sheets.tab, e);
        return std::nullopt;
    }
}

bool TMuxTabBase::ReadSdtSwitch(std::span<const uint8_t> request, int replySize, int timeoutMs, QRadioButton* on,
                                QRadioButton* off)
{
    // Room for one byte more than the answer, so a longer answer is told from the right one.
    const auto came = ReadReply(request, request, size_t(replySize) + 1, timeoutMs, size_t(replySize));
    // ReadReply has already refused a shorter answer, so this catches the longer one that the
    // spare byte lets in. `replySize` must be at least 5, since byte 4 is read next.
    if (!came || came->size() != size_t(replySize))
        return false;
    if ((*came)[4] == 1)
        on->setChecked(true);
    else
        off->setChecked(true);
    return true;
}

// --- NITParameters --------------------------------------------------------------------------

void TMuxTabBase::SendMuxNit(std::span<const uint8_t> command, const NitContent& content, int timeoutMs)
{
    // The version moves on only for a NIT that is sent.
    const auto datagram = BuildMuxNitDatagram(command, content, (MuxNitVersionCounter + 1) % 32);
    if (!datagram) {
        ShowMessage(m_sheets.tab, QStringLiteral("The NIT is too long for one send (999 bytes of section at most)."));
        return;
    }
    // Advanced before the exchange, so a NIT that the device does not answer uses up its version
    // as well. The value is the one computed above: a counter at 31 goes to 0.
    NextMuxNitVersion();
    std::array<uint8_t, kMuxNitDatagramSize> reply {};
    if (Exchange(*datagram, command, reply, timeoutMs))
        ShowMessage(m_sheets.tab, QStringLiteral("NIT Send OK."));
    else
        ShowMessage(m_sheets.tab, QStringLiteral("NIT Send Failed."));
}

// --- PID rows -------------------------------------------------------------------------------

bool TMuxTabBase::ForEachPidRow(const QTreeWidget* list,
                                const std::function<void(int ch, uint16_t oldPid, uint16_t newPid)>& add)
{
    // Rows are handed over as they are converted, so `add` has already seen the rows before a bad
    // one. It should only collect, with the sending left until this returns true.
    try {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            const int ch = StrToInt(row->text(0));
            // Passed over before the PIDs are converted, so a bad PID text in such a row raises no
            // error.
            if (ch < 1 || ch > m_channels)
                continue;
            const auto oldPid = uint16_t(StrToInt(row->text(1)));
            add(ch, oldPid, uint16_t(StrToInt(row->text(2))));
        }
    } catch (const EConvertError& e) {
        ShowConvertError(m_sheets.tab, e);
        return false;
    }
    return true;
}
