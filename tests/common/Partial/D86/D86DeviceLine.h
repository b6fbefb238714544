#pragma once
// The line from a fake device to the fake card that answers it. The device's thread calls
// the card's answer, and the device may outlive the card (a test's local fake, a fixture
// member made after the device), so the line is cut when the card ends: the cut waits for
// an answer in progress, and requests that come later go unanswered.
// The owner declares the line as its last member, so it is cut before the state it answers
// from is destroyed.
#include "devsim/FakeDevice.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class D86DeviceLine {
public:
    using Answer = std::function<std::vector<devsim::Reply>(const devsim::Bytes&)>;

    D86DeviceLine(devsim::FakeDevice& dev, Answer answer) : m_state(std::make_shared<State>())
    {
        m_state->answer = std::move(answer);
        dev.SetFallback([state = m_state](const devsim::Datagram& d) {
            std::lock_guard<std::mutex> lock(state->mutex);
            return state->answer ? state->answer(d.bytes) : std::vector<devsim::Reply> {};
        });
    }
    ~D86DeviceLine()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->answer = nullptr;
    }
    D86DeviceLine(const D86DeviceLine&) = delete;
    D86DeviceLine& operator=(const D86DeviceLine&) = delete;

private:
    // Shared with the device's handler, which may be called after the line is gone.
    struct State {
        std::mutex mutex;
        Answer answer;
    };
    std::shared_ptr<State> m_state;
};
