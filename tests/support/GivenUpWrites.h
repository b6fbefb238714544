#pragma once
// A command of several writes that the operator gives up part-way: the device takes the
// writes before one step and stays silent to that step, and the operator presses Escape
// once the step has reached the device. The page then shows no box, sends nothing more,
// and leaves one line in the report list naming the command and how far it got; the
// window's report list stands in here as a capture of those lines.
#include "DEVFRAME/DevFrame.h"
#include "devsim/FakeDevice.h"
#include "support/PostInput.h"
#include "z/udp.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace givenup {

// The window's report list as a page sees it: the lines it was given, nothing else.
class ReportLines : public TMainInterface {
public:
    void ShowDevText(const QString&) override {}
    void FrameNotify(TfmDev*, int, int) override {}
    void AddLogEntry(int, const QString& ip, int devType, const QString& message) override
    {
        messages << message;
        ips << ip;
        types.push_back(devType);
    }
    QStringList messages;
    QStringList ips;
    std::vector<int> types;
};

// Runs press (a handler that waits for the device, called directly or by a posted click
// that it lets run) and presses Escape on `focus` once the device has received a datagram
// that begins with `step`.
inline void EscapeAtStep(QWidget* focus, const devsim::FakeDevice& dev, const devsim::Bytes& step,
                         const std::function<void()>& press)
{
    OperatorScript op;
    op.When([&dev, step] { return !devsim::Sent(dev, step).empty(); },
            [focus] { PostKey(focus, Qt::Key_Escape); });
    // The silent step waits until the Escape ends it, however slowly the machine runs.
    SetReplyWaitFloorMs(60000);
    press();
    SetReplyWaitFloorMs(0);
    EXPECT_TRUE(op.Done()) << "the step never reached the device: " << devsim::ToHex(step);
}

} // namespace givenup
