#pragma once
// The DS3 network adaptor's tab of the main window (tree type 5): the two directions'
// modes, set with Confirm, and their lock states and stream rates, read with Refresh and
// polled every 2 s by Timer1 while the tab shows an online adaptor.
//
// The poll belongs to the adaptor it was started for: it stops when another node is
// chosen or the tab leaves the screen, and skips a tick while an exchange of the tab runs.
//
// Confirm writes both modes, and nothing else. A list without a choice stands for the mode
// the adaptor's Refresh gave it, and a list left at its first item since the adaptor was
// chosen shows a mode nobody read or chose: Confirm goes once each list shows a mode this
// adaptor's Refresh gave or the operator chose since the adaptor was chosen.
#include "DEVFRAME/RecordExchange.h"
#include "Partial/Q2q/Ds3Record.h"
#include "mainwindow/BuiltInTab.h"
#include "z/requests.h"

#include <QObject>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;
class TForm1;

// The reply time-outs of the tab's exchanges and the poll's period (ms); tests change them.
struct Ds3TabTimeouts {
    int Status = 300;
    int ModeSet = 500;
    int PollPeriod = 2000;
};

class TDs3Tab : public QObject, public TBuiltInTab {
    Q_OBJECT
public:
    explicit TDs3Tab(TForm1& form);

    QList<QWidget*> Sheets() const override;
    void DeviceSelected(const QString& ip, int port, bool online) override;
    void SelectionChanging() override;
    void BeforeRemoteLoad() override;
    void AfterRemoteLoad() override;
    void SheetHidden(QWidget* sheet) override;
    void StopPolling() override;

    void BitBtn25Click();  // Refresh
    void BitBtn26Click();  // Confirm
    void Timer1Timer();
    void tabDs3Hide();

    QWidget* tabDs3 = nullptr;
    QComboBox* ComboBox11 = nullptr;  // DS3 to ASI mode
    QComboBox* ComboBox12 = nullptr;  // ASI to DS3 mode
    QLineEdit* Edit79 = nullptr;      // DS3 to ASI lock
    QLineEdit* Edit80 = nullptr;      // ASI to DS3 lock
    QLineEdit* Edit81 = nullptr;      // DS3 to ASI rate
    QLineEdit* Edit82 = nullptr;      // ASI to DS3 rate
    QPushButton* BitBtn25 = nullptr;
    QPushButton* BitBtn26 = nullptr;
    QTimer* Timer1 = nullptr;

    Ds3TabTimeouts Timeouts;

private:
    void StartPolling(const Peer& device);
    void StopPoll();
    void ShowStatus(const Ds3Status& status);
    void ClearLocks();

    TForm1& m_form;
    // The address the poll reads.
    Peer m_polled;
    // The modes of the last Refresh of the adaptor shown, held with the sheet: forgotten
    // with its look when it shows another adaptor.
    DeviceRecord<Ds3Modes> m_modes;
};

// The factory of BuiltInTabFactories().Ds3Adaptor: the sheet on the window's page control,
// handed to the window for tree type 5.
void CreateDs3Tab(TForm1& form);
