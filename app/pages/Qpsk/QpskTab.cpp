#include "pages/Qpsk/QpskTab.h"

#include "mainwindow/TForm1.h"
#include "pages/Qpsk/QpskFrame.h"
#include "z/ctrls/Named.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int kTreeTypeQpsk = 4;
}

TQpskTab::TQpskTab(QWidget* sheet, TfmQpsk* page)
    : m_sheet(sheet)
    , m_page(page)
{
}

void TQpskTab::FormShow()
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_page->InitFrame();
}

void TQpskTab::DeviceSelected(const QString& ip, int /*port*/, bool online)
{
    FormShow();
    m_page->SetAddress(ip);
    if (online)
        m_page->Online();
    else
        m_page->Offline();
    // The parameter sheet shows for this device now.
    m_page->tabParamsShow();
}

void TQpskTab::FactorySetting()
{
    m_page->FactorySetting();
}

DTV_DEV_GUI* TQpskTab::DevGui()
{
    return m_page;
}

void CreateQpskTab(TForm1& form)
{
    auto* sheet = Named(new QWidget, "tabQpsk");
    form.PageControl1->addTab(sheet, QStringLiteral("Qpsk"));
    auto* page = Named(new TfmQpsk(sheet), "fmQpsk1");
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    page->FactoryReset = [&form](const std::string& ip) { return form.SendFactoryReset(ip); };
    form.AdoptBuiltInTab(std::make_unique<TQpskTab>(sheet, page), { kTreeTypeQpsk });
}
