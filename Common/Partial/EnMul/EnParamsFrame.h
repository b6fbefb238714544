#pragma once
// One encoder channel of the encoder-multiplexer: its coding parameters, picture
// adjustments and the hidden PIDs and provider name of its program. The page embeds four
// and moves the channel's two parts of the parameter record in and out; the sub-page
// itself sends nothing.
//
// Codes the lists do not carry stay in the kept record and go back as they were read, so
// an unchanged Confirm writes what the device holds.
#include "DEVFRAME/RecordExchange.h"
#include "Partial/EnMul/EnMulRecord.h"

#include <QFrame>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TExtrScrollBar;
class TRadioGroup;

class TfmEnParams : public QFrame {
    Q_OBJECT

public:
    explicit TfmEnParams(QWidget* parent = nullptr);

    void InitFrame();
    void RecordToControls(const EnMulChCoding& coding, const EnMulChPicture& picture);
    // False, after the operator was shown why, when a PID or the provider name cannot be
    // written; the records are then untouched.
    bool ControlsToRecord(EnMulChCoding* coding, EnMulChPicture* picture);
    void RefreshVideoLists();
    bool Is525Line() const;
    int IsMpeg4() const;
    int GetBitrateModeCode() const;

    void rgVID_ENC_STANDARDClick();
    void rgMP4_PROFILEClick();
    void cbSRC_TV_STANDARDChange();
    void rgVID_BITRATE_MODEClick();
    void chkAutoClick() {}

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet11 = nullptr;
    QWidget* TabSheet12 = nullptr;
    QWidget* TabSheet13 = nullptr;

    QGroupBox* GroupBox2 = nullptr;
    QComboBox* cbSRC_TV_STANDARD = nullptr;
    QCheckBox* chkAuto = nullptr;
    TRadioGroup* rgVID_ENC_STANDARD = nullptr;
    TRadioGroup* rgVID_BITRATE_MODE = nullptr;
    TRadioGroup* rgMP4_PROFILE = nullptr;
    TRadioGroup* rgVIDEO_SHARPNESS = nullptr;
    TRadioGroup* rgGOP_B_PICTURE_NUM = nullptr;
    QLabel* lblVID_BITRATE = nullptr;
    QComboBox* cbVID_BITRATE = nullptr;
    QLabel* lblVID_MAX_BITRATE = nullptr;
    QComboBox* cbVID_MAX_BITRATE = nullptr;
    QLabel* lblVID_FRAME_RATE = nullptr;
    QComboBox* cbVID_FRAME_RATE = nullptr;
    QLabel* lblVID_DIS_WIDTH = nullptr;
    QComboBox* cbVID_DIS_WIDTH = nullptr;
    QLabel* lblVID_ASPECT_RATIO = nullptr;
    QComboBox* cbVID_ASPECT_RATIO = nullptr;
    QLabel* lblVideoBrightness = nullptr;
    QLabel* lblVideoContrast = nullptr;
    QLabel* lblVideoSaturation = nullptr;
    QLabel* lblVideoHue = nullptr;
    QWidget* pnlVideoBrightness = nullptr;
    QWidget* pnlVideoContrast = nullptr;
    QWidget* pnlVideoSaturation = nullptr;
    QWidget* pnlVideoHue = nullptr;
    TExtrScrollBar* scbVideoBrightness = nullptr;
    TExtrScrollBar* scbVideoContrast = nullptr;
    TExtrScrollBar* scbVideoSaturation = nullptr;
    TExtrScrollBar* scbVideoHue = nullptr;

    TRadioGroup* rgAUDIO_BITRATE = nullptr;
    TRadioGroup* rgAUDIO_FORMAT = nullptr;
    TRadioGroup* rgOUTPUT_AUDIO_SAMPLE_RATE = nullptr;

    QGroupBox* gbProgramName = nullptr;
    QLabel* lblOUT_VIDEO_PID = nullptr;
    QLineEdit* edtOUT_VIDEO_PID = nullptr;
    QLabel* lblOUT_AUDIO_PID = nullptr;
    QLineEdit* edtOUT_AUDIO_PID = nullptr;
    QLabel* lblOUT_PCR_PID = nullptr;
    QLineEdit* edtOUT_PCR_PID = nullptr;
    QLabel* lblProgramName = nullptr;
    QLineEdit* edtProgramName = nullptr;
    QLabel* lblProvider = nullptr;
    QLineEdit* edtProvider = nullptr;
    QRadioButton* rbInsert = nullptr;
    QRadioButton* rbNotInsert = nullptr;

private:
    void BuildControls();
    // The coding part before any device: zero, with the default PIDs.
    static EnMulChCoding DefaultCoding();
    // The last record shown (or the defaults): its codes stand while no item is chosen.
    // Held for the device shown: they go back to the defaults with the page's look.
    DeviceHeld<EnMulChCoding> m_coding { this, DefaultCoding() };
    DeviceHeld<EnMulChPicture> m_picture { this };
};
