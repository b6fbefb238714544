#include "pages/Qam/QamTab.h"

#include "NitTreeFrame/NitTreeFrame.h"
#include "mainwindow/TForm1.h"
#include "pages/Qam/QamFrame.h"
#include "platform/gui/DevicePoll.h"

namespace {
constexpr int kTreeTypeQam = 3;
}

void TQamTab::SelectionChanging()
{
    // A rate on its way belongs to the device shown until now.
    CancelDevicePolls(Page());
}

void TQamTab::DeviceSelected(const QString& ip, int /*port*/, bool /*online*/)
{
    FormShow();
    // The page reads its device whether or not it is online; the port is always the
    // selected device's, read at each exchange.
    Page()->fmNitTree1->SetDevIp(ip);
    Page()->SetAddress(ip);
    // What the page showed of the device shown before went with the sheet's look, which
    // the window put back before this.
    Page()->GetParams(false);
}

void TQamTab::AfterRemoteLoad()
{
    Page()->BitBtn34Click();
}

void TQamTab::FactorySetting()
{
    Page()->BitBtn34Click();
}

void TQamTab::SaveConfig(const QString& fileName)
{
    Page()->SaveConfigFile(fileName);
}

void TQamTab::LoadConfig(const QString& fileName)
{
    Page()->LoadConfigFile(fileName);
}

void TQamTab::SheetShown(QWidget* sheet)
{
    if (sheet == Sheet())
        Page()->StartMonitor();
}

void TQamTab::SheetHidden(QWidget* sheet)
{
    if (sheet == Sheet())
        Page()->StopMonitor();
}

void CreateQamTab(TForm1& form)
{
    const auto [sheet, page] = HostModulatorPage<TfmQam>(form, "tabQam", QStringLiteral("QAM Modulator"), "fmQam1");
    page->fmNitTree1->InitNitTree();
    page->SetImages(&form.ImageList2);
    form.AdoptBuiltInTab(std::make_unique<TQamTab>(sheet, page), { kTreeTypeQam });
}
