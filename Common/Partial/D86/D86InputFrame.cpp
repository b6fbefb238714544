/*
 * Shows one card's inputs as a table, a row each, and carries their settings between device and
 * controls. The constructor lays out titles and port edits; InitFrame adds the address edits,
 * lamps, gauges and lists, and until it has run the row methods do nothing. Get reads the inputs
 * in order into m_params and the controls, and Set lays the controls over m_params and writes all
 * the rows, which needs a complete Get from the same device first. The status poll runs apart from
 * both: it changes lamps, gauges and rates and leaves m_params alone.
 */
#include "Partial/D86/D86InputFrame.h"

#include "Partial/D86/D86ViewKit.h"

#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/StatusLamp.h"
#include "z/ctrls/Validators.h"
#include "platform/gui/EditWidth.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// Columns of the rows, under their titles.
enum Column {
    // These are the grid's column numbers. Titles and row controls both take their place from
    // them, so reordering the list moves a title together with its controls.
    kColRow, kColIp, kColPort, kColMulticast, kColMode, kColIpLocked, kColTsLocked, kColOverflow,
    kColBuffer, kColTotal, kColValid,
};

// Two digits with a leading zero: row 3 gives "IN03" here and "03" from RowSuffix, which ends the
// object names of that row's controls.
QString RowName(int row) { return QStringLiteral("IN%1").arg(row, 2, 10, QLatin1Char('0')); }
QString RowSuffix(int row) { return QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0')); }

} // namespace

TfmD86Channel_cfg::TfmD86Channel_cfg(QWidget* owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("fmD86Channel_cfg"));
    // Made without a parent; it joins the page when the constructor adds it to the outer layout.
    // InitFrame goes on filling it through this member.
    m_grid = new QGridLayout;

    Label1 = Named(new QLabel(QStringLiteral("IP address"), this), "Label1");
    Label2 = Named(new QLabel(QStringLiteral("Port"), this), "Label2");
    lblMulticast_enas = Named(new QLabel(QStringLiteral("Multicast"), this), "lblMulticast_enas");
    lblMode = Named(new QLabel(QStringLiteral("Mode"), this), "lblMode");
    lblIp_locked = Named(new QLabel(QStringLiteral("Ip_locked"), this), "lblIp_locked");
    lblTs_locked = Named(new QLabel(QStringLiteral("Ts_locked"), this), "lblTs_locked");
    lblOverflow = Named(new QLabel(QStringLiteral("Overflow"), this), "lblOverflow");
    lblBuffur_status = Named(new QLabel(QStringLiteral("Buffer_status"), this), "lblBuffur_status");
    lblAll_stream_rate = Named(new QLabel(QStringLiteral("Total bit rate"), this), "lblAll_stream_rate");
    lblValid_stream_rate = Named(new QLabel(QStringLiteral("Effective bit rate"), this), "lblValid_stream_rate");
    const std::pair<QLabel*, int> titles[] = {
        { Label1, kColIp }, { Label2, kColPort }, { lblMulticast_enas, kColMulticast }, { lblMode, kColMode },
        { lblIp_locked, kColIpLocked }, { lblTs_locked, kColTsLocked }, { lblOverflow, kColOverflow },
        { lblBuffur_status, kColBuffer }, { lblAll_stream_rate, kColTotal }, { lblValid_stream_rate, kColValid } };
    for (const auto& [title, column] : titles)
        m_grid->addWidget(title, 0, column);

    // Rows count from 1 because grid row 0 holds the titles, so the row number is also the grid
    // row. The arrays count from 0, hence row - 1.
    for (int row = 1; row <= kFormRows; ++row) {
        const size_t i = size_t(row - 1);
        const QString suffix = RowSuffix(row);
        lblIp[i] = Named(new QLabel(this), QStringLiteral("lblIp") + suffix);
        pnlIp[i] = Named(new QFrame(this), QStringLiteral("pnlIp") + suffix);
        edtPort[i] = Named(new QLineEdit(this), QStringLiteral("edtPort") + suffix);
        edtPort[i]->setAccessibleName(RowName(row) + QStringLiteral(" Port"));
        SetWidestText(edtPort[i], QStringLiteral("65535"));
        chk_multicast_ena[i] = Named(new QCheckBox(this), QStringLiteral("chk_multicast_ena") + suffix);
        // This box stays hidden and out of the grid in every row. The one the operator ticks is
        // chkMulticast, made by InitFrame.
        chk_multicast_ena[i]->hide();
        m_grid->addWidget(lblIp[i], row, kColRow);
        m_grid->addWidget(pnlIp[i], row, kColIp);
        m_grid->addWidget(edtPort[i], row, kColPort);
        // Rows past the card's inputs exist but stay hidden, and InitFrame gives them no address
        // edit, lamps or lists.
        if (row > kD86InputsPerCard) {
            lblIp[i]->hide();
            pnlIp[i]->hide();
            edtPort[i]->hide();
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addLayout(D86GetSetButtons(this));
    layout->addStretch();
}

// Completes the rows the card really has. It may run again: the row's caption and port check are
// set anew, and the rest is made once.
void TfmD86Channel_cfg::InitFrame()
{
    for (int row = 1; row <= kD86InputsPerCard; ++row) {
        const size_t i = size_t(row - 1);
        const QString suffix = RowSuffix(row);
        lblIp[i]->setText(RowName(row));
        // A port left empty is said, by its name, when a Set takes it.
        BindExit(edtPort[i], [](QObject* sender) {
            const auto* edit = qobject_cast<QLineEdit*>(sender);
            if (edit && !edit->text().trimmed().isEmpty())
                PortEditExit(sender);
        });
        // The address edit marks a finished row. Without this test a second run would put another
        // set of controls over the first.
        if (ipEdits[i])
            continue;

        // The address edit fills its panel; named before it moves in, so that its four
        // fields take the row's name.
        pnlIp[i]->setFrameShape(QFrame::NoFrame);
        auto* ip = Named(new TIPEdit, QStringLiteral("ipIn") + suffix);
        ip->setAccessibleName(RowName(row) + QStringLiteral(" IP address"));
        auto* fill = new QHBoxLayout(pnlIp[i]);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(ip);
        // Only the first field is narrowed, to the multicast range. The edit starts disabled
        // because the box that enables it starts unticked.
        ip->SetFieldRange(0, FieldRange(kD86MulticastFirstOctetMin, kD86MulticastFirstOctetMax));
        ip->setEnabled(false);
        // No address until a read shows the input's: as made, and whenever the page shows
        // another device.
        ip->Clear();
        // From here the row counts as made for RecordToControls, ControlsToRecord and ShowStatus,
        // which all test this pointer before they touch the row.
        ipEdits[i] = ip;

        // Lamps are square, slightly lower than the address panel, and at least 8 pixels: a hint
        // of 24 gives 21, while a hint of 10 would give 7 and is raised to 8. The panel already
        // holds its edit, so the hint counts it.
        const int lampSide = std::max(pnlIp[i]->sizeHint().height() - 3, 8);
        // The tuples hold pointers to the member arrays, so one loop body makes all three lamps of
        // the row and stores each in its own array.
        for (auto [lamps, column, name] : { std::tuple(&shpIpLocked, kColIpLocked, "shpIpLocked"),
                                            std::tuple(&shpTsLocked, kColTsLocked, "shpTsLocked"),
                                            std::tuple(&shpOverflow, kColOverflow, "shpOverflow") }) {
            auto* lamp = Named(new TYesNoShape(this), QLatin1String(name) + suffix);
            lamp->setFixedSize(lampSide, lampSide);
            m_grid->addWidget(lamp, row, column, Qt::AlignCenter);
            (*lamps)[i] = lamp;
        }

        ggeBuffer[i] = Named(new QProgressBar(this), QStringLiteral("ggeBuffer") + suffix);
        // The gauge ends at the same constant that ShowStatus limits the fill to; the two must
        // change together.
        ggeBuffer[i]->setRange(0, int(kD86BufferFull));
        ggeBuffer[i]->setValue(0);
        m_grid->addWidget(ggeBuffer[i], row, kColBuffer);

        cbMode[i] = Named(new QComboBox(this), QStringLiteral("cbMode") + suffix);
        cbMode[i]->setAccessibleName(RowName(row) + QStringLiteral(" Mode"));
        FillAndChooseFirst(cbMode[i], kD86InputModes);
        // The first mode, as made, is no mode of the device's input until a Get shows the
        // input's or the operator chooses one.
        HoldInputValue(cbMode[i]);
        m_grid->addWidget(cbMode[i], row, kColMode);

        chkMulticast[i] = Named(new QCheckBox(this), QStringLiteral("chkMulticast") + suffix);
        chkMulticast[i]->setAccessibleName(RowName(row) + QStringLiteral(" Multicast"));
        // Also when Get ticks or clears the box: the address edit follows the box.
        connect(chkMulticast[i], &QCheckBox::toggled, this, [this, box = chkMulticast[i]] {
            chk_multicast_enasClick(box);
        });
        m_grid->addWidget(chkMulticast[i], row, kColMulticast);

        lblTotalRate[i] = Named(new QLabel(D86RateText(0), this), QStringLiteral("lblTotalRate") + suffix);
        lblValidRate[i] = Named(new QLabel(D86RateText(0), this), QStringLiteral("lblValidRate") + suffix);
        m_grid->addWidget(lblTotalRate[i], row, kColTotal);
        m_grid->addWidget(lblValidRate[i], row, kColValid);
    }
}

// Finds the row by comparing the sender with each box, then lets its address be edited only while
// the box is ticked. A sender that is none of the boxes changes nothing.
void TfmD86Channel_cfg::chk_multicast_enasClick(QObject* sender)
{
    for (size_t i = 0; i < chkMulticast.size(); ++i)
        if (chkMulticast[i] && chkMulticast[i] == sender)
            ipEdits[i]->setEnabled(chkMulticast[i]->isChecked());
}

// Takes a row from 1 and ignores one out of range or not made yet. It changes the controls alone;
// the caller stores the record in m_params.
void TfmD86Channel_cfg::RecordToControls(int row, const D86InputParams& params)
{
    if (row < 1 || row > kD86InputsPerCard || !ipEdits[size_t(row - 1)])
        return;
    const size_t i = size_t(row - 1);
    edtPort[i]->setText(QString::number(params.Port));
    ipEdits[i]->ShowWhole(params.Address);
    // A change of the tick fires the toggled signal, which enables or disables the address edit to
    // match the record.
    ShowBoxCode(chkMulticast[i], params.Multicast);
    // A mode no item carries shows no item and goes back as it came.
    ShowCode(cbMode[i], int(params.Mode));
}

// Builds one row's record from its controls. It returns false at the first entry that cannot be
// taken, and *params is assigned only after every field has passed.
bool TfmD86Channel_cfg::ControlsToRecord(int row, D86InputParams* params)
{
    if (row < 1 || row > kD86InputsPerCard || !ipEdits[size_t(row - 1)])
        return false;
    const size_t i = size_t(row - 1);
    // Starting from the stored record keeps whatever no control sets, and gives the multicast and
    // mode steps below the earlier codes to work from.
    D86InputParams p = m_params[i];
    int port = 0;
    if (!EditIntOrShow(edtPort[i], &port))
        return false;
    p.Port = uint32_t(port);
    // The address is checked whether or not multicast is ticked, so an unticked row can stop a Set
    // here too.
    if (!D86ShownAddressOrShow(ipEdits[i], &p.Address))
        return false;
    p.Multicast = BoxCode(chkMulticast[i], p.Multicast);
    int mode = 0;
    if (!ChoiceCodeOrShow(Choice::Values(cbMode[i]), ReadCode(m_params, int(p.Mode), this), &mode))
        return false;
    p.Mode = uint32_t(mode);
    *params = p;
    return true;
}

void TfmD86Channel_cfg::btnGetClick()
{
    // Noted before the exchange, so that the reply is credited to the device that was asked even
    // if the page shows another by the time it arrives.
    const ShownDevice device = ShownDeviceOf(this);
    const std::vector<D86InputParams> read =
        DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, timeoutMs = ReplyTimeoutMs] {
            // The worker is given copies of the address, card and timeout and touches no control.
            // The list it returns is filled in input order without gaps, so its length tells how
            // far the Get came.
            std::vector<D86InputParams> inputs;
            for (int input = 1; input <= kD86InputsPerCard; ++input) {
                D86InputParams params;
                // The first failure ends the reading, which spares a wait for each input after it.
                // If input 3 fails, the list holds two records, for rows 1 and 2.
                if (!D86ReadInput(peer, card, input, &params, timeoutMs))
                    break;
                inputs.push_back(params);
            }
            return inputs;
        });
    // Begins with the records already held, so rows the Get did not reach keep their earlier ones.
    std::array<D86InputParams, kD86InputsPerCard> records = m_params;
    for (size_t i = 0; i < read.size(); ++i) {
        records[i] = read[i];
        RecordToControls(int(i) + 1, read[i]);
        MarkInputRead(cbMode[i], device);
    }
    // The inputs the Get did not reach show what they showed, which stands for no mode of
    // the device now.
    for (size_t i = read.size(); i < cbMode.size(); ++i)
        ForgetInputValue(cbMode[i]);
    // Only a full list makes the table count as read from this device, which is what Set asks for.
    if (read.size() == size_t(kD86InputsPerCard)) {
        m_params.TakeRead(records, device);
    } else {
        // The rows read show; the table stands for no device until every input is read.
        m_params.TakeEdited(records);
        // After this a Set is refused by RequireRead until a later Get brings every input.
        m_params.MarkReadIf(false, device);
        ShowOperationFailed(this);
    }
}

void TfmD86Channel_cfg::btnSetClick()
{
    // Without a whole read of this card's inputs there is nothing to write over: that is
    // said before any text is looked at.
    if (!RequireRead(this, m_params))
        return;
    // All rows are collected before anything is sent, so a bad entry in the last row leaves the
    // device as it was.
    std::array<D86InputParams, kD86InputsPerCard> records {};
    for (int row = 1; row <= kD86InputsPerCard; ++row)
        if (!ControlsToRecord(row, &records[size_t(row - 1)]))
            return;
    const WriteOutcome outcome = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, records,
                                                   timeoutMs = ReplyTimeoutMs] {
        // The steps are queued as inputs 1 to the last, then the same records once more in the
        // same order. Each step holds its input number by value, since the loop variable moves on,
        // and the rest by reference, which holds because Run finishes before this lambda returns.
        WriteSteps writes;
        for (int pass = 0; pass < 2; ++pass)
            for (int input = 1; input <= kD86InputsPerCard; ++input)
                writes.Add([&, input] { return D86WriteInput(peer, card, input, records[size_t(input - 1)], timeoutMs); });
        return writes.Run();
    });
    // The log is made from the card link at this moment: the main window, the device's address and
    // the type code.
    ReportWrites(this, Link.Log(), QStringLiteral("Set"), outcome);
}

// Asks for the status in the background. A failed read comes back as an empty optional, and the
// lamps, gauges and rates then keep their last state without a message.
void TfmD86Channel_cfg::RefreshStatus()
{
    StartDevicePoll(
        this,
        [peer = Link.DevicePeer(), card = Link.CardNo, timeoutMs = ReplyTimeoutMs] {
            D86InputStatus s;
            return D86ReadInputStatus(peer, card, &s, timeoutMs) ? std::optional(s) : std::nullopt;
        },
        [this](const std::optional<D86InputStatus>& status) {
            if (status)
                ShowStatus(*status);
        });
}

// Entry i belongs to row i + 1; unlike the record methods, this one counts from 0.
void TfmD86Channel_cfg::ShowStatus(const D86InputStatus& status)
{
    for (int i = 0; i < status.Count; ++i) {
        // InitFrame makes rows from the first on, so the first one missing means that none
        // follows.
        if (!ipEdits[size_t(i)])
            break;
        const D86InputStatusEntry& e = status.Entry[size_t(i)];
        // Any value other than zero lights a lamp. Green marks a lock and red an overflow; silver
        // is the unlit state of all three.
        SetLedColor(shpIpLocked[size_t(i)], e.IpLocked != 0, kLedGreen, kLedSilver);
        SetLedColor(shpTsLocked[size_t(i)], e.TsLocked != 0, kLedGreen, kLedSilver);
        SetLedColor(shpOverflow[size_t(i)], e.Overflow != 0, kLedRed, kLedSilver);
        // A fill beyond the gauge's end shows it full.
        ggeBuffer[size_t(i)]->setValue(int(std::min(e.BufferFill, kD86BufferFull)));
        lblValidRate[size_t(i)]->setText(D86RateText(e.EffectiveRate));
        lblTotalRate[size_t(i)]->setText(D86RateText(e.TotalRate));
    }
}
