#include "pages/EnMul/EnMulTab.h"

#include "Partial/EnMul/EnMulFrame.h"
#include "Partial/EnMul/EnParamsFrame.h"
#include "PidFilterFrame/PidFilterFrame.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "app/mainwindow/MainWindowFixture.h"

#include "support/DeviceMarker.h"
#include "support/PostInput.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/StatusLamp.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>

namespace {

using namespace mwtest;

// A device whose reads give the page nothing: silent, echoing every request (too short for
// any reply), or answering every request with another command.
struct Answering {
    const char* what;
    std::function<std::vector<devsim::Reply>(const devsim::Datagram&)> answer;
};

const std::vector<Answering>& DevicesNotAnswering()
{
    static const std::vector<Answering> devices {
        { "silent", [](const devsim::Datagram&) { return std::vector<devsim::Reply> {}; } },
        { "echoing every request",
          [](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; } },
        { "answering every request with another command",
          [](const devsim::Datagram& d) {
              Bytes reply = d.bytes;
              if (reply.size() >= 3)
                  reply[2] = uint8_t(reply[2] + 1);
              reply.resize(1024, 0);
              return std::vector<devsim::Reply> { devsim::Reply(reply) };
          } },
    };
    return devices;
}

class EnMulTab : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        BuiltInTabFactories().EncoderMux = CreateEncoderMuxTab;
        Start();
    }
    // The tab is made when a device of its kind first needs it.
    TfmEn_Mul* Page() const
    {
        form->BuiltInTab(13);
        return form->findChild<TfmEn_Mul*>();
    }
    // The datagrams of the page that reached the device before now, by their first bytes
    // (the window's own begin otherwise).
    static std::vector<std::string> PageHeads(const FakeDevice& dev)
    {
        std::vector<std::string> heads;
        for (const auto& d : devicemarker::ReceivedBeforeMarker(dev))
            if (d.bytes.size() >= 3 && d.bytes[1] == 0x48)
                heads.push_back(devsim::ToHex(Bytes(d.bytes.begin(), d.bytes.begin() + std::min<size_t>(5, d.bytes.size()))));
        return heads;
    }
};

TEST_F(EnMulTab, ServesTreeTypeThirteenWithItsFileAndStatusHooks)
{
    ASSERT_TRUE(Page());
    TBuiltInTab* tab = form->BuiltInTab(13);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->ConfigFileKind(), TBuiltInTab::ConfigFiles::MainDialog);
    EXPECT_EQ(tab->DevGui(), static_cast<DTV_DEV_GUI*>(Page()));
    // The page is set up at the window's first showing, once.
    tab->FormShow();
    tab->FormShow();
    ASSERT_EQ(Page()->tvInputProgram->topLevelItemCount(), 1);
    EXPECT_EQ(Page()->tvInputProgram->topLevelItem(0)->childCount(), 5);

    const Bytes reply = Hex("00 00 48 02 06 00 00 00");
    tab->ShowAlarmLamps(reply.data(), int(reply.size()));
    EXPECT_EQ(Page()->Shape[2]->BrushColor(), QColor(kLedRed));
    EXPECT_EQ(Page()->Shape[0]->BrushColor(), QColor(kLedGreen));
    tab->DevGui()->Offline();
    EXPECT_EQ(Page()->Shape[0]->BrushColor(), QColor(kLedRed));
}

TEST_F(EnMulTab, OfflineSelectionPaintsTheLampsRedAndReadsNothing)
{
    FakeDevice dev;
    TDevTreeItem* node = AddDevice(nullptr, 13, dev.Ip(), dev.Port());
    Click(node);
    EXPECT_EQ(CurrentSheet()->objectName(), "tabEnAndMul");
    EXPECT_EQ(Page()->Address(), QString::fromStdString(dev.Ip()));
    for (TYesNoShape* lamp : Page()->Shape)
        EXPECT_EQ(lamp->BrushColor(), QColor(kLedRed));
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

TEST_F(EnMulTab, OnlineSelectionReadsParametersFlagsAndBothTrees)
{
    FakeDevice dev;
    dev.SetFallback([](const devsim::Datagram& d) {
        if (d.bytes.size() >= 4 && d.bytes[1] == 0x48 && (d.bytes[2] == 0x03 || d.bytes[2] == 0x08))
            return std::vector<devsim::Reply> { devsim::Reply(Bytes { 0x47, 0x48, d.bytes[2], d.bytes[3], 0, 0, 0, 0 }) };
        return std::vector<devsim::Reply> {};
    });
    dev.OnPrefix(Hex("47 48 04"), devsim::Concat({ Hex("47 48 04"), Bytes(252, 0) }));
    dev.OnPrefix(Hex("47 48 15"), Hex("47 48 15 00 01 00 00"));
    TDevTreeItem* node = AddDevice(nullptr, 13, dev.Ip(), dev.Port());
    MarkOnline(node);
    Click(node);
    const std::vector<std::string> expected = {
        "47 48 04", "47 48 15", "47 48 03 01", "47 48 03 02", "47 48 03 03", "47 48 03 04", "47 48 03 05",
        "47 48 08 01 00", "47 48 08 02 00", "47 48 08 03 00", "47 48 08 04 00", "47 48 08 05 00",
    };
    EXPECT_EQ(PageHeads(dev), expected);
    EXPECT_TRUE(Page()->fmEnParams[1]->chkAuto->isChecked());
    EXPECT_EQ(Page()->tvOut1Program->topLevelItem(0)->child(2)->text(0), "CH3 Program Count0");
}

// Selected, the device is read without a box however it answers (a box would hold the
// operator's next click on the tree). The operator's Get tells the failure once, and
// Confirm sends nothing while no Get of this device came.
TEST_F(EnMulTab, SelectionIsQuietAndConfirmNeedsAGetOfThisDevice)
{
    const std::vector<Answering>& cases = DevicesNotAnswering();
    form->show();
    int n = 0;
    for (const auto& c : cases) {
        FakeDevice dev("127.0.0." + std::to_string(40 + n++));
        dev.SetFallback(c.answer);
        TDevTreeItem* node = AddDevice(nullptr, 13, dev.Ip(), dev.Port());
        MarkOnline(node);
        seams.messages.clear();
        Click(node);
        ASSERT_EQ(CurrentSheet()->objectName(), "tabEnAndMul") << c.what;
        EXPECT_FALSE(PageHeads(dev).empty()) << c.what << ": the page read nothing";
        EXPECT_TRUE(seams.messages.isEmpty()) << c.what << ": " << seams.messages.join('|').toStdString();

        PostClick(Page()->btnGet);
        QCoreApplication::processEvents();
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" }) << c.what << ", Get";

        seams.messages.clear();
        devicemarker::WaitUntilAnswered(dev);
        dev.ClearReceived();
        PostClick(Page()->btnSet);
        QCoreApplication::processEvents();
        EXPECT_TRUE(devicemarker::NothingReached(dev)) << c.what << ", Confirm";
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." }) << c.what << ", Confirm";
    }
}

// Device A answers every read with its own bytes; the page reads A (the selection's reads
// and the PID pass list), then is given device B, which stays silent, answers short, or
// answers with another command. The page shows nothing of A, and no write control sends B
// anything of A's: each asks for a read of B instead.
TEST_F(EnMulTab, NothingReadFromOneDeviceIsShownOrWrittenUnderTheNext)
{
    FakeDevice a("127.0.0.60");
    a.SetFallback([](const devsim::Datagram& d) {
        const Bytes& b = d.bytes;
        if (b.size() >= 4 && b[1] == 0x48 && (b[2] == 0x03 || b[2] == 0x08))
            return std::vector<devsim::Reply> { devsim::Reply(Bytes { 0x47, 0x48, b[2], b[3], 0, 0, 0, 0 }) };
        if (b.size() >= 4 && b[1] == 0x48 && b[2] == 0x13)
            return std::vector<devsim::Reply> { devsim::Reply(Bytes { 0x47, 0x48, 0x13, b[3], 1, 0x0A, 0xAA, 0x0B, 0xBB }) };
        return std::vector<devsim::Reply> {};
    });
    a.OnPrefix(Hex("47 48 04"), devsim::Concat({ Hex("47 48 04"), Bytes(252, 0xA5) }));
    // Channel 3's Auto flag is A's own.
    a.OnPrefix(Hex("47 48 15"), Hex("47 48 15 00 00 01 00"));
    TDevTreeItem* nodeA = AddDevice(nullptr, 13, a.Ip(), a.Port());
    MarkOnline(nodeA);
    form->show();
    Click(nodeA);
    ASSERT_TRUE(Page()->fmEnParams[2]->chkAuto->isChecked());
    Page()->pgcEnMul->setCurrentWidget(Page()->TabSheet2);
    Page()->pgcMul->setCurrentWidget(Page()->TabSheet35);
    PostClick(Page()->btnGetTransparentTransmitTable);
    QCoreApplication::processEvents();
    ASSERT_EQ(Page()->lvTransparentTransmit->topLevelItemCount(), 5);
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();

    const std::vector<Answering>& devices = DevicesNotAnswering();
    TfmEn_Mul* page = Page();
    const struct {
        const char* what;
        QWidget* sheet;      // the sheet the control is on, and the sheet of that sheet
        QWidget* inner;
        QAbstractButton* control;
    } writes[] = {
        { "channel 1's Auto box", page->tabEn, page->TabSheet7, page->fmEnParams[0]->chkAuto },
        { "Confirm", page->tabEn, page->TabSheet7, page->btnSet },
        { "Transparent", page->TabSheet2, page->TabSheet35, page->btnSetTransparentTransmitTable },
        { "PID filter Setting", page->TabSheet2, page->TabSheet52, page->frPidFilter1->btnWritePidFilterTable },
    };
    // What the page shows of the device shown now: nothing of A's; and no write control
    // sends `dev` anything: each asks for a read of it instead.
    const auto nothingOfA = [&](FakeDevice& dev, const char* who) {
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_FALSE(page->fmEnParams[size_t(ch)]->chkAuto->isChecked()) << who << ": A's flag of channel " << ch + 1;
        EXPECT_EQ(page->lvTransparentTransmit->topLevelItemCount(), 0) << who << ": A's PID pass rows";
        EXPECT_TRUE(seams.messages.isEmpty()) << who << ": " << seams.messages.join('|').toStdString();

        for (const auto& w : writes) {
            page->pgcEnMul->setCurrentWidget(w.sheet);
            (w.sheet == page->tabEn ? page->PageControl3 : page->pgcMul)->setCurrentWidget(w.inner);
            devicemarker::WaitUntilAnswered(dev);
            dev.ClearReceived();
            seams.messages.clear();
            // A check box takes the operator's space bar (a click lands on its indicator only).
            if (qobject_cast<QCheckBox*>(w.control))
                PostKey(w.control, Qt::Key_Space, QStringLiteral(" "));
            else
                PostClick(w.control);
            QCoreApplication::processEvents();
            EXPECT_TRUE(devicemarker::NothingReached(dev)) << who << ", " << w.what;
            EXPECT_EQ(seams.messages, QStringList { "Read the device first." }) << who << ", " << w.what;
        }
        EXPECT_FALSE(page->fmEnParams[0]->chkAuto->isChecked()) << who << ": the refused click stays undone";
    };
    int n = 0;
    for (const auto& device : devices) {
        // Back to A, read whole again, so each B follows a page full of A.
        Click(nodeA);
        ASSERT_TRUE(page->fmEnParams[2]->chkAuto->isChecked()) << device.what;
        page->btnGetTransparentTransmitTableClick();
        ASSERT_EQ(page->lvTransparentTransmit->topLevelItemCount(), 5) << device.what;

        FakeDevice b("127.0.0." + std::to_string(61 + n++));
        b.SetFallback(device.answer);
        TDevTreeItem* nodeB = AddDevice(nullptr, 13, b.Ip(), b.Port());
        MarkOnline(nodeB);
        seams.messages.clear();
        Click(nodeB);
        nothingOfA(b, device.what);
    }

    // A met again after the last B, silent now: nothing of its earlier showing is shown or
    // written to it.
    a.ClearRules();
    a.SetFallback(nullptr);
    seams.messages.clear();
    Click(nodeA);
    nothingOfA(a, "A met again, silent");
}

} // namespace
