#pragma once
// The operator's RS-232 ports "COM1" and "COM2", as the analog modulator page uses them:
// opened for one operation and closed after it, exclusively, raw 9600 baud 8N1, with
// read time-outs in milliseconds (a gap after a byte, and a total that grows with the
// number of bytes asked for), the count of received bytes waiting and the purge of them.
//
// The port names map to serial devices through the settings (sub-key "SerialPorts",
// a text value per port name); "COM1" and "COM2" default to /dev/ttyS0 and /dev/ttyS1.
// Every call of one SerialLine object comes from one thread.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A read ends when all bytes asked for came, when intervalMs pass after a byte without a
// further one, or when perByteMs x (bytes asked for) + constantMs have passed in all.
struct SerialTimeouts {
    int intervalMs = 0;
    int perByteMs = 0;
    int constantMs = 0;
};

// The settings sub-key and the defaults of the port names.
inline constexpr char kSerialPortsKey[] = "SerialPorts";
// The serial device behind a port name; empty when the name has none (or its setting
// is not a text).
std::string SerialDevicePath(const QString& portName);

enum class SerialOpenResult {
    Opened,
    NotOpened,        // no such device, or another program holds it
    SettingsRefused,  // the device is not a serial line, or refused 9600 8N1
};

class SerialLine {
public:
    SerialLine() = default;
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Opens the device for reading and writing, held against every other opening until
    // Close, and sets the line to raw 9600 baud, 8 data bits, no parity, 1 stop bit;
    // hardware flow control stays as the port has it. Anything but Opened leaves the
    // line closed.
    SerialOpenResult Open(const std::string& path, SerialTimeouts readTimeouts);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

    void SetReadTimeouts(SerialTimeouts timeouts) { m_timeouts = timeouts; }
    SerialTimeouts ReadTimeouts() const { return m_timeouts; }
    // How long a write may wait for room in the output queue.
    void SetWriteLimitMs(int ms) { m_writeLimitMs = ms; }

    // The bytes that left within the write limit.
    std::size_t Write(std::span<const uint8_t> bytes);
    // Bytes received and not read yet; 0 on a closed line.
    std::size_t QueueCount() const;
    // Drops every received byte not read yet.
    void PurgeReceive();
    // Reads at most out.size() bytes within the read time-outs; how many came.
    std::size_t Read(std::span<uint8_t> out);

private:
    int m_fd = -1;
    SerialTimeouts m_timeouts;
    int m_writeLimitMs = 2000;
};
