#pragma once
// Wrong answers for the answered exchanges of a page family. Each exchange runs against a
// fake device that answers as the device should, then with the last command byte changed,
// with the answer of the read form in place of a write's, and cut short: only the first is
// taken, and none of the others hands over a byte or counts as silence.
#include "devsim/FakeDevice.h"
#include "z/requests.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace badanswers {

using devsim::Bytes;

struct Exchange {
    std::string what;
    bool reads;             // a read hands over what it read; a write hands over nothing
    Bytes request;          // the fake answers every datagram that begins with these bytes
    Bytes good;             // an answer the routine takes
    std::size_t command;    // how many leading bytes of good repeat the command (0: none)
    Bytes readForm;         // for a write: what its read form is answered with; may be empty
    // Runs the exchange; *taken tells whether the routine changed what it reads into.
    std::function<ExchangeResult(const Peer&, bool* taken)> run;
};

// The ways a device the page was not read from fails it, for the suites that show device A
// read, then B: silent (no handler), echoing each request (too short for any record), and
// answering another command (the third byte changed, `padding` bytes of 0x5A behind the
// request: enough for most records).
struct OtherDevice {
    const char* name;
    devsim::Handler answer;  // none: silent
};
inline std::vector<OtherDevice> OtherDevicesFailing(std::size_t padding)
{
    return {
        { "B silent", {} },
        { "B answering short",
          [](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; } },
        { "B answering another command",
          [padding](const devsim::Datagram& d) {
              Bytes reply = d.bytes;
              if (reply.size() > 2)
                  reply[2] ^= 0x40;
              reply.resize(reply.size() + padding, 0x5A);
              return std::vector<devsim::Reply> { devsim::Reply(reply) };
          } },
    };
}

inline Bytes WithByteChanged(Bytes bytes, std::size_t at)
{
    bytes[at] = uint8_t(bytes[at] + 1);
    return bytes;
}

inline void ExpectOnlyTheRightAnswerTaken(devsim::FakeDevice& dev, const Peer& peer, const std::vector<Exchange>& exchanges)
{
    struct Case {
        const char* name;
        Bytes reply;
        bool right;
    };
    for (const Exchange& e : exchanges) {
        std::vector<Case> cases { { "the right answer", e.good, true } };
        if (e.command > 0)
            cases.push_back({ "the last command byte changed", WithByteChanged(e.good, e.command - 1), false });
        if (!e.readForm.empty())
            cases.push_back({ "the read form's answer", e.readForm, false });
        cases.push_back({ "cut short", Bytes(e.good.begin(), e.good.end() - 1), false });
        for (const Case& c : cases) {
            dev.ClearRules();
            dev.OnPrefix(e.request, c.reply);
            bool taken = false;
            const ExchangeResult r = e.run(peer, &taken);
            const std::string where = e.what + ", " + c.name + ": " + devsim::ToHex(c.reply);
            if (c.right) {
                EXPECT_EQ(r.status, ExchangeStatus::Sent) << where;
                EXPECT_EQ(taken, e.reads) << where;
            } else {
                EXPECT_TRUE(r.status == ExchangeStatus::WrongEcho || r.status == ExchangeStatus::ShortReply)
                    << where << " gave " << int(r.status);
                EXPECT_FALSE(taken) << where;
            }
        }
    }
}

// An answer that is not the exchange's own (another command's, another channel's, cut
// short): the device answers every datagram that begins with `request` with `reply`, and the
// exchange must fail.
struct WrongAnswer {
    std::string name;
    Bytes request;
    Bytes reply;
    std::function<ExchangeResult()> exchange;
};

inline void ExpectWrongAnswersRefused(devsim::FakeDevice& dev, const std::vector<WrongAnswer>& cases)
{
    for (const WrongAnswer& c : cases) {
        dev.ClearRules();
        dev.OnPrefix(c.request, c.reply);
        EXPECT_FALSE(c.exchange()) << c.name;
    }
}

} // namespace badanswers
