#include "pages/Qam/QamTab.h"

#include "NitTreeFrame/NitTreeFrame.h"
#include "mainwindow/TForm1.h"
#include "pages/Qam/QamFrame.h"
#include "z/ctrls/Named.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int kTreeTypeQam = 3;
}

TQamTab::TQamTab(QWidget* sheet, TfmQam* page)
    : m_sheet(sheet)
    , m_page(page)
{
}

void TQamTab::FormShow()
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_page->InitFrame();
}

void TQamTab::DeviceSelected(const QString& ip, int /*port*/, bool /*online*/)
{
    FormShow();
    // The page reads its device whether or not it is online; the port is always the
    // selected device's, read at each exchange.
    m_page->fmNitTree1->SetDevIp(ip);
    m_page->SetAddress(ip);
    m_page->ClearForSelection();
    m_page->GetParams(false);
}

void TQamTab::AfterRemoteLoad()
{
    m_page->BitBtn34Click();
}

void TQamTab::FactorySetting()
{
    m_page->BitBtn34Click();
}

void TQamTab::SaveConfig(const QString& fileName)
{
    m_page->SaveConfigFile(fileName);
}

void TQamTab::LoadConfig(const QString& fileName)
{
    m_page->LoadConfigFile(fileName);
}

void TQamTab::SheetShown(QWidget* sheet)
{
    if (sheet == m_sheet)
        m_page->StartMonitor();
}

void TQamTab::SheetHidden(QWidget* sheet)
{
    if (sheet == m_sheet)
        m_page->StopMonitor();
}

void CreateQamTab(TForm1& form)
{
    auto* sheet = Named(new QWidget, "tabQam");
    form.PageControl1->addTab(sheet, QStringLiteral("QAM Modulator"));
    auto* page = Named(new TfmQam(sheet), "fmQam1");
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    page->fmNitTree1->InitNitTree();
    page->SetImages(&form.ImageList2);
    form.AdoptBuiltInTab(std::make_unique<TQamTab>(sheet, page), { kTreeTypeQam });
}
