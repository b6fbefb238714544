#pragma once
// The seven single-record pages against two fake devices: one at the page's own port, one
// at the port of the device selected in the tree. Each keeps a record that Get reads and
// Set writes, and notes every datagram it saw.
#include "Terrestrial/ParamPage.h"

#include "support/DeviceMarker.h"
#include "devsim/FakeDevice.h"
#include "support/DialogSeams.h"
#include "z/devnode.h"
#include "z/uitext.h"
#include "support/PageInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace terrestrial {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::RecordStore;

// What tells the seven pages apart where they are alike.
struct TPageKind {
    const char* name;
    TfmDev* (*create)(QWidget*);
    Bytes get;            // the read request
    Bytes setHeader;      // the write header
    size_t size;          // the record's bytes
    bool getAtSelected;   // Get to the selected device's port (else the page's own)
    bool readBack;        // Set is followed by a Get
    int probeType;        // the type ProbeDevice looks for
    int devType;          // GetDevType: 0 for the pages the main window holds
};

const std::vector<TPageKind>& PageKinds();

inline const TPageKind& Kind(const char* name)
{
    for (const TPageKind& k : PageKinds())
        if (std::string(k.name) == name)
            return k;
    throw std::logic_error(name);
}

inline std::vector<std::pair<QString, int>> Items(const QComboBox* list)
{
    std::vector<std::pair<QString, int>> items;
    for (int i = 0; i < list->count(); ++i)
        items.emplace_back(list->itemText(i), list->itemData(i).toInt());
    return items;
}

// What an edit shows once the operator typed into it and left it.
struct TExitCase {
    QLineEdit* edit;
    const char* typed;
    const char* shown;
};

inline void ExpectExitChecks(std::initializer_list<TExitCase> cases)
{
    for (const TExitCase& c : cases) {
        SCOPED_TRACE(c.typed);
        c.edit->setText(QString::fromLatin1(c.typed));
        LeaveEdit(c.edit);
        EXPECT_EQ(c.edit->text(), c.shown);
    }
}

inline std::string HexOf(const Bytes& bytes) { return devsim::ToHex(bytes); }

class PageOnDevices {
public:
    explicit PageOnDevices(const TPageKind& kind, Bytes record = {})
        : kind(kind)
        , pageStore(record.empty() ? Bytes(kind.size, 0x11) : record)
        , selectedStore(Bytes(kind.size, 0x33))
    {
        SetLanguage(kLangEnglish);
        m_oldProvider = SetSelectedDeviceProvider(&selected);
        selected.Select(uint8_t(kind.probeType), "127.0.0.1", selectedDev.Port());
        pageStore.Install(pageDev, kind.get, kind.setHeader);
        selectedStore.Install(selectedDev, kind.get, kind.setHeader);
        page.reset(static_cast<TfmParamPage*>(kind.create(&owner)));
        page->SetAddress("127.0.0.1", pageDev.Port());
        page->InitFrame();
    }
    ~PageOnDevices()
    {
        page.reset();
        SetSelectedDeviceProvider(m_oldProvider);
    }

    // The device Get reads from, and its record.
    FakeDevice& GetDev() { return kind.getAtSelected ? selectedDev : pageDev; }
    RecordStore& GetStore() { return kind.getAtSelected ? selectedStore : pageStore; }

    // Once `count` datagrams came, exactly what reached the device before now, as
    // hexadecimal texts.
    static std::vector<std::string> Seen(const FakeDevice& dev, size_t count = 1) { return devsim::SeenHex(dev, count); }
    static bool Silent(FakeDevice& dev) { return devicemarker::NothingReached(dev); }
    std::string SetOf(const Bytes& record) const { return HexOf(devsim::Concat({ kind.setHeader, record })); }

    // A Get that the device answers with `record`, the read alone; both devices forget what
    // they saw before and with it.
    void GetRecord(const Bytes& record)
    {
        Forget();
        GetStore().SetRecord(record);
        page->btnGetClick();
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        ASSERT_EQ(Seen(GetDev()), std::vector<std::string> { HexOf(kind.get) });
        Forget();
    }
    // Both devices forget what reached them before now, once they answered it, so that none
    // of it reaches what the case reads next.
    void Forget()
    {
        devicemarker::Forget(pageDev);
        devicemarker::Forget(selectedDev);
    }
    // Set, expecting exactly `record` at the selected port (and the read-back, where the
    // page reads back); the devices then forget what they saw.
    void ExpectSetSends(const Bytes& record)
    {
        page->btnSetClick();
        if (kind.readBack && kind.getAtSelected) {
            EXPECT_EQ(Seen(selectedDev, 2), (std::vector<std::string> { SetOf(record), HexOf(kind.get) }));
        } else {
            EXPECT_EQ(Seen(selectedDev), std::vector<std::string> { SetOf(record) });
            if (kind.readBack) {
                EXPECT_EQ(Seen(pageDev), std::vector<std::string> { HexOf(kind.get) });
            }
        }
        Forget();
    }

    template <typename T>
    T* Find(const char* name) const
    {
        T* found = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    const TPageKind& kind;
    FakeDevice pageDev;
    FakeDevice selectedDev;
    RecordStore pageStore;
    RecordStore selectedStore;
    FixedSelectedDevice selected;
    DialogSeams seams;
    QWidget owner;
    std::unique_ptr<TfmParamPage> page;

private:
    ISelectedDevice* m_oldProvider = nullptr;
};

} // namespace terrestrial
