// The DTMB modulator's apply command takes only an answer that repeats it.
#include "Partial/D68/D68Record.h"

#include "support/BadAnswers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using devsim::Hex;

TEST(D68Record, ApplyTakesOnlyTheRightAnswer)
{
    devsim::FakeDevice dev;
    const std::vector<badanswers::Exchange> exchanges {
        { "apply a recommended set", false, Hex("47 68 0E 03"), Hex("47 68 0E"), 3, Hex("47 68 03 00"),
          [](const Peer& p, bool*) { return D68ApplySet(p, 3); } },
    };
    badanswers::ExpectOnlyTheRightAnswerTaken(dev, Peer { dev.Ip(), dev.Port() }, exchanges);
}

} // namespace
