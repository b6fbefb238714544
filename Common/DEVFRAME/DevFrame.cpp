#include "DEVFRAME/DevFrame.h"

#include "DEVFRAME/DevMange.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ShownDevice.h"
#include "z/ctrls/OperationFailed.h"
#include "z/devdata.h"
#include "z/devinfo.h"
#include "z/requests.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QThread>
#include <QTimer>
#include <array>
#include <cstring>

namespace {

constexpr std::size_t kGenericReplyRoom = 1024;
constexpr uint8_t kCmdFactoryReset = 0x0B;
constexpr uint8_t kCmdRestart = 0x15;
constexpr uint8_t kCmdRemoteSave = 0x09;
constexpr uint8_t kCmdVersion = 0x97;
constexpr const char* kMadeWithIp = "127.0.0.1";

// A file that cannot be read or written is the operator's to see, as they chose it; a
// transfer that did not complete is the device's failure.
void ShowTransferOutcome(QWidget* page, bool transferred, const QString& fileError)
{
    if (!fileError.isEmpty())
        ShowMessage(page, fileError, QString(), MsgIcon::Error);
    else if (!transferred)
        ShowOperationFailed(page);
}

// What a transfer gave back to the user-interface thread.
struct Transfer {
    bool Done = false;
    QString FileError;
};

// The address a page is given as it is made, before it shows any device.
bool IsMadeWithAddress(const char* ip, int port)
{
    return port == 0 && std::strcmp(ip, kMadeWithIp) == 0;
}

} // namespace

TfmDev::TfmDev(QWidget* owner)
    : QFrame(owner)
{
    // A call of the page, or of an editor inside it, makes the page busy, not the window.
    setProperty(kBusyScopeProperty, true);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfmDev::Timer1Timer);
}

TfmDev::~TfmDev() = default;

bool TfmDev::GiveAddress(const char* ip, int port)
{
    char next[sizeof DevIp] = {};
    if (ip)
        std::strncpy(next, ip, sizeof next - 1);
    // Until the page first shows a device its controls are as made (the address it is made
    // with names none): that is the look it goes back to, with everything the page held for
    // the device forgotten, each time it shows another device after.
    const bool notRead = !IsMadeWithAddress(next, port) && ShowDevice(this, ShownDevice { next, port, DevType });
    std::memcpy(DevIp, next, sizeof DevIp);
    DevPort = port;
    // What a poll of the previous device brings is not this device's.
    CancelDevicePolls(this);
    SetBusyText(this, DeviceWaitText(QString::fromLatin1(DevIp)));
    AddressChanged(1);
    return notRead;
}

void TfmDev::SetAddress(const char* ip, int port) { GiveAddress(ip, port); }

void TfmDev::SetOnline(bool online)
{
    // The status thread reports the state of two pages; their timer belongs to the
    // user-interface thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, online] { SetOnline(online); }, Qt::QueuedConnection);
        return;
    }
    if (online == Online)
        return;
    Online = online;
    UpdateTimer();
}

void TfmDev::SetActive(bool active)
{
    if (active == Active)
        return;
    Active = active;
    if (!active)
        CancelDevicePolls(this);
    UpdateTimer();
}

void TfmDev::ImportConfig(const QString& fileName)
{
    const Transfer t = DeviceCall(this, [peer = DevicePeer(), fileName] {
        Transfer r;
        r.Done = UploadFileToDevice(fileName, peer, &r.FileError);
        return r;
    });
    ShowTransferOutcome(this, t.Done, t.FileError);
}

void TfmDev::ExportConfig(const QString& fileName)
{
    const Transfer t = DeviceCall(this, [peer = DevicePeer(), fileName] {
        Transfer r;
        r.Done = SaveDeviceDataToFile(fileName, peer, &r.FileError) > 0;
        return r;
    });
    ShowTransferOutcome(this, t.Done, t.FileError);
}

void TfmDev::InitFrame() {}

int TfmDev::EchoedCommand(uint8_t command)
{
    const ExchangeResult r = DeviceCall(this, [peer = DevicePeer(), command, timeoutMs = GenericTimeoutMs] {
        const uint8_t request[2] = { 0x47, command };
        std::array<uint8_t, kGenericReplyRoom> reply;
        return UdpTransactEcho(peer, request, reply, timeoutMs);
    });
    if (!r) {
        ShowOperationFailed(this);
        return -1;
    }
    return r.length;
}

void TfmDev::FactorySetting()
{
    const ExchangeResult sent = DeviceCall(this, [peer = DevicePeer()] {
        const uint8_t request[2] = { 0x47, kCmdFactoryReset };
        return SendOnly(peer, request);
    });
    if (!sent)
        ShowOperationFailed(this);
}

int TfmDev::Restart()
{
    return EchoedCommand(kCmdRestart);
}

int TfmDev::RemoteSave()
{
    return EchoedCommand(kCmdRemoteSave);
}

int TfmDev::GetVersion(int& hardware, int& software)
{
    hardware = 0;
    software = 0;
    struct Version {
        ExchangeResult Result;
        std::array<uint8_t, kGenericReplyRoom> Reply {};
    };
    const Version v = DeviceCall(this, [peer = DevicePeer(), timeoutMs = GenericTimeoutMs] {
        const uint8_t request[2] = { 0x47, kCmdVersion };
        Version r;
        r.Result = Ask(peer, request, request, r.Reply, timeoutMs);
        return r;
    });
    if (!v.Result)
        return -1;
    if (v.Result.length > 2)
        hardware = v.Reply[2];
    if (v.Result.length > 3)
        software = v.Reply[3];
    return v.Result.length;
}

bool TfmDev::ProbeDevice(const char* ip, int port)
{
    return DeviceCall(this, [peer = Peer { ip ? ip : "", port }, type = DevType] { return QueryDevType(peer) == type; });
}

void TfmDev::MonitorTick() {}
void TfmDev::SetImages(const TImageList*) {}
void TfmDev::SaveSettings() {}
bool TfmDev::CanUndo() { return false; }
bool TfmDev::CanRedo() { return false; }
void TfmDev::Undo() {}
void TfmDev::Redo() {}
void TfmDev::AddressChanged(int) {}

void TfmDev::UpdateTimer()
{
    if (!Active)
        Timer1->stop();
    else if (!Timer1->isActive())
        Timer1->start();
}

bool TfmDev::IsDeviceOnline() const { return GetDevMange().IsOnline(DevIp, DevType); }

void TfmDev::Timer1Timer()
{
    // A tick that comes while the page's own exchange or its previous poll is out would
    // start a second one on top of it; the next tick after it polls again.
    if (DeviceCallInFlight(this) || DevicePollInFlight(this))
        return;
    if (IsDeviceOnline())
        MonitorTick();
}

void SetNumberOnly(QLineEdit* edit)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
}
