#include "pages/EnMul/EnMulTab.h"

#include "Partial/EnMul/EnMulFrame.h"
#include "Partial/EnMul/EnParamsFrame.h"
#include "app/mainwindow/MainWindowFixture.h"

#include "support/DeviceMarker.h"
#include "support/PostInput.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/StatusLamp.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace {

using namespace mwtest;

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
    // The datagrams of the page, by their first bytes (the window's own begin otherwise).
    static std::vector<std::string> PageHeads(const FakeDevice& dev, size_t count)
    {
        dev.WaitForCount(count, 3000);
        std::vector<std::string> heads;
        for (const auto& d : dev.Received())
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
    dev.WaitForCount(1, 100);
    EXPECT_TRUE(PageHeads(dev, 0).empty());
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
    EXPECT_EQ(PageHeads(dev, expected.size()), expected);
    EXPECT_TRUE(Page()->fmEnParams[1]->chkAuto->isChecked());
    EXPECT_EQ(Page()->tvOut1Program->topLevelItem(0)->child(2)->text(0), "CH3 Program Count0");
}

// Selected, the device is read without a box however it answers (a box would hold the
// operator's next click on the tree). The operator's Get tells the failure once, and
// Confirm sends nothing while no Get of this device came.
TEST_F(EnMulTab, SelectionIsQuietAndConfirmNeedsAGetOfThisDevice)
{
    const struct {
        const char* what;
        std::function<std::vector<devsim::Reply>(const devsim::Datagram&)> answer;
    } cases[] = {
        { "silent", [](const devsim::Datagram&) { return std::vector<devsim::Reply> {}; } },
        { "echoing every request (too short for any reply)",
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
        EXPECT_FALSE(PageHeads(dev, 1).empty()) << c.what << ": the page read nothing";
        EXPECT_TRUE(seams.messages.isEmpty()) << c.what << ": " << seams.messages.join('|').toStdString();

        PostClick(Page()->btnGet);
        QCoreApplication::processEvents();
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" }) << c.what << ", Get";

        seams.messages.clear();
        dev.ClearReceived();
        PostClick(Page()->btnSet);
        QCoreApplication::processEvents();
        EXPECT_TRUE(devicemarker::NothingReached(dev)) << c.what << ", Confirm";
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." }) << c.what << ", Confirm";
    }
}

} // namespace
