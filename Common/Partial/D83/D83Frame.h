#pragma once
// The page of the ISDB-T modulator (type 0x83). "Params": the parameter record with its
// three hierarchical layers and the status lamps (polled every second). "Layer": the
// programs the modulator finds in its input and the layers that carry each. "Transparent
// Transmit Pass": the PID pairs each layer passes. Every exchange goes to the page's own
// address and port; a reply counts only when it echoes its command, and a failure is
// shown once. What a write carries besides the operator's entries (the record's reserved
// and reported bytes, a program's slot, the pass list it replaces) comes from a read of
// this very device; otherwise nothing is sent and the operator is told to read it first.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Partial/D83/D83Record.h"

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TRadioGroup;
class TSpinButton;
class TYesNoShape;

class TfmD83 : public TfmDev {
    Q_OBJECT

public:
    explicit TfmD83(QWidget* owner = nullptr);

    void InitFrame() override;
    void FactorySetting() override;
    // The status word; a poll that fails leaves the lamps as they are, silently.
    void MonitorTick() override;
    void SetImages(const TImageList* images) override;

    // --- Params ---
    void btnGetClick();
    // Set, then Get reads the record back; a Set the device did not take is shown and not
    // read back. False when nothing was sent or the device did not take it.
    bool btnSetClick();
    void tabParamsShow();
    void cbchTransModeChange();
    void cbchNetModeChange();
    void cbSeNumberChange();
    void edtnRFFreqExit();
    void edtchRFATTExit();
    void edtnIFFreqExit();
    void edtnIFATTExit();
    void sbtn_nIFFreqDownClick();
    void sbtn_nIFFreqUpClick();
    void spbtn_chRFATTDownClick();
    void spbtn_chRFATTUpClick();
    void RecordToControls();
    bool ControlsToRecord();
    void FillInterleaveLists(int modeCode);
    void UpdateStatusLamps();

    // --- Layer ---
    void tabLayerShow();
    void btnParseClick();
    void btnGetPrgInfClick();
    void TreeView1Change();
    void chkbLayerAClick();
    void rgSiTableLayerSelectClick();

    // --- Transparent Transmit Pass ---
    void TabSet1Change();
    void btn_tt_getClick();
    void btn_tt_setClick();
    void btnAddClick();
    void btnModifClick();
    void btnDelClick();
    void btnClearClick();
    void lvTransparentTransmitSelectItem();

    QTabWidget* PageControl1;
    QWidget* tabParams;
    QWidget* tabLayer;
    QWidget* tabTransparentTransmit;

    QLabel* lblchTSInputPort;
    QComboBox* cbchTSInputPort;
    QLabel* lblchNetMode;
    QComboBox* cbchNetMode;
    QLabel* lblchTransMode;
    QComboBox* cbchTransMode;
    QLabel* lblchGuardInter;
    QComboBox* cbchGuardInter;
    QLabel* lblchEXTCLKSel;
    QComboBox* cbchEXTCLKSel;
    QLabel* lblnRFFreq;
    QLineEdit* edtnRFFreq;
    QLabel* lblnIFFreq;
    QLineEdit* edtnIFFreq;
    QLabel* lblchRFATT;
    QLineEdit* edtchRFATT;
    TSpinButton* spbtn_chRFATT;
    QLabel* lblnIFATT;
    QLineEdit* edtnIFATT;
    TSpinButton* sbtn_nIFFreq;
    QLabel* lblnsSFNSIPInfor;
    QLineEdit* edtnsSFNSIPInfor;
    QLabel* lblnsSFNOuputPower;
    QLineEdit* edtnsSFNOuputPower;
    QLabel* lblnsSFNBroadcastAddr;
    QLineEdit* edtnsSFNBroadcastAddr;
    QLabel* lblnSFNManualOffset;
    QLineEdit* edtnSFNManualOffset;
    QLabel* lblnSFNFreqOffset;
    QLineEdit* edtnSFNFreqOffset;
    QLabel* lblnSFNADelayTime;
    QLineEdit* edtnSFNADelayTime;
    QLabel* lblSegNumberTotal;
    QLineEdit* editSegNumberTotal;
    QCheckBox* chkchModuOn;
    QCheckBox* chkchSpecInvert;
    QCheckBox* chkchLinearDPD;
    QCheckBox* chkchNonLinearDPD;
    QCheckBox* chkchInsertNIT;
    QCheckBox* chkchDeMuxEnable;

    // Status lamps in the order of the status word's bits 0..11, then bit 15.
    TYesNoShape* shaPLL_Unlock;
    TYesNoShape* shaRF_Unlock;
    TYesNoShape* shaEncrypt_Error;
    TYesNoShape* shaTS_Lose;
    TYesNoShape* shaSIP_Lose;
    TYesNoShape* shaPPS_Lose;
    TYesNoShape* shaSFN_Error;
    TYesNoShape* sha_0_Undefined_Value;
    TYesNoShape* shaLayer_C_TS_overflow;
    TYesNoShape* shaLayer_B_TS_overflow;
    TYesNoShape* shaLayer_A_TS_overflow;
    TYesNoShape* shpTsOverflow;
    TYesNoShape* shaTemperature_Alarm;

    QLabel* lblLayerA;
    QLabel* lblLayerB;
    QLabel* lblLayerC;
    QLabel* lblchSegNumber;
    QLabel* lblchCarriMod;
    QLabel* lblchConCodRate;
    QLabel* lblInterLen;
    QLabel* lblchPartialReception;
    QLabel* lblP;
    QPushButton* btnGet;
    QPushButton* btnSet;

    // Made by InitFrame, one per layer (0 = A).
    std::array<QComboBox*, kD83Layers> cbSegNumber {};
    std::array<QComboBox*, kD83Layers> cbCarriMod {};
    std::array<QComboBox*, kD83Layers> cbConCodRate {};
    std::array<QComboBox*, kD83Layers> cbInterLen {};
    std::array<QCheckBox*, kD83Layers> chkPartialReception {};

    QTreeWidget* TreeView1;
    QPushButton* btnParse;
    QPushButton* btnGetPrgInf;
    TRadioGroup* rgSiTableLayerSelect;
    QGroupBox* GroupBox1;
    QCheckBox* chkbLayerA;
    QCheckBox* chkbLayerB;
    QCheckBox* chkbLayerC;

    QTreeWidget* lvTransparentTransmit;
    QTabBar* TabSet1;
    QPushButton* btn_tt_get;
    QPushButton* btn_tt_set;
    QPushButton* btnAdd;
    QPushButton* btnModif;
    QPushButton* btnDel;
    QPushButton* btnClear;
    QLabel* lblOldPid;
    QLineEdit* edtOldPid;
    QLabel* lblNewPid;
    QLineEdit* edtNewPid;

private:
    struct TStatusLamp {
        int Bit;
        TYesNoShape* Lamp;
        QLabel* Caption;
    };

    // Set without the read-back; false when nothing was sent or the device did not take it.
    bool SendRecord();
    // The attenuation stepped, then Set and Get; nothing moves when the record may not go.
    void StepAttenuation(QLineEdit* edit, double delta, void (TfmD83::*check)());
    // The program list read anew; false when it failed (the operator was told).
    bool ReadProgramList();
    int SelectedLayerTab() const;
    // A PID text of the pass list as the device's 16 bits; false (shown) for no number.
    bool ReadPid(const QString& text, uint16_t* pid);

    // The device's program list: the SI-table layer, the count it reported and the slots
    // that a read filled. A slot no read filled is no program: nothing is written for it.
    struct ProgramList {
        uint8_t SiTableLayer = 0;
        uint32_t Count = 0;
        std::array<D83ProgramRecord, kD83ProgramSlots> Programs {};
        std::array<bool, kD83ProgramSlots> Read {};
    };
    // What the list view of the pass lists holds: the layer (1..3) whose list a read
    // brought, 0 when it holds none (the tab strip moved or the read failed).
    struct PassList {
        int Layer = 0;
    };

    DeviceRecord<D83Params> m_params { this };
    std::vector<TStatusLamp> m_lamps;
    QGridLayout* m_layerGrid = nullptr;

    // A program's layers go to the slot this list gave it: only a list of this device names
    // its programs' slots.
    DeviceRecord<ProgramList> m_list { this };
    // While the page rebuilds the tree, its selection changes are not the operator's.
    bool m_treeQuiet = false;

    // Only a list read from this layer of this device replaces the layer's list: an emptied
    // or foreign list would overwrite pairs the operator never saw.
    DeviceRecord<PassList> m_pass { this };
};

// D83Register.cpp: the factory and the registration under type 0x83.
TfmDev* CreateD83Frame(QWidget* owner);
void RegisterD83Frame();
