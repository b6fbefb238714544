/*
 * Shows one encoding channel's record and reads the operator's edits back into it, adding a
 * program number and a multiplexing flag to the shared H.264 channel page. The twin's row sets the
 * tables, the start state and whether the input mode governs other controls. InitPage prepares the
 * page before records are shown. RecordToControls and ControlsToRecord then carry the values each
 * way, while clicks on the input mode or resolution adjust what may be used.
 */
#include "Partial/D66/D66EncoderChFrame.h"

#include "platform/gui/EditWidth.h"
#include "H264Encoder/H264EncoderPage.h"
#include "EncoderParts/EncoderEdits.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

const D66ChTwin& D66ChTwinOf(uint8_t type)
{
    return H264TwinOf(kD66ChTwins, type);
}

// The page keeps a reference to the twin, so the row must outlive it; the rows of kD66ChTwins last
// as long as the program.
TfmD66EncoderCh::TfmD66EncoderCh(QWidget* owner, const D66ChTwin& twin)
    : TfmH264Ch(owner, twin.Tables)
    , m_twin(twin)
{
    lblPrg_number = Named(new QLabel(tabSystem), "lblPrg_number");
    edtPrg_number = Named(new QLineEdit(tabSystem), "edtPrg_number");
    lblPrg_number->setBuddy(edtPrg_number);
    SetWidestText(edtPrg_number, QStringLiteral("65535"));
    AddRow(tabSystem, lblPrg_number, edtPrg_number);
    chkMux_flag = Named(new QCheckBox(tabSystem), "chkMux_flag");
    AddRow(tabSystem, nullptr, chkMux_flag);

    // The twin lists controls by object name, so this follows the creation of the page's own two
    // fields.
    SetStartState(twin.DisabledAtStart, twin.HiddenAtStart);

    rgVideoInputMode->OnClick = [this](QObject*) { rgVideoInputModeClick(); };
    rgResolution->OnClick = [this](QObject*) { rgResolutionClick(); };
}

void TfmD66EncoderCh::InitPage()
{
    InitCore();
    lblPrg_number->setText(UiTextTable[UT_ProgramNumber]);
    chkMux_flag->setText(UiTextTable[UT_ChannelMultiplexingEnable]);
}

void TfmD66EncoderCh::UpdateInputDependencies()
{
    if (!m_twin.InputDecides) {
        FillAndChooseFirst(rgVideoFieldMode, m_tables.VideoFieldModes);
        cbAudioBitRate->setEnabled(true);
        lblAudioBitRate->setEnabled(true);
        rgVideoFieldMode->setEnabled(false);
        return;
    }
    // Buttons are matched by the code they carry, not by position, so reordering the resolution
    // list does not change which ones are enabled.
    for (int i = 0; i < rgResolution->Count(); ++i) {
        const int code = rgResolution->Object(i);
        if (code == 2 || code == 3)
            rgResolution->Button(i)->setEnabled(true);
    }
    for (QWidget* control : PictureControls())
        control->setEnabled(true);
    for (QWidget* control : std::initializer_list<QWidget*> { lblAudioSamplingFreq, lblAudioBitRate, lblAudioInputPort,
                                                               cbAudioSamplingFreq, cbAudioBitRate, cbAudioInputPort })
        control->setEnabled(true);
    rgResolution->setEnabled(true);
    rgVideoFieldMode->setTitle(UiTextTable[UT_VideoFieldMode]);
    FillAndChooseFirst(rgVideoFieldMode, m_tables.VideoFieldModes);
    rgVideoFieldMode->setEnabled(true);
    // Both inputs fix the resolution themselves.
    const int input = rgVideoInputMode->ItemIndex();
    // This comes after the general enabling above, which would otherwise undo the lock. The test
    // is on list position, not on the code.
    if (input == 0 || input == 1)
        rgResolution->setEnabled(false);
}

void TfmD66EncoderCh::rgVideoInputModeClick()
{
    // Without this test a click on the 0x87 page would refill the field mode group and lose the
    // mode shown.
    if (m_twin.InputDecides)
        UpdateInputDependencies();
}

void TfmD66EncoderCh::rgResolutionClick() { UpdateInputDependencies(); }

void TfmD66EncoderCh::RecordToControls(const D66ChRecord& record)
{
    // The input is shown first because the dependencies read its index. They also reset the field
    // mode to its first entry, so the core fields must follow or the record's mode would be lost.
    ShowCode(rgVideoInputMode, int(record.VideoInputMode));
    UpdateInputDependencies();
    CoreToControls(record);
    ShowBoxCode(chkMux_flag, record.MuxFlag, kBoxTickedUnlessZero);
    edtPrg_number->setText(QString::number(record.ProgramNumber));
}

bool TfmD66EncoderCh::ControlsToRecord(D66ChRecord& record)
{
    // Fields are written as they are read; the encoder page therefore passes a copy of its block
    // and drops it on false.
    if (!ControlsToCore(record))
        return false;
    uint32_t number = 0;
    if (!ReadDecimalField(this, edtPrg_number, kH264WordMax, &number))
        return false;
    record.ProgramNumber = uint16_t(number);
    record.MuxFlag = BoxCode(chkMux_flag, record.MuxFlag, kBoxTickedUnlessZero);
    return true;
}
