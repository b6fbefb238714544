#pragma once
// An analog modulator on a pseudo-terminal: it answers read requests with the replies of
// its layouts (data from the test, CRC over address, command and data) and acknowledges
// writes with 10 06. A test can replace the reply to one command, make the device
// silent, refuse writes, or have it answer from another address.
#include "Partial/AnalogModulator/AnalogModRecord.h"
#include "devsim/FakeSerialDevice.h"

#include <map>
#include <mutex>

class FakeAnalogModulator {
public:
    FakeAnalogModulator()
        : m_line([](const devsim::Bytes& pending) { return AnalogModFrameSize(pending); })
    {
        m_line.SetHandler([this](const devsim::Bytes& request) { return Answer(request); });
    }

    // A read reply as the device sends it: 10 02, address, command, data, 10 03, CRC.
    static devsim::Bytes ReadReply(uint16_t address, uint8_t command, const devsim::Bytes& data)
    {
        devsim::Bytes reply { 0x10, 0x02, uint8_t(address), uint8_t(address >> 8), command };
        reply.insert(reply.end(), data.begin(), data.end());
        const uint16_t crc = Crc16Arc(std::span<const uint8_t>(reply).subspan(2));
        reply.insert(reply.end(), { 0x10, 0x03, uint8_t(crc), uint8_t(crc >> 8) });
        return reply;
    }

    const std::string& Path() const { return m_line.Path(); }
    devsim::FakeSerialDevice& Line() { return m_line; }
    std::vector<devsim::Bytes> Requests(std::size_t atLeast)
    {
        m_line.WaitForCount(atLeast);
        return m_line.Received();
    }

    // The data bytes 5..k of the reply to a read command.
    void SetData(uint8_t command, devsim::Bytes data)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_data[command] = std::move(data);
    }
    // The exact bytes answered to a command (empty: silence), instead of its reply.
    void Replace(uint8_t command, devsim::SerialReply reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replaced[command] = std::move(reply);
    }
    void ClearReplaced()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replaced.clear();
    }
    // The address the replies carry; by default the one asked.
    void AnswerFrom(int address)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replyAddress = address;
    }
    void SetSilent(bool silent)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_silent = silent;
    }
    void SetAcknowledge(bool acknowledge)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_acknowledge = acknowledge;
    }
    void SetDelayMs(int ms)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_delayMs = ms;
    }

private:
    devsim::SerialReply Answer(const devsim::Bytes& request)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_silent || request.size() < kAmFrameOverhead)
            return {};
        const uint8_t command = request[4];
        if (const auto r = m_replaced.find(command); r != m_replaced.end())
            return r->second;
        const uint16_t address = m_replyAddress >= 0 ? uint16_t(m_replyAddress) : uint16_t(request[2] | request[3] << 8);
        const AnalogModCommand* c = FindAnalogModCommand(command);
        if (c && c->LastByte == 0)
            return { m_acknowledge ? devsim::Bytes { 0x10, 0x06, request[2], request[3], command }
                                   : devsim::Bytes { 0x10, 0x15, request[2], request[3], command },
                     m_delayMs };
        const auto d = m_data.find(command);
        if (d == m_data.end())
            return {};
        return { ReadReply(address, command, d->second), m_delayMs };
    }

    std::mutex m_mutex;
    std::map<uint8_t, devsim::Bytes> m_data;
    std::map<uint8_t, devsim::SerialReply> m_replaced;
    int m_replyAddress = -1;
    bool m_silent = false;
    bool m_acknowledge = true;
    int m_delayMs = 0;
    // Last, so that its thread ends before the state it answers from goes away.
    devsim::FakeSerialDevice m_line;
};
