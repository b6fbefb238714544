// The NIT Send of the eight-input and the teletext multiplexer tabs, against fake
// multiplexers on 127.0.0.1 never read: it carries only a network the operator gave (typed,
// or, on the teletext tab, read from a list file the operator opened), never the "1" and
// "DTV" the tabs are made with. What the operator gave goes out byte for byte; nothing else
// reaches the device.
#include "app/pages/MuxShared.h"
#include "support/DeviceMarker.h"
#include "support/PageInput.h"

#include "Mul_TeleText/TeleTextWire.h"
#include "Multiplexer/MuxMonitor.h"
#include "Multiplexer/MuxNit.h"
#include "Multiplexer/MuxTabWidgets.h"
#include "pages/Mux/TMuxTab.h"
#include "pages/TeleTextMux/TTeleTextMuxTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>

namespace mwtest {
namespace {

using devsim::Concat;
using devsim::ToHex;

// Network 258 "TV one" and network 1 "DTV", each with the row the NIT Operate dialog gives
// for TS 1 at 474 MHz (6.875 Msym/s, 64QAM), version 1.
const Bytes kTvOneV1 = Hex("40 F0 28 01 02 C3 00 00 F0 08 40 06 54 56 20 6F 6E 65 F0 13"
                           " 00 01 01 02 F0 0D 44 0B 04 74 00 00 FF F1 03 00 68 75 00 FD D4 6E 90");
const Bytes kDtvV1 = Hex("40 F0 25 00 01 C3 00 00 F0 05 40 03 44 54 56 F0 13"
                         " 00 01 00 01 F0 0D 44 0B 04 74 00 00 FF F1 03 00 68 75 00 80 7E D6 5D");
const MuxNitRow kRow { "1", { "1", "474", "6.875", "64QAM" } };

// The one datagram of a section: the command, the packet on PID 0x0010, 0xFF up to 2048.
Bytes DatagramOf(const Bytes& command, const Bytes& section)
{
    Bytes d = Concat({ command, Hex("47 40 10 10 00"), section });
    d.resize(2048, 0xFF);
    return d;
}

QString Wanted(const char* field)
{
    return QStringLiteral("%1: nothing is entered. Enter a value.").arg(QLatin1String(field));
}

// One tab's NIT page as the operator works it.
struct NitSheet {
    int treeType;
    Bytes command;
    QLineEdit* netId;
    QLineEdit* netName;
    QCheckBox* replace;
    QPushButton* send;
    std::function<void()> addRow;     // TS 1 at 474 MHz through the NIT Operate dialog
    std::function<void()> openFile;   // the list file `file` of the fixture
};

class MuxNitGivenTest : public MainWindow, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        BuiltInTabFactories().Multiplexer = CreateMuxTab;
        BuiltInTabFactories().TeletextMux = CreateTeleTextMuxTab;
        Start();
        mux = static_cast<TMuxTab*>(form->BuiltInTab(2));
        teletext = static_cast<TTeleTextMuxTab*>(form->BuiltInTab(12));
        ASSERT_TRUE(mux && teletext);
        mux->Timeouts = { 100, 100, 100, 100, 300, 100, 100, 100, 0, 100, 100, 100, 100, 100 };
        teletext->Timeouts = { 100, 100, 100, 100, 300, 100, 100, 100, 100, 0, 100, 100, 100, 100, 100 };
        fp = AddFreqPointNode();
        file = dir.filePath("nit.bin");
        WriteListFile();
        sheet = GetParam() == 2 ? NitSheet { 2,
                                             Hex("47 04"),
                                             mux->Edit313,
                                             mux->Edit314,
                                             mux->CheckBox1,
                                             mux->BitBtn88,
                                             [this] { mux->BitBtn10->click(); },
                                             [this] { mux->BitBtn87->click(); } }
                                : NitSheet { 12,
                                             Hex("47 43 04"),
                                             teletext->Edit119,
                                             teletext->Edit120,
                                             teletext->CheckBox9,
                                             teletext->BitBtn68,
                                             [this] { teletext->BitBtn69->click(); },
                                             [this] { teletext->BitBtn73->click(); } };
    }
    void TearDown() override
    {
        MuxMonitor().Stop();
        MainWindow::TearDown();
    }

    // The tab's list file of the one row; the teletext tab's names network 258 "TV one".
    void WriteListFile()
    {
        std::optional<QByteArray> image;
        if (GetParam() == 2) {
            image = EncodeMuxNitListFile({ kRow });
        } else {
            TeleNitList list;
            list.Rows = { kRow };
            list.NetId = "258";
            list.Name = "TV one";
            image = EncodeTeleNitListFile(list);
        }
        ASSERT_TRUE(image);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(*image);
    }

    // A multiplexer of the tab's kind at an address of its own, silent but to the NIT,
    // selected; the NIT page ready with "Replace NIT" ticked.
    std::unique_ptr<FakeDevice> SelectNew(TDevTreeItem** node = nullptr)
    {
        auto dev = std::make_unique<FakeDevice>("127.0.0." + std::to_string(nextHost++));
        dev->OnPrefix(sheet.command, sheet.command);
        TDevTreeItem* selected = Select(*dev);
        if (node)
            *node = selected;
        return dev;
    }
    TDevTreeItem* Select(FakeDevice& dev)
    {
        TDevTreeItem* node = AddDevice(fp, sheet.treeType, dev.Ip(), dev.Port());
        SelectAgain(node, dev);
        return node;
    }
    void SelectAgain(TDevTreeItem* node, FakeDevice& dev)
    {
        Click(node);
        devicemarker::Forget(dev);
        if (!sheet.replace->isChecked())
            sheet.replace->click();
    }
    void AddRow()
    {
        AnswerNitRow(seams, "1", "474");
        sheet.addRow();
        seams.modal = nullptr;
        ASSERT_TRUE(sheet.send->isEnabled());
    }
    void OpenFile()
    {
        seams.files = { file };
        sheet.openFile();
        ASSERT_TRUE(sheet.send->isEnabled());
    }
    // Send pressed, as the first NIT of the run: what reached `dev` and what the operator read.
    std::vector<Bytes> Send(FakeDevice& dev)
    {
        MuxNitVersionCounter = 0;
        devicemarker::Forget(dev);
        seams.messages.clear();
        sheet.send->click();
        return devicemarker::SentBeforeMarker(dev);
    }

    TMuxTab* mux = nullptr;
    TTeleTextMuxTab* teletext = nullptr;
    TDevTreeItem* fp = nullptr;
    NitSheet sheet {};
    QTemporaryDir dir;
    QString file;
    int nextHost = 20;
};

// Each case on a device of its own, never read: what the operator gave, then Send.
TEST_P(MuxNitGivenTest, SendCarriesOnlyTheNetworkTheOperatorGave)
{
    const QString sendOk = QStringLiteral("NIT Send OK.");
    const struct {
        const char* what;
        std::function<void()> give;
        std::optional<Bytes> sent;  // the section that goes, none when refused
        QString said;
        int onlyOn = 0;             // the case is one tab's, else both tabs'
    } cases[] = {
        { "a row added, the network as made", [this] { AddRow(); }, std::nullopt, Wanted("Net_ID") },
        { "a row added, the network id typed, the name as made",
          [this] {
              AddRow();
              TypeOver(sheet.netId, "258");
          },
          std::nullopt, Wanted("Descriptor") },
        { "a row added, the name typed, the network id as made",
          [this] {
              AddRow();
              TypeOver(sheet.netName, "TV one");
          },
          std::nullopt, Wanted("Net_ID") },
        { "a row added, the network typed",
          [this] {
              AddRow();
              TypeOver(sheet.netId, "258");
              TypeOver(sheet.netName, "TV one");
          },
          kTvOneV1, sendOk },
        { "a row added, the network typed as the tab shows it made",
          [this] {
              AddRow();
              TypeOver(sheet.netId, "1");
              TypeOver(sheet.netName, "DTV");
          },
          kDtvV1, sendOk },
        // The multiplexer's list file holds rows alone; the teletext tab's, the network too.
        { "the list file opened", [this] { OpenFile(); }, std::nullopt, Wanted("Net_ID"), 2 },
        { "the list file opened", [this] { OpenFile(); }, kTvOneV1, sendOk, 12 },
        { "the list file opened, the network typed",
          [this] {
              OpenFile();
              TypeOver(sheet.netId, "258");
              TypeOver(sheet.netName, "TV one");
          },
          kTvOneV1, sendOk },
    };
    for (const auto& c : cases) {
        if (c.onlyOn && c.onlyOn != sheet.treeType)
            continue;
        SCOPED_TRACE(c.what);
        const std::unique_ptr<FakeDevice> dev = SelectNew();
        c.give();
        EXPECT_EQ(HexOf(Send(*dev)), c.sent ? ToHex(DatagramOf(sheet.command, *c.sent)) : "");
        EXPECT_EQ(TextOf(seams.messages), c.said.toStdString());
    }
}

// What the operator gave for one device is nobody's for the next, nor for the same device
// met again: the page shows the network as made and sends nothing until given again.
TEST_P(MuxNitGivenTest, ANetworkGivenForOneDeviceGoesToNoOther)
{
    TDevTreeItem* nodeA = nullptr;
    const std::unique_ptr<FakeDevice> a = SelectNew(&nodeA);
    AddRow();
    TypeOver(sheet.netId, "258");
    TypeOver(sheet.netName, "TV one");
    ASSERT_EQ(HexOf(Send(*a)), ToHex(DatagramOf(sheet.command, kTvOneV1)));

    const std::unique_ptr<FakeDevice> b = SelectNew();
    EXPECT_EQ(sheet.netId->text().toStdString(), "1");
    AddRow();
    EXPECT_EQ(HexOf(Send(*b)), "");
    EXPECT_EQ(TextOf(seams.messages), Wanted("Net_ID").toStdString());
    devicemarker::Forget(*b);

    SelectAgain(nodeA, *a);
    EXPECT_EQ(sheet.netId->text().toStdString(), "1");
    AddRow();
    EXPECT_EQ(HexOf(Send(*a)), "");
    EXPECT_EQ(TextOf(seams.messages), Wanted("Net_ID").toStdString());
    EXPECT_EQ(HexOf(devicemarker::SentBeforeMarker(*b, sheet.command)), "");
}

INSTANTIATE_TEST_SUITE_P(Tabs, MuxNitGivenTest, ::testing::Values(2, 12),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 2 ? std::string("Multiplexer") : std::string("Teletext");
                         });

} // namespace
} // namespace mwtest
