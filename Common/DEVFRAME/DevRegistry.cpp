/*
 * Stores page factories by type code and turns a factory into a page on a tab sheet.
 * CreateDevFrame refuses disabled types and a full table first, lets CreateFrameTab build and set
 * up the page, then files it in the frame table, where FindDevFrame looks it up by type, and hides
 * its sheet.
 */
#include "DEVFRAME/DevRegistry.h"

#include "z/devtypes.h"

#include <QTabWidget>
#include <QVBoxLayout>

int TDevInfos::Add(int type, const QString& name, TDevFrameFactory factory)
{
    m_items.push_back({ type, name, factory, 0 });
    return int(m_items.size()) - 1;
}

int TDevInfos::GetCount() const { return int(m_items.size()); }

DevInfoEntry* TDevInfos::GetItem(int index)
{
    // The deque only grows at its end, so a pointer given out here stays valid through later Add
    // calls.
    return index >= 0 && index < GetCount() ? &m_items[size_t(index)] : nullptr;
}

TDevInfos& GetDevInfos()
{
    static TDevInfos registry;
    return registry;
}

int RegisterDevFrame(int type, const QString& name, TDevFrameFactory factory)
{
    return GetDevInfos().Add(type, name, factory);
}

DevInfoEntry* FindDevInfo(int type)
{
    TDevInfos& infos = GetDevInfos();
    for (int i = 0; i < infos.GetCount(); ++i)
        if (infos.GetItem(i)->Type == type)
            return infos.GetItem(i);
    return nullptr;
}

bool TFrameTable::AddDevFrame(TfmDev* page, int type)
{
    if (IsFull())
        return false;
    m_entries.push_back({ page, type });
    return true;
}

TfmDev* TFrameTable::FindDevFrame(int type) const
{
    // Page is a QPointer, so a page destroyed since gives null here while its entry still counts
    // towards the capacity.
    for (const Entry& e : m_entries)
        if (e.Type == type)
            return e.Page;
    return nullptr;
}

bool CreateFrameTab(const QString& caption, TfmDev** page, QWidget** sheet, const TFrameHost& host,
                    TDevFrameFactory factory)
{
    *page = nullptr;
    *sheet = nullptr;
    auto* tab = new QWidget;
    host.PageControl1->addTab(tab, caption);
    TfmDev* frame = factory ? factory(tab) : nullptr;
    if (!frame) {
        delete tab;  // also takes the sheet off the page control
        return false;
    }
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    frame->SetAddress("127.0.0.1", 0);
    frame->InitFrame();
    frame->SetActive(false);
    frame->SetImages(host.ImageList2);
    *page = frame;
    *sheet = tab;
    return true;
}

TfmDev* CreateDevFrame(const TFrameHost& host, int type, const QString& name, TDevFrameFactory factory)
{
    // Fullness is tested before anything is built, since the result of AddDevFrame below is not
    // looked at.
    if (!IsDevTypeEnabled(type) || host.FrameTable->IsFull())
        return nullptr;
    TfmDev* page = nullptr;
    QWidget* sheet = nullptr;
    if (!CreateFrameTab(name, &page, &sheet, host, factory))
        return nullptr;
    // The number is padded to two digits: type 0x0B gives "0b", then "0B", so the sheet is named
    // TabDev0B. toUpper applies to the digits alone, not to the prefix.
    sheet->setObjectName(QStringLiteral("TabDev") + QStringLiteral("%1").arg(type, 2, 16, QLatin1Char('0')).toUpper());
    host.FrameTable->AddDevFrame(page, type);
    RegisterDevTypeNamed(name, type);
    host.PageControl1->setTabVisible(host.PageControl1->indexOf(sheet), false);
    return page;
}
