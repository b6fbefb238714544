#pragma once
// The page of the analog TV modulator (tree type 10), the one device on a serial line,
// and its two dialogs: the value entry TAboutBox7 and the port choice TAboutBox6.
//
// The main window holds the page itself (it is not registered): it creates it with
// CreateAnalogModulatorFrame, calls InitFrame, gives it the tree node's address text
// (the device's decimal address on the line) through SetAddress, and calls SaveSettings
// at close. While the page is active Timer1 reads every parameter every 5 seconds.
//
// Every operation opens the chosen port, talks and closes it again, on a worker, so the
// window keeps painting; messages come after the port is closed. The periodic read runs in
// the background and takes no input; a tick that comes while an operation of the page or
// the previous read is out is skipped. Only one of them has the port at a time.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Partial/AnalogModulator/AnalogModRecord.h"

#include <QDialog>

#include <functional>
#include <initializer_list>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

// The value entry of the page's commands. The caller sets the prompt, EntryType, the
// entry and the maximum length, enables BitBtn2 and shows it; the entry counts as
// confirmed when the showing accepted and BitBtn2 is still enabled. Every way to close
// it but OK (Cancel, Escape, the window's close command) is a cancel.
class TAboutBox7 : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox7(QWidget* parent = nullptr);

    // 1 address, 2 frequency, 3 RF attenuation, 4 video parameter, 5 audio deviation,
    // 6 A/V ratio, 7 serial number, 8 date code.
    int EntryType = 0;

    QWidget* Panel1 = nullptr;
    QLabel* label = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    void FormCreate();
    void FormShow();
    void Edit1KeyDown();
    void Edit1KeyPress(QObject* sender, char& key);
    void BitBtn1Click();
    void BitBtn2Click();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The entry passes the check of its type; a refused one was shown.
    bool EntryAccepted(const QString& entry);
    bool DateAccepted(const QString& entry);
};

// The serial port: "COM1" or "COM2"; the choice holds for the rest of the run.
class TAboutBox6 : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox6(QWidget* parent = nullptr);

    QWidget* Panel1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    void FormCreate();
    void BitBtn1Click();
    // "COM1" while the first button is chosen, otherwise "COM2".
    QString PortName() const;
};

// The console's two dialogs, made once and kept until the program ends.
extern TAboutBox7* AboutBox7;
extern TAboutBox6* AboutBox6;
// Makes whichever of the two does not exist yet.
void CreateAnalogModDialogs();

class TfmAnalogModulator : public TfmDev {
    Q_OBJECT

public:
    explicit TfmAnalogModulator(QWidget* owner = nullptr);

    // Captions and the RF attenuation range from the settings (created with 0 and 16).
    void InitFrame() override;
    // The node's address text is the device's decimal address on the line; a text that is
    // not a number is shown and the address stays.
    void SetAddress(const char* ip, int port) override;
    // True when the device at the decimal address at the start of the text answers the
    // channel read; false at once while an operation has the port. Nothing is shown.
    bool ProbeDevice(const char* ip, int port) override;
    // The RF attenuation range into the settings; a range edit that holds no integer
    // leaves its stored value.
    void SaveSettings() override;
    void Timer1Timer() override;

    // The periodic read of every parameter, in the background; shown when it comes.
    void ReadAllParameters();
    void ClearReadings();

    void SpeedButton9Click();   // device address
    void SpeedButton12Click();  // frequency
    void SpeedButton13Click();  // RF attenuation
    void SpeedButton14Click();  // video parameter (never shown)
    void SpeedButton15Click();  // audio deviation
    void SpeedButton16Click();  // A/V ratio
    void SpeedButton17Click();  // port
    void SpeedButton18Click();  // serial number
    void SpeedButton19Click();  // date code

    int GetDeviceAddress() const { return DeviceAddress; }
    int GetReadFailCount() const { return *ReadFailCount; }

    // The line's read time-outs; tests shorten the silences.
    SerialTimeouts ReadTimeouts = kAmReadTimeouts;
    SerialTimeouts ShortReadTimeouts = kAmShortReadTimeouts;

    QGroupBox* GroupBox29;
    QWidget* CoolBar2;
    QToolButton* SpeedButton9;
    QToolButton* SpeedButton12;
    QToolButton* SpeedButton13;
    QToolButton* SpeedButton14;
    QToolButton* SpeedButton15;
    QToolButton* SpeedButton16;
    QToolButton* SpeedButton17;
    QToolButton* SpeedButton18;
    QToolButton* SpeedButton19;
    QLabel* Label48;   // address
    QLabel* Label55;   // frequency
    QLabel* Label107;  // RF attenuation
    QLabel* Label108;  // video parameter
    QLabel* Label109;  // audio deviation
    QLabel* Label110;  // A/V ratio
    QLabel* Label49;   // port
    QLabel* Label143;  // serial number
    QLabel* Label144;  // date code

    QGroupBox* GroupBox35;
    QLabel* Label149;
    QLabel* Label116;
    QLabel* Label117;  // frequency
    QLabel* Label119;
    QLabel* Label120;  // RF attenuation
    QLabel* Label2;
    QSpinBox* edtAttLo;
    QLabel* Label1;
    QSpinBox* edtAttHi;
    QLabel* Label118;
    QLabel* Label121;  // RF output level
    QLabel* Label124;
    QLabel* Label125;  // audio deviation
    QSpinBox* edtAudioLo;
    QSpinBox* edtAudioHi;
    QLabel* Label122;
    QLabel* Label123;  // A/V ratio
    QLabel* Label126;
    QLabel* Label127;  // video modulation depth
    QLabel* Label150;
    QLabel* Label132;  // intermediate frequency
    QLabel* Label131;  // video carrier
    QLabel* Label133;  // audio carrier
    QLabel* Label145;
    QLabel* Label146;  // serial number
    QLabel* Label147;
    QLabel* Label148;  // date code
    QLabel* Label153;
    QLabel* Label129;  // SMC type
    QLabel* Label151;
    QLabel* Label130;  // equipment information
    QLabel* Label152;
    QLabel* Label128;  // version

private:
    // One read of a sequence: its command and what came.
    struct TRead {
        uint8_t Command = 0;
        AnalogModReply Reply;
    };
    // One operation on the port: how the opening went, the write's outcome and the reads.
    struct TPortRun {
        SerialOpenResult Open = SerialOpenResult::NotOpened;
        AmOutcome Write = AmOutcome::Failed;
        std::vector<TRead> Reads;
    };

    // Fills the entry dialog and shows it; the entry when it was confirmed.
    bool AskEntry(const QString& prompt, int entryType, QString* entry, int maxLength = 0,
                  const QString& initial = QString());
    // Opens the chosen port on a worker, writes the frame (none when empty) and, when it
    // was acknowledged, reads the commands from that address in order: the later ones only
    // after a first reply that counts, none after a receive queue found overfull. The
    // port is closed before it returns.
    TPortRun RunOnPort(const AnalogModSerialFrame& frame, std::size_t room, uint16_t address,
                       std::initializer_list<uint8_t> reads, std::size_t readRoom, bool shortTimeouts);
    // The work of RunOnPort, for a worker: it touches no widget.
    std::function<TPortRun()> PortWork(const AnalogModSerialFrame& frame, std::size_t room, uint16_t address,
                                       std::initializer_list<uint8_t> reads, std::size_t readRoom,
                                       bool shortTimeouts) const;
    // What the periodic read brought.
    void ShowAllParameters(const TPortRun& run);
    // "communication port error!" when the port did not open; true when it did.
    bool PortOpened(const TPortRun& run);
    // A set command after its entry was converted: the frame to the device, then the
    // result label and the read-backs of the table of commands.
    void RunSetCommand(uint8_t command, std::span<const uint8_t> payload, QLabel* result, const QString& shown,
                       std::initializer_list<uint8_t> readBacks);
    // The read-backs after a set: the first must come ("To Read False."), the second may.
    void ShowReadBacks(const std::vector<TRead>& reads);
    // Shows a reply that counts; `periodic` also colours and copies into the set group.
    void ShowReply(const TRead& read, bool periodic);
    void ShowChannel(const AnalogModChannel& channel, bool periodic);

    int DeviceAddress = 0;
    // The periodic reads that failed in a row on the modulator shown: the first of them
    // clears the readings. Counted for that modulator only; another one starts at none.
    DeviceHeld<int> ReadFailCount { this, 0 };
};

TfmDev* CreateAnalogModulatorFrame(QWidget* owner);
