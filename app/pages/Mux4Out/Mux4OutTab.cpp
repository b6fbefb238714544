/*
 * Hosts one two-output multiplexer page in the main window and passes the window's tab calls on to
 * it. Two TMux4OutTab objects share that page and its sheet, differing in tree type and in whether
 * they keep files. Because the page is common to both, DeviceSelected sets it up again from the
 * log target onwards before the first query goes out.
 */
#include "pages/Mux4Out/Mux4OutTab.h"

#include "Partial/Mux4Out/Mux4OutFrame.h"
#include "mainwindow/TForm1.h"
#include "z/uitext.h"

#include <QTabWidget>
#include <QVBoxLayout>

TMux4OutTab::TMux4OutTab(QWidget* sheet, TfmMux_4Out* page, bool keepsFiles, TMainInterface* main, int treeType)
    : m_sheet(sheet)
    , m_page(page)
    , m_keepsFiles(keepsFiles)
    , m_main(main)
    , m_treeType(treeType)
{
}

void TMux4OutTab::SelectionChanging()
{
    m_page->StopTimer();
}

void TMux4OutTab::DeviceSelected(const QString& ip, int port, bool online)
{
    // The other type's tab works on this same page and leaves its own tree type there, so the log
    // target is set at each selection.
    m_page->SetWriteLog(m_main, m_treeType);
    m_page->InitFrame();
    m_page->ApplyUiTexts();
    m_page->SetAddress(ip);
    m_page->Online = online;
    // The selection's reads are one sequence: a device silent to the list format's query
    // is not asked for its output lists.
    const ExchangeResult format = m_page->Activate();
    if (online && !NothingCame(format))
        m_page->RefreshOutputTrees();
}

TBuiltInTab::ConfigFiles TMux4OutTab::ConfigFileKind() const
{
    return m_keepsFiles ? ConfigFiles::MainDialog : ConfigFiles::None;
}

void TMux4OutTab::SaveConfig(const QString& fileName)
{
    if (m_keepsFiles)
        m_page->SaveConfigFile(fileName);
}

void TMux4OutTab::LoadConfig(const QString& fileName)
{
    if (m_keepsFiles)
        m_page->LoadConfigFile(fileName);
}

void CreateTwoOutputMuxTab(TForm1& form)
{
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("tabMul_4Out"));
    form.PageControl1->addTab(sheet, UiTextTable[UT_Kind4OutMultiplexer]);
    auto* page = new TfmMux_4Out(sheet);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    form.AdoptBuiltInTab(std::make_unique<TMux4OutTab>(sheet, page, true, &form, 11), { 11 });
    // The same sheet and page go into both tabs; the flag false makes SaveConfig and LoadConfig do
    // nothing for type 15.
    form.AdoptBuiltInTab(std::make_unique<TMux4OutTab>(sheet, page, false, &form, 15), { 15 });
}
