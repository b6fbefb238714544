#pragma once
// The page of the CI receiver-decoder (type 0x78): tuner, decoder and IP output in one
// 96-byte record, the signal read once a second, the programs the device found with the
// card (A, B or none) that descrambles each, and the program search.
//
// Get reads the record, then the status and the program list; Set writes the record to
// the selected device's port and, when the device took it, reads everything again.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Partial/D78/D78Record.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TExtrScrollBar;
class TIPEdit;
class TYesNoShape;

class TfmD78 : public TfmDev {
    Q_OBJECT

public:
    explicit TfmD78(QWidget* owner = nullptr);

    // Captions, the address edits and sliders, the lists with their first item chosen,
    // the exit checks, the grid's header.
    void InitFrame() override;
    // After the main window's factory reset: the device as it now stands.
    void FactorySetting() override;
    // Once a second while the device is listed online: the signal.
    void MonitorTick() override;

    // Get: on success the record replaces the page's and is shown, with the status and
    // the program list; otherwise "Operation failed" and nothing changes.
    void btnGetClick();
    // Set: the controls into the record, the record to the device, then Get. A text that
    // is no number is shown and nothing is sent; a device that does not take the record
    // gives "Operation failed" once and nothing is read.
    void btnSetClick();
    // The device's reset: Set with the reset counter one higher.
    void btnresetClick();
    // Set with the search counter one higher, then the search state polled until the
    // device ends the search or the time limit passes, under the progress dialog.
    void btnsearchClick();
    // The device stores its settings (47 09).
    void btnSaveClick();
    // The output address and port can be edited exactly while the IP output is on.
    void chkenableIPOutputClick();

    void RecordToControls();
    // The controls into a copy of the record: false after a conversion error was shown
    // (then nothing is to be sent).
    bool ControlsToRecord(D78Params* params);

    // --- program list and card selection ---------------------------------------------
    // Reads the list; on success the grid shows it, otherwise the count is 0 and the grid
    // keeps what it showed. True on success.
    bool ReadProgramList();
    void UnpackCardSelection(std::span<const uint8_t, 32> block);
    // The record's block with the listed programs' choices written in; the bits of
    // programs not listed (all of them after a failed list read) stay as received.
    void PackCardSelection(std::span<uint8_t, 32> block) const;
    // Grid handlers: the radio buttons, a click on a selection cell, the wheel.
    void DrawGrid1Click();
    void DrawGrid1MouseWheelDown(bool shift);
    void DrawGrid1MouseWheelUp(bool shift);
    // The choice of program index i (0-based): a D78CardCode, kD78NoCard for none.
    D78CardCode CardOf(int program) const { return m_cards->at(std::size_t(program)); }
    int ProgramCount() const { return *m_programCount; }

    // The search's timing; tests make it short. The clock (milliseconds) is ClockMs
    // unless set.
    int SearchPollMs = 200;
    int SearchFoundPauseMs = 300;
    int SearchLimitMs = 15000;
    std::function<int64_t()> SearchClock;

    QTabWidget* PageControl1;
    QWidget* tabParams;
    QWidget* TabCard;

    QGroupBox* gbDVBS;
    QLabel* lbldvbsSatFreq;
    QLineEdit* edtdvbsSatFreq;
    QLabel* lbldvbsLNBFreq;
    QLineEdit* edtdvbsLNBFreq;
    QLabel* lbldvbsSymbolRate;
    QLineEdit* edtdvbsSymbolRate;
    QLabel* lbldvbsVolLNB;
    QComboBox* cbdvbsVolLNB;
    QLabel* lbldvbs22KHz;
    QComboBox* cbdvbs22KHz;

    QGroupBox* gbDVBC;
    QLabel* lbldvbcFreq;
    QLineEdit* edtdvbcFreq;
    QLabel* lbldvbcSymbolRate;
    QLineEdit* edtdvbcSymbolRate;
    QLabel* lbldvbcConstellation;
    QComboBox* cbdvbcConstellation;

    QGroupBox* gbDVBT;
    QLabel* lbldvbtFreq;
    QLineEdit* edtdvbtFreq;
    QLabel* lbldvbtBandwidth;
    QComboBox* cbdvbtBandwidth;
    QLabel* lbldvbtTransMode;
    QComboBox* cbdvbtTransMode;

    QGroupBox* gbDecoder;
    QLabel* lblaudioSelect;
    QComboBox* cbaudioSelect;
    QLabel* lblav_seq;
    QComboBox* cbav_seq;
    QLabel* lblsrc_interface;
    QComboBox* cbsrc_interface;
    QLabel* lblresolution;
    QComboBox* cbresolution;
    QCheckBox* chksubtitleEnable;
    QCheckBox* chkenableIPOutput;
    QLabel* lblsrc_ip;
    QWidget* pnlsrc_ip;
    QLabel* lbldest_ip;
    QWidget* pnldest_ip;
    QLabel* lblsrc_port;
    QLineEdit* edtsrc_port;
    QLabel* lbldest_port;
    QLineEdit* edtdest_port;
    // The device reports these three; the lists hold the codes, the read-only edits
    // in their place show the texts.
    QLabel* lbltunerType;
    QComboBox* cbtunerType;
    QLineEdit* edttunerType;
    QLabel* lblhardwareType;
    QComboBox* cbhardwareType;
    QLineEdit* edthardwareType;
    QLabel* lblprg_cnt;
    QComboBox* cbprg_cnt;
    QLineEdit* edtprg_cnt;
    QLabel* lblvolume;
    QWidget* pnlvolume;
    QLabel* lblSignalStrenth;
    QProgressBar* ggeSignalStrenth;
    QWidget* pnlsignalStrenth;
    QLabel* lblSignalQuality;
    QProgressBar* ggeSignalQuality;
    QWidget* pnlsignalQuality;

    QTableWidget* DrawGrid1;

    QPushButton* btnGet;
    QPushButton* btnSet;
    QPushButton* btnsearch;
    QPushButton* btnreset;
    QPushButton* btnSave;
    std::array<TYesNoShape*, 4> shpSearchState {};  // shpSearchState1 .. shpSearchState4
    QFrame* shpLine;

    // Made by InitFrame.
    TIPEdit* edtsrc_ip = nullptr;
    TIPEdit* edtdest_ip = nullptr;
    TExtrScrollBar* scbvolume = nullptr;
    TExtrScrollBar* scbsignalStrenth = nullptr;
    TExtrScrollBar* scbsignalQuality = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ControlsToRecord, the counters raised in the copy that goes out, the write, then
    // Get. False when nothing was sent or the device did not take it.
    bool SetAndGet(int resetStep, int searchStep);
    void ApplyStatus(const D78Params& status);
    // The hardware type, tuner type and program count a read reported, in their lists.
    void ShowReportedCodes(const D78Params& read);
    void ShowProgramList(const std::vector<D78Program>& programs);
    void ApplyTuner(int tunerCode);
    void ShowSearchState(int shapes);
    int64_t Now() const;

    // The card of every program, none chosen.
    static std::array<D78CardCode, kD78MaxPrograms> NoCards();

    // Zero until the first successful Get; bytes no control owns keep what it brought, and
    // go only to the device that gave them.
    DeviceRecord<D78Params> m_params { this };
    // The programs the device shown listed and the card chosen for each: forgotten with
    // the page's look.
    DeviceHeld<int> m_programCount { this, 0 };
    DeviceHeld<std::array<D78CardCode, kD78MaxPrograms>> m_cards { this, NoCards() };
    bool m_wheel = false;
};

// D78Register.cpp: the factory and the registration under type 0x78.
TfmDev* CreateD78Frame(QWidget* owner);
void RegisterD78Frame();
