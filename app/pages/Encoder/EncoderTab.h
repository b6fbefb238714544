#pragma once
// The single-channel MPEG-2 encoder's tab of the main window (tree type 1), "Encoder".
// The device's whole configuration is one 113-byte record, EncoderParams, which the tab
// holds; every control writes its field of it the moment it changes. The window's
// "Refresh" reads the record from the device and shows it, its "Confirm" sends it; the
// device answers no write.
#include "Encoder/EncoderWire.h"
#include "mainwindow/BuiltInTab.h"
#include "pages/Encoder/EncoderControls.h"

#include <QObject>

#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTabWidget;
class QWidget;
class TRadioGroup;

class TEncoderTab : public QObject, public TBuiltInTab {
    Q_OBJECT
public:
    explicit TEncoderTab(QTabWidget* pageControl);

    QList<QWidget*> Sheets() const override;
    void DeviceSelected(const QString& ip, int port, bool online) override {}
    void FactorySetting() override;
    ConfigFiles ConfigFileKind() const override { return ConfigFiles::OwnDialog; }
    void SaveConfig(const QString& fileName) override;
    void LoadConfig(const QString& fileName) override;
    bool RefreshClick() override { return BitBtn1Click(); }
    void ConfirmClick() override { BitBtn2Click(); }
    void SheetShown(QWidget* sheet) override;

    bool BitBtn1Click();  // Refresh; false without a whole reply
    void BitBtn2Click();  // Confirm
    // The defaults into the controls and the record; when the device is online they are
    // confirmed at once. False when that confirm failed.
    bool SetEncoderDefaults();
    void ExportEncoderConfig();
    void ImportEncoderConfig();
    void tabEncoderShow();

    // Whether the node selected in the tree shows the online image.
    std::function<bool()> IsOnline;

    // The tab's one sheet; what the tab holds for the device shown is held with it.
    QWidget* tabEncoder = nullptr;
    // The bytes no control shows go only to the device a Refresh read them from (or that
    // took the factory defaults), or come from a file the operator chose while the sheet
    // showed it.
    DeviceRecord<EncoderParams> Params;
    // The values last typed into the video and audio PID edits, taken or not.
    DeviceHeld<uint32_t> EncoderLastVideoPid;
    DeviceHeld<uint32_t> EncoderLastAudioPid;

    QTabWidget* PageControl7 = nullptr;
    QWidget* TabSheet28 = nullptr;  // "Video Parameters"
    QWidget* TabSheet29 = nullptr;  // "Audio Parameters"
    QWidget* TabSheet30 = nullptr;  // "System Parameters"
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;  // CVBS, S-Video, YPbPr
    QRadioButton *RadioButton4 = nullptr, *RadioButton5 = nullptr, *RadioButton6 = nullptr;  // Auto, PAL, NTSC
    QRadioButton *RadioButton7 = nullptr, *RadioButton8 = nullptr;                           // Video, Broadcast
    QRadioButton* Gop[4] = {};                                 // RadioButton12..15: I, IP, IBP, IBBP
    QScrollBar* ScrollBar[8] = {};                             // ScrollBar1..8
    QLineEdit* PictureEdit[8] = {};                            // Edit1..8
    QSlider* TrackBar1 = nullptr;                              // resolution
    QRadioButton *RadioButton9 = nullptr, *RadioButton10 = nullptr;  // Layer1, Layer2
    QRadioButton *RadioButton11 = nullptr, *RadioButton16 = nullptr, *RadioButton17 = nullptr;  // 44.1, 32, 48 kHz
    QRadioButton *RadioButton18 = nullptr, *RadioButton19 = nullptr, *RadioButton20 = nullptr;  // 128, 256, 384 kbit/s
    QRadioButton *RadioButton31 = nullptr, *RadioButton32 = nullptr;  // Balance, UnBalance
    QSlider* TrackBar2 = nullptr;                                      // audio mode
    QScrollBar* ScrollBar9 = nullptr;
    QLineEdit* Edit16 = nullptr;
    QLineEdit* PidEdit[kPidKinds] = {};   // Edit11 PMT, Edit12 video, Edit13 audio, Edit14 PCR
    QLabel* PidLabel[kPidKinds] = {};     // Label43, Label45, Label46, Label47
    TRadioGroup* rgEncoderBitrateCtrlMode = nullptr;
    QRadioButton *RadioButton21 = nullptr, *RadioButton22 = nullptr;  // Enable SDT, Disable SDT
    QLineEdit* Edit9 = nullptr;   // provider
    QLineEdit* Edit10 = nullptr;  // program name
    QLabel* lblProvider = nullptr;
    QLabel* lblProgramName = nullptr;

private:
    void BuildVideoPage();
    void BuildAudioPage();
    void BuildSystemPage();
    void PidEditChange(int kind);
    void SelectVideoInput(uint8_t code);
    void AudioModeChange(int position);
    // The record's controls set from a record (a reply's values or a loaded file); their
    // handlers then write the record.
    void ShowParams(const EncoderParams& shown);
    void SetPictureGroups(bool video);
    // Sends the record to the device; false after the failure message.
    bool SendParams(const SelectedPeer& device);
    // The Factory Setting's confirm: the defaults are what that command stands for,
    // whichever encoder it goes to; once the device took them they are its own.
    bool ConfirmDefaults();
};
