#pragma once
// The base frame of every registered device page and the interfaces through which pages
// and the main window talk to each other.
//
// What the main window calls on a page, in this order:
//   at creation       SetAddress("127.0.0.1", 0), InitFrame, SetActive(false), SetImages
//   on each selection SetAddress(ip, port), SetMainInterface, SetActive(true);
//                     the page shown before gets SetActive(false)
//   at close          SaveSettings (pages in the main window's close list)
// Timer1 runs exactly while the page is active; each tick polls the device (MonitorTick)
// only while the status thread lists it online (TDevMange) and neither an operator call nor
// the previous poll of the page is out. A poll runs in the background (StartDevicePoll,
// platform/gui/DevicePoll.h); what it brings is dropped once the page is deactivated or
// given another address.
#include "z/requests.h"

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QString>
#include <cstdint>

class QLineEdit;
class QTimer;
class TfmDev;

// The main window's image list, handed to the pages' trees and tabs.
using TImageList = QList<QIcon>;

// Codes of TMainInterface::FrameNotify that re-evaluate the Undo and Redo buttons.
constexpr int kNotifySnapshotTaken = 10000;
constexpr int kNotifyUndone = 10001;
constexpr int kNotifyRedone = 10002;

// The main window's callbacks for pages and the status thread.
class TMainInterface {
public:
    virtual ~TMainInterface() = default;
    // Shows the text in the "IP Address" row of the device information list.
    virtual void ShowDevText(const QString& text) = 0;
    // Codes 10000 to 10002: the Undo and Redo buttons follow frame->CanUndo()/CanRedo().
    virtual void FrameNotify(TfmDev* frame, int code, int reserved) = 0;
    // One report-list row and one log line.
    virtual void AddLogEntry(int imageIndex, const QString& ip, int devType, const QString& message) = 0;
};

// The two older pages that are plain frames learn their device's state through this.
class DTV_DEV_GUI {
public:
    virtual ~DTV_DEV_GUI() = default;
    virtual void Online() = 0;
    virtual void Offline() = 0;
};

class TfmDev : public QFrame {
    Q_OBJECT
public:
    explicit TfmDev(QWidget* owner = nullptr);
    ~TfmDev() override;

    // --- operations the main window drives every page through ---------------------
    // Keeps the IP text (a dotted quad, at most 15 characters) and the port, then calls
    // AddressChanged(1), which therefore sees the new address.
    virtual void SetAddress(const char* ip, int port);
    // May be called from the status thread: the change is carried out on the page's own
    // thread.
    virtual void SetOnline(bool online);
    virtual void SetActive(bool active);
    // The operations below that talk to the device run on a worker (DeviceCall, in this
    // page's name) with the page's address copied, so the window keeps painting.
    // Local Load / Local Save: the device's configuration block to / from a file. A file
    // that cannot be read or written is shown; a transfer that fails shows the failure
    // message once.
    virtual void ImportConfig(const QString& fileName);
    virtual void ExportConfig(const QString& fileName);
    // Once, right after creation: captions, lists, run-time controls.
    virtual void InitFrame();
    // 47 0B. The device takes it without answering and restarts, so only a datagram that
    // could not leave is a failure (shown once).
    virtual void FactorySetting();
    // 47 15; the reply must echo the command. Its length, or -1 after the failure message.
    virtual int Restart();
    // 47 09 (the device stores its parameters); as Restart.
    virtual int RemoteSave();
    // 47 97, any reply; hardware and software version from reply bytes 2 and 3 (0 when
    // missing). The reply's length, or -1 when nothing came (nothing is shown).
    virtual int GetVersion(int& hardware, int& software);
    // True when the device at that address answers 47 0F with this page's type.
    virtual bool ProbeDevice(const char* ip, int port);
    // Status polls and live displays; called by Timer1Timer. A page's poll goes through
    // StartDevicePoll, never a DeviceCall: a poll never takes the operator's input.
    virtual void MonitorTick();
    virtual void SetImages(const TImageList* images);
    virtual void SaveSettings();
    virtual bool CanUndo();
    virtual bool CanRedo();
    virtual void Undo();
    virtual void Redo();
    virtual void AddressChanged(int reason);

    const char* GetIp() const { return DevIp; }
    int GetPort() const { return DevPort; }
    int GetDevType() const { return DevType; }
    void SetMainInterface(TMainInterface* mainInterface) { MainInterface = mainInterface; }
    TMainInterface* GetMainInterface() const { return MainInterface; }
    // Timer1 runs exactly while the page is active.
    void UpdateTimer();
    // The page's (IP, type) pair is in the online list.
    bool IsDeviceOnline() const;

    // Published so that tests and pages reach it by name; disabled, 1000 ms.
    QTimer* Timer1 = nullptr;

public slots:
    // Timer1's handler: MonitorTick while the device is listed online and no exchange of
    // the page is in flight (DeviceCall), so polls never stack. A page with a handler of
    // its own overrides this.
    virtual void Timer1Timer();

protected:
    char DevIp[16] = {};
    int DevType = 0;           // set by each page's constructor to the code it serves
    int DevPort = 0;
    bool Active = false;
    TMainInterface* MainInterface = nullptr;  // not owned
    bool Online = false;
    // How long the generic commands (47 15, 47 09, 47 97) wait for their reply.
    int GenericTimeoutMs = 3000;

    // The page's own device (its IP text and port), for a closure that runs on a worker.
    Peer DevicePeer() const { return Peer { DevIp, DevPort }; }
    // SetAddress's work. Returns true when the page went back to its look as made with
    // everything it held for a device forgotten (ShowDevice): another device, or the same
    // one in a new showing of the window. A page that would walk its controls back again
    // after it need not.
    bool GiveAddress(const char* ip, int port);

private:

    // A generic command whose reply must echo it (Restart, RemoteSave): the reply's length,
    // or -1 after the failure message.
    int EchoedCommand(uint8_t command);
};

// Digits-only entry for a numeric edit; pages call it from InitFrame.
void SetNumberOnly(QLineEdit* edit);
