// The twelve-input IP multiplexer's page of type 0x79 against a fake device: its own values,
// the monitor's scale, registration, and undo and redo through configuration snapshots.
#include "DEVFRAME/DevMange.h"
#include "DEVFRAME/DevRegistry.h"
#include "DEVFRAME/DeviceTimeouts.h"
#include "Partial/Mul12In2Out/D79Frame.h"
#include "Partial/Mul12In2Out/UndoRedo.h"

#include "devsim/FakeDevice.h"
#include "platform/core/LibraryLoader.h"
#include "platform/gui/DevicePoll.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/PostInput.h"
#include "z/ctrls/IPEdit.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;

class Window : public TMainInterface {
public:
    void ShowDevText(const QString&) override {}
    void FrameNotify(TfmDev*, int code, int) override { notes.push_back(code); }
    void AddLogEntry(int, const QString&, int type, const QString& message) override
    {
        log << QString::number(type) + " " + message;
    }
    std::vector<int> notes;
    QStringList log;
};

// A type-0x79 device that answers every read the page makes and keeps a configuration block
// that the data transfer (47 B0 download, 47 B1 upload) reads and replaces.
class Device {
public:
    Device()
    {
        dev.SetFallback([this](const devsim::Datagram& d) { return Answer(d.bytes); });
    }
    Bytes Config() const
    {
        std::lock_guard lock(m_mutex);
        return m_config;
    }
    void SetConfig(Bytes b)
    {
        std::lock_guard lock(m_mutex);
        m_config = std::move(b);
    }
    // The configuration transfer still answers; the page's own requests do not.
    void SilenceAllButTheSnapshot()
    {
        std::lock_guard lock(m_mutex);
        m_pageSilent = true;
    }
    // The page's requests are answered (or not, `silent`); the configuration transfer is
    // refused at its first step.
    void RefuseTheSnapshot(bool refused = true)
    {
        std::lock_guard lock(m_mutex);
        m_snapshotRefused = refused;
    }
    // The configuration transfer gets no answer at its first step.
    void SilenceTheSnapshot(bool silent)
    {
        std::lock_guard lock(m_mutex);
        m_snapshotSilent = silent;
    }
    void SilencePage(bool silent)
    {
        std::lock_guard lock(m_mutex);
        m_pageSilent = silent;
    }
    // The value a read of parameter `id` answers (else sixteen zero bytes, or the address).
    void SetValue(uint8_t id, Bytes value)
    {
        std::lock_guard lock(m_mutex);
        m_values[id] = std::move(value);
    }
    FakeDevice dev;

private:
    std::vector<devsim::Reply> Answer(const Bytes& b)
    {
        std::lock_guard lock(m_mutex);
        const Bytes token = Hex("00 00 00 2A");
        if (m_pageSilent && b.size() > 1 && b[0] == 0x47 && b[1] == 0x79)
            return {};
        if (b.size() >= 5 && b[0] == 0x47 && b[1] == 0x79 && b[2] == 0x01 && m_values.count(b[3])) {
            const Bytes& value = m_values.at(b[3]);
            return { Concat({ Bytes(b.begin(), b.begin() + 5), Hex("01 00"), Bytes { uint8_t(value.size()), 0 }, value }) };
        }
        if (b.size() >= 5 && b[0] == 0x47 && b[1] == 0x79 && b[2] == 0x01) {
            Bytes value(16, 0);
            if (b[3] == 14 || b[3] == 17) {
                const std::string text = "192.168.001.010";
                std::copy(text.begin(), text.end(), value.begin());
            }
            return { Concat({ Bytes(b.begin(), b.begin() + 5), Hex("01 00 10 00"), value }) };
        }
        if (b.size() >= 5 && b[0] == 0x47 && b[1] == 0x79 && b[2] == 0x02)
            return { Bytes(b.begin(), b.begin() + 5) };
        if (b.size() == 5 && b[0] == 0x47 && b[1] == 0x79 && b[2] == 0x08)
            return { Concat({ Bytes(b.begin(), b.begin() + 4), Hex("00 00 00 00") }) };
        if (b.size() == 4 && b[0] == 0x47 && b[1] == 0x79 && b[2] == 0x13)
            return { Concat({ b, Hex("00") }) };
        // The configuration transfer.
        if (m_snapshotSilent && b == Hex("47 B0 00 00"))
            return {};
        if (m_snapshotRefused && b == Hex("47 B0 00 00"))
            return { Hex("00") };
        const uint8_t size[4] = { 0, 0, uint8_t(m_config.size() >> 8), uint8_t(m_config.size()) };
        if (b == Hex("47 B0 00 00"))
            return { Concat({ Hex("01"), token, Bytes(size, size + 4) }) };
        if (b == Concat({ Hex("00 00"), token }))
            return { Concat({ Hex("01"), token, m_config }) };
        if (b == Concat({ Hex("00 01"), token }))
            return { Hex("02") };
        if (b.size() > 2 && b[0] == 0x47 && b[1] == 0xB1)
            return { Concat({ Hex("00 00"), token }) };
        if (b.size() > 5 && b[0] == 0x01 && Bytes(b.begin() + 1, b.begin() + 5) == token) {
            m_config.assign(b.begin() + 5, b.end());
            return { Concat({ Hex("00 01"), token }) };
        }
        return {};
    }
    mutable std::mutex m_mutex;
    Bytes m_config = Hex("AA AA");
    bool m_pageSilent = false;
    bool m_snapshotRefused = false;
    bool m_snapshotSilent = false;
    std::map<uint8_t, Bytes> m_values;
};

class D79Page : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }
    void SetUp() override
    {
        m_old = SetSelectedDeviceProvider(&sel);
        sel.Select(0x79, device.dev.Ip(), device.dev.Port());
        m_oldTimeout = DeviceTimeoutMs(DeviceTimeout::Out4Mux);
        SetDeviceTimeoutMs(DeviceTimeout::Out4Mux, 300);
        static const bool registered = (RegisterD79Frame(), true);
        (void)registered;
        const DevInfoEntry* info = FindDevInfo(kD79TypeCode);
        ASSERT_NE(info, nullptr);
        page.reset(static_cast<TfmD79*>(info->Factory(nullptr)));
        page->SetAddress(device.dev.Ip().c_str(), device.dev.Port());
        page->InitFrame();
        page->SetMainInterface(&window);
    }
    void TearDown() override
    {
        page.reset();
        GetDevMange().Remove(device.dev.Ip().c_str(), 0x79);
        SetDeviceTimeoutMs(DeviceTimeout::Out4Mux, m_oldTimeout);
        SetSelectedDeviceProvider(m_old);
    }
    // The parameter sets of all that reached the device before now.
    std::vector<Bytes> Sets() const
    {
        std::vector<Bytes> out;
        for (Bytes& b : devicemarker::SentBeforeMarker(device.dev))
            if (b.size() > 2 && b[0] == 0x47 && b[1] == 0x79 && b[2] == 0x02)
                out.push_back(std::move(b));
        return out;
    }

    Device device;
    FixedSelectedDevice sel;
    DialogSeams seams;
    Window window;
    std::unique_ptr<TfmD79> page;

private:
    ISelectedDevice* m_old = nullptr;
    int m_oldTimeout = 0;
};

TEST_F(D79Page, RegisteredForType121WithEveryControlNamed)
{
    const DevInfoEntry* info = FindDevInfo(kD79TypeCode);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->Name.endsWith("IP Multiplexer"));
    EXPECT_EQ(page->GetDevType(), 121);
    EXPECT_EQ(UnnamedControls(page.get()), QStringList());
    EXPECT_EQ(page->btnGet_Output_stream_A->text(), page->btnGet->text());
}

TEST_F(D79Page, OwnValuesGoOutAsTheirBytes)
{
    page->edtChAOrg_network_id->setText("0x1FF");
    page->ChAOrg_network_idSet->click();
    // The device's EIT switches read (all off), then the operator ticks CH3.
    page->btnMulGet->click();
    page->chkCh[2]->click();
    page->btnMulSet->click();
    const auto sets = Sets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0], Hex("47 79 02 13 00 01 00 02 00 FF 01"));
    EXPECT_EQ(sets[1], Hex("47 79 02 15 00 01 00 0C 00 00 00 01 00 00 00 00 00 00 00 00 00"));
    EXPECT_TRUE(seams.messages.isEmpty());

    device.dev.OnPrefix(Hex("47 79 01 14 00"), Hex("47 79 01 14 00 01 00 02 00 34 12"));
    page->btnChBOrg_network_idGet->click();
    EXPECT_EQ(page->edtChBOrg_network_id->text(), "1234");
}

// A write of check boxes takes them only once this device's read filled them, or the
// operator clicked them, since the page showed it: the EIT row, the PMT flag and the IP
// outputs' switches (whose addresses and ports are typed, so that only the switches stand in
// the way). Before that it sends nothing and says "Read the device first.": on a device never
// read, on one met again after the window showed a device of another kind, on another
// device shown after this one was read, and after a Get that failed. After the Get the
// write sends what the device gave; a box the operator clicked sends its state; a row of
// which the operator clicked one box, the others never read, sends nothing.
TEST_F(D79Page, ABoxWriteSendsOnlyWhatThisDevicesReadOrTheOperatorGave)
{
    // The device's EIT switches and PMT flag as it answers them (the IP outputs' switches
    // read off).
    device.SetValue(0x15, Hex("01 00 02 00 00 00 00 00 00 00 00 01"));
    device.SetValue(0x16, Hex("01"));
    enum class Before { NeverRead, MetAgainAfterAnotherKind, AnotherDeviceAfterRead, GetFailed, ReadThenGetFailed,
                        Read, AllClicked, OneClicked };
    struct Write {
        const char* name;
        // Its Get and Set buttons, and the boxes it carries.
        std::function<std::pair<QPushButton*, QPushButton*>(TfmD79&)> buttons;
        std::function<std::vector<QCheckBox*>(TfmD79&)> boxes;
        const char* afterRead;     // its first datagram
        const char* afterClicks;   // the same with every box clicked once from as made
    };
    const Write writes[] = {
        { "EIT", [](TfmD79& p) { return std::pair { p.btnMulGet, p.btnMulSet }; },
          [](TfmD79& p) { return std::vector<QCheckBox*>(p.chkCh.begin(), p.chkCh.end()); },
          "47 79 02 15 00 01 00 0C 00 01 00 01 00 00 00 00 00 00 00 00 01",
          "47 79 02 15 00 01 00 0C 00 01 01 01 01 01 01 01 01 01 01 01 01" },
        { "PMT", [](TfmD79& p) { return std::pair { p.btnCA_PMT_GET, p.btnCA_PMT_SET }; },
          [](TfmD79& p) { return std::vector<QCheckBox*> { p.chkCA_PMT }; }, "47 79 02 16 00 01 00 01 00 01",
          "47 79 02 16 00 01 00 01 00 01" },
        { "IP outputs", [](TfmD79& p) { return std::pair { p.btnGet, p.btnSet }; },
          [](TfmD79& p) { return std::vector<QCheckBox*> { p.chbEnableAIpOut, p.chbEnableBIpOut }; },
          "47 79 02 0D 00 01 00 01 00 00", "47 79 02 0D 00 01 00 01 00 01" },
    };
    const struct {
        const char* name;
        Before before;
    } befores[] = {
        { "never read", Before::NeverRead },
        { "met again after a device of another kind", Before::MetAgainAfterAnotherKind },
        { "another device shown after this one was read", Before::AnotherDeviceAfterRead },
        { "its Get failed", Before::GetFailed },
        { "read, then its Get failed", Before::ReadThenGetFailed },
        { "read", Before::Read },
        { "every box clicked", Before::AllClicked },
        { "one box clicked", Before::OneClicked },
    };
    Device other;
    for (const Write& w : writes) {
        for (const auto& b : befores) {
            if (b.before == Before::OneClicked && w.boxes(*page).size() < 2)
                continue;
            SCOPED_TRACE(std::string(w.name) + ", " + b.name);
            // A page made anew: the device it shows never read.
            sel.Select(0x79, device.dev.Ip(), device.dev.Port());
            page.reset(static_cast<TfmD79*>(CreateD79Frame(nullptr)));
            page->SetAddress(device.dev.Ip().c_str(), device.dev.Port());
            page->InitFrame();
            const auto [get, set] = w.buttons(*page);
            const std::vector<QCheckBox*> boxes = w.boxes(*page);
            FakeDevice* target = &device.dev;
            switch (b.before) {
            case Before::NeverRead:
                break;
            case Before::MetAgainAfterAnotherKind:
                get->click();
                NewWindowShowing();   // the window showed a device of another kind between
                page->SetAddress(device.dev.Ip().c_str(), device.dev.Port());
                break;
            case Before::AnotherDeviceAfterRead:
                get->click();
                sel.Select(0x79, other.dev.Ip(), other.dev.Port());
                page->SetAddress(other.dev.Ip().c_str(), other.dev.Port());
                target = &other.dev;
                break;
            case Before::ReadThenGetFailed:
                get->click();
                [[fallthrough]];
            case Before::GetFailed:
                device.SilencePage(true);
                get->click();
                device.SilencePage(false);
                break;
            case Before::Read:
                get->click();
                break;
            case Before::AllClicked:
                for (QCheckBox* box : boxes)
                    box->click();
                break;
            case Before::OneClicked:
                boxes[1]->click();
                break;
            }
            const bool sends = b.before == Before::Read || b.before == Before::AllClicked;
            if (boxes.front() == page->chbEnableAIpOut) {
                page->ipA->SetIP(0xC0A8010A);
                page->ipB->SetIP(0xEF000001);
                page->edtAPort->setText("5000");
                page->edtBPort->setText("5001");
            }
            devicemarker::Forget(device.dev);
            devicemarker::Forget(other.dev);
            seams.messages.clear();
            set->click();
            const auto sent = devicemarker::SentBeforeMarker(*target);
            if (sends) {
                ASSERT_FALSE(sent.empty());
                EXPECT_EQ(sent.front(), Hex(b.before == Before::Read ? w.afterRead : w.afterClicks));
                EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
            } else {
                EXPECT_TRUE(sent.empty()) << sent.size() << " sent";
                EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
            }
            EXPECT_TRUE(devicemarker::NothingReached(target == &device.dev ? other.dev : device.dev));
        }
    }
}

TEST_F(D79Page, RefreshInputIsLoggedAndRawRateIsUnitsOf188)
{
    page->btnRefreshInput->click();
    EXPECT_EQ(window.log, QStringList { "121 RefreshInput" });

    device.dev.OnPrefix(Hex("47 10 00 00"), Hex("47 10 01 02 03 E8 00 00"));
    page->PageControl1->setCurrentWidget(page->tbsRealTimeData);
    page->MonitorTick();
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(page.get()); }));
    EXPECT_TRUE(page->edtCurStream1->text().contains("188.000")) << page->edtCurStream1->text().toStdString();
}

// The history as the operator meets it: the window's Undo and Redo buttons (what the page
// tells the window, and CanUndo and CanRedo, which the buttons follow) and what the device
// takes.
TEST_F(D79Page, UndoPutsTheEarlierSnapshotBackIntoTheSameDevice)
{
    const auto snapshots = [this] { return devicemarker::SentBeforeMarker(device.dev, Hex("47 B0 00 00")).size(); };
    // Not listed online: a change takes no snapshot, and the window hears of none.
    page->edtChAOrg_network_id->setText("12");
    page->ChAOrg_network_idSet->click();
    EXPECT_EQ(snapshots(), 0u);
    EXPECT_TRUE(window.notes.empty());
    EXPECT_FALSE(page->CanUndo());

    GetDevMange().Add(device.dev.Ip().c_str(), 0x79);
    page->SetActive(true);                       // snapshot of AA AA
    EXPECT_EQ(snapshots(), 1u);
    EXPECT_EQ(window.notes, std::vector<int> { kNotifySnapshotTaken });
    EXPECT_FALSE(page->CanUndo()) << "one snapshot holds no step back";
    device.SetConfig(Hex("BB BB BB"));
    page->btnCA_PMT_SET->click();                // snapshot of BB BB BB
    EXPECT_EQ(snapshots(), 2u);
    EXPECT_TRUE(page->CanUndo());
    EXPECT_FALSE(page->CanRedo());
    EXPECT_EQ(std::count(window.notes.begin(), window.notes.end(), kNotifySnapshotTaken), 2);

    page->Undo();
    EXPECT_EQ(device.Config(), Hex("AA AA"));
    EXPECT_FALSE(page->CanUndo());
    EXPECT_TRUE(page->CanRedo());
    EXPECT_EQ(std::count(window.notes.begin(), window.notes.end(), kNotifyUndone), 1);
    page->Redo();
    EXPECT_EQ(device.Config(), Hex("BB BB BB"));
    EXPECT_TRUE(page->CanUndo());
    EXPECT_FALSE(page->CanRedo());
    EXPECT_EQ(std::count(window.notes.begin(), window.notes.end(), kNotifyRedone), 1);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    page->SetActive(false);

    // Another device selected: the entries of this one are not sent to it.
    FakeDevice other;
    sel.Select(0x79, other.Ip(), other.Port());
    page->SetAddress(other.Ip().c_str(), other.Port());
    GetDevMange().Add(other.Ip().c_str(), 0x79);
    page->Undo();
    EXPECT_TRUE(devicemarker::NothingReached(other));
    GetDevMange().Remove(other.Ip().c_str(), 0x79);
}

// A change the device took whose snapshot did not come: the operator reads that the setting
// was written and the history was not, never the box of a failed write, and the window's
// buttons stay as they were.
TEST_F(D79Page, ASnapshotThatDidNotComeAfterAChangeSaysTheSettingWasWritten)
{
    GetDevMange().Add(device.dev.Ip().c_str(), 0x79);
    page->SetActive(true);
    page->btnCA_PMT_SET->click();
    ASSERT_TRUE(page->CanUndo());
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    window.notes.clear();

    device.RefuseTheSnapshot();
    devicemarker::Forget(device.dev);
    page->chkCA_PMT->click();
    page->btnCA_PMT_SET->click();
    const auto sent = devicemarker::SentBeforeMarker(device.dev);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Hex("47 79 02 16 00 01 00 01 00 01"));
    EXPECT_EQ(sent[1], Hex("47 B0 00 00"));
    EXPECT_EQ(seams.messages, QStringList { "The setting was written to the device, but not to the undo history: "
                                            "the device sent no snapshot of its configuration." });
    EXPECT_TRUE(window.notes.empty());
    EXPECT_TRUE(page->CanUndo());
    EXPECT_FALSE(page->CanRedo());
    page->SetActive(false);
}

// The outputs' rates and TS ids are Sets the device answers with nothing: once one went out,
// the console cannot know the device took it. When the snapshot after it does not come
// either (a device gone silent, or one that refuses the transfer), the operator reads that
// the setting was sent and may not have been taken, never that it was written. A Set the
// device answers keeps its own texts: a change whose snapshot did not come is said written,
// a Set that got no answer is said failed and takes no snapshot. Only a snapshot that came
// enters the history.
TEST_F(D79Page, ASetNobodyAnswersIsSaidSentWhenItsSnapshotDoesNotCome)
{
    const QString mayNotBeTaken = "The setting was sent, but the device sent no snapshot of its configuration when "
                                  "asked: it may not have taken the setting. The undo history has no entry for it.";
    const QString written = "The setting was written to the device, but not to the undo history: the device sent no "
                            "snapshot of its configuration.";
    const auto type = [this](const char* edit, const char* text) {
        return [this, edit, text] { page->findChild<QLineEdit*>(QLatin1String(edit))->setText(QLatin1String(text)); };
    };
    enum class Snapshot { Comes, Refused, Silent };
    const struct {
        const char* name;
        std::function<void()> give;   // the operator's input
        const char* set;
        bool pageSilent;              // the device answers none of the page's requests
        Snapshot snapshot;
        const char* sent;             // the Set
        bool snapshotAsked;
        QString said;                 // empty: nothing
    } cases[] = {
        { "rate A, device gone silent", type("edtbOutput_stream_A", "38.015"), "btnSet_Output_stream_A", true,
          Snapshot::Silent, "47 79 02 01 00 01 00 04 00 7F 94 00 00 00", true, mayNotBeTaken },
        { "rate B, snapshot refused", type("edtbOutput_stream_B", "38.015"), "btnSet_Output_stream_B", false,
          Snapshot::Refused, "47 79 02 02 00 01 00 04 00 7F 94 00 00 00", true, mayNotBeTaken },
        { "TS ID A, snapshot refused", type("edtStreamId_A", "42"), "btnSetStreamId_A", false, Snapshot::Refused,
          "47 79 02 03 00 01 00 04 00 2A 00 00 00 00", true, mayNotBeTaken },
        { "TS ID B, snapshot refused", type("edtStreamId_B", "257"), "btnSetStreamId_B", false, Snapshot::Refused,
          "47 79 02 04 00 01 00 04 00 01 01 00 00 00", true, mayNotBeTaken },
        { "TS ID A, snapshot comes", type("edtStreamId_A", "42"), "btnSetStreamId_A", false, Snapshot::Comes,
          "47 79 02 03 00 01 00 04 00 2A 00 00 00 00", true, QString() },
        { "PMT flag answered, snapshot refused", [this] { page->chkCA_PMT->click(); }, "btnCA_PMT_SET", false,
          Snapshot::Refused, "47 79 02 16 00 01 00 01 00 01", true, written },
        { "PMT flag unanswered", [this] { page->chkCA_PMT->click(); }, "btnCA_PMT_SET", true, Snapshot::Comes,
          "47 79 02 16 00 01 00 01 00 00", false, "Operation failed" },
        { "SDT A unanswered", [this] { page->rbSDT_InsertA->click(); }, "btnChASdtInsertSet", true, Snapshot::Comes,
          "47 79 02 0B 00 01 00 01 00 01 00", false, UiTextTable[UT_ServerSetFault] },
    };
    GetDevMange().Add(device.dev.Ip().c_str(), 0x79);
    page->SetActive(true);
    ASSERT_EQ(window.notes, std::vector<int> { kNotifySnapshotTaken });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device.SilencePage(c.pageSilent);
        device.RefuseTheSnapshot(c.snapshot == Snapshot::Refused);
        device.SilenceTheSnapshot(c.snapshot == Snapshot::Silent);
        c.give();
        devicemarker::Forget(device.dev);
        seams.messages.clear();
        window.notes.clear();
        page->findChild<QPushButton*>(QLatin1String(c.set))->click();
        std::vector<Bytes> expected { Hex(c.sent) };
        if (c.snapshotAsked)
            expected.push_back(Hex("47 B0 00 00"));
        auto sent = devicemarker::SentBeforeMarker(device.dev);
        // The rest of a snapshot that came is the transfer's.
        if (c.snapshot == Snapshot::Comes && c.snapshotAsked)
            sent.resize(std::min<std::size_t>(sent.size(), 2));
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(seams.messages, c.said.isEmpty() ? QStringList() : QStringList { c.said });
        const bool taken = c.snapshot == Snapshot::Comes && c.snapshotAsked;
        EXPECT_EQ(window.notes, taken ? std::vector<int> { kNotifySnapshotTaken } : std::vector<int> {});
    }
    device.SilencePage(false);
    device.RefuseTheSnapshot(false);
    device.SilenceTheSnapshot(false);
    page->SetActive(false);
}

// With no editor library beside the program the PSI/SI editor does not open and nothing is
// written: the page asks the device for no snapshot and says nothing, as the 0x60 page.
TEST_F(D79Page, APsiEditorThatDidNotOpenTakesNoSnapshotAndSaysNothing)
{
    ASSERT_FALSE(QFileInfo::exists(QDir(ProgramFolder()).filePath("PSIEditor.dll")));
    GetDevMange().Add(device.dev.Ip().c_str(), 0x79);
    page->SetActive(true);
    ASSERT_EQ(window.notes, std::vector<int> { kNotifySnapshotTaken });
    // A step to undo, which the editor's click must leave as it is.
    page->btnCA_PMT_SET->click();
    ASSERT_TRUE(page->CanUndo());
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    window.notes.clear();
    devicemarker::Forget(device.dev);

    page->btnPsiEditor->click();
    EXPECT_TRUE(devicemarker::NothingReached(device.dev));
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_TRUE(window.notes.empty());
    EXPECT_TRUE(page->CanUndo());
    EXPECT_FALSE(page->CanRedo());
    page->SetActive(false);
}

// The history is the device's shown, in this showing. Device A with a step to undo, then
// B selected: as the window selects B (the page still shows A) and once the page shows B,
// neither Undo nor Redo is offered, the window is told to follow, and Undo on B sends
// nothing and says why. A met again after B has no history of its earlier showing either.
TEST_F(D79Page, UndoAndRedoAreOfTheDeviceShownAndGoWithItsShowing)
{
    GetDevMange().Add(device.dev.Ip().c_str(), 0x79);
    page->SetActive(true);
    page->btnCA_PMT_SET->click();
    page->Undo();
    ASSERT_TRUE(page->CanRedo());
    page->Redo();
    ASSERT_TRUE(page->CanUndo());
    page->SetActive(false);

    Device b;
    GetDevMange().Add(b.dev.Ip().c_str(), 0x79);
    sel.Select(0x79, b.dev.Ip(), b.dev.Port());
    EXPECT_FALSE(page->CanUndo());   // the window asks before it gives the page B
    EXPECT_FALSE(page->CanRedo());
    window.notes.clear();
    page->SetAddress(b.dev.Ip().c_str(), b.dev.Port());
    EXPECT_FALSE(page->CanUndo());
    EXPECT_FALSE(page->CanRedo());
    EXPECT_EQ(window.notes, std::vector<int> { kNotifyUndone });   // the buttons follow

    const auto stepsSendNothing = [this](Device& dev, const char* when) {
        SCOPED_TRACE(when);
        for (bool undo : { true, false }) {
            devicemarker::Forget(dev.dev);
            devicemarker::Forget(device.dev);
            seams.messages.clear();
            undo ? page->Undo() : page->Redo();
            EXPECT_EQ(seams.messages, QStringList { undo ? "Nothing to undo on this device." : "Nothing to redo on this device." });
            EXPECT_TRUE(devicemarker::NothingReached(dev.dev));
            EXPECT_TRUE(devicemarker::NothingReached(device.dev));
        }
    };
    stepsSendNothing(b, "B");

    sel.Select(0x79, device.dev.Ip(), device.dev.Port());
    page->SetAddress(device.dev.Ip().c_str(), device.dev.Port());
    EXPECT_FALSE(page->CanUndo());
    EXPECT_FALSE(page->CanRedo());
    stepsSendNothing(device, "A met again");

    // Offline, a step says so and sends nothing.
    GetDevMange().Remove(device.dev.Ip().c_str(), 0x79);
    seams.messages.clear();
    page->Undo();
    EXPECT_EQ(seams.messages, QStringList { "The device is offline: nothing was sent." });
    EXPECT_TRUE(devicemarker::NothingReached(device.dev));
    GetDevMange().Remove(b.dev.Ip().c_str(), 0x79);
}

// The requests of the page as short names, in order: "get<id>", "list<ch>/<flag>",
// "pass<ch>"; the configuration transfer and anything else is left out.
std::vector<std::string> PageRequests(const std::vector<Bytes>& sent)
{
    std::vector<std::string> out;
    for (const Bytes& b : sent) {
        if (b.size() < 4 || b[0] != 0x47 || b[1] != 0x79)
            continue;
        if (b[2] == 0x01)
            out.push_back("get" + std::to_string(b[3]));
        else if (b[2] == 0x08 && b.size() == 5)
            out.push_back("list" + std::to_string(b[3]) + "/" + std::to_string(b[4]));
        else if (b[2] == 0x13)
            out.push_back("pass" + std::to_string(b[3]));
    }
    return out;
}

std::vector<std::string> Gets(std::initializer_list<int> ids)
{
    std::vector<std::string> out;
    for (int id : ids)
        out.push_back("get" + std::to_string(id));
    return out;
}

TEST_F(D79Page, ParameterSheetReadsItsValuesInOrderOnlyWhenTheDeviceIsOnline)
{
    page->SetActive(true);   // not listed online: no snapshot, no reads
    page->PageControl1->setCurrentWidget(page->tbsRemoteParameters);
    EXPECT_TRUE(devicemarker::NothingReached(device.dev));

    GetDevMange().Add(device.dev.Ip().c_str(), 0x79);
    page->PageControl1->setCurrentWidget(page->tbsChunnelData);
    device.dev.ClearReceived();
    page->PageControl1->setCurrentWidget(page->tbsRemoteParameters);
    const auto sent = devicemarker::SentBeforeMarker(device.dev);
    const auto expected = Gets({ 1, 3, 11, 9, 2, 4, 12, 10, 19, 20, 21 });
    EXPECT_EQ(sent.size(), expected.size());
    EXPECT_EQ(PageRequests(sent), expected);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

TEST_F(D79Page, ActivationOnlineTakesASnapshotThenRefreshesAllInOrder)
{
    GetDevMange().Add(device.dev.Ip().c_str(), 0x79);
    page->SetActive(true);

    std::vector<std::string> expected;
    for (int pass = 0; pass < 2; ++pass)       // Refresh A, then Refresh B
        for (int ch = 1; ch <= 12; ++ch)
            expected.push_back("list" + std::to_string(ch) + "/0");
    // Output B's IP-output flag is asked twice.
    for (const auto& g : Gets({ 13, 14, 15, 16, 16, 17, 18, 1, 3, 11, 9, 2, 4, 12, 22, 21 }))
        expected.push_back(g);
    for (int ch = 1; ch <= 12; ++ch)
        expected.push_back("pass" + std::to_string(ch));
    const auto sent = devicemarker::SentBeforeMarker(device.dev);
    ASSERT_EQ(sent.size(), expected.size() + 3);   // and the three of the snapshot
    EXPECT_EQ(sent.front(), Hex("47 B0 00 00"));
    EXPECT_EQ(PageRequests(sent), expected);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    // The IP outputs read back: the address and port controls follow the check boxes.
    EXPECT_FALSE(page->chbEnableAIpOut->isChecked());
    EXPECT_FALSE(page->edtAPort->isEnabled());
    page->SetActive(false);
}

// A device that gives its snapshot but answers nothing else: activation asks for output A's
// first list, then nothing more, and says nothing.
TEST_F(D79Page, ActivationStopsAtTheFirstListThatGetsNoAnswer)
{
    device.SilenceAllButTheSnapshot();
    GetDevMange().Add(device.dev.Ip().c_str(), 0x79);
    page->SetActive(true);
    const auto seen = devicemarker::SentBeforeMarker(device.dev);
    ASSERT_EQ(seen.size(), 4u);   // the three of the snapshot and the list request
    EXPECT_EQ(seen.front(), Hex("47 B0 00 00"));
    EXPECT_EQ(PageRequests(seen), std::vector<std::string> { "list1/0" });
    EXPECT_EQ(seen.back(), Hex("47 79 08 01 00"));
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    // The snapshot came: it is the history of this device, and the window was told.
    EXPECT_EQ(window.notes, std::vector<int> { kNotifySnapshotTaken });
    page->SetActive(false);
}

} // namespace
