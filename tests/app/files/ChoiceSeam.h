#pragma once
// The choice box (AskChoice) answered by the test: every question is kept, and each is
// answered by the next of `answers`, which may first change the world (put a fault right,
// queue a file for the file dialog). A question beyond them is answered with the last
// choice offered (doing without), so a box that keeps coming back ends and fails the
// test's count rather than hanging it.
#include "platform/gui/Dialogs.h"

#include <deque>
#include <functional>
#include <vector>

class ChoiceSeam {
public:
    ChoiceSeam()
    {
        m_old = SetChoiceHandler([this](const ChoiceRequest& r) {
            asked.push_back(r);
            if (answers.empty())
                return int(r.choices.size()) - 1;
            auto answer = std::move(answers.front());
            answers.pop_front();
            return answer();
        });
    }
    ~ChoiceSeam() { SetChoiceHandler(m_old); }
    ChoiceSeam(const ChoiceSeam&) = delete;
    ChoiceSeam& operator=(const ChoiceSeam&) = delete;

    std::vector<ChoiceRequest> asked;
    std::deque<std::function<int()>> answers;

private:
    ChoiceHandler m_old;
};
