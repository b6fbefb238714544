#pragma once
// The QPSK modulator's page (tree type 4), embedded in the main window's own tab "Qpsk" as
// fmQpsk1. Four sheets: the parameters, the NIT, the PID filter (its tab hidden) and the
// real-time monitor of the output rate. The status thread tells the page, through
// DTV_DEV_GUI, whether its device answers; the page reads on its own only then.
//
// Every exchange goes to the page's address at the port of the device selected in the
// tree, read when the exchange starts. Set carries what the controls show (its reserved
// bytes are zero); a list without a choice stands for the code a read of this device gave,
// and a PID filter goes only to the device whose filter the list shows: without such a
// read nothing is sent and the operator is told to read the device first.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Modulator/QpskWire.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <string>

class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QTabWidget;
class QTimer;
class TfmNIT;
class TfrPidFilter;

// The reply time-outs of the page's own exchanges (ms); tests shorten them.
struct QpskTimeouts {
    int Params = kQpskParamsTimeoutMs;
    int Status = kQpskStatusTimeoutMs;
};

class TfmQpsk : public QFrame, public DTV_DEV_GUI {
    Q_OBJECT

public:
    explicit TfmQpsk(QWidget* owner = nullptr);

    // The RF attenuation list, captions, the NIT editor's captions, the monitor reset.
    void InitFrame();
    // The device's address (at most 16 characters).
    void SetAddress(const QString& ip);
    QString Ip() const { return m_ip; }

    // The status thread's findings; they may come from any thread and are applied on the
    // user-interface thread.
    void Online() override;
    void Offline() override;
    bool IsOnline() const { return m_online; }

    // Factory Setting: the window's factory reset (FactoryReset, with the page's address),
    // then Get.
    void FactorySetting();
    std::function<bool(const std::string& ip)> FactoryReset;

    // Get: the device's record is shown, or the operator is told it failed.
    void btnGetClick();
    // Set: the controls into the record, the record to the device.
    void btnSetClick();
    void btnPsiEditorClick();
    // The parameter sheet became visible: the device is read when it is online.
    void tabParamsShow();
    void pgcQpskChange();
    void Timer1Timer();
    void fmNIT1btnSendClick();
    void frPidFilter1btnGetPidFilterTableClick();
    void frPidFilter1btnWritePidFilterTableClick();

    // The highest rate the page has shown of the device it shows (Mbit/s): a live reading
    // of that device, back to 0 when the page shows another.
    double MaxRate() const { return *m_maxRate; }

    QTabWidget* pgcQpsk;
    QWidget* tabParams;
    QWidget* tabNit;
    QWidget* tabPidFilter;
    QWidget* tabMonitor;

    QLabel* lblFreq;
    QLineEdit* edtFreq;
    QLabel* lblSymbol_rate;
    QLineEdit* edtSymbol_rate;
    QLabel* lblFreq_Convolute;
    QComboBox* cbFreq_Convolute;
    QLabel* lblRoll_off;
    QComboBox* cbRoll_off;
    QLabel* lblRf;
    QComboBox* cbRf;
    QCheckBox* chkNit;
    QPushButton* btnGet;
    QPushButton* btnSet;
    QPushButton* btnPsiEditor;

    TfmNIT* fmNIT1;
    TfrPidFilter* frPidFilter1;

    QLineEdit* edtCurStream;
    QLineEdit* edtMaxStream;
    QChartView* Chart1;
    QLineSeries* Series1;
    QTimer* Timer1;

    QpskTimeouts Timeouts;

protected:
    // Enter released in a parameter control runs Set.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetOnlineFlag(bool online);
    // One point of the monitor: the rate, the highest so far, the rolling chart.
    void ShowRate(double rate);
    // The read; a failure is told to the operator when asked.
    bool GetParams(bool reportFailure);
    void ParamsToControls();
    // The record to send; false after the operator was told why.
    bool ControlsToParams(QpskParams* params);
    QString m_ip;
    bool m_online = false;
    DeviceRecord<QpskParams> m_params { this };
    DeviceHeld<double> m_maxRate { this, 0.0 };
};
