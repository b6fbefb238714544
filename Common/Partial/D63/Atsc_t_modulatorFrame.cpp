/*
 * Builds the ATSC modulator's page and ties its lists, edits and check boxes to the fields of one
 * record, m_params. The constructor creates the controls before it binds them, and InitFrame adds
 * the captions and the number limits. Saving goes from the controls to the record and then to the
 * file. Loading goes from the file to the record, then to the controls, and ends with a Set to the
 * device.
 */
#include "Partial/D63/Atsc_t_modulatorFrame.h"

#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/Validators.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfmAtsc_t_modulatorFrame::TfmAtsc_t_modulatorFrame(QWidget* owner)
    : TParamPageOf(owner, kAtscCodec, { kAtscType, false, false })
{
    setObjectName(QStringLiteral("fmAtsc_t_modulatorFrame"));
    DevType = kAtscType;

    lblTS_Input_Port = NewLabel("lblTS_Input_Port");
    cbTS_Input_Port = NewList("cbTS_Input_Port", lblTS_Input_Port);
    lblEXT_CLK = NewLabel("lblEXT_CLK");
    cbEXT_CLK = NewList("cbEXT_CLK", lblEXT_CLK);
    lblRF_Frequency = NewLabel("lblRF_Frequency");
    lblRF_FrequencyUnit = NewLabel("lblRF_FrequencyUnit", QStringLiteral("Mhz"));
    edtRF_Frequency = NewEdit("edtRF_Frequency", lblRF_Frequency, lblRF_FrequencyUnit);
    lblRF_ATT = NewLabel("lblRF_ATT");
    lblRF_ATTUnit = NewLabel("lblRF_ATTUnit", QStringLiteral("db"));
    edtRF_ATT = NewEdit("edtRF_ATT", lblRF_ATT, lblRF_ATTUnit);
    chkRF_Spec_Inv = NewCheck("chkRF_Spec_Inv");
    chkRF_Modulation = NewCheck("chkRF_Modulation");

    // ExportConfig encodes m_params right after the controls are read, so the bindings must name
    // the page's own record and not a local copy.
    AtscParams& p = m_params;
    BindList(cbTS_Input_Port, kAtscTsInputPorts, p.TsInputPort);
    BindList(cbEXT_CLK, kAtscExtClks, p.ExtClk);
    // The scale of 1000000 with six decimals resolves single hertz: 474.000001 in the edit stands
    // for 474000001 in the record.
    BindNumber(edtRF_Frequency, p.RfFrequency, kAtscFreqScale, kAtscFreqDecimals);
    BindNumber(edtRF_ATT, p.RfAtt, kAtscAttScale, kAtscAttDecimals);
    BindCheck(chkRF_Spec_Inv, p.RfSpecInv);
    BindCheck(chkRF_Modulation, p.RfModulation);
}

void TfmAtsc_t_modulatorFrame::InitFrame()
{
    TParamPageOf::InitFrame();
    lblTS_Input_Port->setText(QStringLiteral("TS Input Port"));
    lblEXT_CLK->setText(QStringLiteral("Reference Clock"));
    lblRF_Frequency->setText(QStringLiteral("RF Frequency"));
    lblRF_ATT->setText(QStringLiteral("RF Attenuation"));
    chkRF_Spec_Inv->setText(QStringLiteral("RF Spectrum Invert"));
    chkRF_Modulation->setText(QStringLiteral("RF Modulation"));
    // One pair of limits for every page of this type, kept until the program ends.
    static const TExit_Value10_Limit frequency(kAtscFreqMin, kAtscFreqMax, kAtscFreqStep);
    // Limits are in the edit's units: the upper end, 16 dB, is 160 in the record and fits its
    // single byte.
    static const TExit_Value10_Limit attenuation(kAtscAttMin, kAtscAttMax, kAtscAttStep);
    frequency.Install(edtRF_Frequency);
    attenuation.Install(edtRF_ATT);
}

void TfmAtsc_t_modulatorFrame::ExportConfig(const QString& fileName)
{
    // When the controls cannot be read, the save ends here, before the file is written.
    if (!ReadControlsIntoRecord())
        return;
    const AtscFileBytes file = EncodeAtscFile(m_params);
    WriteConfigFile(fileName, QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())));
}

void TfmAtsc_t_modulatorFrame::ImportConfig(const QString& fileName)
{
    QByteArray bytes;
    // One byte more than a file holds, so that a longer file is seen.
    if (!ReadConfigFile(fileName, kAtscFileSize + 1, &bytes))
        return;
    // Decoding fills a copy, so a rejected file leaves the record and the controls as they were.
    AtscParams read = m_params;
    if (!DecodeAtscFile(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), &read)) {
        ShowOperationFailed(this);
        return;
    }
    // The file holds the whole record: the operator's, for whichever device is shown.
    m_params.TakeFromFile(read, ShownDeviceOf(this));
    // The controls must show the loaded record before Set runs, or the page would still show the
    // earlier values.
    RecordToControls();
    btnSetClick();
}
