#pragma once
// What the main window's two multiplexer tabs (the eight-input multiplexer and the teletext
// multiplexer) do the same way, once: the selected device and the exchanges made with it in
// the name of the tab, the change of page that starts and stops the Realtime Monitor, where
// each channel's program table came from, the program trees' layers, the list time-out
// edit, the apply of a channel's new output, the Remote Setting reads and SDT read, the NIT
// send and the PID rows. A tab derives from it beside TBuiltInTab, hands it its sheets once
// they exist and keeps its own controls.
#include "DEVFRAME/DeviceTimeouts.h"
#include "DEVFRAME/RecordExchange.h"
#include "DEVFRAME/WriteSequence.h"
#include "z/requests.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QLineEdit;
class QRadioButton;
class QString;
class QTabWidget;
class QTreeWidget;
class QWidget;
struct NitContent;

class TMuxTabBase : public QObject {
    Q_OBJECT
public:
    ~TMuxTabBase() override;

    // "Layer1" to "Layer3" of a program tree, over the tab's channels.
    void LayerClick(QTreeWidget* tree, int layer);
    // Where a write sequence given up part-way is written down (the window's report list),
    // naming the tab's tree type.
    void SetWriteLog(TMainInterface* main, int treeType);

protected:
    // `channels` program tables; `listTimeout` the wait the time-out edit sets.
    TMuxTabBase(int channels, DeviceTimeout listTimeout);

    // The tab's sheet on the window, its page control, its Remote Setting and Realtime
    // Monitor pages; the page shown now becomes the shown page. The marks of the channels'
    // tables are held with the sheet from here on.
    void SetMuxSheets(QWidget* tab, QTabWidget* pages, QWidget* settings, QWidget* monitor);

    // The show and hide handlers of the Remote Setting and Realtime Monitor pages.
    virtual void SettingsPageShown() = 0;
    virtual void MonitorPageShown() = 0;
    virtual void MonitorPageHidden() = 0;

    // The page at `index` is shown now: the monitor's page hides when another comes, and
    // the Remote Setting and monitor pages run their show handlers.
    void MuxPageChanged(int index);
    // The show handler of the page shown, when it is the Remote Setting or monitor page.
    void ShowShownPage();
    // The monitor's page hides if it is the page shown (another device, the tab hidden).
    void HideMonitorPage();
    // The monitor's page was shown for the selected device, of the node type selected; the
    // timer runs only when `start`.
    void StartMonitor(bool start);

    // The address the tab's exchanges go to: the device selected now, on its selected port.
    // The device the tab's sheet shows, which what it reads is marked with, is
    // ShownDeviceOf(sheet).
    SelectedPeer Device() const;
    // The device and the command a given-up write sequence names.
    WriteLog Log() const;
    // One answered exchange on a worker in the name of the tab: the reply must begin with
    // `echo` and hold at least `length` bytes (Ask), or it is a failure and `reply` is not
    // touched.
    ExchangeResult Exchange(std::span<const uint8_t> request, std::span<const uint8_t> echo, std::span<uint8_t> reply,
                            int timeoutMs, size_t length = 0);
    // A read the operator asked for (a Read, Refresh, Input or Output pressed, or pressed for
    // them by a command of theirs): when it did not come whole - the device silent, its
    // answer not the read's, or a list that does not hold together - the tab says so once.
    // Returns `read`. A read given up (Escape, Cancel, another device) shows nothing: the box
    // is not shown while a call unwinds from a cancel. The reads the tab makes by itself
    // when a device or a page is shown stay quiet, and so do the reads of a command that
    // reports its own failure (Local Save).
    bool SayIfNotRead(bool read);
    // A command the device does not answer, sent on a worker in the name of the tab.
    ExchangeResult Send(std::span<const uint8_t> request);
    // The bytes of an answer to `request` (at most `room` of them) that begins with `echo`
    // and holds at least `length` bytes; nothing otherwise.
    std::optional<std::vector<uint8_t>> ReadReply(std::span<const uint8_t> request, std::span<const uint8_t> echo,
                                                  size_t room, int timeoutMs, size_t length = 0);
    // The device takes a channel's new output (`apply`, answered into `reply` with `echo`),
    // and a moment (`pauseMs`) to build it.
    ExchangeResult ApplyChannel(const Peer& device, std::span<const uint8_t> apply, std::span<const uint8_t> echo,
                                std::span<uint8_t> reply, int timeoutMs, int pauseMs);

    // The channel's table came whole from the device the sheet shows (`shown`, in this
    // showing): only then may a selection or a program change be built from it.
    bool TableFromDevice(int channel, const ShownDevice& shown) const;
    bool AllTablesFromDevice(const ShownDevice& shown) const;
    // A read of the channel's table from `shown` ended: whole, or not (the table then stands
    // for no device). The marks go with the sheet's look when it shows another device.
    void MarkTableRead(int channel, bool whole, const ShownDevice& shown);
    // The tables stand for no device any more (the device was given other tables).
    void ForgetTableSources();

    // The time-out edit's text, in seconds, becomes the list wait; a text that is no number
    // shows its conversion error.
    void ListTimeoutChange(const QString& text);

    // The rate in kbit/s as the rate edit shows it, in Mbit/s with three decimals.
    static void ShowRate(QLineEdit* edit, uint32_t kbps);
    // The rate edit's text in kbit/s; nothing after the message that names the edit left
    // empty, or after the conversion error's.
    std::optional<int> RateKbpsOf(const QLineEdit* edit);
    // The SDT switch as the device reports it in an answer of exactly `replySize` bytes that
    // echoes the whole read request (byte 4: 1 on); any other answer, or none, leaves the
    // radios alone and gives false.
    bool ReadSdtSwitch(std::span<const uint8_t> request, int replySize, int timeoutMs, QRadioButton* on,
                       QRadioButton* off);

    // Sends the NIT in one datagram after `command` with the next shared version, and says
    // whether the device answered with the whole command; the version moves on only for a
    // NIT that is sent.
    void SendMuxNit(std::span<const uint8_t> command, const NitContent& content, int timeoutMs);

    // The rows of a PID list (channel, old PID, new PID as typed) one by one to `add`; rows
    // of a channel outside the tab's channels are passed over. False after the conversion
    // error's message, before anything is sent.
    bool ForEachPidRow(const QTreeWidget* list, const std::function<void(int ch, uint16_t oldPid, uint16_t newPid)>& add);

    int Channels() const { return m_channels; }

private:
    // The sheets SetMuxSheets was given.
    struct Sheets {
        QWidget* tab = nullptr;
        QTabWidget* pages = nullptr;
        QWidget* settings = nullptr;
        QWidget* monitor = nullptr;
    };

    const int m_channels;
    const DeviceTimeout m_listTimeout;
    Sheets m_sheets;
    QWidget* m_shownPage = nullptr;
    // Where each channel's table came from, when it came whole; held with the sheet.
    std::vector<std::unique_ptr<DeviceReadMark>> m_tableSource;
    TMainInterface* m_main = nullptr;
    int m_treeType = 0;
};
