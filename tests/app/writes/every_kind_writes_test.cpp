// What reaches a device that fails the console: the real window on a tree holding one device
// of every kind, every device silent, then answering short (its request echoed, nothing
// more), then answering wrong (another command's answer). No read can succeed, so no page
// holds a byte that came from its device. The operator selects each device and presses each
// of its page's write buttons with a real click (after typing a number into every empty
// edit, so that no button stops at an empty field), and:
//   - no write reaches the device but one made only of what the page shows (the row names
//     each such write and says why its bytes are the operator's);
//   - nothing follows a failed step: no write after a read in the same action (every read
//     fails), one step at most against a silent device, one write at most against a device
//     that refuses writes;
//   - one message box at most per click or tab chosen; none from the selection of a silent
//     device, one at most from a selection that got wrong answers.
// The pages' clocks do not tick here: a monitor or lamp poll is no step of an action, and
// a tick landing inside a click (as it may on a loaded machine) would be counted as one.
#include "support/EveryKindWrites.h"

namespace mwtest {
namespace {

using namespace kindwrites;

struct Case {
    Answers answers;
    int treeType;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s_Type%02X", NameOf(info.param.answers), info.param.treeType);
    return text;
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (Answers answers : { Answers::Silent, Answers::Echo, Answers::Wrong })
        for (const KindWrites& row : kWrites)
            cases.push_back({ answers, row.treeType });
    return cases;
}

class WritesOfEveryKind : public EveryKindClicks, public ::testing::WithParamInterface<Case> {
protected:
    // The checks of one operator action that sent `sent` and showed `boxes` boxes.
    void CheckAction(const std::string& action, const KindWrites& row, const WriteButton* button,
                     const std::vector<Bytes>& sent, qsizetype boxes, Answers answers)
    {
        const std::vector<Prefix> reads = Prefixes(row.reads);
        const std::vector<Prefix> polls = Prefixes(row.polls);
        const std::vector<Prefix> allowed = Prefixes(button ? button->mayWrite : std::string());
        // A write the device never answers (it takes it, or restarts) fails no step.
        const bool awaited = !button || button->answered;
        int steps = 0;
        int writes = 0;
        bool readBefore = false;
        std::vector<Bytes> unshown;
        std::vector<Bytes> afterRead;
        for (const Bytes& d : sent) {
            if (MatchesAny(polls, d))
                continue;
            ++steps;
            if (MatchesAny(reads, d)) {
                readBefore = true;
                continue;
            }
            if (awaited)
                ++writes;
            else
                --steps;
            if (!MatchesAny(allowed, d))
                unshown.push_back(d);
            if (readBefore)
                afterRead.push_back(d);
        }
        const std::string where = action + ", the device " + NameOf(answers) + "; sent:" + AllShown(sent);
        EXPECT_TRUE(unshown.empty()) << where << "\n  writes of bytes the page does not show:" << AllShown(unshown);
        EXPECT_TRUE(afterRead.empty()) << where << "\n  writes after a read that failed:" << AllShown(afterRead);
        if (answers == Answers::Silent) {
            EXPECT_LE(steps, 1) << where << "\n  went on after a step the device did not answer";
        }
        if (answers == Answers::Wrong) {
            EXPECT_LE(writes, 1) << where << "\n  went on after a write the device refused";
        }
        EXPECT_LE(boxes, 1) << where << "\n  boxes: "
                            << seams.messages.mid(seams.messages.size() - boxes).join(" | ").toStdString();
    }

};


TEST_P(WritesOfEveryKind, NothingUnreadIsWrittenAndEachClickShowsOneBoxAtMost)
{
    const Case c = GetParam();
    const auto row = std::find_if(kWrites.begin(), kWrites.end(), [&](const KindWrites& r) { return r.treeType == c.treeType; });
    ASSERT_NE(row, kWrites.end());
    // Wide enough for every sheet's tabs to show side by side.
    StartWithEveryKind(c.answers, QSize(2400, 1200));
    if (HasFatalFailure())
        return;
    const PageClocksStopped clocks(form->PageControl1);
    const size_t i = IndexOf(c.treeType);
    const DeviceKind& kind = kKinds[i];
    KindDevice& device = *devices[i];

    // The selection: the window's probes, the page's reads.
    PostTreeClick(form->TreeView1, Node(i));
    Settle();
    ASSERT_TRUE(CurrentSheet() && CurrentSheet()->objectName() == kind.sheet) << "the page did not show";
    device.AnswerProbe(false);
    QWidget* sheet = CurrentSheet();
    {
        std::vector<Bytes> sent = TakeSent(device);
        // The window's type probes are its own.
        if (kind.probe) {
            ASSERT_GE(sent.size(), 2u);
            sent.erase(sent.begin(), sent.begin() + 2);
        }
        // A silent device shows the selection nothing at all; a wrong answer, one box.
        CheckAction("the selection", *row, nullptr, sent, seams.messages.size(), c.answers);
        if (c.answers == Answers::Silent) {
            EXPECT_TRUE(seams.messages.isEmpty()) << "boxes from the selection of a silent device: "
                                                  << seams.messages.join(" | ").toStdString();
        }
    }

    for (const WriteButton& b : row->buttons) {
        SCOPED_TRACE(b.path);
        // The tabs clicked on the way are actions of their own.
        qsizetype before = seams.messages.size();
        bool clicked = false;
        QAbstractButton* button = ShowButton(sheet, b.path, &clicked);
        ASSERT_NE(button, nullptr) << "no button " << b.path;
        if (BringToFront(button) || clicked)
            CheckAction(std::string("the tabs before ") + b.path, *row, nullptr, TakeSent(device),
                        seams.messages.size() - before, c.answers);
        ASSERT_TRUE(button->isVisible()) << b.path << " is not shown";
        FillEmptyEdits(sheet);

        before = seams.messages.size();
        const std::string action = std::string("a click on ") + b.path + (button->isEnabled() ? "" : " (disabled)");
        PostClick(button);
        Settle();
        CheckAction(action, *row, &b, TakeSent(device), seams.messages.size() - before, c.answers);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, WritesOfEveryKind, ::testing::ValuesIn(AllCases()), CaseName);

// Every kind of the console has its row here, and each row's buttons are a page's.
TEST(WritesOfEveryKindTable, EveryKindHasItsRow)
{
    for (const DeviceKind& k : kKinds) {
        const bool listed = std::any_of(kWrites.begin(), kWrites.end(),
                                        [&](const KindWrites& r) { return r.treeType == k.treeType; });
        EXPECT_TRUE(listed) << everykind::Describe(k) << " has no row";
    }
}

} // namespace
} // namespace mwtest
