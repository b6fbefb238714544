#pragma once
// The page of the multi-channel IP decoder (type 0x59, type code 89): its twelve IP
// inputs and service address, the program each of its 12 output channels decodes (two
// trees, buttons or drag and drop), the picture and sound settings of every channel, and
// a live chart of the channels' rates.
//
// Every exchange runs on a worker in the page's name (DeviceCall) to the page's own
// device. The channel settings are sent as the operator changes them, but only once this
// device's settings were read: until then the page holds nothing true to send with the
// changed byte. Everything a read gave (settings, audio lists and choices, program lists)
// is held for the page, and goes when the page shows another device. A slider that moves while its write is still out is sent once more, with
// its last position, when that write ends. The reads on activation are quiet; the
// operator's Get tells a failure once.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Partial/IpDecoder/IpDecoderRecord.h"
#include "Gateway/GatewayIpTab.h"

#include <QPoint>

#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TExtrScrollBar;
class TGatewayRateChart;
class TIpDecoderMul;
class TRadioGroup;

// One output channel's controls, on its tab "CH<n>".
struct TDecoderChannelControls {
    QWidget* Tab = nullptr;
    QComboBox* AudioSelect = nullptr;
    TRadioGroup* AudioChannel = nullptr;
    TExtrScrollBar* Brightness = nullptr;
    TExtrScrollBar* Contrast = nullptr;
    TExtrScrollBar* Saturation = nullptr;
    TExtrScrollBar* Volume = nullptr;
};

class TfmIpDecoder : public TfmDev {
    Q_OBJECT

public:
    explicit TfmIpDecoder(QWidget* owner = nullptr);
    ~TfmIpDecoder() override;

    // --- TfmDev ----------------------------------------------------------------------
    // Both trees rebuilt; shown while the device is listed online, the page reads it:
    // Get, the IP inputs, the service address and the output lists.
    void SetActive(bool active) override;
    void InitFrame() override;
    void FactorySetting() override;
    // The rates, only while the monitor tab is shown; a failed read adds no points.
    void MonitorTick() override;
    void SetImages(const TImageList* images) override;
    void AddressChanged(int reason) override;

    // --- handlers --------------------------------------------------------------------
    // The channel settings and the IP inputs; one failure message when either failed.
    void btnGetClick();
    void btnSetClick() {}
    void btnRefreshInputClick();
    void btnRefreshOutClick();
    void btnSelectPrgClick();
    void btnUnSelectClick();
    void edtTransMux_TimeoutExit();
    // Drag and drop of an input program onto an output channel. MouseMove is true when
    // the drag begins there.
    void tvInputProgramMouseDown(Qt::MouseButton button, const QPoint& position);
    bool tvInputProgramMouseMove(const QPoint& position, bool leftButtonDown);
    bool tvOut1ProgramDragOver(const QObject* source, const QPoint& position) const;
    void tvOut1ProgramDragDrop(const QObject* source, const QPoint& position);

    // --- channel settings ------------------------------------------------------------
    ExchangeResult ReadChParams();
    // The settings a read of the device shown gave, on every channel whose controls are
    // made (the others show them when they are made); nothing before such a read.
    void ShowChParams();
    void SetChannelHandlers(bool attach);
    // The channel tab `channel` came into view: its audio PIDs and the selection.
    void ShowChannelTab(int channel);
    // The operator's changes of one channel.
    void ChannelLevelChanged(int channel, uint8_t DecoderChParams::*field, int position);
    void AudioChannelClick(int channel);
    void AudioSelectChange(int channel);

    // --- controls --------------------------------------------------------------------
    QTabWidget* pgcIpDecoder = nullptr;
    QWidget* tabMul = nullptr;
    QTreeWidget* tvInputProgram = nullptr;
    QTreeWidget* tvOut1Program = nullptr;
    QPushButton* btnRefreshInput = nullptr;
    QPushButton* btnRefreshOut = nullptr;
    QPushButton* btnSelectPrg = nullptr;
    QPushButton* btnUnSelect = nullptr;
    QLabel* lblInputRefreshTimeOut = nullptr;
    QLineEdit* edtTransMux_Timeout = nullptr;
    TGatewayIpTab* tabIpSetting = nullptr;
    // Channel 1's controls (those of channels 2 to 12 are made at run time).
    QWidget* tabCh1 = nullptr;
    QGroupBox* gbVideo = nullptr;
    QLabel* lblVideoBrightness = nullptr;
    QLabel* lblVideoContrast = nullptr;
    QLabel* lblVideoSaturation = nullptr;
    QWidget* pnlVideoBrightness = nullptr;
    QWidget* pnlVideoContrast = nullptr;
    QWidget* pnlVideoSaturation = nullptr;
    QGroupBox* gbAudio = nullptr;
    QLabel* lblAudioVolume = nullptr;
    QWidget* pnlAudioVolume = nullptr;
    TRadioGroup* rgAudioChannel = nullptr;
    QGroupBox* gbAudioSelect = nullptr;
    QComboBox* cbAudioSelect = nullptr;
    QWidget* tabMonitor = nullptr;
    TGatewayRateChart* Chart1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btnGet = nullptr;
    QPushButton* btnSet = nullptr;

    // --- state (read by the tests) ---------------------------------------------------
    TIpDecoderMul* Model() const { return m_model.get(); }
    // The controls of a channel, made now when its tab has not been shown yet.
    const TDecoderChannelControls& Channel(int channel) { return MadeChannel(channel); }
    const DecoderChTable& ChParams() const { return ch_params; }
    const AudioPidList& AudioPids(int channel) const { return audio_pids.Get()[std::size_t(channel - 1)]; }
    const AudioSelectTable& AudioSelect() const { return *audio_select; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildChannelTabs();
    // Channel 1's controls stand on the page from the start; another channel's are made
    // the first time its tab is shown (or a caller needs them), showing the settings read
    // by then and wired as channel 1's.
    TDecoderChannelControls& MadeChannel(int channel);
    void BuildChannelTab(int channel);
    void ShowChannelParams(int channel);
    void SetChannelHandler(int channel, bool attach);
    void BuildTrees();
    // Sends the channels whose settings changed; a change that comes while a write is
    // out waits for it and goes out after it, with the latest values.
    void SendChannelParams(int channel);
    // The reads of the activation; false when the device gave no reply at all to one
    // (the later ones are not asked).
    bool ReadAtActivation();
    // The page forgets its device: every channel's audio list is emptied. The controls of
    // channels 2 to 12, made when their tab is first shown, are taken into the page's look
    // as made by the framework, so the look puts their sliders and audio channels back as
    // it puts channel 1's. An audio list is the one thing it cannot put back: a list made
    // empty keeps the items a read put in (the look chooses none of them, but leaves them
    // standing), where the items are this device's audio PIDs. It runs only as
    // TAudioLists::ForgetDevice, so no path of the page has to remember it.
    void ForgetAudioLists();

    // The settings of the twelve channels and the device they were read from: a change of
    // one byte is sent with the other four as that device gave them, to that device only.
    DeviceRecord<DecoderChTable> ch_params { this };
    DeviceHeld<std::array<AudioPidList, kDecoderChannels>> audio_pids { this };
    DeviceHeld<AudioSelectTable> audio_select { this };
    std::array<TDecoderChannelControls, kDecoderChannels> m_channels {};
    // The audio lists the channel sheets show beside the look the framework keeps,
    // forgotten with it.
    class TAudioLists final : public HeldForDevice {
    public:
        explicit TAudioLists(TfmIpDecoder* page)
            : HeldForDevice(page)
            , m_page(page)
        {
        }

    protected:
        void ForgetDevice() override { m_page->ForgetAudioLists(); }

    private:
        TfmIpDecoder* m_page;
    };
    TAudioLists m_audioLists { this };
    bool m_handlersAttached = false;
    bool m_sending = false;
    std::array<bool, kDecoderChannels> m_pendingWrite {};

    bool m_dragArmed = false;
    QPoint m_dragStart;

    std::unique_ptr<TIpDecoderMul> m_model;
};

// IpDecoderRegister.cpp: the factory the main window creates the page with (type code 89).
TfmDev* CreateIpDecoderFrame(QWidget* owner);
