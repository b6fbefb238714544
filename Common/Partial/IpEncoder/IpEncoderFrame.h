#pragma once
// The pages of the single-program encoders with an IP output: the IP encoder (type 0x56,
// created by the main window under tree type 21) and the SDI encoder (type 0x62,
// registered as "Transcoder"). One form and one code; what differs is the table of
// TSpEncoderModel below. Get and Set go to the selected device's port; the IP encoder's
// audio gain travels apart from the record, at the page's own port. The pages poll
// nothing; the operator reads the device with Get.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "EncoderParts/EncoderEdits.h"
#include "EncoderParts/EncoderPanels.h"
#include "Partial/IpEncoder/IpEncoderRecord.h"

#include <span>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TExtrScrollBar;
class TIPEdit;

// A text in both interface languages.
struct TLangCaption {
    const char* Chinese;
    const char* English;
};

// What sets one encoder's page apart from its twin's.
struct TSpEncoderModel {
    const TSpEncoderLayout* Layout;
    // The audio gain slider and its own messages (IP encoder).
    bool HasGain;
    // The button of the external PSI/SI editor (IP encoder).
    bool HasPsiEditor;
    // The record carries the audio input port, the E1 outputs and the NIT insertion; their
    // controls are shown (IP encoder). Without them the lists and boxes stay hidden.
    bool HasInputsAndE1;
    // The output bit rate slider is shown (SDI encoder).
    bool ShowsOutputStream;
    // The fourth video slider is the hue in sign and magnitude (IP encoder), not a plain
    // 0..255 byte.
    bool SignedHue;
    std::span<const TNameValue> AudioBitRates;
    std::span<const TNameValue> VideoInputs;
    TLangCaption Brightness, Contrast, Saturation, Hue;
    const char* BroadcastCaption;
    const char* OutEnableCaption;
};
extern const TSpEncoderModel kIpEncoderModel;
extern const TSpEncoderModel kSdiEncoderModel;

class TfmIp_Encoder : public TfmDev,
                      public TPictureSliders,
                      public TAudioLists,
                      public TStreamEdits,
                      public TRateModeButtons {
    Q_OBJECT

public:
    explicit TfmIp_Encoder(QWidget* owner = nullptr);

    // Captions, the address edit, the sliders, the lists with their first item chosen.
    void InitFrame() override;
    // After the main window's factory reset: the device's record as it now stands.
    void FactorySetting() override;
    // True when the device there reports this page's encoder type (the page's own type
    // code stays 0).
    bool ProbeDevice(const char* ip, int port) override;

    // Get: the gain (IP encoder), then the record. A record that does not come:
    // "Operation failed", nothing changes; a device that does not answer the gain at all
    // is not asked for the record. A gain answered wrongly shows blank, never a value no
    // read of it gave, and is not written back until read again or given by the operator.
    void btnGetClick();
    // Set: the controls applied onto a copy of the record, the whole copy, then the gain.
    // A text that cannot go into its field is shown and nothing is sent; a device that does
    // not take a message shows "Operation failed" once. The page holds the record and the
    // gain as written only once the device took each: a write that failed leaves them as
    // the device still has them. A gain left out for want of its read is said once the
    // record went ("Read the device first.").
    void btnSetClick();
    void btnPsiEditorClick();

    void RecordToControls();
    // What a Set writes: the controls applied onto a copy of the record held, and the gain.
    // False after a message. The record and gain held are never changed here.
    bool ControlsToRecord(IpEncoderParams* params, int32_t* gain);

    const TSpEncoderModel& Model() const { return m_model; }

    QLabel* lblTrans_stream_id;
    QLineEdit* edtTrans_stream_id;
    QLabel* lblorg_network_id;
    QLineEdit* edtorg_network_id;
    QLabel* lblPrg_number;
    QLineEdit* edtPrg_number;
    QLabel* lblSystemBitRate;
    QLineEdit* edtSystemBitRate;
    QLabel* lblPort;
    QLineEdit* edtPort;
    QLabel* lblVideoFieldMode;
    QComboBox* cbVideoFieldMode;
    QLabel* lblVideoInputMode;
    QComboBox* cbVideoInputMode;
    QLabel* lblResolution;
    QComboBox* cbResolution;
    QLabel* lblAudioInputPort;
    QComboBox* cbAudioInputPort;
    QGroupBox* gbE1Out;
    QCheckBox* chkChannel1Out;
    QCheckBox* chkChannel2Out;
    QCheckBox* chkChannel3Out;
    QCheckBox* chkChannel4Out;
    QGroupBox* GroupBox1;
    // Never shown; its value travels with every Set of the IP encoder.
    QCheckBox* chkEnableInsertNIT;
    QCheckBox* chkOut_Enable;
    QCheckBox* chkBroadcast;
    QLabel* lblIp;
    QWidget* pnlIp;
    QLabel* lblOutput_stream;
    QWidget* pnlOutput_stream;
    // IP encoder only (null on the SDI encoder's page).
    QLabel* lblAudio_gain = nullptr;
    QWidget* pnlAudio_gain = nullptr;
    QPushButton* btnPsiEditor = nullptr;
    QPushButton* btnGet;
    QPushButton* btnSet;

    // Made by InitFrame (the picture sliders too).
    TIPEdit* ipEdit = nullptr;
    TExtrScrollBar* scbOutput_stream = nullptr;
    TExtrScrollBar* scbAudio_gain = nullptr;

protected:
    TfmIp_Encoder(QWidget* owner, const TSpEncoderModel& model);

private:
    const TSpEncoderModel& m_model;
    // Zero until the first successful Get; the bytes no control owns keep what it brought,
    // and go only to the device that gave them.
    DeviceRecord<IpEncoderParams> m_params { this };
    DeviceHeld<int32_t> m_gain { this, 0 };
    // The gain was read by the last Get; otherwise it shows blank and is written only once
    // the operator has given one (m_gainBlank, made with the slider).
    DeviceReadMark m_gainRead { this };
    TSliderBlank* m_gainBlank = nullptr;
};

// The SDI encoder's page: the IP encoder's form and code with the SDI encoder's table.
class TfmSDI_Encoder : public TfmIp_Encoder {
    Q_OBJECT

public:
    explicit TfmSDI_Encoder(QWidget* owner = nullptr);
};

// IpEncoderRegister.cpp: the factories; the SDI encoder registers under 0x62.
TfmDev* CreateIp_EncoderFrame(QWidget* owner);
TfmDev* CreateSDI_EncoderFrame(QWidget* owner);
void RegisterSDI_EncoderFrame();
