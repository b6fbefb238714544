#pragma once
// The multiplexer of one QAM output of an IP QAM card ("Mux" tab of the card page). Each
// output takes its stream from up to three sources (slots 1..3, each bound to one of the
// card's inputs CH01..CH14 or to none) and either passes one stream through or
// multiplexes programs of its sources. The device keeps everything; the page reads and
// commands:
//   "Mux": slot bindings, the programs found in each bound input (input tree), the
//          programs of the output (output tree), select / remove / modify, parse, mode;
//   "Transparent Transport Pass": PIDs the output takes outside the multiplexing;
//   "Parameters": transport stream id, original network id, SDT, NIT insertion.
// The card page sets the card and output channel at every output-tab change and asks for
// a refresh when the device is online.
#include "Partial/D86/D86CardLink.h"
#include "Partial/D86/D86MulRecord.h"
#include "DEVFRAME/DevFrame.h"

#include <QFrame>
#include <QIcon>
#include <QTreeWidgetItem>

#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QWidget;
class TFocusedChoice;
class TfmTransparentTransmit;
struct TransparentTransmitEntry;

// A program node of either tree: the input (input tree) or output channel (output tree),
// the program's index from 0, and the record as the device sent it. Lines below a program
// node are plain items.
class TD86ProgramNode : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 0x86;
    TD86ProgramNode(int channel, int index, const D86ProgramRecord& record)
        : QTreeWidgetItem(kType), Channel(channel), Index(index), Record(record) {}
    int Channel;
    int Index;
    D86ProgramRecord Record;
};
// The node record of an item; nullptr for a line or a root.
TD86ProgramNode* D86ProgramNodeOf(QTreeWidgetItem* item);

class TfmD86Mul : public QFrame {
    Q_OBJECT

public:
    explicit TfmD86Mul(QWidget* owner = nullptr);

    D86CardLink Link;
    // How long the exchanges wait (the commands' own by default; tests shorten them).
    int ReplyTimeoutMs = kD86MulTimeoutMs;
    int ParseTimeoutMs = kD86ParseTimeoutMs;
    int ListTimeoutMs = kD86ListTimeoutMs;

    void InitFrame();
    int OutChannel() const { return m_out; }
    // Captions gbChOut "CHnn" when the channel changes.
    void SetOutChannel(int out);
    void SetCardNo(int card);
    void SetImages(const TImageList* images);

    // What one read of the multiplexer of an output brought: mode, bindings, the three
    // input trees, the output tree, each present when its exchanges succeeded; the read
    // stops at the first exchange that failed.
    struct InputTree {
        struct Program {
            D86ProgramRecord Record;
            std::optional<bool> Selected;   // the " ->" mark, when the device answered 1A
        };
        std::vector<Program> Programs;
    };
    struct OutputTree {
        std::vector<D86ProgramRecord> Programs;
    };
    struct MuxRead {
        std::optional<uint8_t> Mode;
        std::optional<std::array<uint8_t, kD86Slots>> Inputs;
        std::array<std::optional<InputTree>, kD86Slots> Trees;   // only with Inputs
        std::optional<OutputTree> Out;
        bool Failed = false;
        ExchangeStatus First = ExchangeStatus::Sent;   // how the first exchange went

        // Sent when all was read; otherwise how the device failed (NoReply: it did not
        // answer at all).
        ExchangeStatus Status() const;
        // True when showing `later` after this read replaces everything this read showed.
        bool ShownOverBy(const MuxRead& later) const;
    };
    // The exchanges of Refresh, without any widget: for a worker.
    static MuxRead ReadMux(const Peer& peer, int card, int out, int timeoutMs);

    // Mode, bindings, the three input trees, the output tree; all in one worker call that
    // stops at the first failed exchange, so a silent device costs one wait and at most
    // one message (none without showFailure). The read's status.
    ExchangeStatus Refresh(bool showFailure = true);
    // Shows what a read brought, as Refresh does once its worker is back: the parts that
    // were read replace what the view showed, the others stay.
    ExchangeStatus ShowMuxRead(const MuxRead& read, bool showFailure = true);
    // Rebuilds the input tree of slot 1..3 for the input just picked; a read that fails
    // says so once.
    void cbChSel01Change(int slot);
    // The three input trees read again for the inputs the slot lists show, up to the first
    // slot the device did not give: that one and the slots after keep what they show, and
    // the failure is said once. Lists that show no read of this output (as made) name no
    // input: the device is not asked, and "Read the device first." is said.
    void btnRefreashInputClick();
    // The output tree read again; a read that does not come whole leaves it as it was and
    // says so once.
    void btnRefreshOutClick();
    // The operator picked an input in slot 1..3. False after the failure message: the
    // slot's tree is then left as it was.
    bool cbChSel01Click(int slot);
    void btnSelClick();
    void btnUnSelClick();
    void Button1Click();
    void chkMul_Click();
    // Asks the device to parse the input shown by the slot list the operator last clicked or
    // tabbed into on the page (pressing Parse itself changes nothing); after another control
    // of the page, nothing. The input is one the output's read showed there or the operator
    // picked, never the "NO" the list was made with; a slot bound to no input (or to one
    // the list does not know) is refused by the slot's name, and nothing is sent.
    void btnParseClick();
    void btnModifPrgClick();
    // Places each slot list over its root node's text, within the root's row; hidden while
    // the root is out of view.
    void TreeView1CustomDraw();

    // Both read the transparent PIDs (ReadTransparentList); only the Get says that the
    // device did not answer.
    void tabTransparentTransmitShow();
    void fmTransparentTransmit1btnGetTransparentTransmitTableClick();
    void fmTransparentTransmit1btnAddClick();
    void fmTransparentTransmit1btnDelClick();
    void fmTransparentTransmit1btnModifyClick();
    // The entry dialog for this output; true on OK (the entry then holds the edit).
    bool EditEntry(TransparentTransmitEntry& entry);
    void btnGetParamsClick();
    void btnSetParamsClick();

    QTabWidget* PageControl1;
    QWidget* tabMul;
    QTreeWidget* TreeView1;
    std::array<QComboBox*, kD86Slots> cbChSel {};   // cbChSel01..cbChSel03
    QTreeWidget* tvOut;
    QPushButton* btnSel;
    QPushButton* btnUnSel;
    QPushButton* btnRefreashInput;
    QPushButton* btnRefreshOut;
    QPushButton* Button1;
    QPushButton* btnModifPrg;
    QPushButton* btnParse;
    QLabel* lblTotal;
    QGroupBox* gbChOut;
    QRadioButton* rbPassthrough;
    QRadioButton* rbMultiplexing;
    QCheckBox* chkMul_;          // hidden
    QComboBox* cbParseInCh;      // hidden

    QWidget* tabTransparentTransmit;
    TfmTransparentTransmit* fmTransparentTransmit1;

    QWidget* tabParams;
    QLabel* lblTS_ID;
    QLineEdit* edtStreamId;
    QLabel* lblTeleOrgNetworkId;
    QLineEdit* edtOrgNetworkId;
    QGroupBox* gbSDT;
    QRadioButton* rbSDT_Send;
    QRadioButton* rbSDT_Not_Send;
    QGroupBox* rgNitInsert;
    QRadioButton* rbNitInsertEn;
    QRadioButton* rbNitInsertDi;
    QGroupBox* gbPidMapping;     // hidden
    QRadioButton* rbPidMap;
    QRadioButton* rbPidNotMap;
    QPushButton* btnGetParams;
    QPushButton* btnSetParams;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* Root(int slot) const;
    int SlotInput(int slot) const;                  // the slot list's code, 0 for "NO"
    std::array<uint8_t, kD86Slots> Bindings() const;  // the lists, "NO" as 15
    void ShowBindings(const std::array<uint8_t, kD86Slots>& inputs);
    // The slot lists stand for no binding of the output shown now (another output or card).
    void ForgetBindings();
    void ShowMode(uint8_t mode);
    void ShowInputTree(int slot, int input, const InputTree& tree);
    // The input trees of the slots `which`, in turn, for the inputs the lists show; false when
    // one could not be read (it and the slots after it keep what they show). No message.
    bool ReadInputTrees(std::initializer_list<int> which);
    // Every slot list shows this output's binding (read, or picked by the operator).
    bool SlotListsRead() const;
    // The output tree read and shown; false after the failure was said.
    bool RefreshOutputTree();
    // The transparent PIDs of the three sources read again (slot by slot, up to the first
    // the device leaves without any reply); the rows of the slots read show what came, the
    // others keep what they showed. A device that did not answer is said when asked.
    void ReadTransparentList(bool sayNoReply);
    void ShowOutputTree(const OutputTree& tree);
    QTreeWidgetItem* AddProgramNode(QTreeWidgetItem* parent, QTreeWidget* tree, int channel, int index,
                                    const D86ProgramRecord& record);

    int m_out = 1;
    // The transport parameters as last read from this output of this card; Set refuses
    // without such a read of the device it writes to.
    DeviceRecord<D86OutTsParams> m_ts { this };
    // The slot lists show a read of this output's bindings: the binding write sends all
    // three slots, so a slot the page never read from the device (a "NO" as made) would
    // unbind the device's input.
    DeviceReadMark m_bindings { this };
    // The slot list Parse acts on: the one the operator last went into on the page.
    TFocusedChoice* m_slotChoice = nullptr;
    QIcon m_icon;
};
