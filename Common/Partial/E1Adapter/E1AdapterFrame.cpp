#include "Partial/E1Adapter/E1AdapterFrame.h"

#include "DEVFRAME/WriteSequence.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/ShownDevice.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/StatusLamp.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <span>
#include <vector>

namespace {

// The window files the adapter under this tree type; the page itself has no type code, so
// the report list names the device by it.
constexpr int kE1TreeType = 17;

constexpr UiTextId kChannelCaptions[kE1Channels] = { UT_Channel1, UT_Channel2, UT_Channel3, UT_Channel4 };

// A lamp with the line it watches written beside it.
TYesNoShape* Lamp(QWidget* parent, QGridLayout* grid, int column, const char* name, const QString& caption)
{
    auto* lamp = Named(new TYesNoShape(parent), name);
    // Red until the adapter shown answers: also the colour the lamp takes again whenever the
    // page shows another adapter (the lamp's colour goes with the page's look).
    lamp->SetBrushColor(kLedRed);
    grid->addWidget(lamp, 0, column, Qt::AlignHCenter);
    grid->addWidget(new QLabel(caption, parent), 1, column, Qt::AlignHCenter);
    return lamp;
}

} // namespace

TfmE1Adapter::TfmE1Adapter(QWidget* owner)
    : TfmDev(owner)
{
    setObjectName(QStringLiteral("fmE1Adapter"));

    gbAsiToE1 = Named(new QGroupBox(QStringLiteral("Asi -> E1"), this), "gbAsiToE1");
    gbE1ToAsi = Named(new QGroupBox(QStringLiteral("E1 -> Asi  "), this), "gbE1ToAsi");
    const std::pair<QGroupBox*, std::array<QCheckBox*, kE1Channels>*> groups[] = {
        { gbAsiToE1, &cbAsiToE1 }, { gbE1ToAsi, &cbE1ToAsi } };
    for (const auto& [box, group] : groups) {
        const QString prefix = box == gbAsiToE1 ? QStringLiteral("cbAsiToE1Ch") : QStringLiteral("cbE1ToAsiCh");
        auto* column = new QVBoxLayout(box);
        for (int i = 0; i < kE1Channels; ++i) {
            QCheckBox* channel = Named(new QCheckBox(box), prefix + QString::number(i + 1));
            // A switch is the device's once read, or once the operator clicked it.
            HoldBoxValue(channel);
            // Each later channel waits for the one before it.
            channel->setEnabled(i == 0);
            column->addWidget(channel);
            (*group)[std::size_t(i)] = channel;
        }
        // Any change of a box, the operator's or the page's own, runs the chain.
        for (int i = 0; i + 1 < kE1Channels; ++i)
            connect((*group)[std::size_t(i)], &QCheckBox::toggled, this,
                    [this, group = group, i] { ChannelChanged(*group, i); });
    }

    btnGet = Named(new QPushButton(this), "btnGet");
    btnSet = Named(new QPushButton(this), "btnSet");

    auto* lamps = new QGridLayout;
    shpAsiLock = Lamp(this, lamps, 0, "shpAsiLock", QStringLiteral("ASI"));
    const char* const lineNames[kE1Channels] = { "shpE1H1Lock", "shpE1H2Lock", "shpE1H3Lock", "shpE1H4Lock" };
    for (int line = 0; line < kE1Channels; ++line)
        shpE1Lock[std::size_t(line)] =
            Lamp(this, lamps, line + 1, lineNames[line], QStringLiteral("E1-%1").arg(line + 1));

    auto* directions = new QHBoxLayout;
    directions->addWidget(gbAsiToE1);
    directions->addWidget(gbE1ToAsi);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGet);
    buttons->addWidget(btnSet);
    auto* page = new QVBoxLayout(this);
    page->addLayout(directions);
    page->addLayout(lamps);
    page->addLayout(buttons);
    page->addStretch();

    connect(btnGet, &QPushButton::clicked, this, &TfmE1Adapter::btnGetClick);
    connect(btnSet, &QPushButton::clicked, this, &TfmE1Adapter::btnSetClick);
}

void TfmE1Adapter::InitFrame()
{
    btnGet->setText(UiTextTable[UT_Get]);
    btnSet->setText(UiTextTable[UT_Set]);
    for (int i = 0; i < kE1Channels; ++i) {
        cbAsiToE1[std::size_t(i)]->setText(UiTextTable[kChannelCaptions[i]]);
        cbE1ToAsi[std::size_t(i)]->setText(UiTextTable[kChannelCaptions[i]]);
    }
}

void TfmE1Adapter::ChannelChanged(const std::array<QCheckBox*, kE1Channels>& group, int index)
{
    QCheckBox* next = group[std::size_t(index + 1)];
    if (group[std::size_t(index)]->isChecked()) {
        next->setEnabled(true);
        return;
    }
    // Clearing the next box runs this rule on it in turn.
    next->setChecked(false);
    next->setEnabled(false);
}

E1Switches TfmE1Adapter::SwitchesOf(const std::array<QCheckBox*, kE1Channels>& group)
{
    E1Switches switches {};
    for (int i = 0; i < kE1Channels; ++i)
        switches[std::size_t(i)] = group[std::size_t(i)]->isChecked();
    return switches;
}

void TfmE1Adapter::ShowSwitches(const std::array<QCheckBox*, kE1Channels>& group, const E1Switches& switches,
                                const ShownDevice& from)
{
    // In channel order, each change running the chain as it goes.
    for (int i = 0; i < kE1Channels; ++i)
        ShowBoxRead(group[std::size_t(i)], switches[std::size_t(i)], from);
}

bool TfmE1Adapter::SwitchesOrRefuse() const
{
    // A later channel the chain holds off stands off by the one before it: only the boxes
    // the operator can tick are his to give.
    std::vector<const QAbstractButton*> boxes;
    for (const auto* group : { &cbAsiToE1, &cbE1ToAsi })
        for (const QCheckBox* box : *group)
            if (box->isEnabledTo(this))
                boxes.push_back(box);
    return BoxesOrRefuse(std::span<const QAbstractButton* const>(boxes));
}

void TfmE1Adapter::btnGetClick()
{
    struct Read {
        bool Ok = false;
        E1Switches AsiToE1 {};
        E1Switches E1ToAsi {};
    };
    const ShownDevice shown = ShownDeviceOf(this);
    const Read read = DeviceCall(this, [peer = SelectedPeer(DevIp)] {
        Read r;
        r.Ok = E1ReadSwitches(peer, kE1CmdReadAsiToE1, &r.AsiToE1) && E1ReadSwitches(peer, kE1CmdReadE1ToAsi, &r.E1ToAsi);
        return r;
    });
    if (!read.Ok) {
        // The boxes keep what they show, as no value of the device.
        for (const auto* group : { &cbAsiToE1, &cbE1ToAsi })
            for (QCheckBox* box : *group)
                ForgetBoxValue(box);
        ShowOperationFailed(this);
        return;
    }
    ShowSwitches(cbAsiToE1, read.AsiToE1, shown);
    ShowSwitches(cbE1ToAsi, read.E1ToAsi, shown);
}

void TfmE1Adapter::btnSetClick()
{
    // Every byte is a box the operator sees, read or given by him; the second direction goes
    // only once the device took the first.
    if (!SwitchesOrRefuse())
        return;
    const WriteOutcome outcome = DeviceCall(this, [peer = SelectedPeer(DevIp), asiToE1 = SwitchesOf(cbAsiToE1),
                                                   e1ToAsi = SwitchesOf(cbE1ToAsi)] {
        WriteSteps writes;
        writes.Add([&] { return E1WriteSwitches(peer, kE1CmdWriteAsiToE1, asiToE1); });
        writes.Add([&] { return E1WriteSwitches(peer, kE1CmdWriteE1ToAsi, e1ToAsi); });
        return writes.Run();
    });
    ReportWrites(this, WriteLog { GetMainInterface(), QString::fromLatin1(DevIp), kE1TreeType }, QStringLiteral("Set"),
                 outcome);
}

void TfmE1Adapter::Timer1Timer()
{
    if (DeviceCallInFlight(this) || DevicePollInFlight(this))
        return;
    if (Online)
        MonitorTick();
}

void TfmE1Adapter::MonitorTick()
{
    struct Lock {
        bool Ok = false;
        E1LockStatus Status;
    };
    StartDevicePoll(
        this,
        [peer = SelectedPeer(DevIp)] {
            Lock l;
            l.Ok = bool(E1ReadLockStatus(peer, &l.Status));
            return l;
        },
        [this](const Lock& lock) {
            if (!lock.Ok)
                return;
            SetLedColor(shpAsiLock, lock.Status.Asi, kLedRed, Qt::black);
            for (int line = 0; line < kE1Channels; ++line)
                SetLedColor(shpE1Lock[std::size_t(line)], lock.Status.Lines[std::size_t(line)], kLedRed, Qt::black);
        });
}
