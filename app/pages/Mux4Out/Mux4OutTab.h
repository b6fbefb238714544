#pragma once
// The two-output multiplexer's page as the main window's own tab of tree types 11 and 15.
// One page serves both types; only type 11 keeps a configuration file.
#include "mainwindow/BuiltInTab.h"

class TForm1;
class TMainInterface;
class TfmMux_4Out;

class TMux4OutTab : public TBuiltInTab {
public:
    // main: where the page writes down a write given up part-way, naming treeType.
    TMux4OutTab(QWidget* sheet, TfmMux_4Out* page, bool keepsFiles, TMainInterface* main, int treeType);

    QList<QWidget*> Sheets() const override { return { m_sheet }; }
    void SelectionChanging() override;
    void DeviceSelected(const QString& ip, int port, bool online) override;
    ConfigFiles ConfigFileKind() const override;
    void SaveConfig(const QString& fileName) override;
    void LoadConfig(const QString& fileName) override;

private:
    QWidget* m_sheet;
    TfmMux_4Out* m_page;
    bool m_keepsFiles;
    TMainInterface* m_main;
    int m_treeType;
};

// The factory of BuiltInTabFactories().TwoOutputMux: the sheet on the window's page control
// with the page on it, handed to the window for tree types 11 and 15.
void CreateTwoOutputMuxTab(TForm1& form);
