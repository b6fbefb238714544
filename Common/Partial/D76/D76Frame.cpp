/*
 * Builds the modulator page and moves its settings between the controls, the record m_params and
 * the device. Get reads from the page's own device and shows the record; Set takes the controls
 * into the record and writes it to the selected device, and only after a read. The modulation mode
 * steers the page: it decides which of the FEC and Conv Rate lists is usable, what the FEC list
 * offers and how far the symbol rate may go. The attenuation arrows reuse the same path, sending
 * the whole record and then reading it back.
 */
#include "Partial/D76/D76Frame.h"

#include "platform/gui/EditWidth.h"
#include "DEVFRAME/RecordExchange.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/SpinButton.h"
#include "z/ctrls/Validators.h"
#include "z/devnode.h"
#include "z/requests.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

// Creates and lays out the controls and connects their signals. Captions, list items and the six
// sliders come with InitFrame, so the page can show no record before that has run.
TfmD76::TfmD76(QWidget* owner)
    : TfmDev(owner)
{
    setObjectName(QStringLiteral("fmD76"));
    DevType = kD76Type;

    lblModulateState = Named(new QLabel(this), "lblModulateState");
    cbModulateState = Named(new QComboBox(this), "cbModulateState");
    lblRefenceClock = Named(new QLabel(this), "lblRefenceClock");
    cbRefenceClock = Named(new QComboBox(this), "cbRefenceClock");
    lblInputSelect = Named(new QLabel(this), "lblInputSelect");
    cbInputSelect = Named(new QComboBox(this), "cbInputSelect");
    lblRollOff = Named(new QLabel(this), "lblRollOff");
    cbRollOff = Named(new QComboBox(this), "cbRollOff");
    lblConvRate = Named(new QLabel(this), "lblConvRate");
    cbConvRate = Named(new QComboBox(this), "cbConvRate");
    lblModuCodeSel = Named(new QLabel(this), "lblModuCodeSel");
    cbModuCodeSel = Named(new QComboBox(this), "cbModuCodeSel");
    lblModulateOn = Named(new QLabel(this), "lblModulateOn");
    cbModulateOn = Named(new QComboBox(this), "cbModulateOn");
    chkPilotInsert = Named(new QCheckBox(this), "chkPilotInsert");
    chkSpecInvert = Named(new QCheckBox(this), "chkSpecInvert");
    lblSymbolRate = Named(new QLabel(this), "lblSymbolRate");
    edtSymbolRate = Named(new QLineEdit(this), "edtSymbolRate");
    lblMbaud = Named(new QLabel(QStringLiteral("Mbaud"), this), "lblMbaud");
    lblRF = Named(new QLabel(this), "lblRF");
    edtRF = Named(new QLineEdit(this), "edtRF");
    lblRF_ATT = Named(new QLabel(this), "lblRF_ATT");
    edtRF_ATT = Named(new QLineEdit(this), "edtRF_ATT");
    // The attenuation moves only through its buttons.
    edtRF_ATT->setEnabled(false);
    // The ranges at the record's resolution.
    SetWidestText(edtSymbolRate, QStringLiteral("44.999"));
    SetWidestText(edtRF, QStringLiteral("2149.999999"));
    SetWidestText(edtRF_ATT, QStringLiteral("31.5"));
    sbtnRF_ATT = Named(new TSpinButton(this), "sbtnRF_ATT");

    gbInner = Named(new QGroupBox(this), "gbInner");
    lblI_SelAB = Named(new QLabel(gbInner), "lblI_SelAB");
    cbI_SelAB = Named(new QComboBox(gbInner), "cbI_SelAB");
    lblQ_SelAB = Named(new QLabel(gbInner), "lblQ_SelAB");
    cbQ_SelAB = Named(new QComboBox(gbInner), "cbQ_SelAB");
    lblI_FineAdj = Named(new QLabel(gbInner), "lblI_FineAdj");
    // Only the empty panel is made here. InitFrame puts the slider into it, and the layout below
    // can already place the panel.
    pnlI_FineAdj = SliderPanel(gbInner, "pnlI_FineAdj");
    lblQ_FineAdj = Named(new QLabel(gbInner), "lblQ_FineAdj");
    pnlQ_FineAdj = SliderPanel(gbInner, "pnlQ_FineAdj");
    lblI_CoarseAdj = Named(new QLabel(gbInner), "lblI_CoarseAdj");
    pnlI_CoarseAdj = SliderPanel(gbInner, "pnlI_CoarseAdj");
    lblQ_CoarseAdj = Named(new QLabel(gbInner), "lblQ_CoarseAdj");
    pnlQ_CoarseAdj = SliderPanel(gbInner, "pnlQ_CoarseAdj");
    lblI_DACOffset = Named(new QLabel(gbInner), "lblI_DACOffset");
    pnlI_DACOffset = SliderPanel(gbInner, "pnlI_DACOffset");
    lblQ_DACOffset = Named(new QLabel(gbInner), "lblQ_DACOffset");
    pnlQ_DACOffset = SliderPanel(gbInner, "pnlQ_DACOffset");
    // Factory tuning: the values travel with every Set, the operator never sees them.
    gbInner->hide();

    // Each edit and list is reached by the text of the label beside it; the sliders' value
    // edits are named by their labels when InitFrame makes them.
    const std::pair<QLabel*, QWidget*> buddies[] = {
        { lblModulateState, cbModulateState }, { lblRefenceClock, cbRefenceClock },
        { lblInputSelect, cbInputSelect }, { lblRollOff, cbRollOff }, { lblConvRate, cbConvRate },
        { lblModuCodeSel, cbModuCodeSel }, { lblModulateOn, cbModulateOn }, { lblSymbolRate, edtSymbolRate },
        { lblRF, edtRF }, { lblRF_ATT, edtRF_ATT }, { lblI_SelAB, cbI_SelAB }, { lblQ_SelAB, cbQ_SelAB } };
    for (const auto& [label, control] : buddies)
        label->setBuddy(control);

    btnGet = Named(new QPushButton(this), "btnGet");
    btnSet = Named(new QPushButton(this), "btnSet");

    // Each row holds two pairs of caption and control, in columns 0 to 3; the two check boxes
    // carry their own text and take one cell each.
    auto* params = new QGridLayout;
    params->addWidget(lblModulateState, 0, 0);
    params->addWidget(cbModulateState, 0, 1);
    params->addWidget(lblRefenceClock, 0, 2);
    params->addWidget(cbRefenceClock, 0, 3);
    params->addWidget(lblInputSelect, 1, 0);
    params->addWidget(cbInputSelect, 1, 1);
    params->addWidget(lblRollOff, 1, 2);
    params->addWidget(cbRollOff, 1, 3);
    params->addWidget(lblConvRate, 2, 0);
    params->addWidget(cbConvRate, 2, 1);
    params->addWidget(lblModuCodeSel, 2, 2);
    params->addWidget(cbModuCodeSel, 2, 3);
    params->addWidget(lblModulateOn, 3, 0);
    params->addWidget(cbModulateOn, 3, 1);
    params->addWidget(chkPilotInsert, 3, 2);
    params->addWidget(chkSpecInvert, 3, 3);
    params->addWidget(lblSymbolRate, 4, 0);
    // Edit and unit share one cell through a layout of their own, which keeps the four-column
    // pattern intact.
    auto* symbolRate = new QHBoxLayout;
    symbolRate->addWidget(edtSymbolRate);
    symbolRate->addWidget(lblMbaud);
    params->addLayout(symbolRate, 4, 1);
    params->addWidget(lblRF, 4, 2);
    params->addWidget(edtRF, 4, 3);
    params->addWidget(lblRF_ATT, 5, 0);
    auto* attenuation = new QHBoxLayout;
    attenuation->addWidget(edtRF_ATT);
    attenuation->addWidget(sbtnRF_ATT);
    params->addLayout(attenuation, 5, 1);

    auto* inner = new QGridLayout(gbInner);
    inner->addWidget(lblI_SelAB, 0, 0);
    inner->addWidget(cbI_SelAB, 0, 1);
    inner->addWidget(lblQ_SelAB, 1, 0);
    inner->addWidget(cbQ_SelAB, 1, 1);
    const std::pair<QLabel*, QWidget*> sliders[] = {
        { lblI_FineAdj, pnlI_FineAdj }, { lblQ_FineAdj, pnlQ_FineAdj },
        { lblI_CoarseAdj, pnlI_CoarseAdj }, { lblQ_CoarseAdj, pnlQ_CoarseAdj },
        { lblI_DACOffset, pnlI_DACOffset }, { lblQ_DACOffset, pnlQ_DACOffset } };
    // Rows 0 and 1 hold the two lists, so the six sliders fill rows 2 to 7. The increment sits in
    // the second addWidget, so caption and panel land in the same row before it moves on.
    int row = 2;
    for (const auto& [label, panel] : sliders) {
        inner->addWidget(label, row, 0);
        inner->addWidget(panel, row++, 1);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGet);
    buttons->addWidget(btnSet);

    auto* page = new QVBoxLayout(this);
    page->addLayout(params);
    // The group has its place in the page although it is hidden: a Qt layout gives a hidden widget
    // no room.
    page->addWidget(gbInner);
    page->addLayout(buttons);
    // The stretch takes the spare height, so the controls stay together at the top.
    page->addStretch();

    // Only the operator's own choices run the handlers; the page's selections do not.
    connect(cbModulateState, &QComboBox::activated, this, &TfmD76::cbModulateStateChange);
    connect(btnGet, &QPushButton::clicked, this, &TfmD76::btnGetClick);
    connect(btnSet, &QPushButton::clicked, this, &TfmD76::btnSetClick);
    // The arrows do not step through values: one click sends the highest or the lowest attenuation
    // at once.
    connect(sbtnRF_ATT, &TSpinButton::UpClick, this, &TfmD76::sbtnRF_ATTUpClick);
    connect(sbtnRF_ATT, &TSpinButton::DownClick, this, &TfmD76::sbtnRF_ATTDownClick);
}

// Sets the captions, fills the lists and makes the sliders. It has to run before RecordToControls
// or ControlsToRecord, because both use the sliders made here.
void TfmD76::InitFrame()
{
    lblModulateState->setText(QStringLiteral("Modulation mode"));
    lblRefenceClock->setText(QStringLiteral("Refence Clock"));
    lblInputSelect->setText(QStringLiteral("Input Select"));
    lblConvRate->setText(QStringLiteral("Conv Rate"));
    chkPilotInsert->setText(QStringLiteral("Pilot Insert"));
    lblModuCodeSel->setText(QStringLiteral("FEC"));
    lblModulateOn->setText(QStringLiteral("Modulate On"));
    lblRF->setText(QStringLiteral("RF"));
    lblRF_ATT->setText(QStringLiteral("RF ATT"));
    lblI_SelAB->setText(QStringLiteral("I路偏置选择    "));
    lblQ_SelAB->setText(QStringLiteral("Q路偏置选择    "));
    lblI_FineAdj->setText(QStringLiteral("I路精调值  "));
    lblQ_FineAdj->setText(QStringLiteral("Q路精调值  "));
    lblI_CoarseAdj->setText(QStringLiteral("I路粗调值  "));
    lblQ_CoarseAdj->setText(QStringLiteral("Q路粗调值  "));
    lblI_DACOffset->setText(QStringLiteral("I路偏置值  "));
    lblQ_DACOffset->setText(QStringLiteral("Q路偏置值  "));
    lblRollOff->setText(UiTextTable[UT_RollOffFactor]);
    lblSymbolRate->setText(UiTextTable[UT_SymbolRate]);
    chkSpecInvert->setText(UiTextTable[UT_FreqReverse]);
    btnGet->setText(UiTextTable[UT_Get]);
    btnSet->setText(UiTextTable[UT_Set]);
    // The arrows carry no text; a screen reader says where each one sends the attenuation.
    const QString endName = QStringLiteral("%1 %2 dB").arg(lblRF_ATT->text());
    // The first arg call replaced %1 with the caption, which leaves "RF ATT %2 dB"; each call here
    // fills the remaining %2 with the end its arrow goes to.
    sbtnRF_ATT->UpButton()->setAccessibleName(endName.arg(FloatText(kD76AttMax)));
    sbtnRF_ATT->DownButton()->setAccessibleName(endName.arg(FloatText(kD76AttMin)));

    // Each list starts on its first item until a record is shown. These selections come from the
    // program, so they do not emit activated and cbModulateStateChange does not run.
    FillAndChooseFirst(cbModulateState, kD76ModulateStates);
    FillAndChooseFirst(cbRefenceClock, kD76RefenceClocks);
    FillAndChooseFirst(cbInputSelect, kD76InputSelects);
    FillAndChooseFirst(cbRollOff, kD76RollOffs);
    FillAndChooseFirst(cbConvRate, kD76ConvRates);
    FillAndChooseFirst(cbI_SelAB, kD76SelAB);
    FillAndChooseFirst(cbQ_SelAB, kD76SelAB);
    FillAndChooseFirst(cbModulateOn, kD76ModulateOn);
    // The MODCOD list is filled by the first mode the page shows.

    scbI_FineAdj = MakeSlider(pnlI_FineAdj, "scbI_FineAdj", 0, 255, lblI_FineAdj);
    // The ends of the sliders bound what can be sent: 0 to 255 for fine, 0 to 15 for coarse and 0
    // to 1023 for the offsets. ControlsToRecord relies on them when it narrows the coarse
    // positions to a byte.
    scbQ_FineAdj = MakeSlider(pnlQ_FineAdj, "scbQ_FineAdj", 0, 255, lblQ_FineAdj);
    scbI_CoarseAdj = MakeSlider(pnlI_CoarseAdj, "scbI_CoarseAdj", 0, 15, lblI_CoarseAdj);
    scbQ_CoarseAdj = MakeSlider(pnlQ_CoarseAdj, "scbQ_CoarseAdj", 0, 15, lblQ_CoarseAdj);
    scbI_DACOffset = MakeSlider(pnlI_DACOffset, "scbI_DACOffset", 0, 1023, lblI_DACOffset);
    scbQ_DACOffset = MakeSlider(pnlQ_DACOffset, "scbQ_DACOffset", 0, 1023, lblQ_DACOffset);

    // Leaving one of these edits pulls its value into range. The handlers touch only the text; the
    // record changes when ControlsToRecord runs.
    BindExit(edtSymbolRate, [this](QObject*) { edtSymbolRateExit(); });
    BindExit(edtRF, [this](QObject*) { edtRFExit(); });
    BindExit(edtRF_ATT, [this](QObject*) { edtRF_ATTExit(); });
}

// Changes nothing on the device: it does the same read as the Get button.
void TfmD76::FactorySetting() { btnGetClick(); }

// Reads the device into m_params and shows it. A successful read replaces whatever was edited on
// the page and not sent.
void TfmD76::btnGetClick()
{
    // The capture evaluates DevicePeer() here, before the exchange starts, so the function that
    // does the reading holds its own peer and does not reach back into the page.
    const bool read = GetRecord(this, m_params, [peer = DevicePeer()](D76Params* params) {
        return D76ReadParams(peer, params);
    });
    // After a failed read the controls stay as they are, edits included.
    if (read)
        RecordToControls();
}

// The one way a record leaves this page, used by Set and by the attenuation arrows. It is true
// only when SetRecord succeeded; a missing read or a text that is no number ends it before
// anything is sent.
bool TfmD76::SendRecord()
{
    // Checked before the controls are read: a typo matters only once the record may go.
    if (!RequireRead(this, m_params) || !ControlsToRecord())
        return false;
    // The selected device's port belongs to the tree: the peer is made here, before the
    // worker starts.
    return SetRecord(this, m_params, [peer = SelectedPeer(DevIp)](const D76Params& params) {
        return D76WriteParams(peer, params);
    });
}

// The result is not needed: unlike the arrows, Set does not read the record back afterwards.
void TfmD76::btnSetClick() { SendRecord(); }

// Runs for the operator's choice only; a mode that comes from the device reaches
// ApplyModulateState through RecordToControls.
void TfmD76::cbModulateStateChange() { ApplyModulateState(SelectedObject(cbModulateState)); }

// Adapts the page to a mode. DVB-S uses Conv Rate and locks the FEC list; every other code does
// the opposite and has the FEC list refilled with what that mode offers.
void TfmD76::ApplyModulateState(int modeCode)
{
    // The state for every mode but DVB-S is set first, so a code the page does not know also ends
    // up with a defined pair of enabled and disabled lists.
    cbModuCodeSel->setEnabled(true);
    cbConvRate->setEnabled(false);
    if (modeCode == kD76ModeDvbS) {
        cbModuCodeSel->setEnabled(false);
        cbConvRate->setEnabled(true);
        return;
    }
    const D76Options modcods = D76ModCodOptions(modeCode);
    // Refilling selects the first entry, so the earlier FEC choice is lost when the mode changes.
    // A mode without options of its own keeps the items already in the list.
    if (!modcods.empty())
        FillAndChooseFirst(cbModuCodeSel, modcods);
}

void TfmD76::RecordToControls()
{
    // A code no item carries shows no item; ControlsToRecord then sends it back as read.
    const D76Params& p = m_params;
    ShowCode(cbModulateState, p.ModulateState);
    // Has to come before the FEC code is shown below: it refills that list and selects its first
    // item, which would overwrite a code shown earlier.
    ApplyModulateState(p.ModulateState);
    chkPilotInsert->setChecked(p.PilotInsert != 0);
    chkSpecInvert->setChecked(p.SpecInvert != 0);
    ShowCode(cbConvRate, p.ConvRate);
    ShowCode(cbI_SelAB, p.I_SelAB);
    ShowCode(cbInputSelect, p.InputSelect);
    ShowCode(cbModuCodeSel, p.ModuCodeSel);
    ShowCode(cbModulateOn, p.ModulateOn);
    ShowCode(cbQ_SelAB, p.Q_SelAB);
    ShowCode(cbRefenceClock, p.RefenceClock);
    ShowCode(cbRollOff, p.RollOff);
    // The record holds these three values in scaled units and the edits show them as decimal
    // numbers. ControlsToRecord reads them back with the same scales, so each pair has to change
    // together.
    edtRF->setText(ShowUnits(p.RF, kD76RfScale));
    edtRF_ATT->setText(ShowUnits(p.RF_ATT, kD76AttScale));
    edtSymbolRate->setText(ShowUnits(p.SymbolRate, kD76SymbolRateScale));
    ShowPosition(scbI_FineAdj, p.I_FineAdj);
    ShowPosition(scbQ_FineAdj, p.Q_FineAdj);
    ShowPosition(scbI_CoarseAdj, p.I_CoarseAdj);
    ShowPosition(scbQ_CoarseAdj, p.Q_CoarseAdj);
    ShowPosition(scbI_DACOffset, p.I_DACOffset);
    ShowPosition(scbQ_DACOffset, p.Q_DACOffset);
}

// Takes the controls into m_params and returns false at the first text it cannot read. SendRecord
// then sends nothing, so a partly updated record does not go out.
bool TfmD76::ControlsToRecord()
{
    // A list showing no item keeps the code the record holds: only the operator's choice
    // of an item changes it.
    D76Params& p = m_params;
    p.PilotInsert = chkPilotInsert->isChecked() ? 1 : 0;
    p.SpecInvert = chkSpecInvert->isChecked() ? 1 : 0;
    p.ConvRate = uint8_t(ChosenCode(cbConvRate, p.ConvRate));
    p.I_SelAB = uint8_t(ChosenCode(cbI_SelAB, p.I_SelAB));
    p.InputSelect = uint8_t(ChosenCode(cbInputSelect, p.InputSelect));
    // Set before the test below, which must see the mode now chosen and not the one last read.
    // When the operator goes from DVB-S to another mode, the FEC choice is therefore taken in the
    // same Set.
    p.ModulateState = uint8_t(ChosenCode(cbModulateState, p.ModulateState));
    // In DVB-S mode the MODCOD list means nothing: the device's value stays.
    if (p.ModulateState != kD76ModeDvbS)
        p.ModuCodeSel = uint8_t(ChosenCode(cbModuCodeSel, p.ModuCodeSel));
    p.ModulateOn = uint8_t(ChosenCode(cbModulateOn, p.ModulateOn));
    p.Q_SelAB = uint8_t(ChosenCode(cbQ_SelAB, p.Q_SelAB));
    p.RefenceClock = uint8_t(ChosenCode(cbRefenceClock, p.RefenceClock));
    p.RollOff = uint8_t(ChosenCode(cbRollOff, p.RollOff));

    // Read in this order; a text that is no number stops here, the fields before it set.
    if (!ReadUnitsOrShow(this, edtRF->text(), kD76RfScale, &p.RF)
        || !ReadUnitsOrShow(this, edtRF_ATT->text(), kD76AttScale, &p.RF_ATT)
        || !ReadUnitsOrShow(this, edtSymbolRate->text(), kD76SymbolRateScale, &p.SymbolRate))
        return false;

    // Reached only when all three texts were numbers; otherwise the slider fields keep their
    // former values.
    p.I_FineAdj = PositionOf(scbI_FineAdj);
    p.Q_FineAdj = PositionOf(scbQ_FineAdj);
    // The cast loses nothing, because the coarse sliders end at 15.
    p.I_CoarseAdj = uint8_t(PositionOf(scbI_CoarseAdj));
    p.Q_CoarseAdj = uint8_t(PositionOf(scbQ_CoarseAdj));
    p.I_DACOffset = PositionOf(scbI_DACOffset);
    p.Q_DACOffset = PositionOf(scbQ_DACOffset);
    return true;
}

// The upper limit follows the mode chosen in the list, which may not be in the record yet. The
// record's mode is only the fallback for a list that shows no item.
void TfmD76::edtSymbolRateExit()
{
    // The mode the list stands for: a mode the device reported and the list does not know
    // has no known limit.
    double max = 0;
    // Without a known limit the text stays as typed, and the lower bound is not applied either.
    if (D76SymbolRateMax(ChosenCode(cbModulateState, m_params.ModulateState), &max))
        ClampFloatEdit(edtSymbolRate, kD76SymbolRateMin, max, kD76SymbolRateStep);
}

// RF has one fixed range for all modes, so no look at the mode is needed here.
void TfmD76::edtRFExit() { ClampFloatEdit(edtRF, kD76RfMin, kD76RfMax, kD76RfStep); }

void TfmD76::edtRF_ATTExit() { ClampFloatEdit(edtRF_ATT, kD76AttMin, kD76AttMax, kD76AttStep); }

// Puts the value into the edit and sends the record from there, since SendRecord reads the
// attenuation from the edit's text. The whole record travels, so other edits waiting on the page
// go to the device with it.
void TfmD76::SendAttenuation(double dB)
{
    // The edit shows an end only when it goes to the device.
    if (!RequireRead(this, m_params))
        return;
    // SendRecord checks for a read again, but by then the text has changed; that is why the check
    // above comes first.
    edtRF_ATT->setText(FloatText(dB));
    // Reading back after a successful write makes the page show what the device now reports. When
    // the write fails there is no read, and the edit keeps the value that was tried.
    if (SendRecord())
        btnGetClick();
}

// Down goes straight to the minimum and Up to the maximum, matching the accessible names InitFrame
// gives the two arrows.
void TfmD76::sbtnRF_ATTDownClick() { SendAttenuation(kD76AttMin); }

void TfmD76::sbtnRF_ATTUpClick() { SendAttenuation(kD76AttMax); }
