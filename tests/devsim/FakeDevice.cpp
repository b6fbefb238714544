/*
 * Answers the program's UDP requests from a thread per fake device, and gives tests ways to wait
 * for what arrived. Run() takes a datagram from the socket, picks a handler, records the datagram,
 * then runs the handler and sends its replies. m_mutex guards the rules and the record, which test
 * threads use at the same time. The program's waits ask AnswerOnItsWay(), which looks through the
 * live devices for one that still has a request in hand, and AnswerHeld suspends that for
 * deliberate delays. The marker functions build on the record to tell when everything sent earlier
 * has arrived.
 */
#include "devsim/FakeDevice.h"

#include "platform/core/Clock.h"
#include "z/udp.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace devsim {

// Pairs digits across whatever separates them: 4 is kept in hi until 7 completes the byte 0x47.
// Other characters are skipped, so "4 7" also gives one byte. The 0 of a 0x prefix counts as a
// digit.
Bytes Hex(const std::string& text)
{
    Bytes out;
    int hi = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        if (hi < 0) hi = v;
        else { out.push_back(uint8_t(hi << 4 | v)); hi = -1; }
    }
    // A digit left without a partner means a mistyped constant, so it throws instead of dropping
    // the digit.
    if (hi >= 0)
        throw std::invalid_argument("odd number of hex digits: " + text);
    return out;
}

std::string ToHex(const Bytes& bytes)
{
    static const char d[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) s.push_back(' ');
        s.push_back(d[bytes[i] >> 4]);
        s.push_back(d[bytes[i] & 15]);
    }
    return s;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

bool StartsWith(const Bytes& bytes, const Bytes& prefix)
{
    // The size is compared first because std::equal would otherwise read past the end of a shorter
    // datagram.
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

namespace {
// Port 0 lets the system choose a free port, which boundPort reports when it is given. The caller
// owns the returned descriptor and must close it.
int BindUdp(const std::string& ip, uint16_t port, uint16_t* boundPort)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (inet_pton(AF_INET, ip.c_str(), &a.sin_addr) != 1 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        close(fd);
        throw std::runtime_error("bind failed on " + ip);
    }
    socklen_t len = sizeof(a);
    // bind() does not write the chosen port back into the address, so it is asked for here.
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    if (boundPort)
        *boundPort = ntohs(a.sin_port);
    return fd;
}

void SendFrom(int fd, const std::string& ip, uint16_t port, const Bytes& b)
{
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, ip.c_str(), &to.sin_addr);
    sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
}
}

namespace {

// The devices of the process, for the program's waits to ask.
std::mutex g_liveMutex;
// These pointers do not own the devices. The constructor adds a device and the destructor takes it
// out, both under g_liveMutex.
std::vector<const FakeDevice*> g_live;
// The device whose handler runs on this thread.
thread_local FakeDevice* t_answering = nullptr;

bool AnswerOnItsWay(const in_addr& from)
{
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from, ip, sizeof ip);
    // Held while the devices are asked, so a device being destroyed cannot get past its removal
    // from the list and disappear during Answering(). Answering() takes no other lock.
    std::lock_guard<std::mutex> lock(g_liveMutex);
    return std::any_of(g_live.begin(), g_live.end(),
                       [&ip](const FakeDevice* d) { return d->Ip() == ip && d->Answering(); });
}

} // namespace

AnswerHeld::AnswerHeld()
{
    // t_answering is set only while Run() has a request in its handler or is sending the replies,
    // so on any other thread a hold does nothing. The count allows holds to nest.
    if (t_answering)
        ++t_answering->m_holds;
}

AnswerHeld::~AnswerHeld()
{
    if (!t_answering)
        return;
    // The answer is in hand again from now, for the check against holds not said so.
    if (t_answering->m_holds == 1)
        t_answering->m_answeringSince = ClockMs();
    // Lowered only after the clock was restarted. In the other order Answering() could see no hold
    // together with the old start time, and abort the process over a long hold that was properly
    // announced.
    --t_answering->m_holds;
}

FakeDevice::FakeDevice(const std::string& ip) : m_ip(ip)
{
    m_fd = BindUdp(ip, 0, &m_port);
    // The pipe lets the destructor wake the thread out of poll().
    if (pipe(m_wake) != 0)
        throw std::runtime_error("pipe failed");
    {
        std::lock_guard<std::mutex> lock(g_liveMutex);
        g_live.push_back(this);
    }
    SetReplyOnItsWay(&AnswerOnItsWay);
    // Started last, in the constructor's body: Run() uses the socket and the pipe, and also
    // members declared after m_thread, which would not be constructed yet in the initializer list.
    m_thread = std::thread([this] { Run(); });
}

FakeDevice::~FakeDevice()
{
    {
        std::lock_guard<std::mutex> lock(g_liveMutex);
        // Taken out first, so no wait of the program asks this device while it shuts down.
        g_live.erase(std::find(g_live.begin(), g_live.end(), this));
    }
    // The flag stops the loop and the byte in the pipe ends poll() at once. The descriptors are
    // closed only after the join because the thread uses them until then. A handler still running
    // is waited for.
    m_stop = true;
    (void)!write(m_wake[1], "x", 1);
    if (m_thread.joinable())
        m_thread.join();
    close(m_fd);
    close(m_wake[0]);
    close(m_wake[1]);
}

void FakeDevice::OnPrefix(const Bytes& prefix, const Bytes& reply)
{
    OnPrefix(prefix, [reply](const Datagram&) { return std::vector<Reply> { Reply { reply } }; });
}

void FakeDevice::OnPrefix(const Bytes& prefix, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rules.push_back(Rule { prefix, std::move(handler) });
}

void FakeDevice::SetFallback(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fallback = std::move(handler);
}

void FakeDevice::ClearRules()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rules.clear();
    m_fallback = nullptr;
}

std::vector<Datagram> FakeDevice::Received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

size_t FakeDevice::ReceivedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received.size();
}

bool FakeDevice::WaitForCount(size_t n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The count is that of the current record, so markers are included and ClearReceived() starts
    // it again from zero.
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_received.size() >= n; });
}

void FakeDevice::ClearReceived()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
}

void FakeDevice::SendTo(const std::string& ip, uint16_t port, const Bytes& bytes)
{
    SendFrom(m_fd, ip, port, bytes);
}

void FakeDevice::Run()
{
    // Larger than any UDP payload over IPv4, so no datagram is cut short.
    std::vector<uint8_t> buf(70000);
    while (!m_stop) {
        pollfd p[2] = { { m_fd, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
        // A time-out or an interrupted call goes back to the check of m_stop.
        if (poll(p, 2, 500) <= 0)
            continue;
        // The stop signal comes before the socket, so requests still queued at shutdown get no
        // answer.
        if (p[1].revents)
            break;
        // In hand from before it leaves the queue until its answer is sent.
        m_answeringSince = ClockMs();
        sockaddr_in src {};
        socklen_t len = sizeof(src);
        const ssize_t n = recvfrom(m_fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&src), &len);
        if (n < 0) {
            // Nothing was taken from the queue, so the device must not count as busy.
            m_answeringSince = -1;
            continue;
        }
        Datagram d;
        d.bytes.assign(buf.begin(), buf.begin() + n);
        char ipText[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &src.sin_addr, ipText, sizeof(ipText));
        d.fromIp = ipText;
        d.fromPort = ntohs(src.sin_port);

        // The handler is copied under the lock and runs without it. It may therefore call the
        // device's own methods, and ClearRules() during the call does not destroy the function
        // being run.
        Handler h;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const Rule& r : m_rules) {
                if (StartsWith(d.bytes, r.prefix)) {
                    h = r.handler;
                    break;
                }
            }
            if (!h)
                h = m_fallback;
        }
        // Record the request before answering: once the program under test holds the
        // reply, the test sees the request that caused it.
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.push_back(d);
        }
        m_cv.notify_all();
        t_answering = this;
        if (h)
            Answer(d, h(d));
        t_answering = nullptr;
        // Cleared only after the replies were sent, so a waiting program sees no gap between a
        // busy device and its reply.
        m_answeringSince = -1;
    }
}

bool FakeDevice::Answering() const
{
    if (m_holds > 0)
        return false;
    // Read once, since the device's thread may change it between the comparisons below.
    const int64_t since = m_answeringSince;
    // No request is in hand, but one may be waiting in the socket's queue. A poll with time-out 0
    // looks for it without blocking or removing it.
    if (since < 0) {
        pollfd p { m_fd, POLLIN, 0 };
        return poll(&p, 1, 0) > 0;
    }
    if (ClockMs() - since <= kUnsaidHoldMs)
        return true;
    std::fprintf(stderr, "The fake device at %s:%u held an answer for over %d ms without saying so "
                         "(devsim::AnswerHeld): the program's wait would never end.\n",
                 m_ip.c_str(), unsigned(m_port), kUnsaidHoldMs);
    std::abort();
}

void FakeDevice::Answer(const Datagram& d, const std::vector<Reply>& replies)
{
    // Replies leave in list order from this one thread, so delays add up: two replies of 100 ms
    // each go out after about 100 and 200 ms.
    for (const Reply& r : replies) {
        if (r.delayMs > 0) {
            // A late reply is the test's choice: the program's time-out may end the wait.
            const AnswerHeld held;
            std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
        }
        if (r.fromIp.empty() && !r.fromOtherPort) {
            SendFrom(m_fd, d.fromIp, d.fromPort, r.bytes);
            continue;
        }
        // Binding to port 0 gives the reply a source port other than the device's, which serves
        // both another address and another port on the same address.
        const int fd = BindUdp(r.fromIp.empty() ? m_ip : r.fromIp, 0, nullptr);
        SendFrom(fd, d.fromIp, d.fromPort, r.bytes);
        close(fd);
    }
}

std::vector<Reply> SegmentedReplies(const Bytes& header, const Bytes& data, int segmentSize,
                                    std::vector<int> order, int countOverride)
{
    // Rounds up: 2500 bytes in segments of 1000 give (2500 + 999) / 1000 = 3. Empty data still
    // gives one segment, which carries only the header and the three bytes behind it. segmentSize
    // must be above zero.
    const int count = data.empty() ? 1 : int((data.size() + size_t(segmentSize) - 1) / size_t(segmentSize));
    if (order.empty())
        for (int s = 1; s <= count; ++s)
            order.push_back(s);
    std::vector<Reply> out;
    for (int s : order) {
        Bytes b = header;
        b.push_back(1);
        b.push_back(uint8_t(s));
        b.push_back(uint8_t(countOverride >= 0 ? countOverride : count));
        const size_t from = size_t(s - 1) * size_t(segmentSize);
        // A number from order that lies outside the data, such as 0 or count + 1, gives a segment
        // without data. In the example, segment 3 starts at 2000 and is cut off at 2500.
        if (s >= 1 && from < data.size()) {
            const size_t to = std::min(data.size(), from + size_t(segmentSize));
            b.insert(b.end(), data.begin() + long(from), data.begin() + long(to));
        }
        out.push_back(Reply { b });
    }
    return out;
}

RecordStore::RecordStore(Bytes record) : m_state(std::make_shared<State>())
{
    m_state->Record = std::move(record);
}

void RecordStore::Install(FakeDevice& dev, const Bytes& readRequest, const Bytes& writeHeader)
{
    // Each handler keeps its own reference to the shared state and its own copy of the request
    // bytes, so neither depends on the store or on the caller's arguments.
    dev.OnPrefix(readRequest, [state = m_state, readRequest](const Datagram&) {
        std::lock_guard<std::mutex> lock(state->Mutex);
        return std::vector<Reply> { Reply { Concat({ readRequest, state->Record }) } };
    });
    dev.OnPrefix(writeHeader, [state = m_state, writeHeader](const Datagram& d) {
        {
            std::lock_guard<std::mutex> lock(state->Mutex);
            // The rule matched, so the datagram is at least as long as writeHeader and the start
            // is in range. A write with nothing behind the header stores an empty record.
            state->Record.assign(d.bytes.begin() + long(writeHeader.size()), d.bytes.end());
            ++state->Writes;
        }
        return std::vector<Reply> { Reply { writeHeader } };
    });
}

Bytes RecordStore::Record() const
{
    std::lock_guard<std::mutex> lock(m_state->Mutex);
    return m_state->Record;
}

void RecordStore::SetRecord(Bytes record)
{
    std::lock_guard<std::mutex> lock(m_state->Mutex);
    m_state->Record = std::move(record);
}

int RecordStore::Writes() const
{
    std::lock_guard<std::mutex> lock(m_state->Mutex);
    return m_state->Writes;
}

std::vector<Bytes> Sent(const FakeDevice& dev, const Bytes& prefix)
{
    std::vector<Bytes> out;
    for (const Datagram& d : dev.Received())
        if (StartsWith(d.bytes, prefix))
            out.push_back(d.bytes);
    return out;
}

std::vector<std::string> HexTexts(const std::vector<Datagram>& datagrams)
{
    std::vector<std::string> out;
    out.reserve(datagrams.size());
    for (const Datagram& d : datagrams)
        out.push_back(ToHex(d.bytes));
    return out;
}

const Bytes& Marker()
{
    // No request of any page starts with these bytes.
    static const Bytes marker { 0xFE, 0xED, 0xFA, 0xCE, 0x4D, 0x4B };
    return marker;
}

bool IsMarker(const Datagram& d) { return d.bytes == Marker(); }

size_t MarkersIn(const std::vector<Datagram>& datagrams)
{
    return size_t(std::count_if(datagrams.begin(), datagrams.end(), IsMarker));
}

void SendMarker(const FakeDevice& dev)
{
    // A socket of its own gives the marker a source port that belongs to no socket of the program.
    // Closing it straight after the send does not take back the datagram.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        throw std::runtime_error("marker socket");
    SendFrom(fd, dev.Ip(), dev.Port(), Marker());
    close(fd);
}

bool WaitOnDevice(const FakeDevice& dev, const std::function<bool()>& arrived)
{
    // The bound on datagrams only ends a flood that never satisfies the wait.
    for (int datagrams = 0; datagrams < 100000; ++datagrams) {
        // Counted before arrived() looks. A datagram that comes in between then makes
        // WaitForCount() return at once; counted afterwards, it could be missed and cost the full
        // minute.
        const size_t count = dev.ReceivedCount();
        if (arrived())
            return true;
        if (!dev.WaitForCount(count + 1, 60000))
            return arrived();
    }
    return false;
}

std::vector<Datagram> ReceivedBeforeMarker(const FakeDevice& dev, const WaitFor& waitFor)
{
    // Markers of earlier calls stay in the record, so the wait is for one more than were there
    // before this one was sent.
    const size_t earlier = MarkersIn(dev.Received());
    SendMarker(dev);
    std::vector<Datagram> got;
    const std::function<bool()> arrived = [&] {
        got = dev.Received();
        return MarkersIn(got) > earlier;
    };
    if (!(waitFor ? waitFor(arrived) : WaitOnDevice(dev, arrived)))
        throw std::runtime_error("the marker never reached the device");
    std::vector<Datagram> before;
    size_t markers = 0;
    for (const Datagram& d : got) {
        // With one earlier marker M, the record A M B M C gives A and B: the first M is skipped,
        // the second one ends the loop, and C came too late.
        if (!IsMarker(d))
            before.push_back(d);
        else if (markers++ == earlier)
            break;
    }
    return before;
}

std::vector<std::string> SeenHex(const FakeDevice& dev, size_t count)
{
    WaitOnDevice(dev, [&dev, count] {
        const std::vector<Datagram> got = dev.Received();
        // Markers are taken off the count, or those of earlier calls would pass for requests.
        return got.size() - MarkersIn(got) >= count;
    });
    return HexTexts(ReceivedBeforeMarker(dev));
}

} // namespace devsim
