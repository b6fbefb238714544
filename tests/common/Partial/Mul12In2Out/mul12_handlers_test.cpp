// The handlers both twelve-input IP multiplexer pages (types 0x60 and 0x79) share, against a
// fake device that keeps the selection table and answers the program lists from it: editing
// and cancelling routed programs, the NIT send, PID remapping, the transparent-transmit
// dialogs with each page's way of writing the input channel, and the pages' captions.
#include "Partial/Mul12In2Out/D79Frame.h"
#include "support/PageInput.h"
#include "Partial/Mul12In2Out/Mul12In2OutFrame.h"
#include "common/Partial/Mul12In2Out/Mul12Device.h"

#include "DEVFRAME/DevMange.h"
#include "DEVFRAME/DeviceTimeouts.h"
#include "NITFrame/NITFrame.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "devsim/FakeDevice.h"
#include "platform/gui/DevicePoll.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/GivenUpWrites.h"
#include "support/OperatorClick.h"
#include "support/PostInput.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ProgramTree.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::Reply;

using mul12device::MuxDevice;

struct PageKind {
    const char* name;
    uint8_t type;
    TfmDev* (*create)(QWidget*);
    const char* typedChannel;     // channel 12 or 10 as the operator types it in the dialog
    int channel;
    const char* shownChannel;     // the row's caption
    const char* offeredChannel;   // what Modify puts back into the dialog
    const char* outOfRange;       // a channel the list refuses
};

const PageKind kKinds[] = {
    { "type60", 0x60, CreateMul12In2OutFrame, "C", 12, "0x000C", "000C", "D" },
    { "type79", 0x79, CreateD79Frame, "10", 10, "10", "10", "13" },
};

class Mul12Handlers : public ::testing::TestWithParam<PageKind> {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }
    void SetUp() override
    {
        m_old = SetSelectedDeviceProvider(&sel);
        sel.Select(kind.type, device.dev.Ip(), device.dev.Port());
        m_oldTimeout = DeviceTimeoutMs(DeviceTimeout::Out4Mux);
        SetDeviceTimeoutMs(DeviceTimeout::Out4Mux, 300);
        page.reset(static_cast<TfmMul12In2Out*>(kind.create(nullptr)));
        page->SetAddress(device.dev.Ip().c_str(), device.dev.Port());
        page->InitFrame();
        page->SetActive(true);
    }
    void TearDown() override
    {
        page.reset();
        SetDeviceTimeoutMs(DeviceTimeout::Out4Mux, m_oldTimeout);
        SetSelectedDeviceProvider(m_old);
    }

    // The operator clicks a program of an output tree on the shown page: that tree is the
    // one Cancel Program and Modify Program take, the program its current node.
    void ClickProgram(QTreeWidget* tree, QTreeWidgetItem* program)
    {
        if (!page->isVisible()) {
            page->resize(1000, 700);
            page->show();
        }
        OperatorClickItem(tree, program);
        ASSERT_EQ(tree->currentItem(), program);
    }

    // Refresh A: the twelve output lists into output tree A; channel ch's node.
    QTreeWidgetItem* RefreshA(int ch)
    {
        page->btnRefreshCha->click();
        return FindChNode(page->tvOut1Program, ch);
    }

    const PageKind kind = GetParam();
    MuxDevice device { kind.type };
    FixedSelectedDevice sel;
    DialogSeams seams;
    std::unique_ptr<TfmMul12In2Out> page;

private:
    ISelectedDevice* m_old = nullptr;
    int m_oldTimeout = 0;
};

TEST_P(Mul12Handlers, ModifyProgramSendsTheEditedRecordThenRereadsItsChannel)
{
    // Nothing chosen in an output tree: the operator is asked for a program, nothing goes out.
    page->btnModifPrg->click();
    EXPECT_EQ(seams.messages, QStringList { "Please Select Program Number" });
    EXPECT_TRUE(devicemarker::NothingReached(device.dev));

    device.SetPrograms(3, { "p0", "p1" });
    device.Route(3, 0, 1);
    device.Route(3, 1, 1);
    QTreeWidgetItem* ch3 = RefreshA(3);
    ASSERT_EQ(ch3->childCount(), 2);
    ClickProgram(page->tvOut1Program, ch3->child(1));

    // Cancelled: nothing is sent.
    device.dev.ClearReceived();
    page->btnModifPrg->click();
    EXPECT_EQ(seams.modalCount, 1);
    EXPECT_TRUE(devicemarker::NothingReached(device.dev));

    seams.messages.clear();
    seams.modal = [](QDialog* d) {
        auto* box = qobject_cast<TAboutBox13*>(d);
        EXPECT_NE(box, nullptr);
        if (box)
            box->lvPrgInfo->topLevelItem(2)->setText(2, "01FF");   // the PMT PID
        return int(QDialog::Accepted);
    };
    PrgInfo edited = page->OutTable(3).Items[1];
    edited.PmtPid = 0x1FF;
    page->btnModifPrg->click();
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    // The edited record, then its channel's list, and nothing else.
    const auto sent = devicemarker::SentBeforeMarker(device.dev);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], EncodeMux47ModifiedProgram(edited, kPrgListSegmented, kind.type));
    EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 4), (Bytes { 0x47, kind.type, 0x07, 0x03 }));
    EXPECT_EQ(sent[0][7], 2);   // index + 1
    EXPECT_EQ(sent[1], (Bytes { 0x47, kind.type, 0x08, 0x03, 0x00 }));
    EXPECT_EQ(FindChNode(page->tvOut1Program, 3)->childCount(), 2);
}

// A list that comes wrong leaves its channel empty and the refresh goes on; the first list
// that does not come at all ends it, and the channels not asked keep what they showed.
// Either is said once.
TEST_P(Mul12Handlers, RefreshStopsAtTheFirstSilentChannelAndSaysItOnce)
{
    for (int ch = 1; ch <= kMul12Channels; ++ch) {
        device.SetPrograms(ch, { "p" });
        device.Route(ch, 0, 2);
    }
    page->btnRefreshChb->click();
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    device.SetWrongList(2);
    device.SetSilentList(4);
    device.dev.ClearReceived();
    page->btnRefreshChb->click();
    EXPECT_EQ(seams.messages, QStringList { "Server Get Fault" });
    std::vector<Bytes> asked;
    for (uint8_t ch = 1; ch <= 4; ++ch)
        asked.push_back(Bytes { 0x47, kind.type, 0x08, ch, 0x00 });
    EXPECT_EQ(devicemarker::SentBeforeMarker(device.dev), asked);
    QTreeWidgetItem* root = page->tvOut2Program->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 12);
    for (int ch = 1; ch <= kMul12Channels; ++ch)
        EXPECT_EQ(root->child(ch - 1)->childCount(), ch == 2 ? 0 : 1) << ch;
}

// Against a device that answers nothing, Refresh A asks for channel 1's list only and says
// so once; given up with Escape it says nothing. The 0x60 page's activation reads end with
// that one request, without a word.
TEST_P(Mul12Handlers, ASilentDeviceIsAskedOnceAndTheFailureSaidAtMostOnce)
{
    const InWindow shown(*page);
    device.SetSilent(true);
    const struct {
        const char* what;
        int timeoutMs;
        bool escape;
        bool activation;
        int boxes;
    } cases[] = {
        { "Refresh A", 300, false, false, 1 },
        { "Refresh A given up", 60000, true, false, 0 },
        { "activation", 300, false, true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.activation && kind.type != 0x60)
            continue;   // the 0x79 page first takes a snapshot: D79Page tests it
        SetDeviceTimeoutMs(DeviceTimeout::Out4Mux, c.timeoutMs);
        device.dev.ClearReceived();
        seams.messages.clear();
        if (c.activation) {
            page->SetActive(false);
            GetDevMange().Add(device.dev.Ip().c_str(), kind.type);
            page->SetActive(true);
            GetDevMange().Remove(device.dev.Ip().c_str(), kind.type);
        } else {
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (device.dev.ReceivedCount() == 1 && DeviceCallInFlight(page.get())) {
                    PostKey(page->btnRefreshCha, Qt::Key_Escape);
                    watch.stop();
                }
            });
            if (c.escape)
                watch.start(2);
            PostClick(page->btnRefreshCha);
            ASSERT_TRUE(RunUntil([&] {
                return device.dev.ReceivedCount() == 1 && !DeviceCallInFlight(page.get()) && !DeviceCallsCancelled()
                    && seams.messages.size() == c.boxes;
            }));
        }
        const std::vector<Bytes> first { Bytes { 0x47, kind.type, 0x08, 0x01, 0x00 } };
        EXPECT_EQ(devicemarker::SentBeforeMarker(device.dev), first);
        EXPECT_EQ(seams.messages.size(), c.boxes);
    }
}

// The monitor polls a device that does not answer it: every click on Refresh A meanwhile is
// taken and read, and the poll never makes the page busy.
TEST_P(Mul12Handlers, ASilentMonitorTakesNoInput)
{
    const InWindow shown(*page);
    GetDevMange().Add(device.dev.Ip().c_str(), kind.type);
    page->PollTimeoutMs = 60000;
    page->Timer1->setInterval(10);
    const Bytes lastList { 0x47, kind.type, 0x08, 0x0C, 0x00 };
    for (int click = 1; click <= 20; ++click) {
        // An operator call calls off the poll that is out; the next tick starts another.
        // (Its request has reached the device: a poll called off before its worker sent
        // would send nothing.)
        ASSERT_TRUE(RunUntil([&] {
            return DevicePollInFlight(page.get()) && int(devsim::Sent(device.dev, Bytes { 0x47, 0x10 }).size()) >= click;
        })) << click;
        ASSERT_TRUE(page->isEnabled()) << click;
        PostClick(page->btnRefreshCha);
        ASSERT_TRUE(RunUntil([&] {
            return int(devsim::Sent(device.dev, lastList).size()) == click && !DeviceCallInFlight(page.get());
        })) << click;
    }
    const auto seen = devicemarker::SentBeforeMarker(device.dev);
    EXPECT_GE(std::count_if(seen.begin(), seen.end(), [](const Bytes& b) { return b[0] == 0x47 && b[1] == 0x10; }), 20);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    page->SetActive(false);
    GetDevMange().Remove(device.dev.Ip().c_str(), kind.type);
    JoinDevicePolls();
}

// A tick's status that comes for the device shown before is not shown for the next one.
TEST_P(Mul12Handlers, AStatusOfTheDeviceShownBeforeIsDropped)
{
    device.dev.OnPrefix(Hex("47 10 00 00"), Hex("47 10 05 02 00 10 00 01"));
    FakeDevice next;
    next.OnPrefix(Hex("47 10 00 00"), Hex("47 10 01 00 00 00 00 00"));
    page->MonitorTick();
    ASSERT_TRUE(device.dev.WaitForCount(1, 60000));   // the cap only turns a lost request into a failure
    sel.Select(kind.type, next.Ip(), next.Port());
    page->SetAddress(next.Ip().c_str(), next.Port());
    page->MonitorTick();
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(page.get()); }));
    EXPECT_EQ(page->edtCurPrgCount1->text(), "A Current Program Count: 1");
    JoinDevicePolls();
}

struct CancelCase {
    int cancelled;      // program index taken off output A
    int selectedAfter;  // the program index the tree then selects
};

TEST_P(Mul12Handlers, CancelTakesTheProgramOffAndSelectsItsNeighbour)
{
    const CancelCase cases[] = { { 1, 2 }, { 2, 1 } };   // the next one, or the one before at the end
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.cancelled);
        device.SetPrograms(5, { "p0", "p1", "p2" });
        for (int i = 0; i < 3; ++i)
            device.Route(5, i, 1);
        QTreeWidgetItem* ch5 = RefreshA(5);
        ASSERT_EQ(ch5->childCount(), 3);
        ClickProgram(page->tvOut1Program, ch5->child(c.cancelled));
        device.dev.ClearReceived();
        page->btnUnSelect->click();

        // The table read, its two write datagrams and the list, nothing else.
        EXPECT_EQ(devicemarker::CountBeforeMarker(device.dev), 4u);
        EXPECT_EQ(device.RouteOf(5, c.cancelled), 0);
        EXPECT_EQ(device.Sent(0x05).size(), 2u);
        EXPECT_EQ(device.Sent(0x08), (std::vector<Bytes> { Bytes { 0x47, kind.type, 0x08, 0x05, 0x01 } }));
        ASSERT_EQ(ch5->childCount(), 2);
        ASSERT_NE(page->tvOut1Program->currentItem(), nullptr);
        EXPECT_EQ(page->tvOut1Program->currentItem()->parent(), ch5);
        EXPECT_EQ(GetPrgIndex(page->tvOut1Program->currentItem()), c.selectedAfter);
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    }
}

TEST_P(Mul12Handlers, NitGoesToTheOutputChosenInTheEditor)
{
    TypeOver(page->fmNIT1->edtNetworkId, QStringLiteral("1"));
    TypeOver(page->fmNIT1->edtNetworkName, QStringLiteral("DTV"));
    page->fmNIT1->cbReplaceNitTable->click();   // the editor's Send is enabled with it
    ASSERT_TRUE(page->fmNIT1->btnSend->isEnabled());
    for (const bool toA : { true, false }) {
        SCOPED_TRACE(toA);
        (toA ? page->fmNIT1->rbToCh1 : page->fmNIT1->rbToCh2)->setChecked(true);
        device.dev.ClearReceived();
        page->fmNIT1->btnSend->click();
        const auto sent = devicemarker::SentBeforeMarker(device.dev);
        ASSERT_EQ(sent.size(), 1u);
        const Bytes& d = sent[0];
        ASSERT_GT(d.size(), 9u);
        EXPECT_EQ(Bytes(d.begin(), d.begin() + 7), (Bytes { 0x47, kind.type, 0x02, uint8_t(toA ? 7 : 8), 0x00, 0x01, 0x00 }));
        const std::size_t count = d[7] | (d[8] << 8);
        EXPECT_EQ(count, d.size() - 9);
        EXPECT_EQ(count % 188, 0u);
        EXPECT_EQ(d[9], 0x47);
        EXPECT_EQ(((d[10] & 0x1F) << 8) | d[11], 0x0010);
    }
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();

    // Neither output ticked is no choice: nothing goes out (B is no default), and a box asks
    // the operator for one by name; no read of the device would give it.
    for (QRadioButton* output : { page->fmNIT1->rbToCh1, page->fmNIT1->rbToCh2 }) {
        output->setAutoExclusive(false);
        output->setChecked(false);
        output->setAutoExclusive(true);
    }
    devicemarker::Forget(device.dev);
    page->fmNIT1->btnSend->click();
    EXPECT_TRUE(devicemarker::NothingReached(device.dev));
    EXPECT_EQ(seams.messages.join('|').toStdString(),
              (page->fmNIT1->rbToCh1->text() + " / " + page->fmNIT1->rbToCh2->text()
               + ": nothing is chosen. Choose a value.")
                  .toStdString());
    seams.messages.clear();

    // A device that does not take it: said once.
    page->fmNIT1->rbToCh1->setChecked(true);
    device.SetSilent(true);
    page->fmNIT1->btnSend->click();
    EXPECT_EQ(seams.messages.size(), 1);
}

TEST_P(Mul12Handlers, PidRemappingReadsAndSendsTheChoice)
{
    const std::pair<uint8_t, QRadioButton*> reads[] = { { 0, page->rbPidNotMap }, { 1, page->rbPidMap } };
    for (const auto& [value, shown] : reads) {
        device.SetRemap(value);
        (value ? page->rbPidNotMap : page->rbPidMap)->setChecked(true);
        page->btnPidMappingGet->click();
        EXPECT_TRUE(shown->isChecked()) << int(value);
    }
    EXPECT_EQ(device.Sent(0x0A).front(), (Bytes { 0x47, kind.type, 0x0A, 0x00 }));

    for (const bool remap : { false, true }) {
        (remap ? page->rbPidMap : page->rbPidNotMap)->setChecked(true);
        device.dev.ClearReceived();
        page->btnPidMappingSet->click();
        EXPECT_EQ(devicemarker::SentBeforeMarker(device.dev),
                  (std::vector<Bytes> { Bytes { 0x47, kind.type, 0x0A, 0x01, uint8_t(remap) } }));
    }
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

TEST_P(Mul12Handlers, TransparentDialogsWriteTheChannelAsThePageDoes)
{
    // The write replaces all twelve tables: before a read of this device it would clear
    // every channel the list does not show, so it waits for one.
    page->btnSetTransparentTransmitTable->click();
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(devicemarker::NothingReached(device.dev));
    seams.messages.clear();
    page->btnGetTransparentTransmitTable->click();   // twelve empty tables
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    ASSERT_EQ(device.Sent(0x13).size(), 12u);
    devicemarker::Forget(device.dev);

    QString offered;
    QString range;
    seams.modal = [&](QDialog* d) {
        auto* dialog = qobject_cast<TfrmTransparentTransmit*>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        offered = dialog->edtInChId->text();
        range = dialog->lblInputChRange->text();
        dialog->edtInChId->setText(QString::fromLatin1(kind.typedChannel));
        dialog->edtOutChId->setCurrentIndex(2);   // "A,B"
        dialog->edtOldPid->setText("100");
        dialog->edtNewPid->setText("1FF");
        return int(QDialog::Accepted);
    };
    page->btnAdd->click();
    EXPECT_EQ(offered, "");
    EXPECT_EQ(range, "(1~12)");
    ASSERT_EQ(page->lvTransparentTransmit->topLevelItemCount(), 1);
    QTreeWidgetItem* row = page->lvTransparentTransmit->topLevelItem(0);
    EXPECT_EQ(row->text(0), kind.shownChannel);
    EXPECT_EQ(row->text(1), "A,B");
    EXPECT_EQ(row->text(2), "0x0100");
    EXPECT_EQ(row->text(3), "0x01FF");

    page->lvTransparentTransmit->setCurrentItem(row);
    page->btnModify_TT_Table->click();
    EXPECT_EQ(offered, kind.offeredChannel);
    EXPECT_EQ(range, "(1~12)");
    EXPECT_EQ(page->lvTransparentTransmit->topLevelItem(0)->text(0), kind.shownChannel);

    // A channel beyond the twelve is refused with a message and adds no row.
    seams.modal = [&](QDialog* d) {
        auto* dialog = qobject_cast<TfrmTransparentTransmit*>(d);
        dialog->edtInChId->setText(QString::fromLatin1(kind.outOfRange));
        dialog->edtOldPid->setText("100");
        dialog->edtNewPid->setText("100");
        return int(QDialog::Accepted);
    };
    page->btnAdd->click();
    EXPECT_EQ(seams.messages.size(), 1);
    EXPECT_EQ(page->lvTransparentTransmit->topLevelItemCount(), 1);

    device.dev.ClearReceived();
    page->btnSetTransparentTransmitTable->click();
    const auto writes = devicemarker::SentBeforeMarker(device.dev);   // the tables and nothing else
    ASSERT_EQ(writes.size(), 12u);
    for (int ch = 1; ch <= 12; ++ch) {
        const Bytes expected = ch == kind.channel
                                   ? Bytes { 0x47, kind.type, 0x12, uint8_t(ch), 0x01, 0x03, 0x00, 0x00, 0x01, 0x00, 0x01, 0xFF }
                                   : Bytes { 0x47, kind.type, 0x12, uint8_t(ch), 0x00 };
        EXPECT_EQ(writes[std::size_t(ch - 1)], expected) << ch;
    }
}

// --- captions ---------------------------------------------------------------------------------

QString Caption(QWidget* w)
{
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return QStringLiteral("<no caption>");
}

struct CaptionCase {
    const char* control;
    const char* type60;   // nullptr: the control is not on that page
    const char* type79;
};

const CaptionCase kCaptions[] = {
    { "gbChunnelA", "A Channel", "A Channel" },
    { "gbBitRateA", "Bit Rate ", "A ChannelBit Rate " },
    { "gbBitRateB", "Bit Rate ", "B ChannelBit Rate " },
    { "lblOutputStreamA", "Output", "Output" },
    { "lblMbpsB", "Mbps", "Mbps" },
    { "gbTS_IDA", "TS ID", "A ChannelTS ID" },
    { "lblTS_IDB", "TS ID", "TS ID" },
    { "gbSDT_InsertB", "SDT ", "B ChannelSDT " },
    { "rgChaNitInsert", "NIT Insert", "A ChannelNIT Insert" },
    { "rgChbNitInsert", "NIT Insert", "B ChannelNIT Insert" },
    { "rbSDT_InsertADisable", "Disable", "Disable" },
    { "btnGet_Output_stream_A", "Read", "Get" },
    { "btnSetStreamId_B", "Setting", "Set" },
    { "btnChBSdtInsertGet", "Read", "Get" },
    { "btnChANitInsertGet", "Get", "Get" },
    { "btnChBNitInsertSet", "Setting", "Set" },
    { "btnPsiEditor", "PSI/SI Editor", "PSI/SI Editor" },
    { "rbPidNotMap", "no", "no" },
    { "btnUnSelect", "Cancel Program", "Cancel Program" },
    { "btnModifPrg", "Modify Program", "Modify Program" },
    { "lblTimeOut", "Time Out(Second)", "Time Out(Second)" },
    { "btnSetTransparentTransmitTable", "Send", "Send" },
    { "chbEnableAIpOut", "A Channel IP Out", "A Channel IP Out" },
    { "chbEnableBIpOut", "B Channel IP Out", "B Channel IP Out" },
    { "lblBPort", "Port", "Port" },
    { "gbChAOrg_network_id", nullptr, "A Channel Original Network ID(0x)" },
    { "gbChBOrg_network_id", nullptr, "B Channel Original Network ID(0x)" },
    { "chkCh1", nullptr, "CH1" },
    { "chkCh12", nullptr, "CH12" },
    { "chkCA_PMT", nullptr, "PMT Descriptor Flag" },
    { "rgMultiplexing", nullptr, "EIT Multiplexing" },
    { "btnMulGet", nullptr, "Get" },
    { "btnCA_PMT_SET", nullptr, "Set" },
};

// Escape while the device waits to take output B's switch: no box, nothing more, and the
// report list says the Set stopped after output A's.
TEST_P(Mul12Handlers, AnIpOutputSetGivenUpPartWayLeavesALineAndNoBox)
{
    FakeDevice plain("127.0.0.5");
    const Bytes enableA { 0x47, kind.type, 0x02, 0x0D, 0x00 };
    plain.OnPrefix(enableA, enableA);  // output B's switch (id 0x10) is not answered
    sel.Select(kind.type, plain.Ip(), plain.Port());
    page->SetAddress(plain.Ip().c_str(), plain.Port());
    givenup::ReportLines report;
    page->SetMainInterface(&report);
    page->show();
    page->chbEnableAIpOut->click();
    page->chbEnableBIpOut->click();
    page->ipA->SetIP(0xC0A8010A);
    page->ipB->SetIP(0xEF000001);
    page->edtAPort->setText("5000");
    page->edtBPort->setText("5001");
    givenup::EscapeAtStep(page->btnSet, plain, Bytes { 0x47, kind.type, 0x02, 0x10 }, [this] { page->btnSetClick(); });
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_EQ(report.messages, QStringList { "Set given up after step 1 of 6" });
    EXPECT_EQ(devicemarker::CountBeforeMarker(plain), 2u);
    page->SetMainInterface(nullptr);
}

// An IP output switched off shows its address and port greyed: the operator cannot type
// there, and only a read of the device gives them. A Set with an output off that shows no
// address or no port sends nothing and says "Read the device first." (never that an address
// is to be typed where none can be); an output on that shows none keeps its field's own
// error. What this device's read gave, or what the operator typed before switching the
// output off, goes out.
TEST_P(Mul12Handlers, AnIpOutputSwitchedOffShowingNoAddressAsksForARead)
{
    // The device's outputs as it answers them: both off, A to 192.168.1.10 and B to
    // 239.1.2.3, ports 0.
    const auto addressText = [](const std::string& text) {
        Bytes value(16, 0);
        std::copy(text.begin(), text.end(), value.begin());
        return value;
    };
    const auto answerAddress = [&](MuxDevice& d, uint8_t id, const std::string& text) {
        const Bytes head { 0x47, kind.type, 0x01, id, 0x00 };
        d.dev.OnPrefix(head, Concat({ head, Hex("01 00 10 00"), addressText(text) }));
    };
    MuxDevice other(kind.type);
    for (MuxDevice* d : { &device, &other }) {
        answerAddress(*d, 0x0E, "192.168.001.010");
        answerAddress(*d, 0x11, "239.001.002.003");
    }
    const auto typeA = [](TfmMul12In2Out& p) {
        p.chbEnableAIpOut->click();
        p.ipA->SetIP(0xC0A8010A);
        p.edtAPort->setText("5000");
    };
    const auto typeB = [](TfmMul12In2Out& p) {
        p.chbEnableBIpOut->click();
        p.ipB->SetIP(0xEF000001);
        p.edtBPort->setText("5001");
    };
    const QString readFirst = "Read the device first.";
    const auto addressSet = [&](uint8_t id, const std::string& text) {
        return Concat({ Bytes { 0x47, kind.type, 0x02, id, 0x00, 0x01, 0x00, 0x10, 0x00 }, addressText(text) });
    };
    const struct {
        const char* name;
        std::function<void(TfmMul12In2Out&)> before;
        QString said;           // empty: the six sets go out
        Bytes addressSetOfOff;  // then the address set of the output switched off
        bool showsOther = false;
    } cases[] = {
        { "never read, B switched off, A typed",
          [&](TfmMul12In2Out& p) {
              typeA(p);
              p.chbEnableBIpOut->click();
              p.chbEnableBIpOut->click();
          },
          readFirst, {} },
        { "never read, A switched off, B typed",
          [&](TfmMul12In2Out& p) {
              typeB(p);
              p.chbEnableAIpOut->click();
              p.chbEnableAIpOut->click();
          },
          readFirst, {} },
        { "never read, B's address typed before it was switched off, its port not",
          [&](TfmMul12In2Out& p) {
              typeA(p);
              p.chbEnableBIpOut->click();
              p.ipB->SetIP(0xEF000001);
              p.chbEnableBIpOut->click();
          },
          readFirst, {} },
        { "never read, B's port typed before it was switched off, its address not",
          [&](TfmMul12In2Out& p) {
              typeA(p);
              p.chbEnableBIpOut->click();
              p.edtBPort->setText("5001");
              p.chbEnableBIpOut->click();
          },
          readFirst, {} },
        { "read, then another device shown, B switched off",
          [&](TfmMul12In2Out& p) {
              p.btnGet->click();
              sel.Select(kind.type, other.dev.Ip(), other.dev.Port());
              p.SetAddress(other.dev.Ip().c_str(), other.dev.Port());
              typeA(p);
              p.chbEnableBIpOut->click();
              p.chbEnableBIpOut->click();
          },
          readFirst, {}, true },
        { "never read, B switched on showing no address",
          [&](TfmMul12In2Out& p) {
              typeA(p);
              p.chbEnableBIpOut->click();
              p.edtBPort->setText("5001");
          },
          "B Channel IP Out: no address typed. Type all four numbers, 0 to 255 each.", {} },
        { "read (B off), A switched on and typed",
          [&](TfmMul12In2Out& p) {
              p.btnGet->click();
              typeA(p);
          },
          QString(), addressSet(0x11, "239.001.002.003") },
        { "read (both off), A switched on, B as read",
          [&](TfmMul12In2Out& p) {
              p.btnGet->click();
              p.chbEnableAIpOut->click();
          },
          QString(), addressSet(0x11, "239.001.002.003") },
        { "never read, B typed, then switched off",
          [&](TfmMul12In2Out& p) {
              typeA(p);
              typeB(p);
              p.chbEnableBIpOut->click();
          },
          QString(), addressSet(0x11, "239.000.000.001") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A page made anew: the device it shows never read.
        sel.Select(kind.type, device.dev.Ip(), device.dev.Port());
        page.reset(static_cast<TfmMul12In2Out*>(kind.create(nullptr)));
        page->SetAddress(device.dev.Ip().c_str(), device.dev.Port());
        page->InitFrame();
        page->SetActive(true);
        c.before(*page);
        MuxDevice& shown = c.showsOther ? other : device;
        devicemarker::Forget(device.dev);
        devicemarker::Forget(other.dev);
        seams.messages.clear();
        page->btnSet->click();
        if (!c.said.isEmpty()) {
            EXPECT_EQ(seams.messages, QStringList { c.said });
            EXPECT_TRUE(devicemarker::NothingReached(shown.dev));
        } else {
            EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
            const auto sets = shown.Sent(0x02);
            ASSERT_EQ(sets.size(), 6u);
            EXPECT_EQ(sets[1], Concat({ Bytes { 0x47, kind.type }, Hex("02 10 00 01 00 01 00 00") }));
            EXPECT_EQ(sets[3], c.addressSetOfOff);
        }
        EXPECT_TRUE(devicemarker::NothingReached(c.showsOther ? device.dev : other.dev));
    }
}

// An output field left empty, or a switch neither button of which is ticked, is refused with
// the field named by its output and its caption ("A Channel TS ID"); a text that is no
// number keeps its conversion error. Nothing reaches the device.
TEST_P(Mul12Handlers, AFieldWithNoValueIsRefusedByItsOutputsName)
{
    const auto empty = [](const char* field) {
        return QStringLiteral("%1: nothing is entered. Enter a value, or read the device first.").arg(QLatin1String(field));
    };
    const auto noChoice = [](const char* field) {
        return QStringLiteral("%1: nothing is chosen. Choose a value, or read the device first.").arg(QLatin1String(field));
    };
    struct Field {
        const char* edit;   // none: a switch of two radio buttons
        const char* set;
        const char* name;
        const char* bad;       // a text that is no number, and its error
        const char* badError;
        bool only79;
    } const fields[] = {
        { "edtbOutput_stream_A", "btnSet_Output_stream_A", "A Channel Bit Rate", "3x",
          "'3x' is not a valid floating point value", false },
        { "edtbOutput_stream_B", "btnSet_Output_stream_B", "B Channel Bit Rate", "", "", false },
        { "edtStreamId_A", "btnSetStreamId_A", "A Channel TS ID", "", "", false },
        { "edtStreamId_B", "btnSetStreamId_B", "B Channel TS ID", "1o", "'1o' is not a valid integer value", false },
        { "edtChAOrg_network_id", "ChAOrg_network_idSet", "A Channel Original Network ID", "1G",
          "'1G' is not a valid integer value", true },
        { "edtChBOrg_network_id", "btnChBOrg_network_idSet", "B Channel Original Network ID", "", "", true },
        { nullptr, "btnChASdtInsertSet", "A Channel SDT", "", "", false },
        { nullptr, "btnChBSdtInsertSet", "B Channel SDT", "", "", false },
        { nullptr, "btnChANitInsertSet", "A Channel NIT Insert", "", "", false },
        { nullptr, "btnChBNitInsertSet", "B Channel NIT Insert", "", "", false },
    };
    int checked = 0;
    for (const Field& f : fields) {
        if (f.only79 && kind.type != 0x79)
            continue;
        SCOPED_TRACE(f.set);
        auto* set = page->findChild<QPushButton*>(QLatin1String(f.set));
        ASSERT_NE(set, nullptr);
        auto* edit = f.edit ? page->findChild<QLineEdit*>(QLatin1String(f.edit)) : nullptr;
        ASSERT_TRUE(edit || !f.edit);
        for (const char* blank : { "", "  " }) {
            if (!edit && *blank)
                continue;
            if (edit)
                edit->setText(QLatin1String(blank));
            seams.messages.clear();
            set->click();
            EXPECT_EQ(seams.messages, QStringList { edit ? empty(f.name) : noChoice(f.name) });
            EXPECT_TRUE(devicemarker::NothingReached(device.dev));
            ++checked;
        }
        if (edit && *f.bad) {
            edit->setText(QLatin1String(f.bad));
            seams.messages.clear();
            set->click();
            EXPECT_EQ(seams.messages, QStringList { QLatin1String(f.badError) });
            EXPECT_TRUE(devicemarker::NothingReached(device.dev));
        }
    }
    EXPECT_EQ(checked, kind.type == 0x79 ? 16 : 12);

    // The IP outputs' ports, once the switches are the operator's and the addresses whole.
    page->chbEnableAIpOut->click();
    page->chbEnableBIpOut->click();
    page->ipA->SetIP(0xC0A8010A);
    page->ipB->SetIP(0xEF000001);
    for (const auto& [port, name] : { std::pair { page->edtAPort, "A Channel Port" }, { page->edtBPort, "B Channel Port" } }) {
        SCOPED_TRACE(name);
        page->edtAPort->setText("5000");
        page->edtBPort->setText("5001");
        port->clear();
        seams.messages.clear();
        page->btnSet->click();
        EXPECT_EQ(seams.messages, QStringList { empty(name) });
        EXPECT_TRUE(devicemarker::NothingReached(device.dev));
    }
}

TEST_P(Mul12Handlers, CaptionsAreThoseOfThePage)
{
    for (const CaptionCase& c : kCaptions) {
        const char* expected = kind.type == 0x60 ? c.type60 : c.type79;
        auto* w = page->findChild<QWidget*>(QString::fromLatin1(c.control));
        if (!expected) {
            EXPECT_EQ(w, nullptr) << c.control;
            continue;
        }
        ASSERT_NE(w, nullptr) << c.control;
        EXPECT_EQ(Caption(w), QString::fromUtf8(expected)) << c.control;
    }
    const QStringList tabs = { "Channel Data", "Output Parameters", "PID Pass", "Realtime Monitor", "NIT Table" };
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(page->PageControl1->tabText(i), tabs[i]);
    EXPECT_EQ(page->lvTransparentTransmit->headerItem()->text(2), "Old PID(0x)");
}

INSTANTIATE_TEST_SUITE_P(BothTypes, Mul12Handlers, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<PageKind>& info) { return std::string(info.param.name); });

// In Chinese the 0x79 page's own captions follow the language; the 0x60 page's IP-output
// boxes keep their one English text.
TEST(Mul12Captions, ChineseTextsOfTheTwoPages)
{
    SetLanguage(kLangChinese);
    std::unique_ptr<TfmDev> p60(CreateMul12In2OutFrame(nullptr));
    std::unique_ptr<TfmDev> p79(CreateD79Frame(nullptr));
    p60->InitFrame();
    p79->InitFrame();
    const std::pair<const char*, const char*> on79[] = {
        { "chbEnableAIpOut", "A通道IP输出" },    { "chbEnableBIpOut", "B通道IP输出" },
        { "chkCA_PMT", "PMT描述符标志" },       { "rgMultiplexing", "EIT复用" },
        { "gbBitRateA", "A通道码率 " },          { "gbChBOrg_network_id", "B通道 原始网络ID(0x)" },
        { "chkCh3", "通道3" },                   { "lblAPort", "端口" },
    };
    for (const auto& [name, text] : on79) {
        auto* w = p79->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(Caption(w), QString::fromUtf8(text)) << name;
    }
    EXPECT_EQ(Caption(p60->findChild<QWidget*>("chbEnableAIpOut")), "A Channel IP Out");
    EXPECT_EQ(Caption(p60->findChild<QWidget*>("gbBitRateA")), QString::fromUtf8("码率 "));
    p60.reset();
    p79.reset();
    SetLanguage(kLangEnglish);
}

// A device that answers after the page gave up: the window runs on meanwhile, input is
// refused, and the late reply is not taken for the answer of the next request.
TEST(Mul12LateDevice, ALateReplyIsNotTakenForTheNextRequests)
{
    SetLanguage(kLangEnglish);
    FakeDevice dev;
    FixedSelectedDevice sel;
    ISelectedDevice* old = SetSelectedDeviceProvider(&sel);
    sel.Select(0x60, dev.Ip(), dev.Port());
    DialogSeams seams;
    // Rate A comes 700 ms late (the page waits 500 ms); rate B at once, just after A's.
    dev.SetFallback([](const devsim::Datagram& d) {
        const Bytes& b = d.bytes;
        if (b.size() != 5 || b[0] != 0x47 || b[1] != 0x60 || b[2] != 0x01)
            return std::vector<Reply> {};
        const Bytes value = b[3] == 1 ? Hex("E8 03 00 00") : Hex("D0 07 00 00");   // 1000 / 2000 kbit/s
        return std::vector<Reply> { Reply(Concat({ b, Hex("01 00 04 00"), value }), {}, false, b[3] == 1 ? 700 : 0) };
    });
    QWidget window;
    std::unique_ptr<TfmMul12In2Out> page(static_cast<TfmMul12In2Out*>(CreateMul12In2OutFrame(&window)));
    page->SetAddress(dev.Ip().c_str(), dev.Port());
    page->InitFrame();
    window.show();

    page->edtbOutput_stream_A->setText("54.000");
    OtherWindowTicker ticker(page.get(), [&] { PostClick(page->btnSet_Output_stream_A); });
    page->btnGet_Output_stream_A->click();
    EXPECT_EQ(seams.messages, QStringList { "Server Get Fault" });
    EXPECT_EQ(page->edtbOutput_stream_A->text(), "54.000");
    page->btnGet_Output_stream_B->click();
    ticker.Stop();
    EXPECT_GE(ticker.TicksWhileWaiting(), 1);
    EXPECT_EQ(page->edtbOutput_stream_B->text(), "2");
    EXPECT_EQ(seams.messages.size(), 1);
    QCoreApplication::processEvents();
    for (const Bytes& b : devicemarker::SentBeforeMarker(dev))
        EXPECT_FALSE(b.size() > 2 && b[2] == 0x02) << "the click during the wait was carried out";
    page.reset();
    SetSelectedDeviceProvider(old);
}

} // namespace
