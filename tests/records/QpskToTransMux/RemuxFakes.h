#pragma once
// A QAM remultiplexer behind a fake device, shared by the record and the page suites:
// program lists as the device sends them (segmented, list format 2), the selection
// table, PID pass tables and the device information answer.
#include "Remux/RemuxRecord.h"
#include "devsim/FakeDevice.h"
#include "z/devnode.h"
#include "z/program.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace remuxsim {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Reply;

inline PrgInfo Program(uint16_t number, const std::string& name, uint8_t selected = 0)
{
    PrgInfo p {};
    p.PmtPid = uint16_t(0x100 + number);
    p.PcrPid = uint16_t(0x200 + number);
    p.ProgramNumber = number;
    p.StreamCount = 2;
    p.StreamType[0] = 2;
    p.StreamPid[0] = uint16_t(0x300 + number);
    p.StreamType[1] = 4;
    p.StreamPid[1] = uint16_t(0x400 + number);
    std::strncpy(p.Name, name.c_str(), kMaxNameChars);
    p.Selected = selected;
    p.ServiceType = 1;
    return p;
}

// The segmented replies of a list request "47 t command ch flag": 8 header bytes (the
// request without its last byte, a length, a byte, the count), then the program texts.
inline std::vector<Reply> ListReplies(uint8_t type, uint8_t command, uint8_t ch, const std::vector<PrgInfo>& programs)
{
    Bytes data;
    for (const PrgInfo& p : programs) {
        uint8_t text[kMaxPrgTlvSize];
        const int n = BuildPrgTlvService(p, text, int(sizeof text));
        data.insert(data.end(), text, text + n);
    }
    const Bytes header = { 0x47, type, command, ch, uint8_t(data.size() >> 8), uint8_t(data.size()), 0,
                           uint8_t(programs.size()) };
    return devsim::SegmentedReplies(header, data);
}

// The stateful selection table of a device: DevParam get id 2 answers 9 + size bytes, set
// stores what came after the 9-byte head and answers the head.
class SelectionTable {
public:
    // The handlers share the table with this object, so a fixture may end either first.
    explicit SelectionTable(int size) : m_state(std::make_shared<State>()) { m_state->Table.assign(size_t(size), 0); }
    void Install(FakeDevice& dev, uint8_t type)
    {
        dev.OnPrefix({ 0x47, type, 0x01, 0x02, 0x00 }, [state = m_state, type](const devsim::Datagram&) {
            std::lock_guard lock(state->Mutex);
            if (state->Silent)
                return std::vector<Reply> {};
            const Bytes& table = state->Table;
            Bytes reply = { 0x47, type, 0x01, 0x02, 0x00, 0x02, 0x00, uint8_t(table.size()),
                            uint8_t(table.size() >> 8) };
            reply.insert(reply.end(), table.begin(), table.end());
            return std::vector<Reply> { Reply(reply) };
        });
        dev.OnPrefix({ 0x47, type, 0x02, 0x02, 0x00 }, [state = m_state](const devsim::Datagram& d) {
            std::lock_guard lock(state->Mutex);
            if (d.bytes.size() > 9)
                state->Table.assign(d.bytes.begin() + 9, d.bytes.end());
            return std::vector<Reply> { Reply(Bytes(d.bytes.begin(), d.bytes.begin() + 9)) };
        });
    }
    Bytes Table() const
    {
        std::lock_guard lock(m_state->Mutex);
        return m_state->Table;
    }
    void SetByte(size_t at, uint8_t v)
    {
        std::lock_guard lock(m_state->Mutex);
        m_state->Table[at] = v;
    }
    void SetSilent(bool silent)
    {
        std::lock_guard lock(m_state->Mutex);
        m_state->Silent = silent;
    }

private:
    struct State {
        std::mutex Mutex;
        Bytes Table;
        bool Silent = false;
    };
    std::shared_ptr<State> m_state;
};

// 47 0F answered with the device information; word 3 is the sub-type.
inline void InstallDevInfo(FakeDevice& dev, uint8_t type, uint16_t subType)
{
    Bytes reply = { 0x47, 0x0F };
    Bytes answer(24, 0);
    answer[4] = type;
    answer[6] = uint8_t(subType);
    answer[7] = uint8_t(subType >> 8);
    answer[8] = 2; // list format 2
    reply.insert(reply.end(), answer.begin(), answer.end());
    dev.OnPrefix({ 0x47, 0x0F }, reply);
}

// The device selected in the tree, for the commands that go to its port.
class Selected {
public:
    Selected(const FakeDevice& dev, uint8_t type)
        : m_device(type, dev.Ip(), dev.Port()), m_old(SetSelectedDeviceProvider(&m_device)) {}
    ~Selected() { SetSelectedDeviceProvider(m_old); }

private:
    FixedSelectedDevice m_device;
    ISelectedDevice* m_old;
};

} // namespace remuxsim
