#include "DEVFRAME/DevFrame.h"

#include "DEVFRAME/DevMange.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/devdata.h"
#include "z/devinfo.h"
#include "z/requests.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QThread>
#include <QTimer>
#include <cstring>

namespace {

constexpr int kGenericBufferSize = 1024;
constexpr int kGenericTimeoutMs = 3000;
constexpr uint8_t kCmdFactoryReset = 0x0B;
constexpr uint8_t kCmdRestart = 0x15;
constexpr uint8_t kCmdRemoteSave = 0x09;
constexpr uint8_t kCmdVersion = 0x97;

// Local Load and Local Save report no transfer failure; a file that cannot be read or
// written is shown, as the operator chose it.
void ShowFileError(QWidget* page, const QString& fileError)
{
    if (!fileError.isEmpty())
        ShowMessage(page, fileError, QString(), MsgIcon::Error);
}

} // namespace

TfmDev::TfmDev(QWidget* owner)
    : QFrame(owner)
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfmDev::Timer1Timer);
}

TfmDev::~TfmDev() = default;

void TfmDev::SetAddress(const char* ip, int port)
{
    std::memset(DevIp, 0, sizeof DevIp);
    if (ip)
        std::strncpy(DevIp, ip, sizeof DevIp - 1);
    DevPort = port;
    AddressChanged(1);
}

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
    UpdateTimer();
}

void TfmDev::ImportConfig(const QString& fileName)
{
    QString fileError;
    UploadFileToDevice(fileName, DevIp, DevPort, &fileError);
    ShowFileError(this, fileError);
}

void TfmDev::ExportConfig(const QString& fileName)
{
    QString fileError;
    SaveDeviceDataToFile(fileName, DevIp, DevPort, &fileError);
    ShowFileError(this, fileError);
}

void TfmDev::InitFrame() {}

int TfmDev::GenericCommand(uint8_t command, uint8_t* buffer, int capacity)
{
    std::memset(buffer, 0, size_t(capacity));
    buffer[0] = 0x47;
    buffer[1] = command;
    return UdpTransact(DevIp, DevPort, buffer, capacity, 2, kGenericTimeoutMs);
}

void TfmDev::FactorySetting()
{
    uint8_t buffer[kGenericBufferSize];
    GenericCommand(kCmdFactoryReset, buffer, kGenericBufferSize);
}

int TfmDev::Restart()
{
    uint8_t buffer[kGenericBufferSize];
    return GenericCommand(kCmdRestart, buffer, kGenericBufferSize);
}

int TfmDev::RemoteSave()
{
    uint8_t buffer[kGenericBufferSize];
    return GenericCommand(kCmdRemoteSave, buffer, kGenericBufferSize);
}

int TfmDev::GetVersion(int& hardware, int& software)
{
    hardware = 0;
    software = 0;
    uint8_t buffer[kGenericBufferSize];
    const int n = GenericCommand(kCmdVersion, buffer, kGenericBufferSize);
    if (n > 2)
        hardware = buffer[2];
    if (n > 3)
        software = buffer[3];
    return n;
}

bool TfmDev::ProbeDevice(const char* ip, int port) { return QueryDevType(ip, port) == DevType; }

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
    // A tick that comes while the page's own exchange waits would start a second poll
    // on top of it; the next tick after the exchange polls again.
    if (DeviceCallInFlight(this))
        return;
    if (IsDeviceOnline())
        MonitorTick();
}

void SetNumberOnly(QLineEdit* edit)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
}
