#include "status/TSeverThread.h"

#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/DevMange.h"
#include "platform/core/Ping.h"
#include "platform/gui/Dialogs.h"
#include "status/DevWarnings.h"
#include "status/StatusProbes.h"
#include "status/UiQueue.h"
#include "status/WarningText.h"
#include "z/devinfo.h"
#include "z/udp.h"
#include "z/uitext.h"

#include <algorithm>
#include <cstring>

#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
constexpr int kTypeFreqPoint = 100;
constexpr int kTypeQpskToTransMux = 16;
constexpr int kTypeE1Adapter = 17;
// The QPSK-to-TS multiplexer answers 47 0F with this type and is listed under it.
constexpr int kQpskToTransMuxDevType = 0x52;
// The IP QAM modulator sends its type word byte-swapped.
constexpr int kTypeSwappedWord = 0x86;

constexpr int kImagePresence = 0;
constexpr int kKindScrambler = 64;   // its alarm list switches Restart and Remote Save
constexpr int kCodeSavingData = 14;  // while it saves, neither may be pressed
constexpr int kKind4in1Group = 9;
constexpr int kKind4in1Encoder = 70;
constexpr int kKindEncoderMux = 72;

// The next node is taken up from the window this long before the pause after a node ends,
// so that the window's turn to hand it out falls within the pause and the node's first
// datagram goes when the pause is over, not a round trip through the window later.
constexpr auto kTakeUpLead = std::chrono::milliseconds(1);

void SignalIdle(int fd)
{
    const uint64_t one = 1;
    if (fd >= 0)
        (void)!write(fd, &one, sizeof one);
}

void PaintEncoderLamps(IStatusHost& host, TLampColor color)
{
    for (int lamp = 0; lamp < 4; ++lamp)
        host.SetEncoder4in1Lamp(lamp, color);
}
}

TSeverThread::TSeverThread(IStatusHost& host, TSeverThreadOptions options)
    : m_host(host)
    , m_options(std::move(options))
    , m_ui(std::make_unique<TUiQueue>())
    , m_idleFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (!m_options.StartPing)
        m_options.StartPing = StartPing;
    if (!m_options.WarningSound)
        m_options.WarningSound = [] {
            MessageBeep();
            ToneBeep(1000, 200);
        };
}

TSeverThread::~TSeverThread()
{
    StopAndJoin();
    if (m_idleFd >= 0)
        close(m_idleFd);
}

void TSeverThread::Start()
{
    if (!m_thread.joinable() && !m_closed)
        m_thread = std::thread(&TSeverThread::Execute, this);
}

void TSeverThread::StopAndJoin()
{
    m_closed = true;
    m_ui->Close();
    m_stop.Stop();
    m_cancel.Cancel();
    if (m_thread.joinable())
        m_thread.join();
    m_busy = false;
    SignalIdle(m_idleFd);
}

void TSeverThread::ClearWarnings()
{
    ClearDevWarnings();
}

void TSeverThread::PostUi(std::function<void()> fn)
{
    m_ui->Post(std::move(fn));
}

bool TSeverThread::WaitUi()
{
    const uint64_t serial = ++m_posted;
    PostUi([this, serial] { m_stop.Notify([&] { m_done = serial; }); });
    return m_stop.WaitUntil([&] { return m_done >= serial; });
}

void TSeverThread::Execute()
{
    // The pauses end when they are due, not up to the default timer slack (50 us) later
    // on every pause of every node.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    CancelScope probesEndOnStop(&m_cancel);
    while (!m_stop.Stopped()) {
        // The first node of a pass asks at once.
        auto pauseEnd = std::chrono::steady_clock::now();
        for (int i = 1;; ++i) {
            m_lastExchange.reset();
            const Visit visit = VisitNode(i, pauseEnd);
            if (visit == Visit::Stop)
                return;
            if (visit == Visit::PastEnd)
                break;
            // The pause lies between the node's last datagram and the next node's first:
            // it runs from the end of the node's last exchange, and what the window did
            // for the node meanwhile is part of it. A node that asked nothing pauses from
            // here. Its last part is the next node's take-up.
            const auto pauseFrom = m_lastExchange.value_or(std::chrono::steady_clock::now());
            pauseEnd = pauseFrom + std::chrono::milliseconds(m_options.NodePauseMs);
            if (!PauseUntil(TSeverPause::AfterNode, pauseEnd - kTakeUpLead))
                return;
            // A Delete that holds the lock is waited for before the next node is taken up.
            std::lock_guard<std::mutex> pass(m_host.DevTreeLock());
        }
        ++m_passes;
        if (!Pause(TSeverPause::AfterPass, m_options.PassPauseMs))
            return;
    }
}

TSeverThread::Visit TSeverThread::VisitNode(int index, std::chrono::steady_clock::time_point pauseEnd)
{
    // Busy before the node is taken up: a Delete that has not got the lock yet waits for
    // this node, and one that holds it has finished before the take-up runs.
    m_busy = true;
    struct BusyEnd {
        std::atomic<bool>& busy;
        int idleFd;
        ~BusyEnd()
        {
            busy = false;
            SignalIdle(idleFd);
        }
    } busyEnd { m_busy, m_idleFd };

    TStatusNode node;
    bool exists = false;
    PostUi([&] { exists = m_host.TakeNode(index, &node); });
    if (!WaitUi())
        return Visit::Stop;
    // The rest of the pause before the node, or before the pass is over.
    if (!m_stop.SleepUntil(pauseEnd))
        return Visit::Stop;
    if (!exists)
        return Visit::PastEnd;

    node.IpText[sizeof node.IpText - 1] = 0;
    std::memcpy(m_ipText, node.IpText, sizeof m_ipText);
    m_port = uint16_t(node.Port);
    const char* ip = m_ipText;

    const int type = ProbeDevVariant(NodePeer(), node.Type);
    if (ProbesDevVariant(node.Type))
        NoteExchange();
    if (type != node.Type)
        PostUi([this, node, type] { m_host.ReplaceNodeType(node, node.Type, type); });
    if (m_stop.Stopped())
        return Visit::Stop;
    if (type == kTypeFreqPoint)
        return WaitUi() ? Visit::Next : Visit::Stop;

    if (type == 1)
        m_port = uint16_t(m_options.EncoderPort);
    if (type == 2 || type == 12)
        StartPingFor(ip);
    if (type == 12 && !m_host.TeleTextProbeEnabled())
        return WaitUi() ? Visit::Next : Visit::Stop;

    int listType = type;
    const bool online = ProbeDevice(type, &listType);
    NoteExchange();
    if (m_stop.Stopped())
        return Visit::Stop;

    const bool changed = online ? GetDevMange().Add(ip, listType) : GetDevMange().Remove(ip, listType);
    // A device that answered is asked for its alarm list at once, at the port it was
    // probed on. The node's marks go to the window with the alarm reply, in that order,
    // so the window is woken once for both.
    std::vector<uint8_t> alarms;
    if (online) {
        alarms = QueryDeviceAlarms(NodePeer(), m_options.AlarmTimeoutMs);
        NoteExchange();
    }
    const QString ipText = QString::fromLatin1(ip);
    PostUi([this, node, type, listType, online, changed, ipText] {
        m_host.MarkNode(node, online);
        if (changed)
            ReportAlarm(kImagePresence, ipText, listType, UiTextTable[online ? UT_Online : UT_Offline]);
        if (type == kTypeQpskToTransMux || type == kTypeE1Adapter)
            if (TfmDev* page = m_host.PageOfType(type))
                page->SetOnline(online);
        if (type == 4 || type == 13)
            if (DTV_DEV_GUI* gui = m_host.DevGuiOfType(type))
                online ? gui->Online() : gui->Offline();
    });

    if (!alarms.empty())
        PostUi([this, node, reply = std::move(alarms)] { ApplyDeviceAlarms(node, reply); });
    // Everything this node causes on the window is done before the node is let go.
    return WaitUi() ? Visit::Next : Visit::Stop;
}

bool TSeverThread::Pause(TSeverPause pause, int ms)
{
    return PauseUntil(pause, std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0)));
}

bool TSeverThread::PauseUntil(TSeverPause pause, std::chrono::steady_clock::time_point until)
{
    if (m_options.BeforePause)
        m_options.BeforePause(pause);
    return m_stop.SleepUntil(until);
}

void TSeverThread::NoteExchange()
{
    m_lastExchange = std::chrono::steady_clock::now();
}

Peer TSeverThread::NodePeer() const
{
    return Peer { m_ipText, m_port };
}

bool TSeverThread::ProbeDevice(int type, int* listType)
{
    const Peer peer = NodePeer();
    if (const StatusProbe* probe = DirectProbeOf(type))
        return DirectProbe(*probe, type);
    if (type == kTypeQpskToTransMux) {
        *listType = kQpskToTransMuxDevType;
        return GenericProbe(*listType, [&] {
            DevInfoAnswer answer;
            QueryDevInfo(peer, answer);
            return answer.Type() == kQpskToTransMuxDevType;
        });
    }
    if (type == kTypeE1Adapter)
        return GenericProbe(type, [&] { return ProbeE1Adapter(peer, m_options.E1TimeoutMs); });
    return GenericProbe(type, [&] {
        uint16_t word = 0;
        if (!QueryDevTypeOf(peer, word))
            return false;
        if (type == kTypeSwappedWord)
            word = uint16_t(word << 8 | word >> 8);
        return word == type;
    });
}

bool TSeverThread::GenericProbe(int listType, const std::function<bool()>& probe)
{
    if (probe())
        return true;
    if (m_stop.Stopped() || !GetDevMange().IsOnline(m_ipText, listType))
        return false;
    return probe();
}

bool TSeverThread::DirectProbe(const StatusProbe& probe, int type)
{
    const Peer peer = NodePeer();
    std::vector<uint8_t> reply = SendDirectProbe(peer, probe, m_options.DirectTimeoutMs);
    // A device that was online gets a second chance after a long pause: the older devices
    // miss single polls while they are busy.
    if (reply.empty() && GetDevMange().IsOnline(m_ipText, type)
        && Pause(TSeverPause::BeforeSecondProbe, m_options.SecondProbePauseMs))
        reply = SendDirectProbe(peer, probe, m_options.DirectTimeoutMs);
    return DirectReplyMeansOnline(type, reply);
}

void TSeverThread::StartPingFor(const char* ip)
{
    in_addr address {};
    if (ParseIpv4(ip, &address))
        m_options.StartPing(address);
}

void TSeverThread::ReportAlarm(int imageIndex, const QString& ip, int devType, const QString& text)
{
    if (m_host.AlarmSoundOn())
        m_options.WarningSound();
    if (TMainInterface* window = m_host.MainInterface())
        window->AddLogEntry(imageIndex, ip, devType, text);
}

void TSeverThread::ApplyDeviceAlarms(const TStatusNode& node, const std::vector<uint8_t>& reply)
{
    const AlarmReply alarms = DecodeAlarmReply(reply.data(), int(reply.size()));
    if (alarms.Kind < 0)
        return;
    const int kind = alarms.Kind;
    if (kind == kKind4in1Encoder && m_host.IsSelectedNode(node))
        PaintEncoderLamps(m_host, TLampColor::Green);
    if (kind == kKindEncoderMux)
        m_host.ShowEnMulAlarmLamps(reply.data(), int(reply.size()));

    const QString ip = QString::fromLatin1(node.IpText);
    const bool shown = m_host.InfoIpText() == ip;
    const int image = AlarmImageOfKind(kind);
    for (const int code : alarms.Codes) {
        if (kind == kKind4in1Group && shown)
            PaintEncoderLamps(m_host, TLampColor::Green);
        if (kind == kKindScrambler && shown)
            m_host.EnableRestartAndSave(code != kCodeSavingData);
        if (kind == kKind4in1Encoder && shown && code >= 4 && code <= 7)
            m_host.SetEncoder4in1Lamp(code - 4, TLampColor::Red);
        if (DevWarnings.HasWarning(node.IpText, kind, code))
            continue;
        const char* known = GetWarningText(code);
        const QString text = known ? QString::fromLatin1(known) : QStringLiteral("unknown error Code:%1").arg(code);
        ReportAlarm(image, ip, kind, text);
        DevWarnings.AddWarning(node.IpText, kind, code);
    }
}
