#pragma once
// A fake IP QAM device's multiplexers for the page tests: each card keeps its own output
// mode, source bindings, programs of inputs and of the output, transparent PIDs and
// transport parameters (one output's worth: the output byte is not looked at). A request
// is answered from the card its card byte names, echoed with the data behind it; a
// request for no card, or one the fake does not know, goes unanswered. The hardware layout
// is answered once it is given. It can be told to be silent for a command.
#include "Partial/D86/D86MulRecord.h"

#include "devsim/FakeDevice.h"

#include "D86DeviceLine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

inline devsim::Bytes D86Be32(uint32_t v) { return { uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v) }; }

// A program record with the given number, name and streams (pid, type), as the device sends it.
inline devsim::Bytes D86Program(uint32_t number, const std::string& name, std::vector<std::pair<uint32_t, uint32_t>> streams = {},
                                uint32_t pmt = 0x100, uint32_t pcr = 0x101)
{
    devsim::Bytes nameField(kD86NameSize, 0);
    std::memcpy(nameField.data(), name.data(), std::min(name.size(), nameField.size()));
    devsim::Bytes service(kD86NameSize, 0);
    std::memcpy(service.data(), "svc", 3);
    devsim::Bytes table;
    for (int s = 0; s < kD86MaxStreams; ++s) {
        const auto e = size_t(s) < streams.size() ? streams[size_t(s)] : std::pair<uint32_t, uint32_t> { 0, 0 };
        table = devsim::Concat({ table, D86Be32(e.first), D86Be32(e.second) });
    }
    return devsim::Concat({ D86Be32(number), D86Be32(pmt), D86Be32(pcr), nameField, service,
                            D86Be32(uint32_t(streams.size())), table });
}

class FakeD86Mux {
public:
    using Bytes = devsim::Bytes;

    explicit FakeD86Mux(devsim::FakeDevice& dev) : m_line(dev, [this](const Bytes& q) { return Answer(q); }) {}

    // One card's multiplexer.
    struct Card {
        uint8_t mode = 1;
        std::array<uint8_t, 3> bindings { 15, 15, 15 };
        std::map<int, std::vector<Bytes>> inputs;            // input -> program records
        std::map<std::pair<int, int>, uint8_t> selected;     // (slot, index from 1) -> flag
        std::vector<Bytes> outputs;                          // program records of the output
        std::map<int, Bytes> transparent;                    // slot -> count and entries
        Bytes ts = D86Be32(0);
    };

    // The whole fake, or card 1..3 of it; change the state only in here while the page may
    // be talking.
    template <typename F>
    void With(F f)
    {
        std::lock_guard<std::mutex> lock(m);
        f(*this);
    }
    template <typename F>
    void With(int card, F f)
    {
        std::lock_guard<std::mutex> lock(m);
        f(cards.at(size_t(card - 1)));
    }
    // A copy of card 1..3 as it is now.
    Card Of(int card)
    {
        std::lock_guard<std::mutex> lock(m);
        return cards.at(size_t(card - 1));
    }
    // Requests with this command byte go unanswered.
    void Silence(uint8_t command) { With([&](FakeD86Mux& s) { s.silent.insert(command); }); }
    // The device falls silent: no request is answered.
    void SilenceAll()
    {
        With([](FakeD86Mux& s) {
            for (int command = 0; command <= 0xFF; ++command)
                s.silent.insert(uint8_t(command));
        });
    }

    std::array<Card, kD86Cards> cards;
    std::set<uint8_t> silent;
    // The hardware layout's 256 bytes behind the echoed request; unanswered while empty.
    Bytes layout;

private:
    std::vector<devsim::Reply> Answer(const Bytes& q)
    {
        std::lock_guard<std::mutex> lock(m);
        if (q.size() < 3 || q[0] != 0x47 || q[1] != 0x86 || silent.count(q[2]))
            return {};
        // The one request of the device as a whole: it names no card.
        if (q[2] == kD86CmdHardwareLayout)
            return layout.empty() ? std::vector<devsim::Reply> {}
                                  : std::vector<devsim::Reply> { devsim::Concat({ Bytes(q.begin(), q.begin() + 3), layout }) };
        // Every request here names its card in byte 3.
        if (q.size() < 4 || q[3] < 1 || q[3] > cards.size())
            return {};
        Card& card = cards[size_t(q[3] - 1)];
        auto echo = [&](size_t n, const Bytes& data) {
            if (q.size() < n)
                return std::vector<devsim::Reply> {};
            return std::vector<devsim::Reply> { devsim::Concat({ Bytes(q.begin(), q.begin() + long(n)), data }) };
        };
        const auto at = [&](size_t i) { return i < q.size() ? int(q[i]) : 0; };
        switch (q[2]) {
        case kD86CmdGetOutputMode:
            return echo(5, { card.mode });
        case kD86CmdSetOutputMode:
            card.mode = uint8_t(at(5));
            return echo(6, { 0 });
        case kD86CmdGetSources:
            return echo(5, Bytes(card.bindings.begin(), card.bindings.end()));
        case kD86CmdSetSources:
            card.bindings = { uint8_t(at(5)), uint8_t(at(6)), uint8_t(at(7)) };
            return echo(8, { 0 });
        case kD86CmdInputPrgCount:
            return echo(5, { uint8_t(card.inputs[at(4)].size()) });
        case kD86CmdInputProgram: {
            const auto& list = card.inputs[at(4)];
            const int i = at(5);
            return i >= 1 && size_t(i) <= list.size() ? echo(6, list[size_t(i - 1)]) : std::vector<devsim::Reply> {};
        }
        case kD86CmdProgramSelected:
            return echo(7, { card.selected[{ at(5), at(6) }] });
        case kD86CmdOutputPrgCount:
            return echo(5, { uint8_t(card.outputs.size()) });
        case kD86CmdOutputProgram: {
            const int i = at(5);
            return i >= 1 && size_t(i) <= card.outputs.size() ? echo(6, card.outputs[size_t(i - 1)]) : std::vector<devsim::Reply> {};
        }
        case kD86CmdSelectProgram:
        case kD86CmdParseInput:
            return echo(q.size(), { 0 });
        case kD86CmdRemoveProgram: {
            const int i = at(5);
            if (i >= 1 && size_t(i) <= card.outputs.size())
                card.outputs.erase(card.outputs.begin() + (i - 1));
            return echo(6, { 0 });
        }
        case kD86CmdModifyProgram:
            if (q.size() == 6 + kD86ProgramRecordSize && at(5) >= 1 && size_t(at(5)) <= card.outputs.size())
                card.outputs[size_t(at(5) - 1)] = Bytes(q.begin() + 6, q.end());
            return echo(6, {});
        case kD86CmdGetTransparent: {
            const auto found = card.transparent.find(at(5));
            // A slot without entries answers with a count of 0.
            return echo(6, found == card.transparent.end() ? Bytes { 0 } : found->second);
        }
        case kD86CmdAddTransparent:
        case kD86CmdDeleteTransparent:
            return echo(6, {});
        case kD86CmdGetTransport:
            return echo(5, card.ts);
        case kD86CmdSetTransport:
            if (q.size() == 5 + kD86OutTsParamsSize)
                card.ts = Bytes(q.begin() + 5, q.end());
            return echo(5, {});
        default:
            return {};
        }
    }

    std::mutex m;
    D86DeviceLine m_line;   // last: cut before the state above ends
};
