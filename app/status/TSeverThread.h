#pragma once
// The background status thread. It walks the device tree over and over, sends every
// device the probe of its type, marks the node online or offline, keeps the online list
// (TDevMange; this thread is its only writer) in step, reports every change of presence
// once and every alarm code of a device once until "Refresh Report".
//
// The thread never touches a widget: the node marks, the reports, lamps and pages are
// queued to the user-interface thread, and all that one node causes there is done before
// the thread lets go of it (busy), so a Delete that waits for busy never removes a node
// that still has marks on their way. At close the thread is asked to stop and joined:
// every pause wakes at once, a probe in flight ends within its time-out, and whatever it
// had queued is dropped.
#include "status/StatusHost.h"
#include "platform/core/Cancel.h"
#include "status/StopSignal.h"
#include "z/requests.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <thread>
#include <vector>

class TUiQueue;
struct StatusProbe;

// The pauses of the thread.
enum class TSeverPause {
    AfterNode,          // NodePauseMs
    AfterPass,          // PassPauseMs
    BeforeSecondProbe,  // SecondProbePauseMs
};

struct TSeverThreadOptions {
    int DirectTimeoutMs = 1000;     // the older types' own status command
    int SecondProbePauseMs = 9000;  // before an older device that was online is asked again
    int AlarmTimeoutMs = 100;
    int E1TimeoutMs = 3000;
    int NodePauseMs = 10;           // between a node's last datagram and the next node's first
    int PassPauseMs = 5000;         // after every pass over the tree
    int EncoderPort = 1000;         // the single-channel encoder answers only there
    // The system's ping command (types 2 and 12).
    std::function<void(in_addr)> StartPing;
    // The two warning sounds before a report (message beep, then 1000 Hz for 200 ms).
    std::function<void()> WarningSound;
    // Told on the status thread of every pause just before it is taken. Tests follow the
    // thread with it, and may hold it there (a hook that holds must let go when the thread
    // is stopped).
    std::function<void(TSeverPause pause)> BeforePause;
};

class TSeverThread {
public:
    // Made on the user-interface thread, which receives its effects.
    explicit TSeverThread(IStatusHost& host, TSeverThreadOptions options = {});
    ~TSeverThread();
    TSeverThread(const TSeverThread&) = delete;
    TSeverThread& operator=(const TSeverThread&) = delete;

    void Start();
    // From the user-interface thread: nothing of the thread reaches the window afterwards.
    void StopAndJoin();
    // True from the moment a node is taken up until its probe and marks are over.
    bool IsBusy() const { return m_busy.load(); }
    // Readable each time IsBusy turns false (an eventfd; read it to clear it).
    int IdleFd() const { return m_idleFd; }
    // "Refresh Report".
    void ClearWarnings();
    // Passes over the whole tree completed so far.
    int PassCount() const { return m_passes.load(); }

    // User-interface thread: the warning sounds while AlarmSoundOn, then one report.
    void ReportAlarm(int imageIndex, const QString& ip, int devType, const QString& text);

private:
    enum class Visit { Next, PastEnd, Stop };

    void Execute();
    // Takes up node `index` and, once `pauseEnd` has come, asks its device.
    Visit VisitNode(int index, std::chrono::steady_clock::time_point pauseEnd);
    // Works out presence; `listType` becomes the type under which the device is listed.
    bool ProbeDevice(int type, int* listType);
    bool DirectProbe(const StatusProbe& probe, int type);
    bool GenericProbe(int listType, const std::function<bool()>& probe);
    void StartPingFor(const char* ip);
    // One pause; false when the stop came before or during it.
    bool Pause(TSeverPause pause, int ms);
    // One pause that ends at `until`; false when the stop came before or during it.
    bool PauseUntil(TSeverPause pause, std::chrono::steady_clock::time_point until);
    // Notes that the node's device has just been asked something (its exchange is over).
    void NoteExchange();
    // The device of the node being probed.
    Peer NodePeer() const;
    // Runs on the user-interface thread: the lamps, buttons and reports of an alarm reply.
    void ApplyDeviceAlarms(const TStatusNode& node, const std::vector<uint8_t>& reply);

    // Queues `fn` to the user-interface thread; dropped once the thread was stopped.
    void PostUi(std::function<void()> fn);
    // Waits until everything queued so far has run there; false on stop.
    bool WaitUi();

    IStatusHost& m_host;
    TSeverThreadOptions m_options;
    std::unique_ptr<TUiQueue> m_ui;  // lives in the user-interface thread
    TStopSignal m_stop;
    // The probe in flight ends at once when the thread is stopped.
    CancelToken m_cancel;
    int m_idleFd = -1;
    std::thread m_thread;
    std::atomic<bool> m_closed { false };
    std::atomic<bool> m_busy { false };
    std::atomic<int> m_passes { 0 };
    uint64_t m_posted = 0;  // status thread only
    uint64_t m_done = 0;    // under m_stop's lock

    // The node being probed.
    char m_ipText[20] = {};
    uint16_t m_port = 0;
    // When the node's last exchange ended, if it had one. The pause after a node runs
    // from there, so the window's share of the node is done within it.
    std::optional<std::chrono::steady_clock::time_point> m_lastExchange;
};
