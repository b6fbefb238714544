#pragma once
// A fake device on a serial line: a pseudo-terminal whose other end the test's device
// holds. The program opens Path() as it would open a serial port; the device records
// every request frame and answers from a handler, on its own thread.
//
// Requests are cut from the byte stream by a framing rule that the test gives (how many
// bytes the frame at the start of the pending bytes has; 0 while that is not known
// yet). Without one, every chunk that arrives is one request.
#include "devsim/FakeDevice.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace devsim {

struct SerialReply {
    Bytes bytes;      // empty: silence
    int delayMs = 0;  // before the reply is written
};

using SerialHandler = std::function<SerialReply(const Bytes& request)>;
using SerialFraming = std::function<std::size_t(const Bytes& pending)>;

class FakeSerialDevice {
public:
    explicit FakeSerialDevice(SerialFraming framing = nullptr);
    ~FakeSerialDevice();
    FakeSerialDevice(const FakeSerialDevice&) = delete;
    FakeSerialDevice& operator=(const FakeSerialDevice&) = delete;

    // The program's end of the line (a /dev/pts/N path).
    const std::string& Path() const { return m_path; }

    // Requests that no handler answers get silence.
    void SetHandler(SerialHandler handler);
    // Writes bytes onto the line unasked (noise, a late reply).
    void Inject(const Bytes& bytes);

    std::vector<Bytes> Received() const;
    bool WaitForCount(std::size_t n, int timeoutMs = 2000) const;
    void ClearReceived();

private:
    void Run();
    void Take(const uint8_t* data, std::size_t n);
    void Answer(const Bytes& request);

    int m_master = -1;
    int m_hold = -1;  // keeps the program's end alive between its openings
    int m_wake[2] = { -1, -1 };
    std::string m_path;
    SerialFraming m_framing;
    Bytes m_pending;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    SerialHandler m_handler;
    std::vector<Bytes> m_received;
};

} // namespace devsim
