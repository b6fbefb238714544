#pragma once
// The reads an operator presses on the two multiplexer tabs, against a device that does not
// give them: silent, answering with the request back (too short for any reading), or
// answering another command. Each read asks up to the first question left unanswered and
// nothing after it, the page keeps what it showed, and one box says the read failed.
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/PostInput.h"

#include "z/ctrls/ProgramTree.h"

#include <QAbstractButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace silentreads {

using devsim::Bytes;

// A press of the button as the operator's click arrives (posted); back once the handler has
// run to its end.
inline void Press(QAbstractButton* button)
{
    int ran = 0;
    // The tab's handler was connected first: the count moves once it has returned.
    const QMetaObject::Connection counted = QObject::connect(button, &QAbstractButton::clicked, [&ran] { ++ran; });
    PostClick(button);
    EXPECT_TRUE(RunUntil([&ran] { return ran > 0; })) << button->objectName().toStdString() << " never ran";
    QObject::disconnect(counted);
}

// A press of the button, for a case.
inline std::function<void()> Pressing(QAbstractButton* button)
{
    return [button] { Press(button); };
}

// A device that answers every request with the request itself.
inline void Echoing(devsim::FakeDevice& dev)
{
    dev.SetFallback([](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; });
}

// The channel nodes from `from` to `channels` of a program tree each show one program.
inline std::function<bool()> ChannelsShowOneProgram(QTreeWidget* tree, int from, int channels)
{
    return [tree, from, channels] {
        for (int ch = from; ch <= channels; ++ch)
            if (FindChNode(tree, ch)->childCount() != 1)
                return false;
        return true;
    };
}

// The list shows one row, of channel `ch`.
inline std::function<bool()> OnlyRowOf(QTreeWidget* list, const char* ch)
{
    return [list, ch] { return list->topLevelItemCount() == 1 && list->topLevelItem(0)->text(0) == QLatin1String(ch); };
}

// How a device fails a read of one exchange.
struct Failing {
    const char* name;
    devsim::Handler answer;  // none: silent
};
// Silent; the request back; the request with its last command byte (`commandBytes` - 1)
// changed and room behind it for any reading.
inline std::vector<Failing> WaysToFail(size_t commandBytes)
{
    return {
        { "silent", {} },
        { "answering with the request back",
          [](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; } },
        { "answering another command",
          [commandBytes](const devsim::Datagram& d) {
              Bytes reply(d.bytes.begin(), d.bytes.begin() + long(std::min(commandBytes, d.bytes.size())));
              reply.back() = uint8_t(reply.back() ^ 0x01);
              reply.resize(reply.size() + 64, 0x5A);
              return std::vector<devsim::Reply> { devsim::Reply(reply) };
          } },
    };
}

struct Case {
    std::string what;
    // What the device still answers; the rest it leaves unanswered.
    std::function<void(devsim::FakeDevice&)> answers;
    // The operator's choice before the press (a channel, what the page shows).
    std::function<void()> before;
    std::function<void()> press;
    // The requests by their leading bytes, in order; nothing came after the last.
    std::vector<Bytes> asked;
    // The page still shows what it showed before the press.
    std::function<bool()> keeps;
};

// One case for each way a device fails a read of one exchange.
inline void AddOneExchangeRead(std::vector<Case>* cases, const std::string& what, size_t commandBytes,
                               std::function<void()> before, std::function<void()> press, const Bytes& request,
                               std::function<bool()> keeps)
{
    for (const Failing& f : WaysToFail(commandBytes))
        cases->push_back({ what + ", " + f.name,
                           [answer = f.answer](devsim::FakeDevice& dev) {
                               if (answer)
                                   dev.SetFallback(answer);
                           },
                           before, press, { request }, keeps });
}

inline std::string HexList(const std::vector<Bytes>& list)
{
    std::string text;
    for (const Bytes& b : list)
        text += "[" + devsim::ToHex(b) + "] ";
    return text;
}

inline void ExpectEachSaidOnce(devsim::FakeDevice& dev, DialogSeams& seams, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dev.ClearRules();
        dev.SetFallback({});
        if (c.answers)
            c.answers(dev);
        if (c.before)
            c.before();
        devicemarker::Forget(dev);
        seams.messages.clear();
        c.press();
        const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
        bool asked = sent.size() == c.asked.size();
        for (size_t i = 0; asked && i < sent.size(); ++i)
            asked = devsim::StartsWith(sent[i], c.asked[i]);
        EXPECT_TRUE(asked) << "sent " << HexList(sent) << "\nnot " << HexList(c.asked);
        EXPECT_EQ(seams.messages.join('|').toStdString(), "Operation failed");
        EXPECT_TRUE(c.keeps());
    }
    dev.ClearRules();
    dev.SetFallback({});
}

} // namespace silentreads
