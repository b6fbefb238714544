// The multiplex tab of the 4-in-1 encoders pressed on an encoder that falls silent: Refresh
// Output and Refresh Input say once that the read failed, ask nothing after the first list
// left without a reply, and both trees keep what they showed.
#include "MulHelper/MulEncoderPart.h"

#include "devsim/FakeDevice.h"
#include "records/QpskToTransMux/RemuxFakes.h"
#include "platform/gui/ShownDevice.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"

#include "z/ctrls/ProgramTree.h"
#include "z/program.h"
#include "z/uitext.h"

#include <QApplication>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;

// The tab on a page of its own, its exchanges to the fake encoder.
class MulHost : public QWidget, public TMulEncoderPart {
public:
    MulHost(uint8_t type, int port)
        : TMulEncoderPart(type)
        , m_port(port)
    {
        BuildMultiplexControls(this);
        InitMultiplexTab();
        SetMultiplexCaptions();
        ListTimeoutMs = 200;
    }

protected:
    Peer MulPeer() const override { return Peer { "127.0.0.1", m_port }; }

private:
    int m_port;
};

// An encoder of type 0x57 whose channel n carries n programs, every one in the output. It
// leaves every list of a channel from `silentFrom` on without a reply (0: it answers all).
class FakeEncoder {
public:
    explicit FakeEncoder(FakeDevice& dev)
    {
        dev.SetFallback([this](const devsim::Datagram& d) { return Answer(d.bytes); });
    }
    std::atomic<int> silentFrom { 0 };

private:
    std::vector<devsim::Reply> Answer(const Bytes& q) const
    {
        const bool list = q.size() >= 4 && q[0] == 0x47 && q[1] == 0x57
                          && (q[2] == 0x06 || (q[2] == 0x08 && q.size() >= 5 && q[4] == 0x00));
        const int channel = list ? q[3] : 0;
        if (!list || (silentFrom > 0 && channel >= silentFrom))
            return {};
        Bytes programs;
        for (int i = 0; i < channel; ++i) {
            uint8_t text[512];
            const std::string name = "Prg" + std::to_string(channel) + "-" + std::to_string(i);
            const int n = BuildPrgTlv(remuxsim::Program(uint16_t(10 * channel + i), name, 1), text, sizeof text);
            programs.insert(programs.end(), text, text + n);
        }
        return { devsim::Reply(Concat({ Bytes(q.begin(), q.begin() + 4),
                                         Bytes { uint8_t(programs.size() >> 8), uint8_t(programs.size()), 0,
                                                 uint8_t(channel) },
                                         programs })) };
    }
};

// Every node of both trees, as the operator reads them.
std::vector<std::string> Shown(MulHost& host)
{
    std::vector<std::string> shown;
    for (QTreeWidget* tree : { host.tvInputProgram, host.tvOut1Program })
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            shown.push_back(tree->objectName().toStdString() + " " + (*it)->text(0).toStdString());
    return shown;
}

TEST(MulEncoderPart, AReadPressedOnASilentEncoderSaysSoOnceAndKeepsBothTrees)
{
    SetLanguage(kLangEnglish);
    FakeDevice dev;
    FakeEncoder encoder(dev);
    DialogSeams seams;
    MulHost host(0x57, dev.Port());
    host.resize(800, 600);
    host.show();
    // Everything read once: each input channel, then the output.
    for (int ch = 1; ch <= kMulChannels; ++ch) {
        host.tvInputProgram->setCurrentItem(FindChNode(host.tvInputProgram, ch));
        host.btnRefreshInput->click();
    }
    host.btnRefreshOut->click();
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    ASSERT_EQ(FindChNode(host.tvOut1Program, 5)->childCount(), 5);
    ASSERT_EQ(FindChNode(host.tvInputProgram, 4)->childCount(), 4);
    const std::vector<std::string> shown = Shown(host);

    const struct {
        const char* what;
        int silentFrom;
        std::function<void()> press;
        std::vector<std::string> asked;
    } cases[] = {
        { "Refresh Output", 1, [&] { host.btnRefreshOut->click(); }, { "47 57 08 01 00" } },
        { "Refresh Output, silent from channel 3", 3, [&] { host.btnRefreshOut->click(); },
          { "47 57 08 01 00", "47 57 08 02 00", "47 57 08 03 00" } },
        { "Refresh Input", 1,
          [&] {
              host.tvInputProgram->setCurrentItem(FindChNode(host.tvInputProgram, 4));
              host.btnRefreshInput->click();
          },
          { "47 57 06 04" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        encoder.silentFrom = c.silentFrom;
        devicemarker::Forget(dev);
        seams.messages.clear();
        c.press();
        const std::vector<std::string> asked = devicemarker::SentHexBeforeMarker(dev);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
        EXPECT_EQ(Shown(host), shown);
    }
}

} // namespace
