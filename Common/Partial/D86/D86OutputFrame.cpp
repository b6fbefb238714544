/*
 * Shows and edits the modulator settings of one card's outputs, in three groups of four, and shows
 * their live status. The page hands its Link and a group number to its parts in InitFrame, which
 * has to come before reading or writing. A Get fills the controls group by group and keeps the
 * record together with the device it came from. A Set lays the controls over those kept records
 * and writes them, provided that the shown groups were read from the device now shown. Status
 * comes by a separate poll and does not touch the settings.
 */
#include "Partial/D86/D86OutputFrame.h"

#include "platform/gui/EditWidth.h"
#include "Partial/D86/D86ViewKit.h"

#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/StatusLamp.h"
#include "z/ctrls/Validators.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// Codes count attenuation in half-decibel steps: code 3 gives -1.5.
QString GainText(int code)
{
    // -0.5 x 0 would read "-0".
    return FloatText(code == 0 ? 0.0 : kD86GainStepDb * code);
}

} // namespace

// --- one group of four outputs -----------------------------------------------------------

TfmChannel_cfg_frame_InOne_Part::TfmChannel_cfg_frame_InOne_Part(QWidget* owner)
    : QFrame(owner)
{
    // Builds the fixed controls with empty lists. InitFrame fills the lists and adds the status
    // cells of the outputs.
    setObjectName(QStringLiteral("fmChannel_cfg_frame_InOne_Part"));

    Panel2 = Named(new QFrame(this), "Panel2");
    lblCons = Named(new QLabel(Panel2), "lblCons");
    cbCons = Named(new QComboBox(Panel2), "cbCons");
    lblsymbol_rate = Named(new QLabel(Panel2), "lblsymbol_rate");
    edtsymbol_rate = Named(new QLineEdit(Panel2), "edtsymbol_rate");
    lblMbps = Named(new QLabel(QStringLiteral("Mbps"), Panel2), "lblMbps");
    lblfrequency = Named(new QLabel(Panel2), "lblfrequency");
    edtfrequency = Named(new QLineEdit(Panel2), "edtfrequency");
    // A cable frequency below 1000 MHz and a symbol rate below 10 Msym/s, at the record's
    // resolution.
    SetWidestText(edtfrequency, QStringLiteral("999.999"));
    SetWidestText(edtsymbol_rate, QStringLiteral("9.999"));
    lblMHz = Named(new QLabel(QStringLiteral("MHz"), Panel2), "lblMHz");
    lblbandwith = Named(new QLabel(Panel2), "lblbandwith");
    cbbandwith = Named(new QComboBox(Panel2), "cbbandwith");
    lblsrrc = Named(new QLabel(Panel2), "lblsrrc");
    cbsrrc = Named(new QComboBox(Panel2), "cbsrrc");
    // A buddy ties a title to its field, so that a mnemonic in the title moves the focus there and
    // accessibility tools can name the field.
    lblCons->setBuddy(cbCons);
    lblsymbol_rate->setBuddy(edtsymbol_rate);
    lblfrequency->setBuddy(edtfrequency);
    lblbandwith->setBuddy(cbbandwith);
    lblsrrc->setBuddy(cbsrrc);

    auto* params = new QGridLayout(Panel2);
    params->addWidget(lblCons, 0, 0);
    params->addWidget(cbCons, 0, 1);
    params->addWidget(lblsymbol_rate, 0, 2);
    params->addWidget(edtsymbol_rate, 0, 3);
    params->addWidget(lblMbps, 0, 4);
    params->addWidget(lblfrequency, 0, 5);
    params->addWidget(edtfrequency, 0, 6);
    params->addWidget(lblMHz, 0, 7);
    params->addWidget(lblbandwith, 1, 0);
    params->addWidget(cbbandwith, 1, 1);
    params->addWidget(lblsrrc, 1, 2);
    params->addWidget(cbsrrc, 1, 3);

    PnlInStatus = Named(new QFrame(this), "PnlInStatus");
    lblFrequencyTitle = Named(new QLabel(QStringLiteral("Frequency"), PnlInStatus), "lblFrequencyTitle");
    lblOverflow = Named(new QLabel(QStringLiteral("Overflow"), PnlInStatus), "lblOverflow");
    lblValid_stream_rate = Named(new QLabel(QStringLiteral("Effective bit rate"), PnlInStatus), "lblValid_stream_rate");
    Label3 = Named(new QLabel(QStringLiteral("Out gain(dB)"), PnlInStatus), "Label3");
    // The form's total-rate row and gain labels are not used.
    lblAll_stream_rate = Named(new QLabel(QStringLiteral("Total bit rate"), PnlInStatus), "lblAll_stream_rate");
    // Hidden and left out of the grid: a visible child without a layout place would be drawn in
    // the panel's corner, over the other cells. The gain labels below are treated the same way.
    lblAll_stream_rate->hide();

    // Column 0 holds the row titles and columns 1 to 4 the outputs. Row 0 is the column head and
    // row 4 the gain; rows 1 to 3 stay empty beside their titles until InitFrame fills them, so
    // both places must agree on these numbers.
    auto* status = new QGridLayout(PnlInStatus);
    status->addWidget(lblFrequencyTitle, 1, 0);
    status->addWidget(lblOverflow, 2, 0);
    status->addWidget(lblValid_stream_rate, 3, 0);
    status->addWidget(Label3, 4, 0);
    for (int i = 0; i < kD86OutputsPerGroup; ++i) {
        const int n = i + 1;
        const QString title = QStringLiteral("Ch%1").arg(n);
        lblChTitle[size_t(i)] = Named(new QLabel(title, PnlInStatus), QStringLiteral("lblCh%1Title").arg(n));
        lblout_gain[size_t(i)] = Named(new QLabel(PnlInStatus), QStringLiteral("lblout_gain%1").arg(n));
        lblout_gain[size_t(i)]->hide();
        cbout_gain[size_t(i)] = Named(new QComboBox(PnlInStatus), QStringLiteral("cbout_gain%1").arg(n));
        cbout_gain[size_t(i)]->setAccessibleName(QStringLiteral("%1 Out gain(dB)").arg(title));
        chk_output_switch[size_t(i)] =
            Named(new QCheckBox(PnlInStatus), QStringLiteral("chk_output_switch_%1").arg(n));
        // The box has no text of its own, so a screen reader needs this name, for example "Ch2
        // output on".
        chk_output_switch[size_t(i)]->setAccessibleName(QStringLiteral("%1 output on").arg(title));
        auto* head = new QHBoxLayout;
        head->addWidget(chk_output_switch[size_t(i)]);
        head->addWidget(lblChTitle[size_t(i)]);
        head->addStretch();
        status->addLayout(head, 0, n);
        status->addWidget(cbout_gain[size_t(i)], 4, n);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel2);
    layout->addWidget(PnlInStatus);
}

// May be called again: the lists are refilled and the status texts reset, but the status widgets
// are made once.
void TfmChannel_cfg_frame_InOne_Part::InitFrame()
{
    // The lists show no choice until a read shows the device's codes: the view is often
    // made after the page first showed a device, and a first entry chosen then would read
    // as that device's.
    const auto fillWithoutChoice = [](QComboBox* list, std::span<const TNameValue> table) {
        FillStringsFromTable(list, table.data(), int(table.size()));
        list->setCurrentIndex(-1);
    };
    fillWithoutChoice(cbCons, kD86Constellations);
    lblCons->setText(QStringLiteral("Constellation"));
    lblsymbol_rate->setText(UiTextTable[UT_SymbolRate]);
    lblfrequency->setText(QStringLiteral("Start Freq"));
    lblbandwith->setText(QStringLiteral("Bandwith"));
    lblsrrc->setText(UiTextTable[UT_RollOffFactor]);
    fillWithoutChoice(cbbandwith, kD86Bandwidths);
    fillWithoutChoice(cbsrrc, kD86RollOffs);
    for (QComboBox* gain : cbout_gain) {
        // The items are appended, so without clearing a second call would double the list. Each
        // item carries its code as data, and codes 0, 1, 2 read 0, -0.5, -1.
        gain->clear();
        for (int code = 0; code < kD86GainCodes; ++code)
            AddStringItem(gain, GainText(code), code);
        gain->setCurrentIndex(0);
    }

    // The status row of each output sits under its column title, in the rows of the
    // frequency, overflow and bit-rate titles.
    auto* status = static_cast<QGridLayout*>(PnlInStatus->layout());
    // The lamp is a square as high as its row title, so it follows the font and does not stretch
    // the row.
    const int lampSide = lblOverflow->sizeHint().height();
    for (int i = 0; i < kD86OutputsPerGroup; ++i) {
        const int n = i + 1;
        // A null label means that this output has no status cells yet. Without the test, a
        // repeated call would stack new widgets over the old ones in the same grid cells.
        if (!lblFrequency[size_t(i)]) {
            lblFrequency[size_t(i)] = Named(new QLabel(PnlInStatus), QStringLiteral("lblFrequency%1").arg(n));
            shpOverflow[size_t(i)] = Named(new TYesNoShape(PnlInStatus), QStringLiteral("shpOverflow%1").arg(n));
            lblValidRate[size_t(i)] = Named(new QLabel(PnlInStatus), QStringLiteral("lblValidRate%1").arg(n));
            shpOverflow[size_t(i)]->setFixedSize(lampSide, lampSide);
            status->addWidget(lblFrequency[size_t(i)], 1, n);
            status->addWidget(shpOverflow[size_t(i)], 2, n);
            status->addWidget(lblValidRate[size_t(i)], 3, n);
        }
        lblFrequency[size_t(i)]->setText(QStringLiteral("0"));
        lblValidRate[size_t(i)]->setText(QStringLiteral("0"));
    }
}

ExchangeResult TfmChannel_cfg_frame_InOne_Part::GetGroup(int timeoutMs)
{
    struct Read {
        ExchangeResult Result;
        D86QamOutParams Params;
    };
    // Taken before the exchange, so that the record is filed under the device that was asked, even
    // if another one is shown by the time the answer is in.
    const ShownDevice device = ShownDeviceOf(this);
    // The call works on copies of the peer and the numbers and returns its own Read, so it does
    // not touch the frame or its controls.
    const Read read = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, group = GroupNo, timeoutMs] {
        Read r;
        r.Result = D86ReadQamOut(peer, card, group, &r.Params, timeoutMs);
        return r;
    });
    if (!read.Result) {
        // What the group shows may be the operator's over an older read: until a read
        // succeeds, it is not written.
        m_params.MarkReadIf(false, device);
        return read.Result;
    }
    // The record is kept whole besides being shown, because ControlsToRecord starts from it.
    m_params.TakeRead(read.Params, device);
    RecordToControls(read.Params);
    return read.Result;
}

void TfmChannel_cfg_frame_InOne_Part::RecordToControls(const D86QamOutParams& params)
{
    // A code no item carries shows no item and goes back as it came.
    ShowCode(cbCons, int(params.Constellation));
    ShowCode(cbbandwith, int(params.Bandwidth));
    ShowCode(cbsrrc, int(params.RollOff));
    // ControlsToRecord uses the same two scales to turn the text back into numbers. Changing one
    // side alone would write a value other than the one shown.
    edtsymbol_rate->setText(ShowUnits(params.SymbolRate, kD86SymbolRateScale));
    edtfrequency->setText(ShowUnits(params.Frequency, kD86FrequencyScale));
    for (size_t i = 0; i < size_t(kD86OutputsPerGroup); ++i) {
        ShowBoxCode(chk_output_switch[i], params.Switch[i]);
        ShowCode(cbout_gain[i], int(params.Gain[i]));
    }
}

bool TfmChannel_cfg_frame_InOne_Part::ControlsToRecord(D86QamOutParams* params)
{
    // Starts from the last record read, so that whatever the controls cannot express is written
    // back unchanged. The work is done on a copy: if a number is refused, *params keeps its old
    // content. The symbol rate is tested first, and if it fails the frequency is not looked at.
    D86QamOutParams p = m_params;
    if (!EditUnitsOrShow(edtsymbol_rate, kD86SymbolRateScale, &p.SymbolRate, GroupedFieldName(edtsymbol_rate))
        || !EditUnitsOrShow(edtfrequency, kD86FrequencyScale, &p.Frequency, GroupedFieldName(edtfrequency)))
        return false;
    // The second argument is the code to keep when the list shows no choice: a constellation
    // without an item in the list is returned as it was read, not replaced by the first entry.
    p.Constellation = uint32_t(ChosenCode(cbCons, int(p.Constellation)));
    p.Bandwidth = uint32_t(ChosenCode(cbbandwith, int(p.Bandwidth)));
    p.RollOff = uint32_t(ChosenCode(cbsrrc, int(p.RollOff)));
    for (size_t i = 0; i < size_t(kD86OutputsPerGroup); ++i) {
        p.Switch[i] = BoxCode(chk_output_switch[i], p.Switch[i]);
        p.Gain[i] = uint32_t(ChosenCode(cbout_gain[i], int(p.Gain[i])));
    }
    *params = p;
    return true;
}

void TfmChannel_cfg_frame_InOne_Part::ShowStatus(const D86OutputStatus& status)
{
    for (int output = 1; output <= kD86OutputsPerGroup; ++output) {
        // The status covers the whole card, so the group and the output, both counted from 1, are
        // turned into an entry number. An output with no entry, or one beyond the count received,
        // keeps what it shows. The label test covers a call made before InitFrame.
        const int index = D86OutputStatusIndex(GroupNo, output);
        if (index < 0 || index >= status.Count || !lblFrequency[size_t(output - 1)])
            continue;
        const D86OutputStatusEntry& e = status.Entry[size_t(index)];
        lblFrequency[size_t(output - 1)]->setText(ShowUnits(e.Frequency, kD86FrequencyScale) + QStringLiteral("MHz"));
        SetLedColor(shpOverflow[size_t(output - 1)], e.Overflow != 0, kLedRed, kLedSilver);
        lblValidRate[size_t(output - 1)]->setText(D86RateText(e.BitRate));
    }
}

// --- the output page of a card ---------------------------------------------------------

TfmD86channel_cfg_frame_InOne::TfmD86channel_cfg_frame_InOne(QWidget* owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("fmD86channel_cfg_frame_InOne"));
    // These captions are provisional, as the card is not known yet; InitFrame sets the final ones.
    GroupBox1 = Named(new QGroupBox(QString::fromLatin1(kD86GroupCaptions[0]), this), "GroupBox1");
    GroupBox2 = Named(new QGroupBox(QString::fromLatin1(kD86GroupCaptions[1]), this), "GroupBox2");
    GroupBox3 = Named(new QGroupBox(QString::fromLatin1(kD86GroupCaptions[2]), this), "GroupBox3");
    fmChannel_cfg_frame_InOne_Part1 =
        Named(new TfmChannel_cfg_frame_InOne_Part(GroupBox1), "fmChannel_cfg_frame_InOne_Part1");
    fmChannel_cfg_frame_InOne_Part2 =
        Named(new TfmChannel_cfg_frame_InOne_Part(GroupBox2), "fmChannel_cfg_frame_InOne_Part2");
    fmChannel_cfg_frame_InOne_Part3 =
        Named(new TfmChannel_cfg_frame_InOne_Part(GroupBox3), "fmChannel_cfg_frame_InOne_Part3");
    // Boxes and parts must stand in the same order: group g is found at index g - 1 in both
    // arrays, and hiding a box is what marks its group as absent.
    GroupBoxes = { GroupBox1, GroupBox2, GroupBox3 };
    const std::array<TfmChannel_cfg_frame_InOne_Part*, kD86GroupsPerCard> parts = {
        fmChannel_cfg_frame_InOne_Part1, fmChannel_cfg_frame_InOne_Part2, fmChannel_cfg_frame_InOne_Part3 };
    for (size_t g = 0; g < parts.size(); ++g)
        (new QVBoxLayout(GroupBoxes[g]))->addWidget(parts[g]);
    Groups = parts;

    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* box : GroupBoxes)
        layout->addWidget(box);
    layout->addLayout(D86GetSetButtons(this));
    layout->addStretch();
}

void TfmD86channel_cfg_frame_InOne::InitFrame()
{
    for (int g = 1; g <= kD86GroupsPerCard; ++g) {
        TfmChannel_cfg_frame_InOne_Part* part = Groups[size_t(g - 1)];
        // The part needs Link and GroupNo for its reads and its status, so Link must be set on the
        // page before this runs.
        part->Link = Link;
        part->GroupNo = g;
        part->InitFrame();
        // Captions are numbered through the device: with three groups per card, group 1 of card 2
        // gets caption 3 x 1 + 1 = 4.
        GroupBoxes[size_t(g - 1)]->setTitle(
            QString::fromLatin1(D86GroupCaption(kD86GroupsPerCard * (Link.CardNo - 1) + g)));
    }
}

bool TfmD86channel_cfg_frame_InOne::GroupShown(int group) const
{
    // isHidden tells whether the box itself was hidden. isVisible would also be false while the
    // page is not on screen, and the groups would then be skipped.
    return !GroupBoxes[size_t(group - 1)]->isHidden();
}

void TfmD86channel_cfg_frame_InOne::btnGetClick()
{
    bool all = true;
    for (int g = 1; g <= kD86GroupsPerCard; ++g) {
        // A group the layout hides is an output the device does not have.
        if (!GroupShown(g))
            continue;
        const ExchangeResult read = Groups[size_t(g - 1)]->GetGroup(ReplyTimeoutMs);
        // A group that fails does not stop the next one as long as the device answers, and the
        // failures end in a single message after the loop.
        if (!read)
            all = false;
        // A device that does not answer at all is not asked for the groups after it.
        if (Unanswered(read.status))
            break;
    }
    if (!all)
        ShowOperationFailed(this);
}

// Collects, checks, then writes. Nothing is sent until the shown groups have given valid records
// and are known to be read from the device on show, so a bad entry in group 3 also holds back
// groups 1 and 2.
void TfmD86channel_cfg_frame_InOne::btnSetClick()
{
    std::array<D86QamOutParams, kD86GroupsPerCard> records {};
    std::array<bool, kD86GroupsPerCard> shown {};
    for (int g = 1; g <= kD86GroupsPerCard; ++g) {
        shown[size_t(g - 1)] = GroupShown(g);
        if (shown[size_t(g - 1)] && !Groups[size_t(g - 1)]->ControlsToRecord(&records[size_t(g - 1)]))
            return;
    }
    const ShownDevice device = ShownDeviceOf(this);
    bool allRead = true;
    // A hidden group is not written and so needs no record. A record read from another device does
    // not count, since its kept codes would be carried over to this one.
    for (int g = 1; g <= kD86GroupsPerCard; ++g)
        allRead = allRead && (!shown[size_t(g - 1)] || Groups[size_t(g - 1)]->HasRecordOf(device));
    if (!allRead) {
        SayReadTheDeviceFirst(this);
        return;
    }
    const WriteOutcome outcome = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, records, shown,
                                                   timeoutMs = ReplyTimeoutMs] {
        WriteSteps writes;
        // The second pass starts after the first has gone through the groups: with three shown,
        // the writes are queued as 1, 2, 3, 1, 2, 3.
        for (int pass = 0; pass < 2; ++pass)
            for (int g = 1; g <= kD86GroupsPerCard; ++g)
                if (shown[size_t(g - 1)])
                    writes.Add([&, g] { return D86WriteQamOut(peer, card, g, records[size_t(g - 1)], timeoutMs); });
        return writes.Run();
    });
    ReportWrites(this, Link.Log(), QStringLiteral("Set"), outcome);
}

// One read serves the whole card. The first function fetches with copied values and does not use
// the page; the second receives the result and updates the groups.
void TfmD86channel_cfg_frame_InOne::RefreshStatus()
{
    StartDevicePoll(
        this,
        [peer = Link.DevicePeer(), card = Link.CardNo, timeoutMs = ReplyTimeoutMs] {
            D86OutputStatus s;
            // A failed read becomes an empty optional, on which the display function returns at
            // once, so the last values stay on show and no message appears.
            return D86ReadOutputStatus(peer, card, &s, timeoutMs) ? std::optional(s) : std::nullopt;
        },
        [this](const std::optional<D86OutputStatus>& status) {
            if (!status)
                return;
            // A hidden group is updated too.
            for (TfmChannel_cfg_frame_InOne_Part* group : Groups)
                group->ShowStatus(*status);
        });
}
