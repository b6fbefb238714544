#include "pages/QpskToQam/QpskToQamTab.h"

#include "app/mainwindow/MainWindowFixture.h"
#include "app/pages/Qam/PollChecks.h"
#include "support/PostInput.h"
#include "records/Q2q/Q2qSamples.h"
#include "z/bytes.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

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
    void Serve(FakeDevice& dev)
    {
        dev.OnPrefix(Hex("47 42 06"), [this](const devsim::Datagram&) {
            return std::vector<devsim::Reply> {
                devsim::Reply(devsim::Concat({ Hex("47 42 06 00 00 02"), Entry(0x1A2B, "News", { 2, 4 }) })),
                devsim::Reply(devsim::Concat({ Hex("47 42 06 00 00 00"), Entry(7, "Sport", { 0 }) })) };
        });
        dev.OnPrefix(Hex("47 42 01"), kParams);
        dev.OnPrefix(Hex("47 42 07"), [this](const devsim::Datagram&) {
            return std::vector<devsim::Reply> { devsim::Reply(SelectionReply(selection)) };
        });
        dev.OnPrefix(Hex("47 42 08"), [this](const devsim::Datagram& d) {
            selection.assign(d.bytes.begin() + 3, d.bytes.end());
            return std::vector<devsim::Reply> {};
        });
    }
    std::vector<Bytes> Sent(const FakeDevice& dev, uint8_t command) const
    {
        std::vector<Bytes> sent;
        for (const auto& d : dev.Received())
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
    Bytes selection = { 0, 1 };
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

TEST_F(QpskToQamTab, ConfirmIsRefusedUntilThisAdaptorWasRead)
{
    FakeDevice dev;
    Serve(dev);
    dev.ClearRules();
    dev.OnPrefix(Hex("47 42 06"), Hex("47 42 06 00 00 00"));
    SelectOnline(dev);  // the parameter read goes unanswered
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(tab->Edit85->text(), "");
    EXPECT_EQ(Sent(dev, 0x01).size(), 1u);  // not read again and again
    tab->Edit83->setText("1200");
    tab->Edit84->setText("27");
    tab->Edit85->setText("474");
    tab->Edit86->setText("6.875");
    tab->Edit87->setText("1.5");
    tab->ComboBox13->setCurrentIndex(0);
    tab->ComboBox14->setCurrentIndex(0);
    seams.messages.clear();
    dev.ClearReceived();
    tab->BitBtn40Click();
    EXPECT_EQ(polltest::SentSoFar(dev), 0u);
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });

    seams.messages.clear();
    tab->Edit83->clear();
    tab->BitBtn40Click();
    EXPECT_EQ(seams.messages, QStringList { "Please Input Value" });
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
