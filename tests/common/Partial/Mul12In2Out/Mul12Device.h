#pragma once
// A twelve-input IP multiplexer of type 0x60 or 0x79 on a fake device: it keeps the selection
// table and answers the program lists of each channel from it. Shared by the suites that
// drive the pages of these types.
#include "Partial/Mul12In2Out/Mul12In2OutRecord.h"
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace mul12device {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::Reply;

// A list as the device sends it: head 47 t cmd ch, the count at byte 7, then one block set
// per program; `selected` gives each program's output (none: 0).
inline Bytes ProgramList(uint8_t type, uint8_t command, uint8_t ch, const std::vector<std::string>& names,
                         const uint8_t* selected)
{
    Bytes out { 0x47, type, command, ch, 0x00, 0x00, 0x00, uint8_t(names.size()) };
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Bytes block { 0xA0, 0x00, 0x19, uint8_t(selected ? selected[i] : 0), 0x00, 0x00, uint8_t(0x20 + i),
                            0x00, uint8_t(1 + i), 0x01, 0x00, 0xA1, 0x06, 0x02, 0x01, 0x00, 0x04, 0x01, 0x01,
                            0xA2, uint8_t(names[i].size()) };
        out.insert(out.end(), block.begin(), block.end());
        out.insert(out.end(), names[i].begin(), names[i].end());
        out.insert(out.end(), { 0xA5, 0x02, 0x01, 0x00 });
    }
    return out;
}

// A twelve-input multiplexer of either type: it keeps the selection table (reads it in two
// datagrams, takes the two write datagrams, with or without the CRC), answers the program
// lists of each channel from it, echoes the parameter sets and keeps the PID remapping.
class MuxDevice {
public:
    explicit MuxDevice(uint8_t type) : m_type(type), m_table(kMul12TableSize, 0)
    {
        dev.SetFallback([this](const devsim::Datagram& d) { return Answer(d.bytes); });
    }
    void SetPrograms(int ch, std::vector<std::string> names)
    {
        std::lock_guard lock(m_mutex);
        m_names[ch] = std::move(names);
    }
    void Route(int ch, int index, uint8_t output)
    {
        std::lock_guard lock(m_mutex);
        m_table[std::size_t((ch - 1) * kMul12RowLength + index)] = output;
    }
    uint8_t RouteOf(int ch, int index) const
    {
        std::lock_guard lock(m_mutex);
        return m_table[std::size_t((ch - 1) * kMul12RowLength + index)];
    }
    // The whole selection table as the device holds it.
    Bytes Table() const
    {
        std::lock_guard lock(m_mutex);
        return m_table;
    }
    void SetRemap(uint8_t v)
    {
        std::lock_guard lock(m_mutex);
        m_remap = v;
    }
    void SetSilent(bool silent)
    {
        std::lock_guard lock(m_mutex);
        m_silent = silent;
    }
    // The output list of one channel does not come.
    void SetSilentList(int ch)
    {
        std::lock_guard lock(m_mutex);
        m_silentList = ch;
    }
    // The output list of one channel comes as another channel's.
    void SetWrongList(int ch)
    {
        std::lock_guard lock(m_mutex);
        m_wrongList = ch;
    }
    // The requests of one command (byte 2) of all that reached the device before now, in
    // order.
    std::vector<Bytes> Sent(uint8_t command) const
    {
        std::vector<Bytes> out;
        for (Bytes& b : devicemarker::SentBeforeMarker(dev))
            if (b.size() > 2 && b[1] == m_type && b[2] == command)
                out.push_back(std::move(b));
        return out;
    }
    FakeDevice dev;

private:
    std::vector<Reply> Answer(const Bytes& b)
    {
        std::lock_guard lock(m_mutex);
        if (m_silent || b.size() < 4 || b[0] != 0x47 || b[1] != m_type)
            return {};
        const uint8_t ch = b[3];
        switch (b[2]) {
        case 0x01:
            return { Concat({ Bytes(b.begin(), b.begin() + 5), Hex("01 00 10 00"), Bytes(16, 0) }) };
        case 0x02:
            return { Bytes(b.begin(), b.begin() + 5) };
        case 0x03:
            return { ProgramList(m_type, 0x03, ch, m_names[ch], nullptr) };
        case 0x08:
            if (ch < 1 || ch > kMul12Channels || ch == m_silentList)
                return {};
            if (ch == m_wrongList)
                return { ProgramList(m_type, 0x08, uint8_t(ch + 1), m_names[ch], nullptr) };
            return { ProgramList(m_type, 0x08, ch, m_names[ch], &m_table[std::size_t((ch - 1) * kMul12RowLength)]) };
        case 0x04: {
            const Bytes head = { 0x47, m_type, 0x04, 0x06, 0x00, 0x00, 0x64, 0x01, 0x02 };
            return { Concat({ head, Bytes(m_table.begin(), m_table.begin() + 1000) }),
                     Concat({ head, Bytes(m_table.begin() + 1000, m_table.end()) }) };
        }
        case 0x05:
            if (b.size() == 1009) {
                m_pending.assign(b.begin() + 9, b.end());
            } else {
                m_pending.insert(m_pending.end(), b.begin() + 9, b.end() - (m_type == 0x79 ? 4 : 0));
                if (m_pending.size() == m_table.size())
                    m_table = m_pending;
            }
            return {};
        case 0x0A:
            if (ch == 1 && b.size() == 5)
                m_remap = b[4];
            return { Concat({ Bytes(b.begin(), b.begin() + 4), Bytes { m_remap } }) };
        case 0x13:
            return { Concat({ b, Hex("00") }) };
        default:
            return {};
        }
    }

    const uint8_t m_type;
    mutable std::mutex m_mutex;
    std::map<int, std::vector<std::string>> m_names;
    Bytes m_table;
    Bytes m_pending;
    uint8_t m_remap = 0;
    bool m_silent = false;
    int m_silentList = 0;
    int m_wrongList = 0;
};

} // namespace mul12device
