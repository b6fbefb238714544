#pragma once
// The page of the communications machine (type 0x75): one 92-byte record read with Get
// from the page's own port, written with Set to the selected device's port and read back,
// and its settings kept in a local INI file (Save Cfg / Load Cfg).
#include "Partial/D75/D75Record.h"
#include "Terrestrial/ParamPage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TIPEdit;

class TfmD75 : public TParamPageOf<D75Params, kD75ParamsSize> {
    Q_OBJECT

public:
    explicit TfmD75(QWidget* owner = nullptr);

    // Captions, lists, and the three address edits in their panels.
    void InitFrame() override;
    // The settings as the controls show them into the chosen file; nothing is sent.
    void btnSaveCfgClick();
    // A file whose settings all check out is shown (Set then sends it, over the status,
    // counters and reserved bytes of this device's read in this showing; without such a
    // read Set sends nothing); a file that does not changes nothing and shows the failure.
    // Cancelled: the record is shown again, dropping edits that were neither sent nor saved.
    void btnLoadCfgClick();

    QGroupBox* gbTx;
    QLabel* lblipaddr;
    QWidget* pnlipaddr;
    QLabel* lblipmask;
    QWidget* pnlipmask;
    QLabel* lblipgateaddr;
    QWidget* pnlipgateaddr;
    QLabel* lblTxRefch;
    QComboBox* cbTxRefch;
    QLabel* lblRxRefch;
    QComboBox* cbRxRefch;
    QLabel* lblPowSet;
    QComboBox* cbPowSet;
    QLabel* lblbandRateCtrl;
    QComboBox* cbbandRateCtrl;
    QCheckBox* chkuserServiceCtrl;
    QCheckBox* chkclearCnt;
    QLabel* lblPMTPID;
    QLineEdit* edtPMTPID;

    QGroupBox* gbRx;
    QLabel* lblStreng;
    QLineEdit* edtStreng;
    QLabel* lblStrengUnit;
    QLabel* lblQuality;
    QLineEdit* edtQuality;
    QLabel* lblQualityUnit;
    QLabel* lblTxRefdata;
    QLineEdit* edtTxRefdata;
    QLabel* lblRxRefdata;
    QLineEdit* edtRxRefdata;
    QLabel* lblRxRefdataUnit;

    QGroupBox* GroupBox1;
    QLabel* lblrx_frames;
    QLineEdit* edtrx_frames;
    QLabel* lbltx_frames;
    QLineEdit* edttx_frames;
    QLabel* lblrx_octets;
    QLineEdit* edtrx_octets;
    QLabel* lbltx_octets;
    QLineEdit* edttx_octets;
    QLabel* lblrx_error_frames;
    QLineEdit* edtrx_error_frames;
    QLabel* lbltx_error_frames;
    QLineEdit* edttx_error_frames;
    QLabel* lblrx_error_octets;
    QLineEdit* edtrx_error_octets;
    QLabel* lbltx_error_octets;
    QLineEdit* edttx_error_octets;

    QPushButton* btnSaveCfg;
    QPushButton* btnLoadCfg;

    // Made by InitFrame, one in each address panel.
    TIPEdit* ipaddr = nullptr;
    TIPEdit* ipmask = nullptr;
    TIPEdit* ipgateaddr = nullptr;

private:
    TIPEdit* MakeIpEdit(QWidget* panel, const char* name, QLabel* label);
};

// D75Register.cpp: the factory and the registration under type 0x75.
TfmDev* CreateD75Frame(QWidget* owner);
void RegisterD75Frame();
