#pragma once
// The program multiplex of the QAM remultiplexer pages, the same on each: the input tree
// (the programs each input channel carries, read one channel at a time), the output tree
// (per channel, the programs the device puts into its output), selecting a program into
// or out of the output through the device's selection table, editing an output program
// and its CA list, the PID pass list and the program order. A page builds its controls,
// hands them over with its kind and channel labels, and forwards its handlers here.
//
// Every exchange runs on a worker in the page's name (DeviceCall) and goes to the page's
// address at the port of the device selected in the tree. A read that fails, and a write
// the device does not take, show the failure message once.
#include "DEVFRAME/RecordExchange.h"
#include "Remux/RemuxRecord.h"
#include "z/transparent.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TfmDev;
class TfmProgram_order;
class TfmTransparentTransmit;
class TfrmTransparentTransmitTpl;

// What differs between the pages besides their kind.
struct RemuxProgramsLabels {
    QStringList InputChannels;   // one per channel, channel 1 first
    QStringList OutputChannels;
    QString PidPassRange;        // the entry dialog's range label, e.g. "1..3"
};

// The controls the handlers work on; they belong to the page.
struct RemuxProgramsControls {
    QTreeWidget* InputTree = nullptr;
    QTreeWidget* OutputTree = nullptr;
    QTreeWidget* InputCa = nullptr;
    QTreeWidget* OutputCa = nullptr;
    TfmTransparentTransmit* PidPass = nullptr;
    TfmProgram_order* ProgramOrder = nullptr;
};

// Node images of the trees.
constexpr int kRemuxImageMultiplexed = 4;
constexpr int kRemuxImageNotMultiplexed = 6;

// The program information dialog on one record; true when the operator confirmed (the
// record then holds the edited values).
bool EditProgramInfo(PrgInfo& record);

// The program data of a page, held for the device it shows: every table is zero again
// whenever the page is put back to its not-read look, so no list of one device stands
// behind the trees of the next.
class TRemuxHeldModel : public RemuxModel, public HeldForDevice {
public:
    TRemuxHeldModel(QObject* owner, const RemuxKind& kind)
        : RemuxModel(kind)
        , HeldForDevice(owner)
    {
    }

protected:
    void ForgetDevice() override { Clear(); }
};

// One channel's program list as a read on the worker brought it; the page's tables change
// only when it is shown, on the user-interface thread.
struct RemuxListRead {
    ExchangeResult result;
    std::unique_ptr<PrgTable> table = std::make_unique<PrgTable>();
    CaEmmList ca {};
};

class TRemuxPrograms {
public:
    TRemuxPrograms(TfmDev* page, const RemuxKind& kind, RemuxProgramsControls controls, RemuxProgramsLabels labels);
    ~TRemuxPrograms();
    TRemuxPrograms(const TRemuxPrograms&) = delete;
    TRemuxPrograms& operator=(const TRemuxPrograms&) = delete;

    RemuxModel& Model() { return m_model; }

    // Both trees as a root and one empty node per channel; the CA lists and the PID pass
    // list emptied (every activation and deactivation of the page, and another device
    // shown). What was read goes with the page's look (the page framework forgets it).
    void ResetTrees();
    // A successful read of channel ch's input (or output) list, from `source`: kept,
    // its node filled, its CA list shown. Nothing for a read that failed.
    void ShowInputList(int ch, const RemuxListRead& read);
    void ShowOutputList(int ch, const RemuxListRead& read, const ShownDevice& source);

    // The selected input channel node's programs read again (list time-out of the
    // settings); its CA list shown. Any other node: nothing (Sent). A failure is shown.
    ExchangeResult RefreshInput();
    // Every channel's output programs read again, channel by channel until one gets no reply
    // at all; the channels read are shown, the others keep what they showed. The first
    // failure, or Sent. A failure is shown once, unless `report` is false or, with
    // `reportSilence` false, the device did not answer at all (an activation read).
    ExchangeResult RefreshOutput(bool report = true, bool reportSilence = true);
    // The input tree's node of that program shows whether it is multiplexed; nothing when
    // the channel was not read since the activation.
    void MarkInputProgram(int ch, int index, bool selected);
    // The selected input program into the output: selection table, apply, output read
    // again; the next program of the channel is selected afterwards.
    void SelectProgram();
    // The selected output program out of the output; its neighbour is selected afterwards.
    void UnSelect();
    // The selected output program's information edited and sent; "Please Select Program
    // Number" when no program is selected.
    void ModifyProgram();
    void InputTreeClick();
    void OutputTreeClick();
    // The CA list of the output channel of the selected output node. The list replaces the
    // device's: only after that channel's output list was read from this device.
    void ModifyCa();

    // PID pass list: channels 1 to Kind.Tables read (until one gets no reply at all),
    // channels 1 to Kind.InCount written as one sequence (until one write fails; given up
    // part-way, a line says how far it got). The write replaces the device's tables: it
    // goes only to the device whose tables of every input channel the last read brought
    // (otherwise the operator is told to read it first).
    void ReadPidPass();
    void WritePidPass();
    // Installs the entry editor (output channel disabled, the range label, input channels
    // outside 1 to InCount refused).
    void InstallPidPassEditor();
    bool EditPidPassEntry(TransparentTransmitEntry& entry);

    // Program order 47 t 0A 02 (10000 ms); Set writes into the block last read, and only
    // to the device it was read from (otherwise the operator is told to read it first).
    void OrderGet();
    void OrderSet();

    // How long the apply of a selection waits per datagram.
    int ApplyTimeoutMs = kRemuxApplyTimeoutMs;
    static constexpr int kOrderTimeoutMs = 10000;

private:
    SelectedPeer Device() const;
    void ShowCa(QTreeWidgetItem* node, bool output);
    // Program node of the tree with that channel and data, nullptr when none.
    QTreeWidgetItem* FindProgram(QTreeWidget* tree, int ch, int index) const;
    // The table written, then the selection applied. Failed: the table did not change
    // (shown). ApplyFailed: the table changed, the apply's answer was wrong (shown).
    // ApplySilent: the table changed, the apply got no answer at all (shown).
    enum class Selection { Failed, Applied, ApplyFailed, ApplySilent };
    Selection ChangeSelection(int ch, int index, uint8_t value);
    // The output read again after a change of the selection, as far as its outcome allows.
    void RefreshAfter(Selection selection);

    TfmDev* m_page;
    TRemuxHeldModel m_model;
    RemuxProgramsControls m_controls;
    RemuxProgramsLabels m_labels;
    TfrmTransparentTransmitTpl* m_entryDialog = nullptr;
    // The block carries the device's old indexes and numbers: it goes back only to the
    // device that gave it.
    DeviceRecord<std::array<uint8_t, kProgramOrderBlockSize>> m_order;
    // The PID pass list as the last read of every input channel left it; its rows are in
    // the list view, which the operator edits.
    DeviceReadMark m_pidPass;
    // Per channel, the device its output list (and CA list) was last read from.
    std::vector<std::unique_ptr<DeviceReadMark>> m_outputRead;
};
