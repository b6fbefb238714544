#pragma once
// Fake devices of the kinds whose pages show output program trees, each holding the same
// programs: input channel 2 carries Alpha, Bravo and Charlie. On the two-output multiplexers
// (tree types 11 and 15, types 0x60 and 0x79) Alpha goes to output A, Bravo and Charlie to
// output B; on the IP gateway multiplexer (0x69) Alpha and Charlie go to output channel 1.
// Each device answers what its page asks to show and change them, and says what the
// page's Modify Program and Cancel Program must send for Charlie.
#include "support/ProgramListReply.h"
#include "Gateway/GatewayModel.h"
#include "Partial/Mul12In2Out/Mul12In2OutFrame.h"
#include "Partial/D69/D69Frame.h"
#include "Partial/Mux4Out/Mux4OutFrame.h"
#include "common/Partial/Mul12In2Out/Mul12Device.h"
#include "devsim/FakeDevice.h"
#include "z/bytes.h"
#include "z/program.h"

#include <QWidget>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace treedevices {

using devsim::Bytes;
using devsim::Concat;
using devsim::Datagram;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::Reply;

constexpr int kInputChannel = 2;
inline const std::vector<std::string> kNames { "Alpha", "Bravo", "Charlie" };
constexpr int kCharlie = 2;   // its place in input channel 2's list

class TreeDevice {
public:
    virtual ~TreeDevice() = default;
    virtual FakeDevice& Fake() = 0;
    // The output channel whose node shows Charlie in the output tree the test clicks.
    virtual int OutputChannel() const { return kInputChannel; }
    // What Modify Program sends for Charlie accepted unchanged: the program as `page` holds
    // it from the device's list, then that channel's list read again.
    virtual std::vector<Bytes> ModifySent(QWidget* page) const = 0;
    // What Cancel Program sends for Charlie from the device's state now.
    virtual std::vector<Bytes> CancelSent() const = 0;
    // Charlie still goes where the device had it go.
    virtual bool CharlieRouted() const = 0;
    // A request the page sends on its own schedule, not the operator's (the monitor's poll).
    virtual bool Background(const Bytes&) const { return false; }
};

// --- the two-output multiplexer of type 0x47 (tree types 11 and 15) ---------------------------

// An output list in the oldest format: one program per name with one stream, each program's
// route (0 none, 1 A, 2 B) in its selected byte.
inline Bytes Mux47List(uint8_t channel, const std::vector<std::string>& names, const uint8_t* routes)
{
    Bytes list = { 0x47, 0x47, 0x08, channel, 0x00, 0x00, 0x00, uint8_t(names.size()) };
    for (size_t i = 0; i < names.size(); ++i) {
        list.insert(list.end(), { 0xA0, 0x00, 0x08, routes[i], 0x00, 0x01, 0x00, 0x00, uint8_t(i + 1), 0x01, 0x01 });
        list.insert(list.end(), { 0xA1, 0x03, 0x02, 0x01, 0x02 });
        list.push_back(0xA2);
        list.push_back(uint8_t(names[i].size()));
        list.insert(list.end(), names[i].begin(), names[i].end());
    }
    return list;
}

class Mux47Device final : public TreeDevice {
public:
    // A selection table of 512 bytes: rows of 64 programs.
    static constexpr int kRow = 64;
    Mux47Device()
    {
        m_routing[(kInputChannel - 1) * kRow + 0] = 1;
        m_routing[(kInputChannel - 1) * kRow + 1] = 2;
        m_routing[(kInputChannel - 1) * kRow + 2] = 2;
        fake.SetFallback([this](const Datagram& d) { return Answer(d.bytes); });
    }
    FakeDevice& Fake() override { return fake; }
    std::vector<Bytes> ModifySent(QWidget* page) const override
    {
        auto* mux = page->findChild<TfmMux_4Out*>();
        if (!mux)
            return {};
        const PrgInfo& record = mux->Model()->OutTable(kInputChannel).Items[kCharlie];
        return { EncodeMux47ModifiedProgram(record, mux->Model()->PrgListFormat), Hex("47 47 08 02 00") };
    }
    std::vector<Bytes> CancelSent() const override
    {
        std::lock_guard lock(m_mutex);
        Bytes after = m_routing;
        after[(kInputChannel - 1) * kRow + kCharlie] = 0;
        return { Hex("47 47 01 06 00"), Concat({ Hex("47 47 02 06 00 02 00 00 02"), after }), Hex("47 47 08 02 01") };
    }
    bool CharlieRouted() const override
    {
        std::lock_guard lock(m_mutex);
        return m_routing[(kInputChannel - 1) * kRow + kCharlie] == 2;
    }
    bool Background(const Bytes& b) const override { return devsim::StartsWith(b, Hex("47 10")); }

    FakeDevice fake;

private:
    std::vector<Reply> Answer(const Bytes& b)
    {
        std::lock_guard lock(m_mutex);
        // The device information: the oldest list format (0).
        if (b == Hex("47 0F"))
            return { Reply(Hex("47 0F 47 00 00 00 00 00 00 00 00 00")) };
        // The monitor's status: nothing on either output.
        if (devsim::StartsWith(b, Hex("47 10")))
            return { Reply(Hex("47 10 00 00 00 00 00 00")) };
        if (b.size() < 4 || b[0] != 0x47 || b[1] != 0x47)
            return {};
        const Bytes head4(b.begin(), b.begin() + 4);
        const Bytes head5(b.begin(), b.begin() + std::min<size_t>(5, b.size()));
        switch (b[2]) {
        case 0x01:
            if (b[3] == 0x06) {
                const uint8_t format = uint8_t(Mux47FormatOfSize(int(m_routing.size())));
                return { Reply(Concat({ head5, { format, 0, 0, 0 }, m_routing })) };
            }
            return {};
        case 0x02:
            if (b[3] == 0x06 && b.size() == 9 + m_routing.size())
                m_routing.assign(b.begin() + 9, b.end());
            return { Reply(head5) };
        case 0x07:
            return { Reply(head4) };
        case 0x08: {
            const uint8_t ch = b[3];
            if (ch != kInputChannel)
                return { Reply(Mux47List(ch, {}, nullptr)) };
            return { Reply(Mux47List(ch, kNames, &m_routing[size_t((ch - 1) * kRow)])) };
        }
        }
        return {};
    }

    mutable std::mutex m_mutex;
    Bytes m_routing = Bytes(512, 0);
};

// --- the twelve-input multiplexers (types 0x60 and 0x79) ---------------------------------------

class Mul12TreeDevice final : public TreeDevice {
public:
    explicit Mul12TreeDevice(const Mul12Kind& kind)
        : m_kind(kind)
        , m_mux(kind.Type)
    {
        m_mux.SetPrograms(kInputChannel, kNames);
        m_mux.Route(kInputChannel, 0, 1);
        m_mux.Route(kInputChannel, 1, 2);
        m_mux.Route(kInputChannel, 2, 2);
    }
    FakeDevice& Fake() override { return m_mux.dev; }
    std::vector<Bytes> ModifySent(QWidget* page) const override
    {
        auto* mul = page->findChild<TfmMul12In2Out*>();
        if (!mul)
            return {};
        const PrgInfo& record = mul->OutTable(kInputChannel).Items[kCharlie];
        return { EncodeMux47ModifiedProgram(record, kPrgListSegmented, m_kind.Type),
                 Bytes { 0x47, m_kind.Type, 0x08, kInputChannel, 0x00 } };
    }
    std::vector<Bytes> CancelSent() const override
    {
        Bytes after = m_mux.Table();
        after[(kInputChannel - 1) * kMul12RowLength + kCharlie] = 0;
        const auto writes = EncodeMul12RoutingWrite(m_kind, after);
        return { Bytes { 0x47, m_kind.Type, 0x04, 0x00, 0x00 }, writes[0], writes[1],
                 Bytes { 0x47, m_kind.Type, 0x08, kInputChannel, 0x01 } };
    }
    bool CharlieRouted() const override { return m_mux.RouteOf(kInputChannel, kCharlie) == 2; }

private:
    const Mul12Kind& m_kind;
    mul12device::MuxDevice m_mux;
};

// --- the IP gateway multiplexer (0x69) ----------------------------------------------------------

class D69TreeDevice final : public TreeDevice {
public:
    D69TreeDevice()
    {
        fake.SetFallback([this](const Datagram& d) { return Answer(d.bytes); });
    }
    FakeDevice& Fake() override { return fake; }
    int OutputChannel() const override { return 1; }
    // Charlie is the second program of output channel 1.
    std::vector<Bytes> ModifySent(QWidget* page) const override
    {
        auto* d69 = page->findChild<TfmD69*>();
        if (!d69)
            return {};
        const PrgInfo& record = d69->Model()->GetOutCh(1).Items[1];
        Bytes text(kMaxPrgTlvSize);
        text.resize(size_t(BuildPrgTlvService(record, text.data(), int(text.size()))));
        const size_t length = text.size() + 2;
        return { Concat({ Hex("47 69 05 01"), { uint8_t(length >> 8), uint8_t(length), 0x00, 0x02 }, text }),
                 Hex("47 69 06 01 01") };
    }
    // Its source asked, input channel 2's flags read and written back without Charlie's,
    // the list of every output channel the page shows (twelve) and the input channel read
    // again.
    std::vector<Bytes> CancelSent() const override
    {
        std::vector<Bytes> sent { Hex("47 69 15 01 02"), Hex("47 69 13 02"), Hex("47 69 14 02 03 01 00 00") };
        for (uint8_t ch = 1; ch <= 12; ++ch)
            sent.push_back(Bytes { 0x47, 0x69, 0x06, ch, 0x00 });
        sent.push_back(Hex("47 69 04 02"));
        return sent;
    }
    bool CharlieRouted() const override
    {
        std::lock_guard lock(m_mutex);
        return m_flags[kCharlie] == 1;
    }

    FakeDevice fake;

private:
    // A segmented list: the request's first four bytes, two spare bytes and the count, then
    // each program's text.
    static std::vector<Reply> List(const Bytes& request, const std::vector<std::string>& names,
                                   const std::vector<uint8_t>& selected)
    {
        std::vector<ListedProgram> programs;
        for (size_t i = 0; i < names.size(); ++i)
            programs.push_back({ names[i], selected[i] });
        return ProgramListReply(request, programs);
    }
    // The input programs output channel 1 carries, in input order.
    std::vector<int> Carried() const
    {
        std::vector<int> carried;
        for (size_t i = 0; i < kNames.size(); ++i)
            if (m_flags[i])
                carried.push_back(int(i));
        return carried;
    }
    std::vector<Reply> Answer(const Bytes& b)
    {
        std::lock_guard lock(m_mutex);
        if (b.size() < 4 || b[0] != 0x47 || b[1] != 0x69)
            return {};
        const uint8_t ch = b[3];
        switch (b[2]) {
        case 0x03:
        case 0x04:
            if (ch != kInputChannel)
                return List(b, {}, {});
            return List(b, kNames, m_flags);
        case 0x06: {
            if (ch != 1)
                return List(b, {}, {});
            std::vector<std::string> names;
            for (int i : Carried())
                names.push_back(kNames[size_t(i)]);
            return List(b, names, std::vector<uint8_t>(names.size(), 1));
        }
        case 0x13:
            if (ch != kInputChannel)
                return { Reply(Concat({ Bytes(b.begin(), b.begin() + 4), { 0 } })) };
            return { Reply(Concat({ Bytes(b.begin(), b.begin() + 4), { uint8_t(m_flags.size()) }, m_flags })) };
        case 0x14:
            if (ch == kInputChannel && b.size() == 5 + m_flags.size())
                m_flags.assign(b.begin() + 5, b.end());
            return { Reply(Bytes(b.begin(), b.begin() + 4)) };
        case 0x15: {
            const std::vector<int> carried = Carried();
            if (ch != 1 || b.size() < 5 || b[4] < 1 || size_t(b[4]) > carried.size())
                return {};
            return { Reply(Concat({ Bytes(b.begin(), b.begin() + 5),
                                    { kInputChannel, uint8_t(carried[size_t(b[4] - 1)] + 1) } })) };
        }
        }
        return {};
    }

    mutable std::mutex m_mutex;
    std::vector<uint8_t> m_flags { 1, 0, 1 };
};

} // namespace treedevices
