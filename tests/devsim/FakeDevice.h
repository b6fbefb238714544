#pragma once
// Fake devices for the tests: a UDP responder on a loopback address and an ephemeral
// port, on its own thread, that records every datagram with its source and answers from
// a handler (fixed replies by request prefix, silence, replies from another address or
// port, a record store, segmented replies in any order).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace devsim {

using Bytes = std::vector<uint8_t>;

// "47 0F 00" or "470F00" to bytes.
Bytes Hex(const std::string& text);
std::string ToHex(const Bytes& bytes);
Bytes Concat(std::initializer_list<Bytes> parts);
// True when `bytes` begins with `prefix` (every datagram begins with an empty prefix): how a
// device picks its rule and how a test knows a request by its leading bytes.
bool StartsWith(const Bytes& bytes, const Bytes& prefix);

struct Datagram {
    Bytes bytes;
    std::string fromIp;
    uint16_t fromPort = 0;
};

struct Reply {
    Reply(Bytes b = {}, std::string ip = {}, bool otherPort = false, int delay = 0)
        : bytes(std::move(b)), fromIp(std::move(ip)), fromOtherPort(otherPort), delayMs(delay) {}
    Bytes bytes;
    // Empty: the device's own address and port. Otherwise the reply is sent from this
    // loopback address (ephemeral port).
    std::string fromIp;
    bool fromOtherPort = false; // same address, another port
    int delayMs = 0;
};

using Handler = std::function<std::vector<Reply>(const Datagram&)>;

// A fake device answers at once, but a loaded machine can still keep its thread from
// running for longer than the program's time-out. So a wait of the program for a reply
// from a fake device's address does not end while that device has the request in hand:
// queued, or in its handler, or being sent. A device that stays silent lets the wait run
// out as a real one does. A handler that holds its answer on the test's word (a reply
// after the time-out, a poll overtaken by an address change) says so with AnswerHeld
// (Gate::Wait does), so the program's time-out ends the wait as it would for a device that
// is slow. A hold not said so that outlasts kUnsaidHoldMs fails the test.
class AnswerHeld {
public:
    AnswerHeld();
    ~AnswerHeld();
    AnswerHeld(const AnswerHeld&) = delete;
    AnswerHeld& operator=(const AnswerHeld&) = delete;
};
constexpr int kUnsaidHoldMs = 60000;

class FakeDevice {
public:
    explicit FakeDevice(const std::string& ip = "127.0.0.1");
    ~FakeDevice();
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    const std::string& Ip() const { return m_ip; }
    uint16_t Port() const { return m_port; }

    // A request starting with `prefix` is answered with `reply` (rules are tried in the
    // order they were added; the first match answers).
    void OnPrefix(const Bytes& prefix, const Bytes& reply);
    void OnPrefix(const Bytes& prefix, Handler handler);
    // Requests that match no rule go here; by default they are not answered.
    void SetFallback(Handler handler);
    void ClearRules();

    std::vector<Datagram> Received() const;
    size_t ReceivedCount() const;
    // Waits until at least n datagrams arrived (or the time passed).
    bool WaitForCount(size_t n, int timeoutMs = 2000) const;
    void ClearReceived();

    // Sends a datagram to an address from the device's own socket (unsolicited).
    void SendTo(const std::string& ip, uint16_t port, const Bytes& bytes);

    // True while a request from the program is queued or being answered (see AnswerHeld).
    bool Answering() const;

private:
    friend class AnswerHeld;
    void Run();
    void Answer(const Datagram& d, const std::vector<Reply>& replies);

    struct Rule {
        Bytes prefix;
        Handler handler;
    };

    std::string m_ip;
    uint16_t m_port = 0;
    int m_fd = -1;
    int m_wake[2] = { -1, -1 };
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    // Since when a request is in hand (a steady-clock count of milliseconds), or -1.
    std::atomic<int64_t> m_answeringSince { -1 };
    // AnswerHeld scopes open on the device's thread; while there are any, it counts as silent.
    std::atomic<int> m_holds { 0 };
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::vector<Rule> m_rules;
    Handler m_fallback;
    std::vector<Datagram> m_received;
};

// The datagrams the device received that begin with `prefix` (all of them for an empty
// prefix), in order of arrival.
std::vector<Bytes> Sent(const FakeDevice& dev, const Bytes& prefix = {});

// Replies of a segmented read: every datagram is header (h bytes) + 0x01 + segment
// number + count + data. `order` lists 1-based segment numbers in sending order; empty
// means 1..count. `countOverride` >= 0 replaces the count byte.
std::vector<Reply> SegmentedReplies(const Bytes& header, const Bytes& data, int segmentSize = 1000,
                                    std::vector<int> order = {}, int countOverride = -1);

// Datagrams as hexadecimal texts ("47 0F 00"), in the order they came.
std::vector<std::string> HexTexts(const std::vector<Datagram>& datagrams);

// "Nothing (more) reached the device" without waiting a while and hoping: a marker datagram
// sent to a fake device now lands behind everything sent to it before, so once the device
// has the marker, what it received before the marker is all there is. Each marker stays in
// the device's record, behind what came before it. (tests/support/DeviceMarker.h gives the
// tests' forms of it.)
const Bytes& Marker();
bool IsMarker(const Datagram& d);
size_t MarkersIn(const std::vector<Datagram>& datagrams);
void SendMarker(const FakeDevice& dev);

// How a test waits for something to reach a device: returns once arrived() holds, or false
// when it gave up. A window test passes one that keeps its event loop running.
using WaitFor = std::function<bool(const std::function<bool()>& arrived)>;
// The wait on the device alone (no event loop runs meanwhile). It gives up only when no
// datagram came for a minute: the cap turns a datagram that never comes into a failure.
bool WaitOnDevice(const FakeDevice& dev, const std::function<bool()>& arrived);

// What the device received before a marker sent now, without the markers of earlier calls;
// waits with `waitFor` (WaitOnDevice when none). Throws when the marker never arrived.
std::vector<Datagram> ReceivedBeforeMarker(const FakeDevice& dev, const WaitFor& waitFor = {});
// Once `count` datagrams other than markers came (WaitOnDevice: what must come), exactly what
// the device received before a marker sent then, as hexadecimal texts. A datagram more, sent
// before now, is in the list; fewer than `count` show as the list the device had.
std::vector<std::string> SeenHex(const FakeDevice& dev, size_t count = 1);

// A stateful device record: a read request (exact prefix) is answered with
// readPrefixEcho + the record; a write request (prefix) stores the bytes behind the
// write header and echoes the header.
// The device's handlers share the record with the store, so a fixture may end the store
// before the device without a late request reaching freed memory.
class RecordStore {
public:
    explicit RecordStore(Bytes record);
    void Install(FakeDevice& dev, const Bytes& readRequest, const Bytes& writeHeader);
    Bytes Record() const;
    void SetRecord(Bytes record);
    int Writes() const;

private:
    struct State {
        std::mutex Mutex;
        Bytes Record;
        int Writes = 0;
    };
    std::shared_ptr<State> m_state;
};

} // namespace devsim
