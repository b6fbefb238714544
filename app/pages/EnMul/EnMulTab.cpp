/*
 * Places the encoder-multiplexer page on a sheet of the main window and forwards the window's
 * calls to it. CreateEncoderMuxTab builds sheet and page and hands the adapter over; from then on,
 * selecting a device sets the page's address and either reads the device or shows it as offline.
 */
#include "pages/EnMul/EnMulTab.h"

#include "Partial/EnMul/EnMulFrame.h"
#include "mainwindow/TForm1.h"
#include "z/uitext.h"

#include <QTabWidget>
#include <QVBoxLayout>

TEnMulTab::TEnMulTab(QWidget* sheet, TfmEn_Mul* page)
    : m_sheet(sheet)
    , m_page(page)
{
}

void TEnMulTab::FormShow()
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_page->InitFrame();
}

void TEnMulTab::DeviceSelected(const QString& ip, int /*port*/, bool online)
{
    // A device can be selected before the form was shown, so the page is initialised here ahead of
    // its address; later calls return at once.
    FormShow();
    m_page->SetAddress(ip);
    if (online) {
        // Get, the input lists, the output lists: a silent device ends them at its first
        // unanswered read.
        m_page->ReadSelectedDevice();
    } else {
        m_page->Offline();
    }
}

void TEnMulTab::SaveConfig(const QString& fileName)
{
    m_page->SaveConfigFile(fileName);
}

void TEnMulTab::LoadConfig(const QString& fileName)
{
    m_page->LoadConfigFile(fileName);
}

DTV_DEV_GUI* TEnMulTab::DevGui()
{
    return m_page;
}

void TEnMulTab::ShowAlarmLamps(const uint8_t* reply, int length)
{
    m_page->ShowAlarmLamps(reply, length);
}

void CreateEncoderMuxTab(TForm1& form)
{
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("tabEnAndMul"));
    form.PageControl1->addTab(sheet, UiTextTable[UT_KindSuperEncoder]);
    auto* page = new TfmEn_Mul(sheet);
    page->SetWriteLog(&form);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    form.AdoptBuiltInTab(std::make_unique<TEnMulTab>(sheet, page), { kEnMulTreeType });
}
