#pragma once
// The QPSK modulator's page as the main window's own tab of tree type 4: the selection
// hands it the device's address and tells it whether the device answers; the status
// thread keeps telling it (DevGui); Factory Setting is the page's own.
#include "mainwindow/BuiltInTab.h"

class TForm1;
class TfmQpsk;

class TQpskTab : public TBuiltInTab {
public:
    TQpskTab(QWidget* sheet, TfmQpsk* page);

    QList<QWidget*> Sheets() const override { return { m_sheet }; }
    void DeviceSelected(const QString& ip, int port, bool online) override;
    void FactorySetting() override;
    void FormShow() override;
    DTV_DEV_GUI* DevGui() override;

    TfmQpsk* Page() const { return m_page; }

private:
    QWidget* m_sheet;
    TfmQpsk* m_page;
    bool m_initialised = false;
};

// The factory of BuiltInTabFactories().Qpsk: the sheet "tabQpsk" on the window's page
// control with the page fmQpsk1 on it, handed to the window for tree type 4.
void CreateQpskTab(TForm1& form);
