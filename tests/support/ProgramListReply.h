#pragma once
// A device's program list as the gateways and multiplexers send it, for a fake device.
#include "devsim/FakeDevice.h"
#include "z/program.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct ListedProgram {
    std::string name;
    uint8_t selected = 0;
};

// The segmented replies: the request's first four bytes, the length, a spare byte and the
// count, then one program text per program (numbered from 1, PMT PID 0x100 on).
inline std::vector<devsim::Reply> ProgramListReply(const devsim::Bytes& request,
                                                   const std::vector<ListedProgram>& programs)
{
    devsim::Bytes data;
    for (size_t i = 0; i < programs.size(); ++i) {
        PrgInfo p {};
        std::strncpy(p.Name, programs[i].name.c_str(), kMaxNameChars);
        p.Selected = programs[i].selected;
        p.ProgramNumber = uint32_t(i + 1);
        p.PmtPid = uint16_t(0x100 + i);
        devsim::Bytes text(kMaxPrgTlvSize);
        text.resize(size_t(BuildPrgTlvService(p, text.data(), int(text.size()))));
        data = devsim::Concat({ data, text });
    }
    const devsim::Bytes header { request[0], request[1], request[2], request[3], 0, 0, 0, uint8_t(programs.size()) };
    return devsim::SegmentedReplies(header, data, 1000);
}
