#include "pages/Qpsk/QpskTab.h"

#include "mainwindow/TForm1.h"
#include "pages/Qpsk/QpskFrame.h"
#include "platform/gui/DevicePoll.h"

namespace {
constexpr int kTreeTypeQpsk = 4;
}

void TQpskTab::SelectionChanging()
{
    // A rate on its way belongs to the device shown until now.
    CancelDevicePolls(Page());
}

void TQpskTab::DeviceSelected(const QString& ip, int /*port*/, bool online)
{
    FormShow();
    Page()->SetAddress(ip);
    if (online)
        Page()->Online();
    else
        Page()->Offline();
    // The parameter sheet shows for this device now.
    Page()->tabParamsShow();
}

void TQpskTab::FactorySetting()
{
    Page()->FactorySetting();
}

DTV_DEV_GUI* TQpskTab::DevGui()
{
    return Page();
}

void CreateQpskTab(TForm1& form)
{
    const auto [sheet, page] = HostModulatorPage<TfmQpsk>(form, "tabQpsk", QStringLiteral("Qpsk"), "fmQpsk1");
    page->FactoryReset = [&form](const std::string& ip) { return form.SendFactoryReset(ip); };
    form.AdoptBuiltInTab(std::make_unique<TQpskTab>(sheet, page), { kTreeTypeQpsk });
}
