#pragma once
// The QAM modulator's page as the main window's own tab of tree type 3: the selection
// hands it the device's address and reads the parameters; the tab's status poll runs
// while the tab shows its parameter sheet; Local Save and Local Load keep the page's
// parameter file; Remote Load and Factory Setting read the parameters again.
#include "pages/Qam/ModulatorTab.h"

class TForm1;
class TfmQam;

class TQamTab : public TModulatorTab<TfmQam> {
public:
    using TModulatorTab::TModulatorTab;

    void DeviceSelected(const QString& ip, int port, bool online) override;
    void SelectionChanging() override;
    void AfterRemoteLoad() override;
    void FactorySetting() override;
    ConfigFiles ConfigFileKind() const override { return ConfigFiles::MainDialog; }
    void SaveConfig(const QString& fileName) override;
    void LoadConfig(const QString& fileName) override;
    void SheetShown(QWidget* sheet) override;
    void SheetHidden(QWidget* sheet) override;
};

// The factory of BuiltInTabFactories().Qam: the sheet "tabQam" on the window's page
// control with the page fmQam1 on it (its NIT tree made once), handed to the window for
// tree type 3.
void CreateQamTab(TForm1& form);
