#pragma once
// Work on a worker (a device exchange standing in for a slow device) held until the test
// lets it go, so a test decides when the exchange ends and nothing depends on how fast the
// machine is. Held in a fake device's handler, it is an answer held on the test's word.
#include "devsim/FakeDevice.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace devsim {

struct Gate {
    std::atomic<bool> open { false };
    void Wait() const
    {
        const AnswerHeld held;
        while (!open.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

} // namespace devsim
