#pragma once
// What the two modulator tabs (QAM, tree type 3; QPSK, tree type 4) host alike: one sheet
// of the window's page control that their page fills, and the page's captions made once,
// at the window's first showing or at the first selection, whichever comes first.
#include "mainwindow/BuiltInTab.h"
#include "z/ctrls/Named.h"

#include <QList>
#include <QString>

class TForm1;
class QWidget;

// The sheet `sheetName` with its caption, added to the window's page control.
QWidget* AddModulatorSheet(TForm1& form, const char* sheetName, const QString& caption);
// The page fills the sheet, without margins.
void FillModulatorSheet(QWidget* sheet, QWidget* page);

template <typename TPage>
struct TModulatorSheet {
    QWidget* Sheet;
    TPage* Page;
};

// The sheet, and on it, filling it, a new TPage named pageName.
template <typename TPage>
TModulatorSheet<TPage> HostModulatorPage(TForm1& form, const char* sheetName, const QString& caption,
                                         const char* pageName)
{
    QWidget* sheet = AddModulatorSheet(form, sheetName, caption);
    auto* page = Named(new TPage(sheet), pageName);
    FillModulatorSheet(sheet, page);
    return { sheet, page };
}

template <typename TPage>
class TModulatorTab : public TBuiltInTab {
public:
    TModulatorTab(QWidget* sheet, TPage* page)
        : m_sheet(sheet)
        , m_page(page)
    {
    }

    QList<QWidget*> Sheets() const override { return { m_sheet }; }
    void FormShow() override
    {
        if (m_initialised)
            return;
        m_initialised = true;
        m_page->InitFrame();
    }

    TPage* Page() const { return m_page; }

protected:
    QWidget* Sheet() const { return m_sheet; }

private:
    QWidget* m_sheet;
    TPage* m_page;
    bool m_initialised = false;
};
