#pragma once
// Registry of the device pages that register themselves, and the creation of every page
// on a hidden tab sheet of the main window.
//
// Writing a registered page (type 0xNN):
//   class TfmDNN : public TfmDev { ... DevType = 0xNN in the constructor ... };
//   TfmDev* CreateDNNFrame(QWidget* owner) { return new TfmDNN(owner); }
//   void RegisterDNNFrame() { RegisterDevFrame(0xNN, "Display Name", CreateDNNFrame); }
// and enable its row of kPageRegistrations (RegisterAll.cpp). The core never names
// a page class: the factory is the only link.
#include "DEVFRAME/DevFrame.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <deque>
#include <vector>

class QTabWidget;
class QWidget;

// Builds a page with `owner` (its tab sheet) as parent.
using TDevFrameFactory = TfmDev* (*)(QWidget* owner);

struct DevInfoEntry {
    int Type;
    QString Name;              // becomes the caption of the page's tab sheet
    TDevFrameFactory Factory;
    uint8_t Created;           // set by the main window once it handled the entry
};

// The registered page types, in registration order; never shrinks.
class TDevInfos {
public:
    // The new entry's index.
    int Add(int type, const QString& name, TDevFrameFactory factory);
    int GetCount() const;
    // Null for an index out of range. Entries keep their address.
    DevInfoEntry* GetItem(int index);

private:
    std::deque<DevInfoEntry> m_items;
};

// The one registry of the process.
TDevInfos& GetDevInfos();
// Appends {type, name, factory, not created}; the new index.
int RegisterDevFrame(int type, const QString& name, TDevFrameFactory factory);
// The first entry with that type, or null.
DevInfoEntry* FindDevInfo(int type);

// Loads the device-type names, then calls every page's registration routine in the fixed
// order of the pages. Once, at start, after the interface language is set.
void RegisterAllDeviceFrames();
// The type codes of the enabled rows, in the order they register.
std::vector<int> EnabledDeviceFrameTypes();

constexpr int kFrameTableCapacity = 128;

// The pages the main window created, by type code, in creation order; never shrinks.
class TFrameTable {
public:
    // False when the table is full.
    bool AddDevFrame(TfmDev* page, int type);
    // The page of the first entry with that type, or null.
    TfmDev* FindDevFrame(int type) const;
    int GetCount() const { return int(m_entries.size()); }
    bool IsFull() const { return GetCount() >= kFrameTableCapacity; }

private:
    struct Entry {
        QPointer<TfmDev> Page;
        int Type;
    };
    std::vector<Entry> m_entries;
};

// What the main window lends to the creation of its pages.
struct TFrameHost {
    QTabWidget* PageControl1 = nullptr;      // receives the tab sheets
    const TImageList* ImageList2 = nullptr;  // handed to every page
    TFrameTable* FrameTable = nullptr;       // files the pages of CreateDevFrame
};

// Adds a tab sheet captioned `caption` to the page control, builds the page on it, then
// SetAddress("127.0.0.1", 0), InitFrame, SetActive(false), SetImages. False (and no
// sheet left behind) when the factory gives no page.
bool CreateFrameTab(const QString& caption, TfmDev** page, QWidget** sheet, const TFrameHost& host,
                    TDevFrameFactory factory);
// For an enabled type: the page on a hidden sheet named "TabDev" and the type in two
// upper-case hexadecimal digits, filed in the frame table under the type, and the type
// offered for Add Equipment. Null for a disabled type (nothing is created) or a full
// frame table.
TfmDev* CreateDevFrame(const TFrameHost& host, int type, const QString& name, TDevFrameFactory factory);
