#pragma once
// The main window started as the program starts it, in the test's own folder, with fake
// devices, a page type that writes down what the window asks of it, and the message box,
// file and modal dialog seams answered by the test.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/DevMange.h"
#include "DEVFRAME/DevRegistry.h"
#include "devsim/FakeDevice.h"
#include "mainwindow/BuiltInTabs.h"
#include "mainwindow/InlinePages.h"
#include "mainwindow/TForm1.h"
#include "support/DialogSeams.h"
#include "tree/DevTree.h"
#include "users/TForm7.h"
#include "z/devtypes.h"
#include "z/uitext.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSize>
#include <QAction>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mwtest {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;

// Every call the window makes on a test page, in order, across all test pages.
inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

class TfmJournalPage : public TfmDev {
public:
    TfmJournalPage(QWidget* owner, int type)
        : TfmDev(owner)
    {
        DevType = type;
    }
    std::string Tag() const
    {
        char tag[8];
        std::snprintf(tag, sizeof tag, "%02X", DevType);
        return tag;
    }
    void Note(const std::string& what) { Journal().push_back(Tag() + " " + what); }

    void SetAddress(const char* ip, int port) override
    {
        if (failAddress)
            throw std::runtime_error("page failed");
        Note("SetAddress " + std::string(ip) + ":" + std::to_string(port));
        TfmDev::SetAddress(ip, port);
    }
    void SetActive(bool active) override
    {
        Note(active ? "SetActive 1" : "SetActive 0");
        TfmDev::SetActive(active);
    }
    void InitFrame() override { Note("InitFrame"); }
    void SetImages(const TImageList*) override { Note("SetImages"); }
    void FactorySetting() override { Note("FactorySetting"); }
    void SaveSettings() override { Note("SaveSettings"); }
    bool CanUndo() override { return canUndo; }
    bool CanRedo() override { return canRedo; }
    void Undo() override { Note("Undo"); }
    void Redo() override { Note("Redo"); }
    bool IsActive() const { return Active; }
    TMainInterface* Main() const { return MainInterface; }

    bool canUndo = false;
    bool canRedo = false;
    bool failAddress = false;
};

// Registered page types of the tests.
constexpr int kTypeA = 0x3A;
constexpr int kTypeB = 0x3B;
constexpr int kTypeUndo = 0x79;  // the undo-capable kind

template <int Type>
TfmDev* CreateJournalPage(QWidget* owner)
{
    return new TfmJournalPage(owner, Type);
}

inline QByteArray Le32(int32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return b;
}

// One record of "InfoTree.bin", written out field by field.
inline QByteArray TreeRecord(int type, const QByteArray& name, const QByteArray& ip, int32_t port, int32_t children)
{
    return char(type) + name.leftJustified(256, '\0', true) + ip.leftJustified(19, '\0', true) + Le32(port)
        + Le32(children);
}

inline QByteArray TreeFile(const QByteArray& records)
{
    return QByteArray("BBAF5C7F_F958_4B02_94A9_EE20D568F505\0", 37) + Le32(1) + records + QByteArray(284, '\0');
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A status thread that is busy (has a node in hand) until told otherwise.
class BusyThread : public IStatusThread {
public:
    void Start() override {}
    void StopAndJoin() override {}
    bool IsBusy() const override { return busy; }
    void ClearWarnings() override {}
    std::atomic<bool> busy { true };
};

class MainWindow : public ::testing::Test {
protected:
    static void RegisterTestPages()
    {
        RegisterDevFrame(kTypeA, QStringLiteral("Test Page A"), CreateJournalPage<kTypeA>);
        RegisterDevFrame(kTypeB, QStringLiteral("Test Page B"), CreateJournalPage<kTypeB>);
        RegisterDevFrame(kTypeUndo, QStringLiteral("Test Undo Page"), CreateJournalPage<kTypeUndo>);
    }
    // English texts and the type names; `registerPages` runs once per test program.
    static void PrepareSuite(void (*registerPages)())
    {
        SetLanguage(kLangEnglish);
        LoadDevTypeNames();
        static std::set<void (*)()> registered;
        if (registered.insert(registerPages).second)
            registerPages();
    }
    static void SetUpTestSuite() { PrepareSuite(RegisterTestPages); }

    void SetUp() override
    {
        InitDevTypes();
        InlinePageFactories() = TInlinePageFactories {};
        BuiltInTabFactories() = TBuiltInTabFactories {};
        Journal().clear();
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("kvetra"), QStringLiteral("zmt"));
        store.clear();
        store.sync();
        for (const QString& f : QDir::current().entryList({ "InfoTree.bin*", "Info.bin", "Info1.bin" }, QDir::Files))
            QFile::remove(QDir::current().filePath(f));
        AlarmSoundOn = true;
    }

    void TearDown() override
    {
        Close();
        if (m_keptStatusThread)
            SetStatusThreadFactory(*std::exchange(m_keptStatusThread, std::nullopt));
    }

    // The window started next gets a status thread that is busy until the test says
    // otherwise (through the thread returned once the window was shown).
    BusyThread*& UseBusyStatusThread()
    {
        m_keptStatusThread = SetStatusThreadFactory([this](TForm1&) {
            auto t = std::make_unique<BusyThread>();
            m_busyThread = t.get();
            return t;
        });
        return m_busyThread;
    }

    // Creates the window as the program entry does (signed in as the built-in user).
    void Start()
    {
        signIn = std::make_unique<TForm7>();
        form = std::make_unique<TForm1>(signIn.get());
        form->Pause = [this](int ms) { pauses.push_back(ms); };
    }
    void Close()
    {
        if (form)
            form->close();
        form.reset();
        signIn.reset();
        for (const auto& [ip, type] : listedOnline)
            GetDevMange().Remove(ip.c_str(), type);
        listedOnline.clear();
    }

    // Appends a device under `parent` (or at the top level) and returns its item.
    TDevTreeItem* AddDevice(QTreeWidgetItem* parent, int type, const std::string& ip, int port, const char* name = "dev")
    {
        DevNodeInfo info {};
        info.Type = uint8_t(type);
        SetNodeName(info, QString::fromUtf8(name));
        SetNodeIpText(info, QString::fromStdString(ip));
        info.Port = port;
        return parent ? AddChildNode(parent, info, kImageOffline) : AddTopLevelNode(form->TreeView1, info, kImageOffline);
    }
    TDevTreeItem* AddFreqPointNode(const char* name = "FP")
    {
        DevNodeInfo info {};
        info.Type = kFreqPointType;
        SetNodeName(info, QString::fromUtf8(name));
        return AddTopLevelNode(form->TreeView1, info, kImageFreqPoint);
    }
    // What the status thread does for a device it found present.
    void MarkOnline(TDevTreeItem* item)
    {
        item->SetImageIndex(kImageOnline);
        const std::string ip = NodeIpText(item->Info).toStdString();
        GetDevMange().Add(ip.c_str(), item->Info.Type);
        listedOnline.emplace_back(ip, item->Info.Type);
    }
    void Click(QTreeWidgetItem* item)
    {
        form->TreeView1->clearSelection();
        form->TreeView1->setCurrentItem(item);
        form->TreeView1Click();
    }
    // The page of a type, made now when the window has not made it yet.
    TfmJournalPage* Page(int type) const { return static_cast<TfmJournalPage*>(form->DevicePage(type)); }
    QWidget* CurrentSheet() const { return form->PageControl1->currentWidget(); }
    QStringList VisibleSheets() const
    {
        QStringList names;
        for (int i = 0; i < form->PageControl1->count(); ++i)
            if (form->PageControl1->isTabVisible(i))
                names << form->PageControl1->widget(i)->objectName();
        return names;
    }

    DialogSeams seams;
    std::unique_ptr<TForm7> signIn;
    std::unique_ptr<TForm1> form;
    std::vector<int> pauses;
    std::vector<std::pair<std::string, int>> listedOnline;

private:
    std::optional<StatusThreadFactory> m_keptStatusThread;
    BusyThread* m_busyThread = nullptr;
};

// The window with every page the program has: the registered device pages (and none of
// the test pages above), its own pages and its built-in tabs.
class EveryPageWindow : public MainWindow {
protected:
    static void SetUpTestSuite() { PrepareSuite(RegisterAllDeviceFrames); }

    void SetUp() override
    {
        MainWindow::SetUp();
        InstallInlinePages();
        InstallBuiltInTabs();
    }

    // The console started on a tree of `n` device records under one frequency point, the
    // window resized to `size` when one is given, then shown; every device found present.
    void StartWithHall(const QByteArray& records, int n, QSize size = {})
    {
        WriteFile("InfoTree.bin", TreeFile(TreeRecord(kFreqPointType, "Hall", "", 0, n) + records));
        Start();
        if (size.isValid())
            form->resize(size);
        form->show();
        QTreeWidgetItem* hall = form->TreeView1->topLevelItem(0);
        ASSERT_NE(hall, nullptr);
        ASSERT_EQ(hall->childCount(), n);
        for (int i = 0; i < n; ++i)
            MarkOnline(static_cast<TDevTreeItem*>(hall->child(i)));
        form->TreeView1->expandAll();
    }
};

} // namespace mwtest
