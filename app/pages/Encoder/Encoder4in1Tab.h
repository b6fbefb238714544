#pragma once
// The 4-in-1 encoder's tabs of the main window (tree type 9): "General Parameters" with the
// output's settings and the channels' alarm lamps, and one sheet per channel ("CH1" to
// "CH4"). The device's whole configuration is one 413-byte record, Encoder4in1Params,
// which the tab holds; every control writes its field the moment it changes. The window's
// "Refresh" reads the record, its "Confirm" sends it; the device answers no write.
#include "Encoder/EncoderWire.h"
#include "mainwindow/BuiltInTab.h"
#include "pages/Encoder/EncoderControls.h"

#include <QObject>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTabWidget;
class QWidget;
class TRadioGroup;
class TYesNoShape;

// The controls of one channel sheet (names as the window gives them, per channel).
struct TEncoder4in1ChannelPage {
    QWidget* Sheet = nullptr;         // tabEncoder4in1_ChN
    QTabWidget* Pages = nullptr;      // "Video Parameters", "Audio Paramete", "System Parameters"
    QRadioButton *Auto = nullptr, *Pal = nullptr, *Ntsc = nullptr;
    QRadioButton *Video = nullptr, *Broadcast = nullptr;
    TPictureRow Picture[4];           // brightness, contrast, saturation, hue
    QSlider* Resolution = nullptr;    // TrackBar3, 5, 7, 9
    QLabel* ResolutionLabels[6] = {}; // "Video Resolution" and its five stops
    TRadioGroup* RateControl = nullptr;
    QRadioButton* Gop[4] = {};
    QSlider* AudioMode = nullptr;     // TrackBar4, 6, 8, 10
    QRadioButton *Layer1 = nullptr, *Layer2 = nullptr;
    QRadioButton* Freq[3] = {};       // 44.1, 32, 48 kHz
    QRadioButton* AudioRate[6] = {};  // 32, 64, 96, 128, 256, 384 kbit/s
    TPictureRow BitRate;
    QLineEdit* Pid[kPidKinds] = {};   // PMT, video, audio, PCR
    QLabel* PidLabel[kPidKinds] = {};
    QLineEdit* ProgramNumber = nullptr;
    QRadioButton *SdtOn = nullptr, *SdtOff = nullptr;
    QLineEdit* Provider = nullptr;
    QLineEdit* Program = nullptr;
    QLabel* ProviderLabel = nullptr;
    QLabel* ProgramLabel = nullptr;
};

class TEncoder4in1Tab : public QObject, public TBuiltInTab {
    Q_OBJECT
public:
    explicit TEncoder4in1Tab(QTabWidget* pageControl);

    QList<QWidget*> Sheets() const override;
    void DeviceSelected(const QString& ip, int port, bool online) override;
    void FactorySetting() override { BitBtn1Click(); }
    ConfigFiles ConfigFileKind() const override { return ConfigFiles::OwnDialog; }
    void SaveConfig(const QString& fileName) override { ExportEncoder4in1Config(); }
    void LoadConfig(const QString& fileName) override { ImportEncoder4in1Config(); }
    bool RefreshClick() override { return BitBtn1Click(); }
    void ConfirmClick() override { BitBtn2Click(); }
    void SheetShown(QWidget* sheet) override;
    void FormShow() override;
    void SetEncoderLamp(int lamp, TLampColor color) override;

    bool BitBtn1Click();  // Refresh; false without a whole record
    void BitBtn2Click();  // Confirm
    void ShowEncoder4in1Params();
    void SetEncoder4in1Defaults();
    void ExportEncoder4in1Config();
    void ImportEncoder4in1Config();
    // The customer build named by the program's resource 103: "Customer1" hides each
    // channel's resolution bar with its labels and its bit-rate control group.
    void ApplyCustomerVariant(const QString& customer);

    // Whether the node selected in the tree shows the online image.
    std::function<bool()> IsOnline;

    QTabWidget* PageControl1 = nullptr;
    // The first of the tab's sheets: all five show one device, and what the tab holds for
    // it is held with this one.
    QWidget* tabEncoder4in1_General = nullptr;
    // The bytes no control shows go only to the device a Refresh read them from, or come
    // from a file the operator chose while the tab showed it; the defaults of a selection
    // are no device's.
    DeviceRecord<Encoder4in1Params> Params;
    QRadioButton *RadioButton29 = nullptr, *RadioButton30 = nullptr;  // Insert SDT Yes, No
    QRadioButton* MuxYes[kEncoder4in1Channels] = {};  // RadioButton35, 33, 37, 39
    QRadioButton* MuxNo[kEncoder4in1Channels] = {};   // RadioButton36, 34, 38, 40
    QLineEdit* Edit21 = nullptr;                      // system output rate, Mbit/s
    QLineEdit* edtTs_Id = nullptr;
    QLineEdit* edtOriginal_Network_Id = nullptr;
    TYesNoShape* Shape[kEncoder4in1Channels] = {};    // Shape3..Shape6
    std::array<TEncoder4in1ChannelPage, kEncoder4in1Channels> Ch;

private:
    void BuildGeneralPage();
    void BuildChannelPage(int n);
    void Edit21Change();
    void PidEditChange(int n, int kind);
    void AudioModeChange(int n, int position);
    void SetAudioRateEnabling(int n, int position);

    // The PMT, video and audio PIDs last typed into each channel's edits, taken or not.
    DeviceHeld<std::array<std::array<uint32_t, 3>, kEncoder4in1Channels>> m_lastPids;
};
