#pragma once
// A record page against fake devices: the page's own port (Get reads there) and, where the
// page writes to the device selected in the tree, that device at another port. Each keeps a
// record. The suite's constructor adds what its devices need beyond that, then calls
// Activate(); what the page sent is read with Seen / Silent.
//
// Below it, recordguard: the same check of what a write may carry, run on every record
// page as a table of cases.
#include "support/BadAnswers.h"
#include "support/DeviceMarker.h"
#include "devsim/FakeDevice.h"
#include "support/DialogSeams.h"
#include "support/PostInput.h"
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "platform/gui/DevicePoll.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct RecordPageSetup {
    devsim::Bytes get;
    devsim::Bytes setHeader;
    // What the page's own port keeps; none where the suite answers that port itself.
    std::optional<devsim::Bytes> pageRecord = std::nullopt;
    // The type the tree lists for its selected device; none where the page never asks the
    // tree (the selection is then left as it was).
    std::optional<uint8_t> selectedType = std::nullopt;
    devsim::Bytes selectedRecord = {};
};

template <class Page>
class RecordPageFixture : public ::testing::Test {
protected:
    explicit RecordPageFixture(const RecordPageSetup& setup)
        : m_pageStore(setup.pageRecord.value_or(devsim::Bytes {}))
        , m_selectedStore(setup.selectedRecord)
        , m_get(setup.get)
        , m_setHeader(setup.setHeader)
        , m_swapsSelection(setup.selectedType.has_value())
    {
        SetLanguage(kLangEnglish);
        if (m_swapsSelection) {
            m_oldProvider = SetSelectedDeviceProvider(&m_selected);
            m_selected.Select(*setup.selectedType, "127.0.0.1", m_selectedDev.Port());
            m_selectedStore.Install(m_selectedDev, setup.get, setup.setHeader);
        }
        if (setup.pageRecord)
            m_pageStore.Install(m_pageDev, setup.get, setup.setHeader);
    }
    ~RecordPageFixture() override
    {
        if (m_swapsSelection)
            SetSelectedDeviceProvider(m_oldProvider);
    }

    void Activate()
    {
        m_page.SetAddress("127.0.0.1", m_pageDev.Port());
        m_page.InitFrame();
    }

    // Once `count` datagrams came, exactly what reached the device before now, as
    // hexadecimal texts (tests/devsim/FakeDevice.h).
    static std::vector<std::string> Seen(const devsim::FakeDevice& dev, size_t count = 1)
    {
        return devsim::SeenHex(dev, count);
    }
    // Nothing reached the device before now; its list is then empty again, so a later Seen
    // shows only what came after.
    static bool Silent(devsim::FakeDevice& dev) { return devicemarker::NothingReached(dev); }
    static std::string HexOf(const devsim::Bytes& bytes) { return devsim::ToHex(bytes); }
    std::string SetOf(const devsim::Bytes& record) const { return HexOf(devsim::Concat({ m_setHeader, record })); }

    // The operator's Get of `record` from the page's own port, which sends the read alone
    // there; the port forgets what came before and, once answered, the read, so that
    // nothing of the Get reaches what the case reads next.
    void GetRecord(const devsim::Bytes& record)
    {
        devicemarker::Forget(m_pageDev);
        m_pageStore.SetRecord(record);
        m_page.btnGetClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        ASSERT_EQ(Seen(m_pageDev), std::vector<std::string> { HexOf(m_get) });
        m_pageDev.ClearReceived();
    }

    devsim::FakeDevice m_pageDev;
    devsim::FakeDevice m_selectedDev;
    devsim::RecordStore m_pageStore;
    devsim::RecordStore m_selectedStore;
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_oldProvider = nullptr;
    DialogSeams m_seams;
    QWidget m_owner;
    Page m_page { &m_owner };

private:
    const devsim::Bytes m_get;
    const devsim::Bytes m_setHeader;
    const bool m_swapsSelection;
};

// --- what a write may carry --------------------------------------------------------------
//
// A write carries what the operator sees and what a read of this same device gave. Two
// devices of the page's type, A and B, each at a port of its own where it answers the
// page's read of its record and takes its write (so a page that reads at its own port and
// writes at the selected one meets the same device at both). The page gets a device as
// the main window gives it one (SetAddress, SetActive), and the operator clicks.
namespace recordguard {

using devsim::Bytes;

struct PageCase {
    const char* name;
    std::function<TfmDev*(QWidget*)> create;
    uint8_t type;        // what the tree lists for the selected device
    Bytes get;           // the record's read (answered with itself and the record)
    Bytes setHeader;     // the record's write (answered with itself)
    Bytes recordA;
    Bytes recordB;       // another device's record, its reserved bytes its own
    const char* getButton = "btnGet";
    const char* setButton = "btnSet";
    // What else a device answers (device information, values read beside the record).
    std::function<void(devsim::FakeDevice&)> serve = {};
    // After InitFrame: the sheet with the buttons made current, without reading it.
    std::function<void(TfmDev*)> showButtons = {};
    // What the operator types where the page emptied its entries for another device.
    std::function<void(TfmDev*)> fill = {};
    // Set reads the record itself first when the page holds none of this device; the
    // operator is then told that read failed.
    bool readsFirst = false;
};

// How B fails the page's read.
enum class Failure { WrongEcho, Short, Silent };

inline const char* FailureName(Failure f)
{
    switch (f) {
    case Failure::WrongEcho: return "B answers another command";
    case Failure::Short: return "B answers one byte short";
    case Failure::Silent: return "B is silent";
    }
    return "";
}

// Where the operator clicks a button: a check box or radio button takes clicks only on its
// box and its text, a push button anywhere.
inline QPoint ClickPoint(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (qobject_cast<QCheckBox*>(button))
        return button->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, button).center();
    if (qobject_cast<QRadioButton*>(button))
        return button->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, button).center();
    return button->rect().center();
}

// The operator's click on a shown button, posted as real input; back once the handler the
// click runs has returned (a handler that waits for a device keeps the window running).
inline void ClickAndWait(QAbstractButton* button)
{
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    bool handled = false;
    // Connected after the page's own handler, so it runs once that one returned.
    const QMetaObject::Connection done =
        QObject::connect(button, &QAbstractButton::clicked, [&handled] { handled = true; });
    PostPressAndRelease(button, ClickPoint(button));
    const bool clicked = RunUntil([&handled] { return handled; });
    QObject::disconnect(done);
    ASSERT_TRUE(clicked) << button->objectName().toStdString() << " did not take the click";
}

class TwoDevices {
public:
    explicit TwoDevices(const PageCase& c)
        : m_case(c)
    {
        SetLanguage(kLangEnglish);
        m_oldProvider = SetSelectedDeviceProvider(&m_selected);
        // As the main window makes its pages.
        m_page = c.create(&m_owner);
        m_page->SetAddress("127.0.0.1", 0);
        m_page->InitFrame();
        m_page->SetActive(false);
        m_owner.resize(1600, 1200);
        m_page->resize(1600, 1200);
        m_owner.show();
        if (c.showButtons)
            c.showButtons(m_page);
    }
    ~TwoDevices()
    {
        JoinDevicePolls();
        m_page->SetActive(false);
        SetSelectedDeviceProvider(m_oldProvider);
    }
    TwoDevices(const TwoDevices&) = delete;
    TwoDevices& operator=(const TwoDevices&) = delete;

    struct Device {
        devsim::FakeDevice dev;
        devsim::RecordStore store { Bytes {} };
    };

    void Answer(Device& d, const Bytes& record)
    {
        d.dev.ClearRules();
        d.store.SetRecord(record);
        d.store.Install(d.dev, m_case.get, m_case.setHeader);
        if (m_case.serve)
            m_case.serve(d.dev);
    }
    // B fails the read; a write that reached it anyway would be taken.
    void Fail(Device& d, Failure failure, const Bytes& record)
    {
        d.dev.ClearRules();
        if (failure == Failure::WrongEcho)
            d.dev.OnPrefix(m_case.get, devsim::Concat({ badanswers::WithByteChanged(m_case.get, m_case.get.size() - 1), record }));
        else if (failure == Failure::Short)
            d.dev.OnPrefix(m_case.get, devsim::Concat({ m_case.get, Bytes(record.begin(), record.end() - 1) }));
        d.dev.OnPrefix(m_case.setHeader, m_case.setHeader);
        if (m_case.serve)
            m_case.serve(d.dev);
    }

    // The operator selects the device in the tree.
    void Select(Device& d)
    {
        m_selected.Select(m_case.type, d.dev.Ip(), d.dev.Port());
        m_page->SetAddress(d.dev.Ip().c_str(), d.dev.Port());
        m_page->SetActive(true);
    }

    // A click of the operator on the page's shown button of that name; back once its
    // handler ran to its end.
    void Click(const char* name)
    {
        QList<QAbstractButton*> shown;
        for (QAbstractButton* b : m_page->findChildren<QAbstractButton*>(QString::fromLatin1(name)))
            if (b->isVisible())
                shown.push_back(b);
        ASSERT_EQ(shown.size(), 1) << name;
        ClickAndWait(shown.front());
    }

    // The writes of the record the device received before now.
    std::vector<std::string> Writes(Device& d)
    {
        std::vector<std::string> writes;
        for (const Bytes& write : devicemarker::SentBeforeMarker(d.dev, m_case.setHeader))
            writes.push_back(devsim::ToHex(write));
        d.dev.ClearReceived();
        return writes;
    }

    TfmDev* Page() const { return m_page; }
    const QStringList& Messages() const { return m_seams.messages; }

    Device A;
    Device B;

private:
    const PageCase& m_case;
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_oldProvider = nullptr;
    DialogSeams m_seams;
    QWidget m_owner;
    TfmDev* m_page = nullptr;
};

// The page's Set sends nothing that a read of this device did not give, and tells the
// operator once: with no read at all, and after a read of A when B's read failed (B wrong,
// short and, when asked, silent: the one case that waits out a time-out). After a read of
// B, Set sends B's record as B gave it, reserved bytes included.
inline void ExpectOnlyThisDevicesReadTravels(const PageCase& c, bool withSilence)
{
    SCOPED_TRACE(c.name);
    SetLanguage(kLangEnglish);
    const QString refusal = c.readsFirst ? UiTextTable[UT_OperationFailed] : ReadTheDeviceFirstText();
    const QString getFailed = UiTextTable[UT_OperationFailed];
    {
        SCOPED_TRACE("no read at all");
        TwoDevices page(c);
        page.Fail(page.B, Failure::WrongEcho, c.recordB);
        page.Select(page.B);
        if (c.fill)
            c.fill(page.Page());
        page.Click(c.setButton);
        EXPECT_EQ(page.Writes(page.B), std::vector<std::string> {});
        EXPECT_EQ(page.Messages(), QStringList { refusal });
    }
    std::vector<Failure> failures { Failure::WrongEcho, Failure::Short };
    if (withSilence)
        failures.push_back(Failure::Silent);
    for (const Failure failure : failures) {
        SCOPED_TRACE(FailureName(failure));
        TwoDevices page(c);
        page.Answer(page.A, c.recordA);
        page.Fail(page.B, failure, c.recordB);
        page.Select(page.A);
        page.Click(c.getButton);
        ASSERT_TRUE(page.Messages().isEmpty()) << page.Messages().join('|').toStdString();
        page.Select(page.B);
        page.Click(c.getButton);
        EXPECT_EQ(page.Messages(), QStringList { getFailed });
        if (c.fill)
            c.fill(page.Page());
        page.Click(c.setButton);
        EXPECT_EQ(page.Writes(page.B), std::vector<std::string> {});
        EXPECT_EQ(page.Writes(page.A), std::vector<std::string> {});
        EXPECT_EQ(page.Messages(), (QStringList { getFailed, refusal }));
    }
    {
        SCOPED_TRACE("B answering");
        TwoDevices page(c);
        page.Answer(page.A, c.recordA);
        page.Answer(page.B, c.recordB);
        page.Select(page.A);
        page.Click(c.getButton);
        page.Select(page.B);
        page.Click(c.getButton);
        page.Click(c.setButton);
        EXPECT_EQ(page.Writes(page.B), std::vector<std::string> { devsim::ToHex(devsim::Concat({ c.setHeader, c.recordB })) });
        EXPECT_EQ(page.Writes(page.A), std::vector<std::string> {});
        EXPECT_TRUE(page.Messages().isEmpty()) << page.Messages().join('|').toStdString();
    }
}

} // namespace recordguard
