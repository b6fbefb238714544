#pragma once
// The QPSK-to-QAM adaptor's tab of the main window (tree type 6): the tuner, QAM and input
// parameters, the programs of the incoming stream in a tree, and with check boxes the
// programs that go to the output.
//
// The parameter record and the selection carry bytes the tab does not show (two reserved
// bytes, the selection of programs the tree does not list): Confirm writes them only to the
// adaptor whose reads gave them, and the selection only as read for the programs the tree
// lists now. The reads on selection are quiet; the operator's Refresh and Confirm tell a
// failure once.
#include "DEVFRAME/RecordExchange.h"
#include "Partial/Q2q/Q2qRecord.h"
#include "mainwindow/BuiltInTab.h"

#include <QObject>
#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TForm1;

// The reply time-outs of the tab's exchanges (ms); tests shorten them.
struct QpskToQamTabTimeouts {
    int Params = kQ2qParamsTimeoutMs;
    int List = kQ2qListTimeoutMs;
    int Parse = kQ2qParseTimeoutMs;
    int Selection = kQ2qSelectionTimeoutMs;
};

class TQpskToQamTab : public QObject, public TBuiltInTab {
    Q_OBJECT
public:
    explicit TQpskToQamTab(TForm1& form);

    QList<QWidget*> Sheets() const override;
    void DeviceSelected(const QString& ip, int port, bool online) override;
    void AfterRemoteLoad() override;

    // How a run of reads ended: all came, one failed, or the adaptor said nothing at all
    // (the reads after that were not asked).
    enum class ReadEnd { Read, Failed, Silent };
    // The reads of a selected adaptor (list, parameters, selection), without a word to the
    // operator: the selection reads quietly.
    ReadEnd RefreshQpskToQam();
    void BitBtn36Click();  // Refresh
    void BitBtn38Click();  // Parse Prg
    void BitBtn40Click();  // Confirm
    // Range checks on leaving an edit.
    void Edit83Exit();
    void Edit84Exit();
    void Edit85Exit();
    void Edit86Exit();
    void Edit87Exit();

    QWidget* tabQpskToQam = nullptr;
    QComboBox* ComboBox13 = nullptr;  // QAM mode
    QComboBox* ComboBox14 = nullptr;  // input mode
    QLineEdit* Edit83 = nullptr;      // tuner frequency, MHz
    QLineEdit* Edit84 = nullptr;      // tuner symbol rate, Msym/s
    QLineEdit* Edit85 = nullptr;      // output frequency, MHz
    QLineEdit* Edit86 = nullptr;      // symbol rate, Msym/s
    QLineEdit* Edit87 = nullptr;      // RF attenuation, dB
    QRadioButton* RadioButton65 = nullptr;  // "Yes"
    QRadioButton* RadioButton66 = nullptr;  // "No"
    QTreeWidget* TreeView5 = nullptr;
    QPushButton* BitBtn36 = nullptr;
    QPushButton* BitBtn38 = nullptr;
    QPushButton* BitBtn40 = nullptr;

    QpskToQamTabTimeouts Timeouts;

private:
    void ClearPage();
    // Ticks Yes or No for an inversion read; neither for none.
    void ShowInversion(std::optional<bool> inverted);
    QTreeWidgetItem* Root() const;
    void ClearTree();
    // The list read or the parse; failed when a datagram did not come.
    ExchangeResult ReadList(std::span<const uint8_t> command, int timeoutMs, bool* empty);
    void BuildTree(const std::vector<Q2qProgramEntry>& programs);
    ExchangeResult ReadParams();
    ExchangeResult ReadSelection();
    // The parameters, then the selection; a parameter read that failed clears the page and
    // ends the reads.
    ReadEnd ReadParamsAndSelection();
    void ShowSelection();
    void ProgramChecked(QTreeWidgetItem* item);
    void RangeExit(QLineEdit* edit, double min, double max, const char* message);
    bool ControlsToParams(Q2qParams* params);

    TForm1& m_form;
    bool m_online = false;
    // The check of one edit's exit runs; the exits its focus change causes are not checked.
    bool m_checkingExit = false;
    // What the reads of the adaptor shown gave, held with the sheet: the framework forgets
    // them with its look when the sheet shows another adaptor.
    DeviceRecord<Q2qParams> m_params;
    // Edit85 as the last read showed it, with the frequency read (hundredths the text
    // leaves out included).
    struct ReadFrequency {
        QString text;
        uint32_t units = 0;
    };
    DeviceHeld<ReadFrequency> m_outputFreqShown;
    // The programs the tree lists came whole from this adaptor; the selection counts only
    // when read after them.
    DeviceReadMark m_list;
    DeviceRecord<Q2qSelection> m_selection;
    DeviceHeld<int> m_programCount;
};

// The factory of BuiltInTabFactories().QpskToQam: the sheet on the window's page control,
// handed to the window for tree type 6.
void CreateQpskToQamTab(TForm1& form);
