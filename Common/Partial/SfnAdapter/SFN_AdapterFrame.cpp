/*
 * Builds the SFN adapter's page: a label and control for each parameter, tied to the fields of the
 * base class's m_params. The constructor creates the controls, binds them and sets the limits of
 * the edits; InitFrame supplies the visible texts. The exchange itself is left to TParamPageOf,
 * which gets the record's encoder and decoder through kSfnCodec.
 */
#include "Partial/SfnAdapter/SFN_AdapterFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfmSFN_AdapterFrame::TfmSFN_AdapterFrame(QWidget* owner)
    : TParamPageOf(owner, kSfnCodec, { kSfnType, true, false })
{
    setObjectName(QStringLiteral("fmSFN_AdapterFrame"));

    lblLongestDelayTime = NewLabel("lblLongestDelayTime");
    edtLongestDelayTime = NewEdit("edtLongestDelayTime", lblLongestDelayTime);
    lblIndependent_DLTE = NewLabel("lblIndependent_DLTE");
    edtIndependent_DLTE = NewEdit("edtIndependent_DLTE", lblIndependent_DLTE);
    lblMingle_depth = NewLabel("lblMingle_depth");
    cbMingle_depth = NewList("cbMingle_depth", lblMingle_depth);
    lblBrdcastSeekAddr = NewLabel("lblBrdcastSeekAddr");
    edtBrdcastSeekAddr = NewEdit("edtBrdcastSeekAddr", lblBrdcastSeekAddr);
    chkInsertNIT = NewCheck("chkInsertNIT");
    lblModulation_mode = NewLabel("lblModulation_mode");
    cbModulation_mode = NewList("cbModulation_mode", lblModulation_mode);
    lblFirst_frame_mode = NewLabel("lblFirst_frame_mode");
    cbFirst_frame_mode = NewList("cbFirst_frame_mode", lblFirst_frame_mode);
    lblWave_Data = NewLabel("lblWave_Data");
    cbWave_Data = NewList("cbWave_Data", lblWave_Data);

    // Binding comes after all controls exist, since each call takes the control itself. A new
    // parameter needs a control, a binding here and a place in the record's field list.
    SfnParams& p = m_params;
    BindNumber(edtLongestDelayTime, p.LongestDelayTime);
    BindNumber(edtIndependent_DLTE, p.IndependentDlte);
    // A list binding pairs the texts with wire codes, which need not be positions: the second
    // depth stands for 720, not 1.
    BindList(cbMingle_depth, kSfnMingleDepths, p.MingleDepth);
    BindNumber(edtBrdcastSeekAddr, p.BrdcastSeekAddr);
    BindCheck(chkInsertNIT, p.InsertNit);
    BindList(cbModulation_mode, kSfnModulationModes, p.ModulationMode);
    BindList(cbFirst_frame_mode, kSfnFirstFrameModes, p.FirstFrameMode);
    BindList(cbWave_Data, kSfnWaveData, p.WaveData);
    // The first two limits are tighter than their 32-bit fields, so the field type alone would not
    // enforce them; the third, 65535, is the most its 16-bit field holds.
    ClampOnExit(edtLongestDelayTime, 0, kSfnLongestDelayTimeMax, 1);
    ClampOnExit(edtIndependent_DLTE, 0, kSfnIndependentDlteMax, 1);
    ClampOnExit(edtBrdcastSeekAddr, 0, kSfnBrdcastSeekAddrMax, 1);
}

void TfmSFN_AdapterFrame::InitFrame()
{
    // The base runs first, so the captions set below, those of its Get and Set buttons included,
    // are the ones that stay.
    TParamPageOf::InitFrame();
    lblLongestDelayTime->setText(QStringLiteral("Longest Delay Time"));
    lblIndependent_DLTE->setText(QStringLiteral("Independent DLTE"));
    lblBrdcastSeekAddr->setText(QStringLiteral("BrdcastSeekAddr"));
    lblMingle_depth->setText(QStringLiteral("Mingle depth"));
    lblModulation_mode->setText(QStringLiteral("Modulation mode"));
    lblFirst_frame_mode->setText(QStringLiteral("First frame mode"));
    lblWave_Data->setText(QStringLiteral("Wave Data"));
    chkInsertNIT->setText(QStringLiteral("Insert NIT"));
    btnGet->setText(QStringLiteral("Get"));
    btnSet->setText(QStringLiteral("Set"));
}
