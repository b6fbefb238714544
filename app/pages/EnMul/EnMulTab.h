#pragma once
// The encoder-multiplexer's page as the main window's own tab of tree type 13. The status
// thread reaches the page through DevGui (online and offline) and ShowAlarmLamps.
#include "mainwindow/BuiltInTab.h"

class TForm1;
class TfmEn_Mul;

class TEnMulTab : public TBuiltInTab {
public:
    TEnMulTab(QWidget* sheet, TfmEn_Mul* page);

    QList<QWidget*> Sheets() const override { return { m_sheet }; }
    void DeviceSelected(const QString& ip, int port, bool online) override;
    void FormShow() override;
    ConfigFiles ConfigFileKind() const override { return ConfigFiles::MainDialog; }
    void SaveConfig(const QString& fileName) override;
    void LoadConfig(const QString& fileName) override;
    DTV_DEV_GUI* DevGui() override;
    void ShowAlarmLamps(const uint8_t* reply, int length) override;

private:
    QWidget* m_sheet;
    TfmEn_Mul* m_page;
    bool m_initialised = false;
};

// The factory of BuiltInTabFactories().EncoderMux: the sheet on the window's page control
// with the page on it, handed to the window for tree type 13.
void CreateEncoderMuxTab(TForm1& form);
