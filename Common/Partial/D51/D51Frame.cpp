/*
 * Builds the D51 parameter page, ties its controls to the parameter record in m_params and steps
 * two levels with arrow buttons. The constructor creates the controls, binds them and then moves
 * the parameter panel into a tab; InitFrame adds the captions afterwards. A click on an arrow goes
 * through StepLevel, which changes the edit's text and then runs the same handler as the Set
 * button.
 */
#include "Partial/D51/D51Frame.h"

#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/SpinButton.h"
#include "z/ctrls/Validators.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfmD51::TfmD51(QWidget* owner)
    : TParamPageOf(owner, kD51Codec, { kD51Type, false, true })
{
    setObjectName(QStringLiteral("fmD51"));
    DevType = kD51Type;

    MakeSfnInputs(*this);
    // Both spin buttons must exist before MakeDvbtControls, which takes them as arguments.
    sbtnRf = Named(new TSpinButton(this), "sbtnRf");
    sbtnIf_electrical_level = Named(new TSpinButton(this), "sbtnIf_electrical_level");
    MakeDvbtControls(*this, sbtnRf, sbtnIf_electrical_level);
    MakeSfnDelay(*this);

    // A reference, not a copy: the binders below are handed the page's own record.
    D51Params& p = m_params;
    BindDvbtControls(*this, p, kD51RunningStates, kD51TransModes, kD51LevelScale);
    BindSfnControls(*this, p, kD51TsInputPorts);
    ClampOnExit(edtRf, kD51RfMin, kD51RfMax, kD51LevelStep);
    ClampOnExit(edtIf_electrical_level, kD51IfLevelMin, kD51IfLevelMax, kD51LevelStep);
    FollowSfnMode(*this, cbRunning_State, p.RunningState, kD51Sfn,
                  { cbDVB_T_Cons, cbDVB_T_GI, cbDVB_T_Alpha, cbTrans_BW, cbHP_Rate, cbLP_Rate, cbTrans_mode,
                    cbEXT_CLk_SEL });

    pgc = Named(new QTabWidget(this), "pgc");
    // Created without a parent; addTab below gives it to pgc, which then owns it.
    tabParameters = Named(new QWidget, "tabParameters");
    (new QVBoxLayout(tabParameters))->addWidget(ParamsPanel());
    pgc->addTab(tabParameters, QStringLiteral("Parameters"));
    PageLayout()->insertWidget(0, pgc);

    // activated fires only on a user's choice, even of the entry already selected; setting the
    // index from code does not call the handler.
    connect(cbRunning_State, &QComboBox::activated, this, &TfmD51::cbRunning_StateChange);
    connect(sbtnRf, &TSpinButton::UpClick, this, &TfmD51::sbtnRfUpClick);
    connect(sbtnRf, &TSpinButton::DownClick, this, &TfmD51::sbtnRfDownClick);
    connect(sbtnIf_electrical_level, &TSpinButton::UpClick, this, &TfmD51::sbtnIf_electrical_levelUpClick);
    connect(sbtnIf_electrical_level, &TSpinButton::DownClick, this, &TfmD51::sbtnIf_electrical_levelDownClick);
}

void TfmD51::InitFrame()
{
    TParamPageOf::InitFrame();
    SetDvbtCaptions();
    SetSfnCaptions();
    // The arrows carry no text; a screen reader names them after their edit.
    sbtnRf->UpButton()->setAccessibleName(QStringLiteral("Rf up"));
    sbtnRf->DownButton()->setAccessibleName(QStringLiteral("Rf down"));
    sbtnIf_electrical_level->UpButton()->setAccessibleName(QStringLiteral("If electrical level up"));
    sbtnIf_electrical_level->DownButton()->setAccessibleName(QStringLiteral("If electrical level down"));
    pgc->setCurrentWidget(tabParameters);
}

void TfmD51::cbRunning_StateChange() { ApplyNetworkMode(); }

// Adds `by` to the number in the edit, then clamps: with "5" and -1 the edit gets 4, or min if
// that is higher.
void TfmD51::StepLevel(QLineEdit* edit, double by, double min, double max)
{
    // The level moves only when the record may go to this device.
    if (!RecordMayGo())
        return;
    double value = 0;
    // Text that does not convert ends the step here, with the edit unchanged and nothing set.
    if (!StrToFloatOrShow(this, edit->text(), &value))
        return;
    edit->setText(FloatText(value + by));
    ClampFloatEdit(edit, min, max, kD51LevelStep);
    // Reached even when the clamp undid the step, so a click at the limit still runs the set.
    btnSetClick();
}

void TfmD51::sbtnRfUpClick() { StepLevel(edtRf, 1, kD51RfMin, kD51RfMax); }
void TfmD51::sbtnRfDownClick() { StepLevel(edtRf, -1, kD51RfMin, kD51RfMax); }
void TfmD51::sbtnIf_electrical_levelUpClick() { StepLevel(edtIf_electrical_level, 1, kD51IfLevelMin, kD51IfLevelMax); }
void TfmD51::sbtnIf_electrical_levelDownClick()
{
    StepLevel(edtIf_electrical_level, -1, kD51IfLevelMin, kD51IfLevelMax);
}
