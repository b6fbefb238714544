#include "pages/QpskToQam/QpskToQamTab.h"

#include "app/mainwindow/MainWindowFixture.h"
#include "app/pages/Qam/PollChecks.h"
#include "common/Partial/D70/WorkersCannotStart.h"
#include "common/Partial/QpskToTransMux/EmptiedField.h"
#include "log/TLogFile.h"
#include "platform/gui/DeviceCall.h"
#include "support/DeviceMarker.h"
#include "support/GivenUpWrites.h"
#include "support/PostInput.h"
#include "records/Q2q/Q2qSamples.h"
#include "z/bytes.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <utility>

namespace {

using namespace mwtest;

constexpr int kQ2qType = 6;

const Bytes kParams = Hex("47 42 01 5A B9 00 00 DB 1A B0 04 1B 00 A7 0F 02 01 00 5C");

Bytes Entry(uint16_t number, const char* name, Bytes types)
{
    return Q2qEntrySample(number, name, std::move(types), 0);
}

Bytes SelectionReply(const Bytes& selection)
{
    Bytes reply = Hex("47 42 07");
    reply.insert(reply.end(), selection.begin(), selection.end());
    reply.resize(35, 0);
    return reply;
}

// How the adaptor answers one of its reads.
enum class Answer { Right, Silent, Short, Wrong };

// The answer spoilt as `how` says: cut one byte shorter than the `need` bytes the read
// takes, or with its command byte changed (every datagram of a list alike).
std::vector<devsim::Reply> Spoilt(std::vector<devsim::Reply> replies, Answer how, size_t need)
{
    if (how == Answer::Silent)
        return {};
    for (devsim::Reply& r : replies) {
        if (how == Answer::Short)
            r.bytes.resize(need - 1);
        else if (how == Answer::Wrong)
            r.bytes[2] = uint8_t(r.bytes[2] + 1);
    }
    return replies;
}

class QpskToQamTab : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        BuiltInTabFactories().QpskToQam = CreateQpskToQamTab;
        Start();
        tab = dynamic_cast<TQpskToQamTab*>(form->BuiltInTab(kQ2qType));
        ASSERT_TRUE(tab);
        tab->Timeouts = { 100, 100, 100, 100 };
    }
    // An adaptor of two programs, the second one selected, that keeps what is written.
    // `badRequest` (a read's command) is answered as `bad` says; after a selection write
    // the selection read goes unanswered while `silentAfterWrite` holds.
    void Serve(FakeDevice& dev, Bytes params = kParams, Bytes* kept = nullptr)
    {
        if (!kept)
            kept = &selection;
        const auto answer = [this](const Bytes& request, size_t need, std::vector<devsim::Reply> replies) {
            std::lock_guard lock(mutex);
            return request == badRequest ? Spoilt(std::move(replies), bad, need) : replies;
        };
        dev.OnPrefix(Hex("47 42 06"), [answer](const devsim::Datagram&) {
            return answer(Hex("47 42 06"), 6, {
                devsim::Reply(devsim::Concat({ Hex("47 42 06 00 00 02"), Entry(0x1A2B, "News", { 2, 4 }) })),
                devsim::Reply(devsim::Concat({ Hex("47 42 06 00 00 00"), Entry(7, "Sport", { 0 }) })) });
        });
        dev.OnPrefix(Hex("47 42 01"), [answer, params](const devsim::Datagram&) {
            return answer(Hex("47 42 01"), params.size(), { devsim::Reply(params) });
        });
        dev.OnPrefix(Hex("47 42 07"), [this, answer, kept](const devsim::Datagram&) {
            Bytes reply;
            {
                std::lock_guard lock(mutex);
                if (silentAfterWrite && written)
                    return std::vector<devsim::Reply> {};
                reply = SelectionReply(*kept);
            }
            return answer(Hex("47 42 07"), reply.size(), { devsim::Reply(reply) });
        });
        dev.OnPrefix(Hex("47 42 08"), [this, kept](const devsim::Datagram& d) {
            std::lock_guard lock(mutex);
            kept->assign(d.bytes.begin() + 3, d.bytes.end());
            written = true;
            return std::vector<devsim::Reply> {};
        });
    }
    // Every device the fixture serves answers `request` as `how` says.
    void AnswerBadly(const Bytes& request, Answer how)
    {
        std::lock_guard lock(mutex);
        badRequest = request;
        bad = how;
    }
    void MessagesExpected(const QStringList& expected, const std::string& where)
    {
        EXPECT_EQ(seams.messages, expected) << where;
        seams.messages.clear();
    }
    // The five edits and the two lists filled, as an operator would before Confirm.
    void FillControls()
    {
        tab->Edit83->setText("1200");
        tab->Edit84->setText("27");
        tab->Edit85->setText("474");
        tab->Edit86->setText("6.875");
        tab->Edit87->setText("1.5");
        tab->ComboBox13->setCurrentIndex(0);
        tab->ComboBox14->setCurrentIndex(0);
    }
    // What the device received up to now (behind a marker) under that command byte.
    std::vector<Bytes> Sent(const FakeDevice& dev, uint8_t command) const
    {
        std::vector<Bytes> sent;
        for (const auto& d : polltest::ReceivedSoFar(dev))
            if (d.bytes.size() >= 3 && d.bytes[2] == command)
                sent.push_back(d.bytes);
        return sent;
    }
    void SelectOnline(FakeDevice& dev)
    {
        TDevTreeItem* node = AddDevice(nullptr, kQ2qType, dev.Ip(), dev.Port());
        MarkOnline(node);
        Click(node);
    }
    TQpskToQamTab* tab = nullptr;
    // The device's thread reads these: a test changes them under the lock.
    std::mutex mutex;
    Bytes selection = { 0, 1 };
    Bytes badRequest;
    Answer bad = Answer::Right;
    bool silentAfterWrite = false;
    bool written = false;
};

TEST_F(QpskToQamTab, SelectingAnOnlineAdaptorFillsTheTreeParametersAndSelection)
{
    FakeDevice dev;
    Serve(dev);
    SelectOnline(dev);
    EXPECT_EQ(CurrentSheet()->objectName(), "tabQpskToQam");
    EXPECT_EQ(tab->Edit85->text(), "474");
    EXPECT_EQ(tab->Edit86->text(), "6.875");
    EXPECT_EQ(tab->Edit87->text(), "1.5");
    EXPECT_EQ(tab->Edit83->text(), "1200");
    EXPECT_EQ(tab->Edit84->text(), "27");
    EXPECT_EQ(tab->ComboBox13->currentIndex(), 2);
    EXPECT_EQ(tab->ComboBox14->currentIndex(), 0);
    EXPECT_TRUE(tab->RadioButton65->isChecked());

    QTreeWidgetItem* root = tab->TreeView5->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* news = root->child(0);
    EXPECT_EQ(news->text(0), "Prg Name  News");
    QStringList texts;
    for (int i = 0; i < news->childCount(); ++i)
        texts << news->child(i)->text(0);
    EXPECT_EQ(texts, (QStringList { "Prg Number  1A2B", "PMT PID 0x0020", "PCR PID 0x0021", "VID PID 0x0140",
                                    "AUD PID 0x0141" }));
    EXPECT_EQ(root->child(1)->childCount(), 4);  // slot 0 is always shown
    EXPECT_EQ(news->checkState(0), Qt::Unchecked);
    EXPECT_EQ(root->child(1)->checkState(0), Qt::Checked);
}

TEST_F(QpskToQamTab, AnOfflineAdaptorIsNotAsked)
{
    FakeDevice dev;
    Serve(dev);
    Click(AddDevice(nullptr, kQ2qType, dev.Ip(), dev.Port()));
    EXPECT_EQ(polltest::SentSoFar(dev), 0u);
    EXPECT_EQ(tab->Edit85->text(), "");
}

TEST_F(QpskToQamTab, ASilentAdaptorIsAskedForItsListOnlyAndARefreshSaysSoOnce)
{
    FakeDevice dev;
    Serve(dev);
    SelectOnline(dev);
    ASSERT_EQ(tab->Edit85->text(), "474");
    const auto heads = [](const FakeDevice& device) {
        QStringList heads;
        for (const devsim::Datagram& d : polltest::ReceivedSoFar(device))
            heads << QString::fromStdString(
                devsim::ToHex(Bytes(d.bytes.begin(), d.bytes.begin() + std::min<long>(3, long(d.bytes.size())))));
        return heads;
    };

    // The operator's Refresh: the list goes unanswered, and the parameters and the
    // selection are neither asked nor changed.
    dev.ClearRules();
    dev.ClearReceived();
    form->show();
    PostClick(tab->BitBtn36);
    QCoreApplication::processEvents();
    EXPECT_EQ(heads(dev), QStringList { "47 42 06" });
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(tab->Edit85->text(), "474");
    EXPECT_EQ(tab->ComboBox13->currentIndex(), 2);

    // Chosen while silent: the list is asked and nothing more, without a word.
    FakeDevice silent("127.0.0.2");
    seams.messages.clear();
    SelectOnline(silent);
    EXPECT_EQ(heads(silent).filter(QStringLiteral("47 42")), QStringList { "47 42 06" });
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(QpskToQamTab, UnchangedConfirmWritesTheRecordBackAndACheckChangesOnlyItsByte)
{
    FakeDevice dev;
    Serve(dev);
    SelectOnline(dev);
    QTreeWidgetItem* news = tab->TreeView5->topLevelItem(0)->child(0);
    news->setCheckState(0, Qt::Checked);
    dev.ClearReceived();
    tab->BitBtn40Click();
    const std::vector<Bytes> params = Sent(dev, 0x02);
    ASSERT_EQ(params.size(), 1u);
    Bytes expected = kParams;
    expected[2] = 0x02;
    EXPECT_EQ(devsim::ToHex(params[0]), devsim::ToHex(expected));
    const std::vector<Bytes> writes = Sent(dev, 0x08);
    ASSERT_EQ(writes.size(), 1u);
    Bytes sel(32, 0);
    sel[0] = 1;
    sel[1] = 1;
    EXPECT_EQ(devsim::ToHex(writes[0]), devsim::ToHex(devsim::Concat({ Hex("47 42 08"), sel })));
    EXPECT_EQ(pauses, std::vector<int> { 1000 });
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_TRUE(tab->BitBtn40->isEnabled());
}

TEST_F(QpskToQamTab, ConfirmSendsTheChosenModesAndFailsWhenTheSelectionDidNotTake)
{
    FakeDevice dev;
    Serve(dev);
    SelectOnline(dev);
    tab->ComboBox14->setCurrentIndex(1);
    tab->RadioButton66->setChecked(true);
    tab->Edit85->setText("48.5");
    dev.ClearRules();  // the adaptor stops taking the selection
    dev.OnPrefix(Hex("47 42 07"), SelectionReply({ 0, 0 }));
    tab->TreeView5->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
    dev.ClearReceived();
    tab->BitBtn40Click();
    const std::vector<Bytes> params = Sent(dev, 0x02);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0][17], 1);
    EXPECT_EQ(params[0][16], 0);
    EXPECT_EQ(GetLe32(params[0].data() + 3), 4850u);
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

// A QAM mode, input mode or inversion code the adaptor gave that no entry or button stands
// for shows none, and an unchanged Confirm sends it back as read, never the first entry nor
// a refusal; an entry the operator chooses is sent as chosen.
TEST_F(QpskToQamTab, ACodeNoEntryStandsForGoesBackAsReadUnlessTheOperatorChoseOne)
{
    const struct {
        const char* what;
        size_t byte;  // in the parameter record
        uint8_t read;
        std::function<void(TQpskToQamTab*)> choose;  // the operator's, or none
        uint8_t sent;
    } cases[] = {
        { "QAM mode", 15, 9, nullptr, 9 },
        { "QAM mode chosen", 15, 9, [](TQpskToQamTab* t) { t->ComboBox13->setCurrentIndex(0); }, 0 },
        { "input mode", 17, 5, nullptr, 5 },
        { "input mode chosen", 17, 5, [](TQpskToQamTab* t) { t->ComboBox14->setCurrentIndex(1); }, 1 },
        { "inversion", 16, 3, nullptr, 3 },
        { "inversion chosen", 16, 3, [](TQpskToQamTab* t) { t->RadioButton66->click(); }, 0 },
    };
    int host = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDevice dev("127.0.0." + std::to_string(host++));
        Bytes params = kParams;
        params[c.byte] = c.read;
        Serve(dev, params);
        SelectOnline(dev);
        ASSERT_FALSE(tab->Edit85->text().isEmpty()) << "the parameters were read";
        const bool listsShowNone = tab->ComboBox13->currentIndex() < 0 || tab->ComboBox14->currentIndex() < 0;
        const bool pairShowsNone = !tab->RadioButton65->isChecked() && !tab->RadioButton66->isChecked();
        EXPECT_TRUE(c.byte == 16 ? pairShowsNone : listsShowNone);
        if (c.choose)
            c.choose(tab);
        dev.ClearReceived();
        seams.messages.clear();
        tab->BitBtn40Click();
        Bytes expected = params;
        expected[2] = 0x02;
        expected[c.byte] = c.sent;
        EXPECT_EQ(Sent(dev, 0x02), std::vector<Bytes> { expected });
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    }
}

// The output frequency shown as the read showed it goes back as read, hundredths the text
// leaves out included, even after another frequency was typed and sent; a typed one goes as
// typed.
TEST_F(QpskToQamTab, TheOutputFrequencyShownAsReadGoesBackAsReadAfterAnotherWasSent)
{
    FakeDevice dev;
    Bytes params = kParams;
    for (size_t i = 3; i < 7; ++i)
        params[i] = 0x01;  // 168430.09 MHz
    Serve(dev, params);
    SelectOnline(dev);
    ASSERT_EQ(tab->Edit85->text(), "168430");
    const struct {
        const char* typed;
        const char* sent;  // the frequency bytes
    } steps[] = { { "168431", "5C 01 01 01" }, { "168430", "01 01 01 01" }, { "168430.5", "2A 01 01 01" },
                  { "168430", "01 01 01 01" } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        tab->Edit85->setText(QLatin1String(step.typed));
        dev.ClearReceived();
        seams.messages.clear();
        tab->BitBtn40Click();
        const std::vector<Bytes> sent = Sent(dev, 0x02);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(devsim::ToHex(Bytes(sent[0].begin() + 3, sent[0].begin() + 7)), step.sent);
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    }
}

// Selecting an adaptor reads it without a word, however a read fails (a box there would
// hold the operator's next click on the tree); the operator's Refresh of the same adaptor
// tells the failure once.
TEST_F(QpskToQamTab, SelectionReadsQuietlyAndRefreshTellsAFailureOnce)
{
    const char* const names[] = { "right", "not at all", "short", "with another command" };
    const struct {
        const char* request;
        Answer how;
    } cases[] = {
        { "47 42 06", Answer::Silent }, { "47 42 06", Answer::Short }, { "47 42 06", Answer::Wrong },
        { "47 42 01", Answer::Silent }, { "47 42 01", Answer::Short }, { "47 42 01", Answer::Wrong },
        { "47 42 07", Answer::Silent }, { "47 42 07", Answer::Short }, { "47 42 07", Answer::Wrong },
    };
    form->show();
    int n = 0;
    for (const auto& c : cases) {
        const std::string where = std::string(c.request) + " answered " + names[int(c.how)];
        AnswerBadly(Hex(c.request), c.how);
        FakeDevice dev("127.0.0." + std::to_string(20 + n++));
        Serve(dev);
        SelectOnline(dev);
        ASSERT_EQ(CurrentSheet(), tab->tabQpskToQam) << where;
        MessagesExpected({}, where + ", on selection");

        PostClick(tab->BitBtn36);
        QCoreApplication::processEvents();
        MessagesExpected({ "Operation failed" }, where + ", on Refresh");
    }
}

// Remote Load is the operator's: the reads after it tell a failure once. An adaptor that
// said nothing to the first of them is not asked again; one that failed otherwise is read
// once more by Refresh.
TEST_F(QpskToQamTab, RemoteLoadTellsAFailureOfItsReadsOnce)
{
    const struct {
        const char* what;
        const char* request;
        Answer how;
        QStringList asked;  // after the load
    } cases[] = {
        { "the list unanswered", "47 42 06", Answer::Silent, { "47 42 06" } },
        { "the parameters answered with another command", "47 42 01", Answer::Wrong,
          { "47 42 06", "47 42 01", "47 42 06", "47 42 01" } },
    };
    for (const auto& c : cases) {
        AnswerBadly({}, Answer::Right);
        FakeDevice dev;
        Serve(dev);
        dev.OnPrefix(Hex("47 0A"), Hex("47 0A"));
        SelectOnline(dev);
        AnswerBadly(Hex(c.request), c.how);
        dev.ClearReceived();
        seams.messages.clear();
        form->SpeedButton3Click();
        QStringList asked;
        for (const devsim::Datagram& d : devicemarker::ReceivedBeforeMarker(dev))
            if (d.bytes.size() >= 3 && d.bytes[1] == 0x42)
                asked << QString::fromStdString(devsim::ToHex(Bytes(d.bytes.begin(), d.bytes.begin() + 3)));
        EXPECT_EQ(asked, c.asked) << c.what;
        MessagesExpected({ "Operation failed" }, c.what);
    }
}

// The inversion shows what the adaptor's read gave and nothing else: neither button before
// a read or after a parameter read that failed (no "Yes" put in its place), neither for a
// code of neither meaning, which an unchanged Confirm writes back as read.
TEST_F(QpskToQamTab, TheInversionShowsOnlyWhatAReadGave)
{
    const auto ticked = [this] {
        return std::pair(tab->RadioButton65->isChecked(), tab->RadioButton66->isChecked());
    };
    const std::pair neither(false, false);
    EXPECT_EQ(ticked(), neither);

    Bytes params = kParams;
    params[16] = 0x00;   // not inverted
    FakeDevice dev;
    Serve(dev, params);
    SelectOnline(dev);
    ASSERT_EQ(tab->Edit85->text(), "474");
    EXPECT_EQ(ticked(), std::pair(false, true));

    for (const Answer how : { Answer::Silent, Answer::Short }) {
        SCOPED_TRACE(int(how));
        AnswerBadly({}, Answer::Right);
        tab->BitBtn36Click();
        ASSERT_EQ(ticked(), std::pair(false, true));
        AnswerBadly(Hex("47 42 01"), how);
        seams.messages.clear();
        tab->BitBtn36Click();
        EXPECT_EQ(ticked(), neither);
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
        // Nothing of the failed read goes out.
        FillControls();
        devicemarker::Forget(dev);
        seams.messages.clear();
        tab->BitBtn40Click();
        EXPECT_TRUE(devicemarker::NothingReached(dev));
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
    }

    AnswerBadly({}, Answer::Right);
    Bytes odd = kParams;
    odd[16] = 0x02;
    FakeDevice other("127.0.0.2");
    Serve(other, odd);
    SelectOnline(other);
    ASSERT_EQ(tab->Edit85->text(), "474");
    EXPECT_EQ(ticked(), neither);
    other.ClearReceived();
    seams.messages.clear();
    tab->BitBtn40Click();
    Bytes expected = odd;
    expected[2] = 0x02;
    EXPECT_EQ(Sent(other, 0x02), std::vector<Bytes> { expected });
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

// Confirm writes the reserved bytes and the selection of the adaptor whose reads gave
// them: never those another adaptor gave, so nothing goes out before this one was read.
TEST_F(QpskToQamTab, ConfirmCarriesOnlyWhatThisAdaptorsReadsGave)
{
    FakeDevice a("127.0.0.30");
    Serve(a);
    TDevTreeItem* nodeA = AddDevice(nullptr, kQ2qType, a.Ip(), a.Port());
    MarkOnline(nodeA);
    form->show();
    // Adaptor B: other reserved bytes (13 and 18) and another selection.
    Bytes paramsB = kParams;
    paramsB[13] = 0x11;
    paramsB[18] = 0x22;
    const struct {
        const char* what;
        const char* request;  // the read of B that fails
        Answer how;
        bool online;
    } cases[] = {
        { "B's parameter read unanswered", "47 42 01", Answer::Silent, true },
        { "B's selection read answered with another command", "47 42 07", Answer::Wrong, true },
        { "B never read (offline)", "", Answer::Right, false },
    };
    int n = 0;
    for (const auto& c : cases) {
        AnswerBadly({}, Answer::Right);
        Click(nodeA);
        ASSERT_EQ(tab->Edit85->text(), "474") << c.what;

        Bytes selectionB = { 1, 0 };
        FakeDevice b("127.0.0." + std::to_string(31 + n++));
        Serve(b, paramsB, &selectionB);
        TDevTreeItem* nodeB = AddDevice(nullptr, kQ2qType, b.Ip(), b.Port());
        if (c.online)
            MarkOnline(nodeB);
        AnswerBadly(Hex(c.request), c.how);
        Click(nodeB);
        FillControls();
        a.ClearReceived();
        b.ClearReceived();
        seams.messages.clear();
        PostClick(tab->BitBtn40);
        QCoreApplication::processEvents();
        EXPECT_TRUE(devicemarker::NothingReached(b)) << c.what;
        EXPECT_TRUE(devicemarker::NothingReached(a)) << c.what;
        MessagesExpected({ "Read the device first." }, c.what);

        // Read whole, B takes Confirm: its own reserved bytes and its own selection.
        AnswerBadly({}, Answer::Right);
        PostClick(tab->BitBtn36);
        QCoreApplication::processEvents();
        MessagesExpected({}, std::string(c.what) + ", Refresh");
        b.ClearReceived();
        PostClick(tab->BitBtn40);
        QCoreApplication::processEvents();
        MessagesExpected({}, std::string(c.what) + ", Confirm");
        Bytes params = paramsB;
        params[2] = 0x02;
        EXPECT_EQ(Sent(b, 0x02), std::vector<Bytes> { params }) << c.what;
        Bytes selection(32, 0);
        selection[0] = 1;
        EXPECT_EQ(Sent(b, 0x08), std::vector<Bytes> { devsim::Concat({ Hex("47 42 08"), selection }) }) << c.what;
        EXPECT_TRUE(Sent(a, 0x02).empty() && Sent(a, 0x08).empty()) << c.what;
    }

    // A met again after B, silent now: nothing of its earlier reads goes to it.
    AnswerBadly(Hex("47 42 06"), Answer::Silent);
    Click(nodeA);
    EXPECT_EQ(tab->Edit85->text(), "");
    FillControls();
    devicemarker::Forget(a);
    seams.messages.clear();
    PostClick(tab->BitBtn40);
    QCoreApplication::processEvents();
    EXPECT_TRUE(devicemarker::NothingReached(a));
    MessagesExpected({ "Read the device first." }, "A met again");
}

// Confirm with an edit left empty sends nothing and the one box names the edit, as the other
// pages name theirs. Pressed as the operator presses it: the edit emptied with the keys,
// then a mouse click on Confirm that takes the focus from it, so the edit's range check runs
// on the way. A typed edit then goes out as typed, the rest as read.
TEST_F(QpskToQamTab, ConfirmNamesAnEditLeftEmptyWhenTheOperatorClicksIt)
{
    FakeDevice dev;
    Serve(dev);
    SelectOnline(dev);
    form->show();
    ASSERT_EQ(CurrentSheet(), tab->tabQpskToQam);
    const struct {
        QLineEdit* TQpskToQamTab::*edit;
        const char* name;
    } fields[] = {
        { &TQpskToQamTab::Edit83, "Tuner Freq" }, { &TQpskToQamTab::Edit84, "Tuner Symbol_Rate" },
        { &TQpskToQamTab::Edit85, "Output Freq" }, { &TQpskToQamTab::Edit86, "Symbol_Rate" },
        { &TQpskToQamTab::Edit87, "RF ATT" },
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        QLineEdit* edit = tab->*f.edit;
        const QString shown = edit->text();
        ASSERT_FALSE(shown.isEmpty());
        devicemarker::Forget(dev);
        EXPECT_EQ(emptiedfield::EmptyAndClick(edit, tab->BitBtn40, seams.messages), emptiedfield::Refusal(f.name));
        EXPECT_TRUE(devicemarker::NothingReached(dev));
        edit->setText(shown);
    }

    // 500 MHz typed as the output frequency: 50000 in bytes 3 to 6, the rest as read.
    devicemarker::Forget(dev);
    EXPECT_EQ(emptiedfield::TypeAndClick(tab->Edit85, QStringLiteral("500"), tab->BitBtn40, seams.messages), "");
    Bytes params = kParams;
    params[2] = 0x02;
    params = Patched(params, 3, Hex("50 C3 00 00"));
    EXPECT_EQ(Sent(dev, 0x02), std::vector<Bytes> { params });
    Bytes selection(32, 0);
    selection[1] = 1;
    EXPECT_EQ(Sent(dev, 0x08), std::vector<Bytes> { devsim::Concat({ Hex("47 42 08"), selection }) });
}

// The selection is one byte per program listed. A Refresh that loses the list, or gets a
// list without its selection, leaves no selection that matches what the tree shows: Confirm
// then sends nothing, neither parameters nor selection, and asks for a read.
TEST_F(QpskToQamTab, ConfirmSendsNoSelectionForProgramsTheTreeNoLongerShows)
{
    const struct {
        const char* what;
        const char* request;  // the read of the Refresh that fails
        Answer how;
        int programs;         // listed after it
    } cases[] = {
        { "the list unanswered", "47 42 06", Answer::Silent, 0 },
        { "the list answered short", "47 42 06", Answer::Short, 0 },
        { "the selection answered with another command", "47 42 07", Answer::Wrong, 2 },
    };
    form->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerBadly({}, Answer::Right);
        FakeDevice dev;
        Serve(dev);
        SelectOnline(dev);
        ASSERT_EQ(tab->TreeView5->topLevelItem(0)->childCount(), 2);
        AnswerBadly(Hex(c.request), c.how);
        seams.messages.clear();
        PostClick(tab->BitBtn36);
        QCoreApplication::processEvents();
        MessagesExpected({ "Operation failed" }, "Refresh");
        EXPECT_EQ(tab->TreeView5->topLevelItem(0)->childCount(), c.programs);
        ASSERT_FALSE(tab->Edit85->text().isEmpty()) << "the parameters were read";
        devicemarker::WaitUntilAnswered(dev);
        dev.ClearReceived();
        PostClick(tab->BitBtn40);
        QCoreApplication::processEvents();
        EXPECT_TRUE(devicemarker::NothingReached(dev));
        MessagesExpected({ "Read the device first." }, "Confirm");

        // Read whole again, Confirm goes: the selection as read for the programs listed.
        AnswerBadly({}, Answer::Right);
        PostClick(tab->BitBtn36);
        QCoreApplication::processEvents();
        dev.ClearReceived();
        PostClick(tab->BitBtn40);
        QCoreApplication::processEvents();
        MessagesExpected({}, "Confirm after a whole read");
        Bytes selection(32, 0);
        selection[1] = 1;
        EXPECT_EQ(Sent(dev, 0x08), std::vector<Bytes> { devsim::Concat({ Hex("47 42 08"), selection }) });
    }
}

// Confirm's writes are one sequence. Given up with Escape once the parameters went out
// (the adaptor does not show that it took the selection), it shows no box, sends nothing
// more, and leaves a line in the report list and the log: the device may hold half of it.
TEST_F(QpskToQamTab, AConfirmGivenUpAfterItsFirstWriteIsLoggedWithoutABox)
{
    FakeDevice dev;
    Serve(dev);
    SelectOnline(dev);
    form->show();
    // The check of the selection write waits until it is given up.
    tab->Timeouts.Selection = 60000;
    {
        std::lock_guard lock(mutex);
        silentAfterWrite = true;
    }
    const auto logged = [] {
        QFile log(TLogFile::DefaultPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    const QString text = QStringLiteral("Confirm given up after step 1 of 2");
    const qsizetype loggedBefore = logged().count(text);
    dev.ClearReceived();
    seams.messages.clear();
    givenup::EscapeAtStep(form->TreeView1, dev, Hex("47 42 07"), [this] {
        PostClick(tab->BitBtn40);
        QCoreApplication::processEvents();
    });
    EXPECT_FALSE(DeviceCallInFlight(tab->tabQpskToQam));

    QStringList heads;
    for (const devsim::Datagram& d : devicemarker::ReceivedBeforeMarker(dev))
        if (d.bytes.size() >= 3 && d.bytes[1] == 0x42)
            heads << QString::fromStdString(devsim::ToHex(Bytes(d.bytes.begin(), d.bytes.begin() + 3)));
    EXPECT_EQ(heads, (QStringList { "47 42 02", "47 42 08", "47 42 07" }));
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    QStringList lines;
    for (int i = 0; i < form->ListView2->topLevelItemCount(); ++i)
        if (form->ListView2->topLevelItem(i)->text(3) == text)
            lines << form->ListView2->topLevelItem(i)->text(1);
    EXPECT_EQ(lines, QStringList { QString::fromStdString(dev.Ip()) });
    EXPECT_EQ(logged().count(text), loggedBefore + 1);
    EXPECT_TRUE(tab->BitBtn40->isEnabled());
}

// Confirm and Parse Prg grey their button out while they wait, and give it back however
// they end: an adaptor that stays silent, or a call whose worker could not start.
TEST_F(QpskToQamTab, ConfirmAndParseGiveTheirButtonsBackOnEveryWayOut)
{
    FakeDevice dev;
    Serve(dev);
    SelectOnline(dev);
    dev.ClearRules();
    seams.messages.clear();
    tab->BitBtn40Click();
    EXPECT_TRUE(tab->BitBtn40->isEnabled());
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    {
        const WorkersCannotStart noWorkers;
        EXPECT_THROW(tab->BitBtn40Click(), std::system_error);
        EXPECT_TRUE(tab->BitBtn40->isEnabled());
        EXPECT_THROW(tab->BitBtn38Click(), std::system_error);
        EXPECT_TRUE(tab->BitBtn38->isEnabled());
    }
    // Last: a parse that gets no list leaves no selection for Confirm to send.
    tab->BitBtn38Click();
    EXPECT_TRUE(tab->BitBtn38->isEnabled());
}

TEST_F(QpskToQamTab, ParseShowsProgramIsNullForAnEmptyList)
{
    FakeDevice dev;
    Serve(dev);
    SelectOnline(dev);
    dev.OnPrefix(Hex("47 42 05"), Hex("47 42 05 00 00 00"));
    tab->BitBtn38Click();
    EXPECT_EQ(seams.messages, QStringList { "Program is Null" });
    EXPECT_EQ(tab->TreeView5->topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(tab->BitBtn38->isEnabled());
}

TEST_F(QpskToQamTab, RangeChecksOnLeavingAnEdit)
{
    const struct {
        QLineEdit* TQpskToQamTab::*edit;
        void (TQpskToQamTab::*exit)();
        const char* text;
        const char* message;  // empty: accepted
    } cases[] = {
        { &TQpskToQamTab::Edit86, &TQpskToQamTab::Edit86Exit, "6.952", "" },
        { &TQpskToQamTab::Edit86, &TQpskToQamTab::Edit86Exit, "6.953", "Input Value Outof Range Min=0 Max=6.952" },
        { &TQpskToQamTab::Edit83, &TQpskToQamTab::Edit83Exit, "949", "Input Value Outof Range Min=950 Max=2150MHz" },
        { &TQpskToQamTab::Edit83, &TQpskToQamTab::Edit83Exit, "2150", "" },
        { &TQpskToQamTab::Edit84, &TQpskToQamTab::Edit84Exit, "46", "Input Value Outof Range Min=1 Max=45" },
        { &TQpskToQamTab::Edit85, &TQpskToQamTab::Edit85Exit, "47", "Input Value Outof Range Min=48 Max=870" },
        { &TQpskToQamTab::Edit87, &TQpskToQamTab::Edit87Exit, "16.1", "Input Value Outof Range Min=0,Max=16" },
        { &TQpskToQamTab::Edit87, &TQpskToQamTab::Edit87Exit, "", "" },
    };
    for (const auto& c : cases) {
        QLineEdit* edit = tab->*c.edit;
        seams.messages.clear();
        edit->setText(c.text);
        (tab->*c.exit)();
        EXPECT_EQ(seams.messages, *c.message ? QStringList { c.message } : QStringList {}) << c.text;
        EXPECT_EQ(edit->text(), c.text);
    }
}

TEST_F(QpskToQamTab, TheFocusTheTabLosesToItsOwnExchangeIsNoExitOfTheEdit)
{
    FakeDevice dev;
    Serve(dev);
    SelectOnline(dev);
    form->show();
    QApplication::setActiveWindow(form.get());
    tab->Edit85->setFocus();
    ASSERT_TRUE(tab->Edit85->hasFocus());
    tab->Edit85->setText("9999");
    dev.ClearRules();
    seams.messages.clear();
    tab->BitBtn36Click();
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

TEST_F(QpskToQamTab, TwoEditsOutOfRangeDoNotPassTheFocusBackAndForth)
{
    form->show();
    form->PageControl1->setCurrentWidget(tab->tabQpskToQam);
    tab->Edit83->setText("1");
    tab->Edit84->setText("99");
    tab->Edit83->setFocus();
    QCoreApplication::processEvents();
    tab->Edit84->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(seams.messages.isEmpty());
    EXPECT_LE(seams.messages.size(), 2);
}

} // namespace
