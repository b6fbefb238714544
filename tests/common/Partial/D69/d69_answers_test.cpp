// The IP gateway multiplexer's own exchanges take only an answer that repeats their command
// bytes (channel included) and carries what is read; the two reads whose answers have no
// command bytes to hold them to take only a long enough answer.
#include "Partial/D69/D69Record.h"

#include "support/BadAnswers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using badanswers::Exchange;
using devsim::Bytes;
using devsim::Concat;
using devsim::Hex;

// A marker that no device reply carries.
constexpr uint32_t kUntouched = 0xA5A5A5A5;

std::vector<Exchange> D69Exchanges()
{
    const Bytes remote = Hex("70 94 00 00 07 00 00 00 01 00 00 00 00 00 00 00");
    return {
        { "remote parameters read", true, Hex("47 69 0C"), Concat({ Hex("47 69 0C"), remote }), 0, {},
          [](const Peer& p, bool* taken) {
              D69RemoteParams params { kUntouched, kUntouched, kUntouched, kUntouched };
              const ExchangeResult r = D69ReadRemoteParams(p, &params);
              *taken = params.TsId != kUntouched;
              return r;
          } },
        { "remote parameters write", false, Hex("47 69 0D"), Hex("47 69 0D"), 3, Concat({ Hex("47 69 0C"), remote }),
          [](const Peer& p, bool*) { return D69WriteRemoteParams(p, D69RemoteParams {}); } },
        { "PID mapping read", true, Hex("47 69 07"), Hex("47 69 07 00"), 0, {},
          [](const Peer& p, bool* taken) {
              bool remap = true;
              const ExchangeResult r = D69ReadPidMapping(p, &remap);
              *taken = !remap;
              return r;
          } },
        { "PID mapping write", false, Hex("47 69 08"), Hex("47 69 08"), 3, Hex("47 69 07 01"),
          [](const Peer& p, bool*) { return D69WritePidMapping(p, true); } },
        { "transparent table read", true, Hex("47 69 10 03"), Hex("47 69 10 03 01 02 01 00 02 00"), 4, {},
          [](const Peer& p, bool* taken) {
              PidPassTable table {};
              table.Count = 7;
              const ExchangeResult r = D69ReadPidPass(p, 3, &table);
              *taken = table.Count != 7;
              return r;
          } },
        { "transparent table write", false, Hex("47 69 09 03"), Hex("47 69 09 03 00"), 4,
          Hex("47 69 10 03 00"),
          [](const Peer& p, bool*) { return D69WritePidPass(p, 3, PidPassTable {}); } },
        { "NIT", false, Hex("47 69 0E"), Hex("47 69 0E"), 3, {},
          [](const Peer& p, bool*) { return D69SendNit(p, Bytes(188, 0x47)); } },
    };
}

TEST(D69Answers, OnlyTheRightAnswerIsTaken)
{
    devsim::FakeDevice dev;
    badanswers::ExpectOnlyTheRightAnswerTaken(dev, Peer { dev.Ip(), dev.Port() }, D69Exchanges());
}

} // namespace
