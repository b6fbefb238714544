#include "Partial/New4In1Encoder/New4In1ChParamFrame.h"

#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/Validators.h"
#include "z/program.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

QString HexText(uint32_t value)
{
    return QString::number(value, 16).toUpper();
}

// Rows of label and control on a tab, top to bottom.
void LayOut(QWidget* tab, std::initializer_list<std::pair<QWidget*, QWidget*>> rows)
{
    auto* grid = new QGridLayout(tab);
    int row = 0;
    for (const auto& [label, control] : rows) {
        if (label)
            grid->addWidget(label, row, 0);
        grid->addWidget(control, row, label ? 1 : 0, 1, label ? 1 : 2);
        ++row;
    }
    grid->setRowStretch(row, 1);
}

} // namespace

TfmNew4In1ChParam::TfmNew4In1ChParam(QWidget* owner)
    : QFrame(owner)
{
    pgcParam = Named(new QTabWidget(this), "pgcParam");
    tabVideo = Named(new QWidget, "tabVideo");
    tabAudio = Named(new QWidget, "tabAudio");
    tabSystem = Named(new QWidget, "tabSystem");
    pgcParam->addTab(tabVideo, QString());
    pgcParam->addTab(tabAudio, QString());
    pgcParam->addTab(tabSystem, QString());

    lblVideoFieldMode = Named(new QLabel(tabVideo), "lblVideoFieldMode");
    cbVideoFieldMode = Named(new QComboBox(tabVideo), "cbVideoFieldMode");
    chkBroadcast = Named(new QCheckBox(tabVideo), "chkBroadcast");
    lblResolution = Named(new QLabel(tabVideo), "lblResolution");
    cbResolution = Named(new QComboBox(tabVideo), "cbResolution");
    lblBitrateCtrlMode = Named(new QLabel(tabVideo), "lblBitrateCtrlMode");
    Panel1 = Named(new QWidget(tabVideo), "Panel1");
    rbCBR = Named(new QRadioButton(QStringLiteral("CBR"), Panel1), "rbCBR");
    rbVBR = Named(new QRadioButton(QStringLiteral("VBR"), Panel1), "rbVBR");
    rbCBR->setChecked(true);
    auto* rates = new QHBoxLayout(Panel1);
    rates->setContentsMargins(0, 0, 0, 0);
    rates->addWidget(rbCBR);
    rates->addWidget(rbVBR);
    rates->addStretch();
    lblVideoBrightness = Named(new QLabel(tabVideo), "lblVideoBrightness");
    pnlVideoBrightness = SliderPanel(tabVideo, "pnlVideoBrightness");
    lblVideoContrast = Named(new QLabel(tabVideo), "lblVideoContrast");
    pnlVideoContrast = SliderPanel(tabVideo, "pnlVideoContrast");
    lblVideoSaturation = Named(new QLabel(tabVideo), "lblVideoSaturation");
    pnlVideoSaturation = SliderPanel(tabVideo, "pnlVideoSaturation");
    lblVideoHue = Named(new QLabel(tabVideo), "lblVideoHue");
    pnlVideoHue = SliderPanel(tabVideo, "pnlVideoHue");

    lblAudioBitRate = Named(new QLabel(tabAudio), "lblAudioBitRate");
    cbAudioBitRate = Named(new QComboBox(tabAudio), "cbAudioBitRate");
    lblAudioSamplingFreq = Named(new QLabel(tabAudio), "lblAudioSamplingFreq");
    cbAudioSamplingFreq = Named(new QComboBox(tabAudio), "cbAudioSamplingFreq");
    lblAudioLayer = Named(new QLabel(tabAudio), "lblAudioLayer");
    cbAudioLayer = Named(new QComboBox(tabAudio), "cbAudioLayer");
    lblAudioESMode = Named(new QLabel(tabAudio), "lblAudioESMode");
    cbAudioESMode = Named(new QComboBox(tabAudio), "cbAudioESMode");
    lblAudio_gain = Named(new QLabel(tabAudio), "lblAudio_gain");
    pnlAudio_gain = SliderPanel(tabAudio, "pnlAudio_gain");

    lblSystemBitRate = Named(new QLabel(tabSystem), "lblSystemBitRate");
    edtSystemBitRate = Named(new QLineEdit(tabSystem), "edtSystemBitRate");
    lblVideoPID = Named(new QLabel(tabSystem), "lblVideoPID");
    edtVideoPID = Named(new QLineEdit(tabSystem), "edtVideoPID");
    lblAudioPID = Named(new QLabel(tabSystem), "lblAudioPID");
    edtAudioPID = Named(new QLineEdit(tabSystem), "edtAudioPID");
    lblPMTPID = Named(new QLabel(tabSystem), "lblPMTPID");
    edtPMTPID = Named(new QLineEdit(tabSystem), "edtPMTPID");
    lblPCRPID = Named(new QLabel(tabSystem), "lblPCRPID");
    edtPCRPID = Named(new QLineEdit(tabSystem), "edtPCRPID");
    lblprovider_name = Named(new QLabel(tabSystem), "lblprovider_name");
    edtprovider_name = Named(new QLineEdit(tabSystem), "edtprovider_name");
    lblprogram_name = Named(new QLabel(tabSystem), "lblprogram_name");
    edtprogram_name = Named(new QLineEdit(tabSystem), "edtprogram_name");
    chkMuxer = Named(new QCheckBox(tabSystem), "chkMuxer");

    const std::pair<QLabel*, QWidget*> buddies[] = {
        { lblVideoFieldMode, cbVideoFieldMode }, { lblResolution, cbResolution },
        { lblBitrateCtrlMode, rbCBR }, { lblAudioBitRate, cbAudioBitRate },
        { lblAudioSamplingFreq, cbAudioSamplingFreq }, { lblAudioLayer, cbAudioLayer },
        { lblAudioESMode, cbAudioESMode }, { lblSystemBitRate, edtSystemBitRate }, { lblVideoPID, edtVideoPID },
        { lblAudioPID, edtAudioPID }, { lblPMTPID, edtPMTPID }, { lblPCRPID, edtPCRPID },
        { lblprovider_name, edtprovider_name }, { lblprogram_name, edtprogram_name } };
    for (const auto& [label, control] : buddies)
        label->setBuddy(control);

    LayOut(tabVideo, { { lblVideoFieldMode, cbVideoFieldMode }, { nullptr, chkBroadcast },
                       { lblResolution, cbResolution }, { lblBitrateCtrlMode, Panel1 },
                       { lblVideoBrightness, pnlVideoBrightness }, { lblVideoContrast, pnlVideoContrast },
                       { lblVideoSaturation, pnlVideoSaturation }, { lblVideoHue, pnlVideoHue } });
    LayOut(tabAudio, { { lblAudioBitRate, cbAudioBitRate }, { lblAudioSamplingFreq, cbAudioSamplingFreq },
                       { lblAudioLayer, cbAudioLayer }, { lblAudioESMode, cbAudioESMode },
                       { lblAudio_gain, pnlAudio_gain } });
    LayOut(tabSystem, { { lblSystemBitRate, edtSystemBitRate }, { lblVideoPID, edtVideoPID },
                        { lblAudioPID, edtAudioPID }, { lblPMTPID, edtPMTPID }, { lblPCRPID, edtPCRPID },
                        { lblprovider_name, edtprovider_name }, { lblprogram_name, edtprogram_name },
                        { nullptr, chkMuxer } });

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(pgcParam);
}

void TfmNew4In1ChParam::InitPage()
{
    pgcParam->setTabText(pgcParam->indexOf(tabVideo), UiTextTable[UT_VideoParameters]);
    pgcParam->setTabText(pgcParam->indexOf(tabAudio), UiTextTable[UT_AudioParameters]);
    pgcParam->setTabText(pgcParam->indexOf(tabSystem), UiTextTable[UT_SystemParameters]);
    lblVideoPID->setText(UiTextTable[UT_VideoPidHex]);
    lblAudioPID->setText(UiTextTable[UT_AudioPidHex]);
    lblPCRPID->setText(UiTextTable[UT_PcrPid]);
    lblPMTPID->setText(UiTextTable[UT_PmtPid]);
    lblVideoFieldMode->setText(UiTextTable[UT_VideoFieldMode]);
    lblAudioESMode->setText(UiTextTable[UT_AudioEsMode]);
    lblAudioSamplingFreq->setText(UiTextTable[UT_AudioSamplingFrequency]);
    lblAudioBitRate->setText(UiTextTable[UT_AudioBitrate]);
    lblAudioLayer->setText(UiTextTable[UT_AudioLayer]);
    lblResolution->setText(UiTextTable[UT_Resolution]);
    lblVideoBrightness->setText(UiTextTable[UT_Brightness]);
    lblVideoContrast->setText(UiTextTable[UT_Contrast]);
    lblVideoSaturation->setText(UiTextTable[UT_Saturation]);
    lblVideoHue->setText(UiTextTable[UT_Hue]);
    lblBitrateCtrlMode->setText(UiTextTable[UT_BitrateMode]);
    lblprovider_name->setText(UiTextTable[UT_ProviderName]);
    lblprogram_name->setText(UiTextTable[UT_ProgramName]);
    chkMuxer->setText(UiTextTable[UT_Mux]);
    lblSystemBitRate->setText(UiTextTable[UT_BitRateSp].trimmed() + QStringLiteral("(Kbps)  ") + QStringLiteral("  "));
    chkBroadcast->setText(QStringLiteral("Video Multiplexing Availability"));
    lblAudio_gain->setText(QStringLiteral("Audio Gain"));
    pgcParam->setCurrentWidget(tabVideo);

    FillAndChooseFirst(cbVideoFieldMode, kNew4In1VideoFieldModes);
    FillAndChooseFirst(cbAudioESMode, kNew4In1AudioEsModes);
    FillAndChooseFirst(cbAudioSamplingFreq, kNew4In1AudioSamplingFreqs);
    FillAndChooseFirst(cbAudioBitRate, kNew4In1AudioBitRates);
    FillAndChooseFirst(cbAudioLayer, kNew4In1AudioLayers);
    FillAndChooseFirst(cbResolution, kNew4In1Resolutions);

    scbVideoBrightness =
        MakeSlider(pnlVideoBrightness, "scbVideoBrightness", 0, kNew4In1VideoLevelMax, lblVideoBrightness);
    scbVideoContrast = MakeSlider(pnlVideoContrast, "scbVideoContrast", 0, kNew4In1VideoLevelMax, lblVideoContrast);
    scbVideoSaturation =
        MakeSlider(pnlVideoSaturation, "scbVideoSaturation", 0, kNew4In1VideoLevelMax, lblVideoSaturation);
    scbVideoHue = MakeSlider(pnlVideoHue, "scbVideoHue", kNew4In1HueMin, kNew4In1HueMax, lblVideoHue);
    scbAudio_gain =
        MakeSlider(pnlAudio_gain, "scbAudio_gain", kNew4In1AudioGainMin, kNew4In1AudioGainMax, lblAudio_gain);

    // One check per limit set, shared by the four channel frames of every page.
    static const TExit_Value10_Limit systemBitRate(kNew4In1SystemBitRateMin, kNew4In1SystemBitRateMax, 1);
    static const TExit_Value16_Limit pid(kNew4In1PidMin, kNew4In1PidMax);
    systemBitRate.Install(edtSystemBitRate);
    for (QLineEdit* edit : { edtVideoPID, edtAudioPID, edtPMTPID, edtPCRPID })
        pid.Install(edit);
}

void TfmNew4In1ChParam::RecordToControls(const New4In1ChRecord& record)
{
    edtAudioPID->setText(HexText(record.AudioPid));
    edtPCRPID->setText(HexText(record.PcrPid));
    edtPMTPID->setText(HexText(record.PmtPid));
    edtprogram_name->setText(New4In1NameText(record.ProgramName));
    edtprovider_name->setText(New4In1NameText(record.ProviderName));
    edtSystemBitRate->setText(QString::number(record.SystemBitRate));
    edtVideoPID->setText(HexText(record.VideoPid));
    ShowCode(cbAudioBitRate, int(record.AudioBitRate));
    ShowCode(cbAudioESMode, int(record.AudioEsMode));
    ShowCode(cbAudioLayer, int(record.AudioLayer));
    ShowCode(cbAudioSamplingFreq, int(record.AudioSamplingFreq));
    (record.Vbr != 0 ? rbVBR : rbCBR)->setChecked(true);
    ShowCode(cbResolution, int(record.Resolution));
    ShowCode(cbVideoFieldMode, int(record.VideoFieldMode));
    chkBroadcast->setChecked(record.Broadcast != 0);
    chkMuxer->setChecked(record.Muxer != 0);
    ShowPosition(scbVideoBrightness, record.Brightness);
    ShowPosition(scbVideoContrast, record.Contrast);
    ShowPosition(scbVideoSaturation, record.Saturation);
    scbVideoHue->SetPosition(New4In1HueOf(record.Hue));
    scbAudio_gain->SetPosition(int(int8_t(record.AudioGain)));
}

bool TfmNew4In1ChParam::ReadPid(QLineEdit* edit, uint32_t* field)
{
    try {
        *field = uint32_t(HexStrToInt(edit->text()));
    } catch (const EConvertError& error) {
        ShowConvertError(this, error);
        return false;
    }
    return true;
}

bool TfmNew4In1ChParam::ReadName(QLabel* label, QLineEdit* edit, uint8_t (&field)[kNew4In1NameSize])
{
    const QString text = edit->text();
    switch (StoreNew4In1Name(field, text)) {
    case New4In1NameFit::Fits:
        return true;
    case New4In1NameFit::TooLong:
        ShowMessage(this,
                    QStringLiteral("%1: '%2' is too long; the device keeps at most %3 bytes.")
                        .arg(label->text().trimmed(), text)
                        .arg(kNew4In1NameSize),
                    QString(), MsgIcon::Warning);
        return false;
    case New4In1NameFit::NotRepresentable:
        ShowMessage(this,
                    QStringLiteral("%1: '%2' holds characters the device cannot store.")
                        .arg(label->text().trimmed(), text),
                    QString(), MsgIcon::Warning);
        return false;
    }
    return false;
}

bool TfmNew4In1ChParam::ControlsToRecord(New4In1ChRecord& record)
{
    // In the order the device's fields were always read; the first text that does not go
    // stops the rest.
    if (!ReadPid(edtAudioPID, &record.AudioPid) || !ReadPid(edtPCRPID, &record.PcrPid)
        || !ReadPid(edtPMTPID, &record.PmtPid))
        return false;
    if (!ReadName(lblprogram_name, edtprogram_name, record.ProgramName)
        || !ReadName(lblprovider_name, edtprovider_name, record.ProviderName))
        return false;
    int systemBitRate = 0;
    if (!StrToIntOrShow(this, edtSystemBitRate->text(), &systemBitRate))
        return false;
    record.SystemBitRate = uint32_t(systemBitRate);
    if (!ReadPid(edtVideoPID, &record.VideoPid))
        return false;
    // A list showing no item keeps the code the device sent.
    record.AudioBitRate = uint32_t(ChosenCode(cbAudioBitRate, int(record.AudioBitRate)));
    record.AudioEsMode = uint32_t(ChosenCode(cbAudioESMode, int(record.AudioEsMode)));
    record.AudioLayer = uint32_t(ChosenCode(cbAudioLayer, int(record.AudioLayer)));
    record.AudioSamplingFreq = uint32_t(ChosenCode(cbAudioSamplingFreq, int(record.AudioSamplingFreq)));
    record.Vbr = rbCBR->isChecked() ? 0 : 1;
    record.Resolution = uint32_t(ChosenCode(cbResolution, int(record.Resolution)));
    record.VideoFieldMode = uint32_t(ChosenCode(cbVideoFieldMode, int(record.VideoFieldMode)));
    record.Broadcast = chkBroadcast->isChecked() ? 1 : 0;
    record.Muxer = chkMuxer->isChecked() ? 1 : 0;
    record.Brightness = uint8_t(PositionOf(scbVideoBrightness));
    record.Contrast = uint8_t(PositionOf(scbVideoContrast));
    record.Saturation = uint8_t(PositionOf(scbVideoSaturation));
    record.Hue = New4In1HueByte(scbVideoHue->GetPosition());
    record.AudioGain = uint8_t(int8_t(scbAudio_gain->GetPosition()));
    return true;
}
