#include "support/PageInput.h"
#include "platform/gui/DeviceCall.h"
#include "pages/Qam/QamFrame.h"
#include "pages/Qam/QamTab.h"

#include "CableNitFrame/NITQamFrame.h"
#include "NitTreeFrame/NitTreeFrame.h"
#include "ProgramOrderFrame/program_order_frame.h"
#include "app/pages/ModulatorTabChecks.h"
#include "app/pages/Qam/PollChecks.h"
#include "support/DeviceMarker.h"
#include "support/PostInput.h"
#include "support/Prefix.h"
#include "support/dvbpsi_nit.h"
#include "z/bytes.h"
#include "z/nit_tree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "z/ctrls/RadioGroup.h"

#include <algorithm>
#include <mutex>

namespace {

using namespace mwtest;
using devsim::Datagram;

constexpr int kQamType = 3;

// 474.30 MHz, 6.875 Msym/s, ASI--->ASI, NIT on, inverted, DS3-2, 3.5 dB, 64QAM, Annex B,
// spare 0x5A, PAT and SDT on.
const Bytes kRecord = Hex("47 44 03 46 B9 00 00 DB 1A 00 00 01 01 01 02 23 02 01 5A 01 00 01");

class QamTab : public ModulatorTabFixture<TQamTab, TfmQam> {
protected:
    QamTab()
        : ModulatorTabFixture(&TBuiltInTabFactories::Qam, CreateQamTab, kQamType, 0x44, kRecord,
                              { 100, 100, 100, 100, 100, 100, 100, 100 })
    {
    }
    void FillAll()
    {
        page->ComboBox1->setCurrentIndex(0);
        page->ComboBox2->setCurrentIndex(0);
        page->ComboBox15->setCurrentIndex(0);
        page->Edit41->setText("6.875");
        page->Edit42->setText("2");
        page->Edit43->setText("474");
    }

    QTemporaryDir dir;
    // The clicks here are the operator's own, each after the wait before it: none is meant for
    // the busy bar's Cancel.
    NoClickGuard m_noGuard;
};

TEST_F(QamTab, SelectionShowsTheTabAndTheDevicesRecord)
{
    FakeDevice dev;
    Serve(dev);
    Select(dev);
    EXPECT_EQ(CurrentSheet()->objectName(), "tabQam");
    EXPECT_EQ(page->PageControl9->currentWidget(), page->tabParameters);
    EXPECT_TRUE(page->Timer1->isActive());
    EXPECT_EQ(page->Edit43->text(), "474.30");
    EXPECT_EQ(page->Edit41->text(), "6.875");
    EXPECT_EQ(page->Edit42->text(), "3.5");
    EXPECT_EQ(page->ComboBox1->currentText(), "64QAM");
    EXPECT_EQ(page->ComboBox2->currentText(), "DS3-2");
    EXPECT_EQ(page->ComboBox15->currentText(), "ASI--->ASI");
    EXPECT_TRUE(page->RadioButton61->isChecked());
    EXPECT_TRUE(page->RadioButton63->isChecked());
    EXPECT_EQ(page->rgEncodeMode->ItemIndex(), 1);
    EXPECT_TRUE(page->cbPatIns->isChecked());
    EXPECT_FALSE(page->cbPmtIns->isChecked());
    EXPECT_TRUE(page->cbSdtIns->isChecked());
    // The embedded editors talk to the same device.
    EXPECT_EQ(page->fmNitTree1->DevIp(), QString::fromStdString(dev.Ip()));
    EXPECT_EQ(std::string(page->fmProgram_order1->Ip()), dev.Ip());
    EXPECT_TRUE(seams.messages.isEmpty());

    // Leaving the tab, or its parameter sheet, stops the poll.
    tab->SheetHidden(CurrentSheet());
    EXPECT_FALSE(page->Timer1->isActive());
    tab->SheetShown(CurrentSheet());
    EXPECT_TRUE(page->Timer1->isActive());
    page->PageControl9->setCurrentWidget(page->tabPidFilter);
    EXPECT_FALSE(page->Timer1->isActive());
}

TEST_F(QamTab, SetSendsTheTypedFrequencyAndLocalSaveStoresTheSameCommand)
{
    FakeDevice dev;
    Serve(dev);
    Select(dev);
    dev.ClearReceived();
    page->Edit43->setText("474.3");
    page->Edit42->setText("16");
    page->BitBtn35Click();
    const std::vector<Bytes> sets = polltest::SentSoFar(dev, Hex("47 44 04"));
    ASSERT_EQ(sets.size(), 1u);
    Bytes expected = WithCommand(kRecord, 0x04);
    expected[15] = 160;
    EXPECT_EQ(ToHex(sets[0]), ToHex(expected));  // spare byte 18 as the device gave it
    EXPECT_EQ(ToHex(Bytes(sets[0].begin() + 3, sets[0].begin() + 7)), "46 B9 00 00");
    EXPECT_TRUE(seams.messages.isEmpty());

    const QString file = dir.filePath("qam.bin");
    tab->SaveConfig(file);
    const QByteArray saved = ReadFile(file);
    EXPECT_EQ(ToHex(Bytes(saved.begin(), saved.end())), ToHex(Concat({ Hex("03 4D 41 51"), expected })));
}

TEST_F(QamTab, LocalLoadSendsAWholeFileUnchangedAndNothingFromABadOne)
{
    FakeDevice dev;
    Serve(dev);
    Select(dev);
    const Bytes command = Hex("47 44 04 11 22 33 44 55 66 77 08 01 00 01 0A 64 04 00 FE 00 01 00");
    const QString good = dir.filePath("good.bin");
    WriteFile(good, QByteArray(reinterpret_cast<const char*>(Concat({ Hex("03 4D 41 51"), command }).data()), 26));
    dev.ClearReceived();
    tab->LoadConfig(good);
    ASSERT_EQ(polltest::SentSoFar(dev, Hex("47 44 04")).size(), 1u);
    EXPECT_EQ(ToHex(polltest::SentSoFar(dev, Hex("47 44 04"))[0]), ToHex(command));
    EXPECT_EQ(polltest::SentSoFar(dev, Hex("47 44 03")).size(), 1u);  // then shows what the device holds
    EXPECT_TRUE(seams.messages.isEmpty());

    const struct {
        const char* what;
        Bytes file;
    } bad[] = {
        { "foreign tag", Concat({ Hex("03 4D 41 52"), command }) },
        { "one byte short", Concat({ Hex("03 4D 41 51"), Bytes(command.begin(), command.end() - 1) }) },
        { "one byte over", Concat({ Hex("03 4D 41 51"), command, Hex("00") }) },
        { "not a set command", Concat({ Hex("03 4D 41 51"), WithCommand(command, 0x03) }) },
        { "another group", Concat({ Hex("03 4D 41 51 47 49 04"), Bytes(command.begin() + 3, command.end()) }) },
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("bad.bin");
        WriteFile(path, QByteArray(reinterpret_cast<const char*>(c.file.data()), qsizetype(c.file.size())));
        dev.ClearReceived();
        seams.messages.clear();
        tab->LoadConfig(path);
        EXPECT_EQ(polltest::SentSoFar(dev), 0u);
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    }
}

TEST_F(QamTab, ALocalLoadToADeviceThatFellSilentSendsTheFileOnlyAndSaysSoOnce)
{
    FakeDevice dev;
    Serve(dev);
    Select(dev);
    const Bytes command = Hex("47 44 04 11 22 33 44 55 66 77 08 01 00 01 0A 64 04 00 FE 00 01 00");
    const QString file = dir.filePath("good.bin");
    WriteFile(file, QByteArray(reinterpret_cast<const char*>(Concat({ Hex("03 4D 41 51"), command }).data()), 26));
    dev.ClearRules();
    dev.ClearReceived();
    const QString shown = page->Edit43->text();
    tab->LoadConfig(file);
    EXPECT_EQ(polltest::SentSoFar(dev, Hex("47 44")), std::vector<Bytes> { command });
    EXPECT_EQ(seams.messages, QStringList { "Setting failure" });
    EXPECT_EQ(page->Edit43->text(), shown);
}

TEST_F(QamTab, OnlyTheWholeEchoedRecordCountsAndNothingIsWrittenWithoutIt)
{
    const struct {
        const char* what;
        Bytes reply;  // empty: silence
    } cases[] = {
        { "silence", {} },
        { "ten bytes", Bytes(kRecord.begin(), kRecord.begin() + 10) },
        { "one byte short", Bytes(kRecord.begin(), kRecord.end() - 1) },
        { "no value", Concat({ Hex("FF FF"), Bytes(kRecord.begin() + 2, kRecord.end()) }) },
        { "another command", WithCommand(kRecord, 0x04) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDevice dev(NextAddress());
        if (!c.reply.empty())
            dev.OnPrefix(Hex("47 44 03"), c.reply);
        dev.OnPrefix(Hex("47 44 04"), Hex("47 44 04"));
        Select(dev);
        EXPECT_TRUE(seams.messages.isEmpty());  // the read on selection stays quiet
        EXPECT_EQ(page->Edit43->text(), "");
        page->BitBtn34Click();
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
        // Everything typed in, the spare byte is still unknown: nothing is sent.
        FillAll();
        seams.messages.clear();
        dev.ClearReceived();
        page->BitBtn35Click();
        tab->SaveConfig(dir.filePath("never.bin"));
        EXPECT_EQ(polltest::SentSoFar(dev), 0u);
        EXPECT_FALSE(QFile::exists(dir.filePath("never.bin")));
        EXPECT_EQ(seams.messages, (QStringList { "Read the device first.", "Read the device first." }));
        seams.messages.clear();
    }
}

// After a read of device A, device B is selected and its read fails (or no device was
// read at all): nothing of A's record stays on the page, and the operator's Set, every
// entry typed, sends nothing, for the spare byte would be no read's of B. Once B answers,
// Set sends B's record with B's spare byte.
TEST_F(QamTab, ASetCarriesTheSpareByteOnlyOfAReadOfThisDevice)
{
    form->show();
    const struct {
        const char* what;
        bool readA;
        Bytes reply;  // B's answer to the read; empty: silence
    } failures[] = {
        { "no read at all", false, WithCommand(kRecord, 0x04) },
        { "B answers another command", true, WithCommand(kRecord, 0x04) },
        { "B answers one byte short", true, Bytes(kRecord.begin(), kRecord.end() - 1) },
        { "B is silent", true, {} },
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        FakeDevice a(NextAddress());
        Serve(a);
        if (f.readA) {
            Select(a);
            ASSERT_EQ(page->ComboBox15->currentText(), "ASI--->ASI");
            ASSERT_EQ(page->rgEncodeMode->ItemIndex(), 1);
            ASSERT_TRUE(page->cbPatIns->isChecked());
        }
        FakeDevice b(NextAddress());
        if (!f.reply.empty())
            b.OnPrefix(ReadHead(), f.reply);
        b.OnPrefix(WriteHead(), WriteHead());
        Select(b);
        for (const QComboBox* list : { page->ComboBox1, page->ComboBox2, page->ComboBox15 })
            EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
        EXPECT_EQ(page->rgEncodeMode->ItemIndex(), -1);
        for (const QCheckBox* box : { page->cbPatIns, page->cbPmtIns, page->cbSdtIns })
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_EQ(page->Edit43->text(), "");
        FillAll();
        recordguard::ClickAndWait(page->BitBtn35);
        EXPECT_EQ(polltest::SentSoFar(b, WriteHead()), std::vector<Bytes> {});
        EXPECT_EQ(polltest::SentSoFar(a, WriteHead()), std::vector<Bytes> {});
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
        seams.messages.clear();
    }

    FakeDevice a(NextAddress());
    Serve(a);
    Select(a);
    Bytes other = kRecord;
    other[11] = 0x00;  // DS3--->ASI
    other[18] = 0xA7;  // its own spare byte
    other[19] = 0x00;  // PAT off
    FakeDevice b(NextAddress());
    Serve(b, other);
    Select(b);
    recordguard::ClickAndWait(page->BitBtn35);
    EXPECT_EQ(polltest::SentSoFar(b, WriteHead()), std::vector<Bytes> { WithCommand(other, 0x04) });
    EXPECT_EQ(polltest::SentSoFar(a, WriteHead()), std::vector<Bytes> {});
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

TEST_F(QamTab, SetRefusesIncompleteAndWrappingEntriesAndReportsAnUnansweredWrite)
{
    FakeDevice dev;
    Serve(dev);
    Select(dev);
    const struct {
        const char* what;
        const char* edit;
        QString text;
        QString message;
    } refused[] = {
        { "empty RF", "Edit42", "", "Please complete fill in" },
        { "RF over a byte", "Edit42", "30", "input out of Range " },
        { "no number", "Edit41", "6..8", "'6..8' is not a valid floating point value" },
        { "negative frequency", "Edit43", "-1", "Range<1000" },
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        page->Edit41->setText("6.875");
        page->Edit42->setText("3.5");
        page->Edit43->setText("474.3");
        page->findChild<QLineEdit*>(c.edit)->setText(c.text);
        dev.ClearReceived();
        seams.messages.clear();
        page->BitBtn35Click();
        EXPECT_EQ(polltest::SentSoFar(dev), 0u);
        EXPECT_EQ(seams.messages, QStringList { c.message });
    }

    page->Edit42->setText("3.5");
    page->Edit43->setText("474.3");
    const struct {
        const char* what;
        Bytes reply;
    } unanswered[] = { { "silence", {} }, { "foreign reply", Hex("47 44 03") } };
    for (const auto& c : unanswered) {
        SCOPED_TRACE(c.what);
        AnswerOnly(dev, Hex("47 44 04"), c.reply);
        seams.messages.clear();
        page->BitBtn35Click();
        EXPECT_EQ(seams.messages, QStringList { "Setting failure" });
    }
}

TEST_F(QamTab, ACodeNoItemCarriesGoesBackAsRead)
{
    FakeDevice dev;
    Bytes record = kRecord;
    record[16] = 7;  // QAM mode
    record[17] = 5;  // encode mode
    Serve(dev, record);
    Select(dev);
    EXPECT_EQ(page->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(page->rgEncodeMode->ItemIndex(), -1);
    dev.ClearReceived();
    page->BitBtn35Click();
    const std::vector<Bytes> sets = polltest::SentSoFar(dev, Hex("47 44 04"));
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(ToHex(sets[0]), ToHex(WithCommand(record, 0x04)));
}

TEST_F(QamTab, StatusShowsTheRateAndKeepsTheMaximum)
{
    // The device's thread answers with `status` while the test changes it: both sides go
    // through the one lock, and both outlive the device, whose thread ends before they do.
    std::mutex statusMutex;
    Bytes status = Hex("47 96 E8 03");
    const auto setStatus = [&](const Bytes& next) {
        std::lock_guard lock(statusMutex);
        status = next;
    };
    FakeDevice dev;
    Serve(dev);
    Select(dev);
    dev.OnPrefix(Hex("47 96"), [&](const Datagram&) {
        std::lock_guard lock(statusMutex);
        return std::vector<devsim::Reply> { status };
    });
    const auto tick = [this] { polltest::PollOnce(page, [this] { page->Timer1Timer(); }); };
    tick();
    EXPECT_EQ(page->Edit92->text(), "1.433");
    EXPECT_EQ(page->Edit93->text(), "1.433");
    setStatus(Hex("47 96 F4 01"));  // w = 500
    tick();
    EXPECT_EQ(page->Edit92->text(), "0.716");
    EXPECT_EQ(page->Edit93->text(), "1.433");
    for (const Bytes& ignored : { Hex("FF FF 00 10"), Hex("47 96 00"), Hex("47 44 00 10") }) {
        setStatus(ignored);
        tick();
        EXPECT_EQ(page->Edit92->text(), "0.716");
    }
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(QamTab, AStatusPollTheDeviceNeverAnswersHoldsUpNeitherRefreshNorThePage)
{
    FakeDevice dev;
    Serve(dev);  // the status request 47 96 goes unanswered
    page->Timeouts.Status = 600000;
    page->Timer1->setInterval(1);
    form->show();
    Select(dev);
    ASSERT_TRUE(page->Timer1->isActive());
    polltest::ExpectReadsPassASilentPoll(page, page->BitBtn34, dev, ReadHead());
    EXPECT_TRUE(seams.messages.isEmpty());
    JoinDevicePolls();
}

TEST_F(QamTab, ARateOnItsWayWhenTheAddressChangesIsNotShown)
{
    FakeDevice dev;
    Serve(dev);
    dev.OnPrefix(Hex("47 96"), Hex("47 96 E8 03"));
    Select(dev);
    page->Timer1->stop();
    page->Timer1Timer();
    ASSERT_TRUE(DevicePollInFlight(page));
    page->SetAddress(QString::fromStdString(NextAddress()));
    polltest::WaitForPollEnd(page);
    JoinDevicePolls();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->Edit92->text(), "");
    EXPECT_EQ(page->Edit93->text(), "");
}

// Device A read on every sheet (parameters, program order, a filter it took, its rate),
// device B chosen: the page shows nothing of A, and no write control carries A's bytes to
// B. The program order Set and the parameter Set ask for a read of B; Select PID lists no
// filter of A's, and PID Filter then asks for a read of B too; the highest rate is B's own.
TEST_F(QamTab, NothingOfTheDeviceShownBeforeGoesToTheNextOne)
{
    form->show();
    FakeDevice a;
    Serve(a);
    a.OnPrefix(Hex("47 44 0A 00"), Hex("47 44 0A 00 02  00 00 01 00 01 00  01 01 02 00 02 00"));
    a.OnPrefix(Hex("47 44 06"), Hex("47 44 06"));
    a.OnPrefix(Hex("47 96"), Hex("47 96 E8 03"));
    Select(a);
    ASSERT_EQ(page->Edit43->text(), "474.30");
    polltest::PollOnce(page, [this] { page->Timer1Timer(); });
    ASSERT_EQ(page->Edit93->text(), "1.433");
    page->PageControl9->setCurrentWidget(page->tabProgramOrder);
    PostClick(page->fmProgram_order1->btnGet);
    QCoreApplication::processEvents();
    ASSERT_EQ(page->fmProgram_order1->lvProgram->topLevelItemCount(), 2);
    page->PageControl9->setCurrentWidget(page->tabPidFilter);
    for (QPushButton* button : { page->BitBtn44, page->BitBtn20 }) {
        PostClick(button);
        QCoreApplication::processEvents();
    }
    page->ListView6Click(page->ListView6->topLevelItem(256));
    PostClick(page->BitBtn43);
    QCoreApplication::processEvents();
    ASSERT_EQ(page->PassedPids(), (std::vector<uint16_t> { 256 }));

    // B answers nothing but its rate, lower than A's.
    FakeDevice b("127.0.0.2");
    b.OnPrefix(Hex("47 96"), Hex("47 96 F4 01"));
    Select(b);
    EXPECT_EQ(page->Edit43->text(), "");
    EXPECT_EQ(page->Edit93->text(), "");
    EXPECT_EQ(page->fmProgram_order1->lvProgram->topLevelItemCount(), 0);
    EXPECT_EQ(page->ListView6->topLevelItemCount(), 0);

    const struct {
        const char* what;
        QWidget* sheet;
        std::vector<QPushButton*> presses;
        QStringList messages;
    } cases[] = {
        { "program order Set", page->tabProgramOrder, { page->fmProgram_order1->btnSet }, { "Read the device first." } },
        { "parameter Set", page->tabParameters, { page->BitBtn35 }, { "Read the device first." } },
        { "Select PID, then PID Filter", page->tabPidFilter, { page->BitBtn44, page->BitBtn43 },
          { "Read the device first." } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        page->PageControl9->setCurrentWidget(c.sheet);
        devicemarker::WaitUntilAnswered(b);
        b.ClearReceived();
        seams.messages.clear();
        for (QPushButton* button : c.presses) {
            PostClick(button);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(seams.messages, c.messages);
        EXPECT_EQ(devicemarker::SentBeforeMarker(b), std::vector<Bytes> {});
    }
    const std::vector<Bytes> toA = devicemarker::SentBeforeMarker(a);
    EXPECT_TRUE(std::none_of(toA.begin(), toA.end(), [](const Bytes& d) {
        return Prefix("47 44 04").Matches(d) || Prefix("47 44 0A 01").Matches(d);
    }));

    page->PageControl9->setCurrentWidget(page->tabParameters);
    polltest::PollOnce(page, [this] { page->Timer1Timer(); });
    EXPECT_EQ(page->Edit93->text(), "0.716");
}

// A read whole on every sheet (parameters, its NIT in the tree, its rate); then B, whose
// reads give nothing (silent, echoing every request, answering another command); then A met
// again after it fell silent. B and A met again show the initial NIT (its network_id with
// no value) and none of A's values, and neither the parameter Set nor Nit Parse Set sends
// anything, to B or to A: each says to read the device first.
TEST_F(QamTab, AModulatorMetAgainWritesNothingOfItsEarlierShowing)
{
    form->show();
    NitSectionValue section;
    section.networkId = 0x1234;
    Bytes packets(kNitTreeMaxSetBytes);
    packets.resize(size_t(EncodeNitTreePackets({ section }, packets.data(), int(packets.size()))));
    FakeDevice a(NextAddress());
    const auto serveA = [&] {
        Serve(a);
        a.OnPrefix(Hex("47 96"), Hex("47 96 E8 03"));
        a.OnPrefix(Hex("47 44 09"), Concat({ Hex("47 44 09 00 00 01"), packets }));
    };
    const auto networkIdNode = [this]() -> TTagTreeNode* {
        TTagTreeNode* root = page->fmNitTree1->NitTree->Items().GetFirstNode();
        return root && root->GetItem(0) ? root->GetItem(0)->GetItem(0) : nullptr;
    };
    // The page of the device shown holds nothing of A's.
    const auto expectNothingOfA = [&] {
        EXPECT_EQ(page->Edit43->text(), "");
        EXPECT_EQ(page->Edit93->text(), "");
        EXPECT_EQ(page->MaxRate(), 0);
        EXPECT_EQ(page->PassedPids(), std::vector<uint16_t> {});
        TTagTreeNode* id = networkIdNode();
        ASSERT_TRUE(id);
        EXPECT_EQ(id->GetText(), "Network_id");
        EXPECT_EQ(page->fmNitTree1->edtValue->text(), "");
    };
    // Each write on the page shown: nothing of it may reach `dev`.
    const auto writesNothing = [this](FakeDevice& dev) {
        const struct {
            const char* what;
            QWidget* sheet;
            QPushButton* button;
            const char* head;
        } writes[] = {
            { "parameter Set", page->tabParameters, page->BitBtn35, "47 44 04" },
            { "Nit Parse Set", page->tabNitParse, page->fmNitTree1->btnSet, "47 44 08" },
        };
        for (const auto& w : writes) {
            SCOPED_TRACE(w.what);
            page->PageControl9->setCurrentWidget(w.sheet);
            FillAll();
            devicemarker::Forget(dev);
            seams.messages.clear();
            PostClick(w.button);
            QCoreApplication::processEvents();
            EXPECT_EQ(devicemarker::SentBeforeMarker(dev, Hex(w.head)), std::vector<Bytes> {});
            EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
        }
    };
    const struct {
        const char* what;
        devsim::Handler answer;  // B's answer to every request; none: silence
    } devices[] = {
        { "B silent", nullptr },
        { "B echoing every request", [](const Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; } },
        { "B answering another command",
          [](const Datagram& d) {
              Bytes reply = d.bytes;
              if (reply.size() >= 3)
                  reply[2] = uint8_t(reply[2] + 0x10);
              reply.resize(64, 0);
              return std::vector<devsim::Reply> { devsim::Reply(reply) };
          } },
    };
    TDevTreeItem* nodeA = nullptr;
    for (const auto& d : devices) {
        SCOPED_TRACE(d.what);
        serveA();
        if (nodeA)
            Click(nodeA);
        else
            nodeA = Select(a);
        ASSERT_EQ(page->Edit43->text(), "474.30");
        polltest::PollOnce(page, [this] { page->Timer1Timer(); });
        ASSERT_EQ(page->Edit93->text(), "1.433");
        page->PageControl9->setCurrentWidget(page->tabNitParse);
        PostClick(page->fmNitTree1->btnGet);
        QCoreApplication::processEvents();
        ASSERT_TRUE(networkIdNode());
        ASSERT_EQ(networkIdNode()->GetText(), "network_id: 0x1234");
        page->fmNitTree1->NitTree->SetSelected(networkIdNode());
        ASSERT_EQ(page->fmNitTree1->edtValue->text(), "1234");

        FakeDevice b(NextAddress());
        if (d.answer)
            b.SetFallback(d.answer);
        Select(b);
        expectNothingOfA();
        writesNothing(b);
        for (const char* write : { "47 44 04", "47 44 08" })
            EXPECT_EQ(devicemarker::SentBeforeMarker(a, Hex(write)), std::vector<Bytes> {}) << "to A: " << write;
    }

    a.ClearRules();
    Click(nodeA);
    {
        SCOPED_TRACE("A met again, silent");
        expectNothingOfA();
        writesNothing(a);
    }

    // Read again, A takes its own values.
    serveA();
    page->PageControl9->setCurrentWidget(page->tabParameters);
    devicemarker::Forget(a);
    seams.messages.clear();
    PostClick(page->BitBtn34);
    QCoreApplication::processEvents();
    PostClick(page->BitBtn35);
    QCoreApplication::processEvents();
    EXPECT_EQ(devicemarker::SentBeforeMarker(a, WriteHead()), std::vector<Bytes> { WithCommand(kRecord, 0x04) });
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

TEST_F(QamTab, PidListFilterAndSelection)
{
    FakeDevice dev;
    Serve(dev);
    Select(dev);
    EXPECT_FALSE(page->ListView6->isEnabled());
    EXPECT_FALSE(page->BitBtn43->isEnabled());

    Bytes list = Hex("47 44 05");
    list.resize(3 + 8192, 0);
    list[3 + 0] = 1;
    list[3 + 17] = 1;
    list[3 + 8191] = 1;
    list[3 + 18] = 2;  // only 1 passes
    dev.OnPrefix(Hex("47 44 05"), list);
    page->BitBtn42Click();
    ASSERT_EQ(page->ListView6->topLevelItemCount(), 3);
    const std::pair<const char*, const char*> rows[] = { { "0", "0x00" }, { "17", "0x11" }, { "8191", "0x1FFF" } };
    for (int i = 0; i < 3; ++i) {
        const QTreeWidgetItem* row = page->ListView6->topLevelItem(i);
        EXPECT_EQ(row->text(0), rows[i].first);
        EXPECT_EQ(row->text(1), rows[i].second);
        EXPECT_TRUE(TfmQam::RowPasses(row));
    }
    EXPECT_TRUE(page->ListView6->isEnabled());
    EXPECT_TRUE(page->BitBtn43->isEnabled());

    // No row passes: the whole map goes out empty.
    page->BitBtn20Click();
    dev.OnPrefix(Hex("47 44 06"), Hex("47 44 06"));
    dev.ClearReceived();
    page->BitBtn43Click();
    ASSERT_EQ(polltest::SentSoFar(dev, Hex("47 44 06")).size(), 1u);
    EXPECT_EQ(polltest::SentSoFar(dev, Hex("47 44 06"))[0], Concat({ Hex("47 44 06"), Bytes(8192, 0) }));
    EXPECT_EQ(seams.messages, QStringList { "Filter success" });

    // 256 and 257 pass; "Select PID" then shows them and the null PID marked.
    page->BitBtn44Click();
    ASSERT_EQ(page->ListView6->topLevelItemCount(), 8192);
    page->BitBtn20Click();
    page->ListView6Click(page->ListView6->topLevelItem(256));
    page->ListView6Click(page->ListView6->topLevelItem(257));
    seams.messages.clear();
    dev.ClearReceived();
    page->BitBtn43Click();
    Bytes map(8192, 0);
    map[256] = map[257] = 1;
    ASSERT_EQ(polltest::SentSoFar(dev, Hex("47 44 06")).size(), 1u);
    EXPECT_EQ(polltest::SentSoFar(dev, Hex("47 44 06"))[0], Concat({ Hex("47 44 06"), map }));
    EXPECT_EQ(page->PassedPids(), (std::vector<uint16_t> { 256, 257 }));
    page->BitBtn44Click();
    std::vector<int> marked;
    for (int i = 0; i < page->ListView6->topLevelItemCount(); ++i)
        if (TfmQam::RowPasses(page->ListView6->topLevelItem(i)))
            marked.push_back(i);
    EXPECT_EQ(marked, (std::vector<int> { 256, 257, 8191 }));
    EXPECT_TRUE(page->Label58->text().isEmpty());

    // A filter the device does not take leaves the applied list as it was.
    dev.ClearRules();
    dev.OnPrefix(Hex("47 44 06"), Hex("47 40 06"));
    page->ListView6Click(page->ListView6->topLevelItem(5));
    seams.messages.clear();
    page->BitBtn43Click();
    EXPECT_EQ(seams.messages, QStringList { "Filter failure" });
    EXPECT_EQ(page->PassedPids(), (std::vector<uint16_t> { 256, 257 }));

    // More than the device's 200 is refused before anything is sent.
    for (int i = 0; i < 201; ++i)
        if (!TfmQam::RowPasses(page->ListView6->topLevelItem(1000 + i)))
            page->ListView6Click(page->ListView6->topLevelItem(1000 + i));
    dev.ClearReceived();
    seams.messages.clear();
    page->BitBtn43Click();
    EXPECT_EQ(polltest::SentSoFar(dev), 0u);
    EXPECT_EQ(seams.messages, QStringList { "Filter failure" });
}

// The PID list is painted as usable once it holds rows of the device shown. On the next
// device its colours go back with the look, as its rows and its enabled state do.
TEST_F(QamTab, ThePidListsColoursGoBackWithTheLook)
{
    FakeDevice a;
    Serve(a);
    Select(a);
    const QColor notRead = page->ListView6->palette().color(QPalette::Base);
    ASSERT_FALSE(page->ListView6->alternatingRowColors());
    Bytes list = Hex("47 44 05");
    list.resize(3 + 8192, 0);
    list[3 + 17] = 1;
    a.OnPrefix(Hex("47 44 05"), list);
    page->BitBtn42Click();
    ASSERT_EQ(page->ListView6->topLevelItemCount(), 1);
    ASSERT_NE(page->ListView6->palette().color(QPalette::Base), notRead);
    ASSERT_TRUE(page->ListView6->alternatingRowColors());

    FakeDevice b(NextAddress());
    Serve(b);
    Select(b);
    EXPECT_EQ(page->ListView6->topLevelItemCount(), 0);
    EXPECT_FALSE(page->ListView6->isEnabled());
    EXPECT_EQ(page->ListView6->palette().color(QPalette::Base), notRead);
    EXPECT_FALSE(page->ListView6->alternatingRowColors());
}

// A Set carries the NIT insert and frequency reverse pairs as the page shows them: a code
// the device gave that neither button stands for ticks neither and goes back as read, never
// as "Enable" or "no"; a button the operator ticks is sent as ticked.
TEST_F(QamTab, APairShowsTheCodeReadAndSendsTheChoiceShownElseTheCodeRead)
{
    form->show();
    const struct {
        const char* field;
        size_t byte;  // in the record
        QRadioButton* on;
        QRadioButton* off;
    } pairs[] = {
        { "Nit Insert", 12, page->RadioButton61, page->RadioButton62 },
        { "Freq Reverse", 13, page->RadioButton63, page->RadioButton64 },
    };
    const struct {
        uint8_t read;
        int click;     // -1 none, 1 on, 0 off
        uint8_t sent;
    } cases[] = { { 0, -1, 0 }, { 1, -1, 1 }, { 2, -1, 2 }, { 7, -1, 7 }, { 2, 1, 1 }, { 2, 0, 0 }, { 1, 0, 0 } };
    for (const auto& p : pairs)
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << p.field << " read " << int(c.read) << ", clicked " << c.click);
            FakeDevice dev(NextAddress());
            Bytes record = kRecord;
            record[p.byte] = c.read;
            Serve(dev, record);
            Select(dev);
            ASSERT_EQ(page->Edit43->text(), "474.30");
            EXPECT_EQ(p.on->isChecked(), c.read == 1);
            EXPECT_EQ(p.off->isChecked(), c.read == 0);
            if (c.click >= 0)
                (c.click == 1 ? p.on : p.off)->click();
            devicemarker::Forget(dev);
            seams.messages.clear();
            recordguard::ClickAndWait(page->BitBtn35);
            Bytes expected = WithCommand(record, 0x04);
            expected[p.byte] = c.sent;
            EXPECT_EQ(devicemarker::SentBeforeMarker(dev, WriteHead()), std::vector<Bytes> { expected });
            EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        }
}

// A modulator never read shows no choice of the NIT insert or frequency reverse pair, on
// the first device the page meets and on one met after a device read; its Set sends
// nothing. Its read shows what the device gave.
TEST_F(QamTab, ANeverReadModulatorTicksNeitherPair)
{
    form->show();
    const auto ticked = [this] {
        QStringList names;
        for (QRadioButton* b : { page->RadioButton61, page->RadioButton62, page->RadioButton63, page->RadioButton64 })
            if (b->isChecked())
                names << b->objectName();
        return names;
    };
    FakeDevice first(NextAddress());  // silent
    Select(first);
    EXPECT_EQ(ticked(), QStringList {}) << "the first device the page meets";

    FakeDevice read(NextAddress());
    Bytes record = kRecord;
    record[12] = 0;  // NIT off, inverted
    Serve(read, record);
    Select(read);
    EXPECT_EQ(ticked(), QStringList({ "RadioButton62", "RadioButton63" }));

    FakeDevice after(NextAddress());  // silent
    Select(after);
    EXPECT_EQ(ticked(), QStringList {}) << "a device met after one read";
    FillAll();
    devicemarker::Forget(after);
    seams.messages.clear();
    recordguard::ClickAndWait(page->BitBtn35);
    EXPECT_EQ(devicemarker::SentBeforeMarker(after, WriteHead()), std::vector<Bytes> {});
    EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
}

TEST_F(QamTab, EveryPassingPidIsListedHoweverMany)
{
    FakeDevice dev;
    Serve(dev);
    Select(dev);
    Bytes list = Hex("47 44 05");
    list.resize(3 + 8192, 0);
    for (int pid = 100; pid < 500; ++pid)
        list[3 + size_t(pid)] = 1;
    dev.OnPrefix(Hex("47 44 05"), Bytes(list.begin(), list.begin() + 3 + 450));  // the map ends early
    page->BitBtn42Click();
    ASSERT_EQ(page->ListView6->topLevelItemCount(), 350);
    EXPECT_EQ(page->ListView6->topLevelItem(349)->text(0), "449");
}

TEST_F(QamTab, PidListFailuresLeaveTheListEmpty)
{
    FakeDevice dev;
    Serve(dev);
    Select(dev);
    Bytes none = Hex("47 44 05");
    none.resize(100, 0);
    const struct {
        const char* what;
        Bytes reply;
        const char* message;
    } cases[] = {
        { "silence", {}, "getting failure" },
        { "another command", Hex("47 44 06 01 01"), "getting failure" },
        { "nothing passes", none, "there is not Filter PID" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerOnly(dev, Hex("47 44 05"), c.reply);
        seams.messages.clear();
        page->BitBtn42Click();
        EXPECT_EQ(seams.messages, QStringList { c.message });
        EXPECT_EQ(page->ListView6->topLevelItemCount(), 0);
    }
}

// The map of PIDs "PID Filter" sends: every PID whose row is marked to pass.
Bytes FilterOf(std::initializer_list<int> passing)
{
    Bytes filter = Hex("47 44 06");
    filter.resize(3 + 8192, 0);
    for (const int pid : passing)
        filter[3 + size_t(pid)] = 1;
    return filter;
}

// The answer to "Get PID" of a modulator that passes `passing`.
Bytes PidListOf(std::initializer_list<int> passing)
{
    Bytes list = FilterOf(passing);
    list[2] = 0x05;
    return list;
}

// How the operator came to press "PID Filter" on the modulator shown.
enum class FilterShown {
    FirstShown,            // never read, the first device the page shows: Select PID
    AfterAnotherRead,      // never read, shown after another's filter was read and set: Select PID
    MetAgain,              // its filter read and set, another shown, then this one again: Select PID
    ReadUnanswered,        // Get PID unanswered, then Select PID
    ReadThenUnanswered,    // Get PID answered, then unanswered, then Select PID
    OneRowClicked,         // never read: Select PID, one row clicked
    Read,                  // Get PID answered
    ReadThenSelected,      // Get PID answered, then Select PID
    Chosen,                // never read: Select PID, Clear PID, two rows clicked
    ChosenAfterUnanswered, // Get PID unanswered, then Select PID, Clear PID, a row clicked
    TakenThenSelected,     // never read: the operator's filter taken, then Select PID
};

class QamFilterTest : public QamTab, public ::testing::WithParamInterface<FilterShown> {};

std::string FilterShownName(const ::testing::TestParamInfo<FilterShown>& p)
{
    static const char* const names[] = { "FirstShown", "AfterAnotherRead", "MetAgain", "ReadUnanswered",
                                         "ReadThenUnanswered", "OneRowClicked", "Read", "ReadThenSelected",
                                         "Chosen", "ChosenAfterUnanswered", "TakenThenSelected" };
    return std::string(names[int(p.param)]);
}

// "PID Filter" sends a map of all 8192 PIDs, blocking every PID no row passes. It goes only
// when each row's mark is the device's (this device's Get PID, or Select PID once that read,
// or a filter the device took, says what it passes) or the operator's own (Clear PID gave
// every row its mark): on a modulator never read (the first shown, one shown after another
// was read, one met again), and after Get PID went unanswered, Select PID's marks as made
// (the null PID alone) are none, and PID Filter sends nothing and says to read the device
// first. Otherwise it sends the map of the rows marked, byte for byte.
TEST_P(QamFilterTest, AFilterGoesOnlyOfThisDevicesReadOrTheOperatorsMarks)
{
    const FilterShown how = GetParam();
    form->show();
    const Bytes passing = PidListOf({ 32, 256, 4000 });
    const auto serve = [this, &passing](FakeDevice& dev) {
        Serve(dev);
        dev.OnPrefix(Hex("47 44 05"), passing);
        dev.OnPrefix(Hex("47 44 06"), Hex("47 44 06"));
    };
    const auto press = [](QPushButton* button) {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        button->click();
    };
    const auto click = [this](int pid) { page->ListView6Click(page->ListView6->topLevelItem(pid)); };
    const auto filterTaken = [this](FakeDevice& dev) {
        devicemarker::Forget(dev);
        seams.messages.clear();
        page->BitBtn43->click();
        ASSERT_EQ(seams.messages, QStringList { "Filter success" });
        ASSERT_EQ(devicemarker::SentBeforeMarker(dev, Hex("47 44 06")).size(), 1u);
    };

    FakeDevice a(NextAddress());
    FakeDevice b(NextAddress());
    serve(a);
    serve(b);
    if (how == FilterShown::AfterAnotherRead) {
        Select(b);
        page->PageControl9->setCurrentWidget(page->tabPidFilter);
        press(page->BitBtn42);
        press(page->BitBtn44);
        filterTaken(b);
    }
    TDevTreeItem* nodeA = Select(a);
    page->PageControl9->setCurrentWidget(page->tabPidFilter);
    if (how == FilterShown::MetAgain) {
        press(page->BitBtn42);
        filterTaken(a);
        Select(b);
        Click(nodeA);
        page->PageControl9->setCurrentWidget(page->tabPidFilter);
    }
    const auto silent = [this, &a] {
        AnswerOnly(a, Hex("47 44 06"), Hex("47 44 06"));
        seams.messages.clear();
        page->BitBtn42->click();
        ASSERT_EQ(seams.messages, QStringList { "getting failure" });
    };

    Bytes sent;  // empty: nothing may go
    switch (how) {
    case FilterShown::FirstShown:
    case FilterShown::AfterAnotherRead:
    case FilterShown::MetAgain:
        press(page->BitBtn44);
        break;
    case FilterShown::ReadUnanswered:
        silent();
        press(page->BitBtn44);
        break;
    case FilterShown::ReadThenUnanswered:
        press(page->BitBtn42);
        ASSERT_EQ(page->ListView6->topLevelItemCount(), 3);
        silent();
        press(page->BitBtn44);
        break;
    case FilterShown::OneRowClicked:
        press(page->BitBtn44);
        click(256);
        break;
    case FilterShown::Read:
        press(page->BitBtn42);
        sent = FilterOf({ 32, 256, 4000 });
        break;
    case FilterShown::ReadThenSelected:
        press(page->BitBtn42);
        press(page->BitBtn44);
        ASSERT_EQ(page->ListView6->topLevelItemCount(), 8192);
        sent = FilterOf({ 32, 256, 4000, 8191 });
        break;
    case FilterShown::Chosen:
        press(page->BitBtn44);
        press(page->BitBtn20);
        click(256);
        click(300);
        sent = FilterOf({ 256, 300 });
        break;
    case FilterShown::ChosenAfterUnanswered:
        silent();
        press(page->BitBtn44);
        press(page->BitBtn20);
        click(17);
        sent = FilterOf({ 17 });
        break;
    case FilterShown::TakenThenSelected:
        press(page->BitBtn44);
        press(page->BitBtn20);
        click(256);
        filterTaken(a);
        press(page->BitBtn44);
        sent = FilterOf({ 256, 8191 });
        break;
    }
    if (HasFatalFailure())
        return;

    devicemarker::Forget(a);
    seams.messages.clear();
    press(page->BitBtn43);
    const std::vector<Bytes> expected = sent.empty() ? std::vector<Bytes> {} : std::vector<Bytes> { sent };
    EXPECT_EQ(devicemarker::SentBeforeMarker(a, Hex("47 44 06")), expected);
    EXPECT_EQ(seams.messages, QStringList { sent.empty() ? "Read the device first." : "Filter success" });
}

INSTANTIATE_TEST_SUITE_P(
    Shown, QamFilterTest,
    ::testing::Values(FilterShown::FirstShown, FilterShown::AfterAnotherRead, FilterShown::MetAgain,
                      FilterShown::ReadUnanswered, FilterShown::ReadThenUnanswered, FilterShown::OneRowClicked,
                      FilterShown::Read, FilterShown::ReadThenSelected, FilterShown::Chosen,
                      FilterShown::ChosenAfterUnanswered, FilterShown::TakenThenSelected),
    FilterShownName);

TEST_F(QamTab, CableNitOfTwoPacketsGoesOutAs385Bytes)
{
    FakeDevice dev;
    Serve(dev);
    Select(dev);
    dev.OnPrefix(Hex("47 04"), Hex("47 04"));
    TfmQamNIT* nit = page->fmQamNIT1;
    nit->cbReplaceNitTable->setChecked(true);
    TypeOver(nit->edtNetworkId, QStringLiteral("1"));
    TypeOver(nit->edtNetworkName, QStringLiteral("DTV"));
    TypeOver(nit->edtD43Version_number, QStringLiteral("4"));
    for (uint16_t ts = 1; ts <= 12; ++ts)
        AddCableRow(nit->lvCable, CableStream(ts, 1, 474 + 8 * ts));
    dev.ClearReceived();
    nit->btnSend->click();
    const std::vector<Bytes> sent = polltest::SentSoFar(dev, Hex("47 04"));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 385u);
    EXPECT_EQ(Bytes(sent[0].end() - 7, sent[0].end()), Bytes(7, 0));
    const std::vector<DecodedNit> nits = DecodeNitPackets(sent[0].data() + 2, 376);
    ASSERT_EQ(nits.size(), 1u);
    EXPECT_EQ(nits[0].networkId, 1);
    EXPECT_EQ(nits[0].version, 4);
    ASSERT_EQ(nits[0].streams.size(), 12u);
    EXPECT_EQ(nits[0].streams[11].tsId, 12);
    EXPECT_EQ(nits[0].streams[11].descriptors[0].cable.i_frequency, 0x05700000u);
    EXPECT_EQ(seams.messages, QStringList { "NIT Table send success" });

    dev.ClearRules();
    seams.messages.clear();
    nit->btnSend->click();
    EXPECT_EQ(seams.messages, QStringList { "NIT Table send failure" });
}

TEST_F(QamTab, GetOriginalSiWantsItsEchoAndEveryExchangeGoesToTheDeviceShown)
{
    FakeDevice dev;
    FakeDevice other;  // where the node's record points once the page shows dev
    Serve(dev);
    Serve(other);
    TDevTreeItem* node = Select(dev);
    dev.ClearReceived();
    // The page shows the device it was given: a node record changed behind it does not
    // turn its exchanges elsewhere.
    node->Info.Port = other.Port();
    dev.OnPrefix(Hex("47 44 01"), Hex("47 44 01 00"));
    page->btnGetOrgSdtClick();
    page->BitBtn34Click();
    page->BitBtn35Click();
    EXPECT_EQ(polltest::SentSoFar(dev, Hex("47 44 01")).size(), 1u);
    EXPECT_EQ(polltest::SentSoFar(dev, Hex("47 44 03")).size(), 1u);
    EXPECT_EQ(polltest::SentSoFar(dev, Hex("47 44 04")).size(), 1u);
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_EQ(polltest::SentSoFar(other), 0u);

    dev.ClearRules();
    page->btnGetOrgSdtClick();
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

TEST_F(QamTab, EditChecksWarnAboutFormatAndRange)
{
    const struct {
        const char* edit;
        const char* text;
        QStringList messages;
    } cases[] = {
        { "Edit41", ".5", { "Format Error (example:6.875)" } },
        { "Edit41", "6.8.7", { "Format Error (example:6.875)" } },
        { "Edit41", "7.1", { "input out of Range " } },
        { "Edit41", "7", {} },
        { "Edit42", "16.5", { "input out of Range " } },
        { "Edit42", "16", {} },
        { "Edit43", "1000", { "Range<1000" } },
        { "Edit43", "999.99", {} },
        { "Edit43", "1..", { "Format Error (example:870.00)" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.text);
        auto* edit = page->findChild<QLineEdit*>(c.edit);
        seams.messages.clear();
        edit->setText(QString::fromLatin1(c.text));
        Q_EMIT edit->textEdited(edit->text());  // as the operator's typing ends
        EXPECT_EQ(seams.messages, c.messages);
        EXPECT_EQ(edit->text(), c.text);  // the text stays as typed
    }
}

TEST_F(QamTab, FactorySettingAndRemoteLoadReadTheDeviceAgain)
{
    FakeDevice dev;
    Serve(dev);
    dev.OnPrefix(Hex("47 0B"), Hex("47 0B"));
    dev.OnPrefix(Hex("47 0A"), Hex("47 0A"));
    Select(dev);
    page->StopMonitor();
    dev.ClearReceived();
    form->SpeedButton8Click();
    form->SpeedButton3Click();
    EXPECT_EQ(devicemarker::SentBeforeMarker(dev), (std::vector<Bytes> { Hex("47 0B"), Hex("47 44 03"), Hex("47 0A"), Hex("47 44 03") }));
}

TEST_F(QamTab, EveryControlOfThePagesOwnSheetsIsNamed)
{
    ExpectEveryControlNamed({ page->tabParameters, page->tabPidFilter });
}

} // namespace
