#pragma once
// The QPSK modulator's page as the main window's own tab of tree type 4: the selection
// hands it the device's address and tells it whether the device answers; the status
// thread keeps telling it (DevGui); Factory Setting is the page's own.
#include "pages/Qam/ModulatorTab.h"

class TForm1;
class TfmQpsk;

class TQpskTab : public TModulatorTab<TfmQpsk> {
public:
    using TModulatorTab::TModulatorTab;

    void DeviceSelected(const QString& ip, int port, bool online) override;
    void SelectionChanging() override;
    void FactorySetting() override;
    DTV_DEV_GUI* DevGui() override;
};

// The factory of BuiltInTabFactories().Qpsk: the sheet "tabQpsk" on the window's page
// control with the page fmQpsk1 on it, handed to the window for tree type 4.
void CreateQpskTab(TForm1& form);
