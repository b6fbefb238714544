#pragma once
// The program-selection models of the IP gateway pages: each keeps its device's input and
// output program lists, draws them into the page's two trees and changes which input
// program goes to which output. One design serves the three gateways; what sets them apart
// is their TGatewayKind (type byte, channel count, how a program is chosen):
//
//   TIpDecoderMul (0x59) and TD67Mul (0x67): 12 channels, a selection table with one entry
//       per output channel, output lists read with 47 g 09 ch;
//   TD69Mul (0x69): 13 channels, one select flag per input program, output lists read with
//       47 69 06 ch 00, output programs that can be edited.
//
// Every exchange runs on a worker in the page's name (DeviceCall) to the page's own device.
// Reads of the trees fail silently (a channel keeps what it showed); a change of the
// device's selection that cannot be made shows the failure message once: a selection that
// could not be read is never written back from what the model happens to hold. What the
// model read is held for the page: when the page shows another device, the framework
// forgets it together with the trees' nodes.
#include "DEVFRAME/RecordExchange.h"
#include "Gateway/IpGatewayRecord.h"
#include "platform/gui/ShownDevice.h"
#include "z/zeroed.h"

#include <QPointer>
#include <QString>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TChosenTree;

// The program lists a model read from the device its page shows: each channel's input and
// output programs with the CA lists that came with them. When the page forgets its device
// they go back to all zero, as made: fresh lists that touch no memory until a read fills
// one (a list of 128 programs is 61 KB a channel).
class TGatewayLists final : public HeldForDevice {
public:
    TGatewayLists(QObject* page, int channels);

    ZeroedArray<CaEmmList> InCas;
    ZeroedArray<CaEmmList> OutCas;
    ZeroedArray<PrgTable> In;
    ZeroedArray<PrgTable> Out;

protected:
    void ForgetDevice() override;

private:
    std::size_t m_channels;
};

// The bare tree of a gateway page: a root with the text, under it one channel node per
// channel ("CH1", "CH2", ...) with image 3; the root expanded.
void BuildGatewayTree(QTreeWidget* tree, const QString& rootText, int channels);

class TGatewayMul {
public:
    // page: the page whose device the model addresses and in whose name it talks; the
    // trees belong to the page (outTree may be null: the 0x67 page shows inputs only).
    TGatewayMul(const TGatewayKind& kind, QWidget* page, QTreeWidget* inTree, QTreeWidget* outTree);
    virtual ~TGatewayMul();
    TGatewayMul(const TGatewayMul&) = delete;
    TGatewayMul& operator=(const TGatewayMul&) = delete;

    // One channel's tables, ChId counting from 1 like every channel of the model; a ChId
    // that names no channel throws std::out_of_range.
    virtual PrgTable& GetOutCh(int chId);
    virtual CaEmmList& GetInCas(int chId);
    virtual CaEmmList& GetOutCas(int chId);
    virtual int GetChCount() const;

    // The page's IP text (kept as a pointer: it always shows the page's device) and port.
    void SetAddress(const char* ip, int port);
    // Draws one input channel: every program, image 4 and " --> " with the output it goes
    // to when it goes to one, image 6 otherwise; then the channel's caption with the count.
    void FillInputNode(const PrgTable& table, QTreeWidgetItem* channelNode, int channel);

    const TGatewayKind& Kind() const { return m_kind; }
    const PrgTable& InputTable(int channel) const { return m_lists.In.at(std::size_t(channel - 1)); }

protected:
    // Reads input channel `channel` (03 first, 04 again) and redraws its node; a read that
    // does not bring the whole list leaves the channel as it was. False then.
    bool ReadInputChannel(int channel, bool first, QTreeWidgetItem* channelNode);
    // Reads one output list into *list; false when none came whole.
    bool ReadOutputList(int channel, bool afterChange, GatewayList* list);
    // Walks the output tree's channel nodes, reading and drawing each; a channel whose
    // list does not come ends the walk (the root is then not expanded). `sayFailure`: the
    // operator asked for this read (the Refresh button), so a list that did not come is said
    // once; the reads that follow a write stay quiet.
    void RefreshOutputNodes(bool sayFailure);
    virtual void FillOutputNode(const PrgTable& table, QTreeWidgetItem* channelNode, int channel);
    Peer DevicePeer() const;

    const TGatewayKind& m_kind;
    QWidget* m_page;
    QTreeWidget* m_inTree;
    QTreeWidget* m_outTree;
    const char* m_ip = "";
    int m_port = 0;
    TGatewayLists m_lists;
};

// The 12-channel model of types 0x59 and 0x67.
class TSelectionTableMul : public TGatewayMul {
public:
    TSelectionTableMul(const TGatewayKind& kind, QWidget* page, QTreeWidget* inTree, QTreeWidget* outTree);

    // The input channel of the input tree's selected node (or its channel); nothing
    // without a selection or with the root selected.
    void RefreshInput(bool first);
    void RefreshOutputs(bool sayFailure = false);
    // The input tree's selected program to the output tree's selected channel: the
    // selection table is read, the output's entry replaced and written, then the trees
    // read again. Nothing without a program and a channel selected; a table that cannot
    // be read stops it there (failure shown, nothing written).
    void SelectProgram();
    // The output of the output tree's selected program carries nothing any more: its
    // entry as read, with byte 2 = 0. Same rules as SelectProgram.
    void UnselectProgram();

    bool ReadSelection();
    bool WriteSelection(int outputChannel);
    void SetSelection(int inputChannel, int programIndex, int outputChannel);
    const GatewaySelectionTable& Selection() const { return *m_selection; }

private:
    // Writes the output's entry and reads the trees again; a write the device did not
    // take shows the failure.
    void WriteAndRefresh(int outputChannel);

    // The selection table as the last read gave it, for the write of one of its entries.
    DeviceHeld<GatewaySelectionTable> m_selection;
};

class TIpDecoderMul : public TSelectionTableMul {
public:
    TIpDecoderMul(QWidget* page, QTreeWidget* inTree, QTreeWidget* outTree)
        : TSelectionTableMul(kIpDecoderGateway, page, inTree, outTree) {}
};

class TD67Mul : public TSelectionTableMul {
public:
    TD67Mul(QWidget* page, QTreeWidget* inTree, QTreeWidget* outTree)
        : TSelectionTableMul(kD67Gateway, page, inTree, outTree) {}
};

// The 13-channel model of type 0x69.
class TD69Mul : public TGatewayMul {
public:
    // The buttons on the output tree's sheet are its commands: pressing one keeps the output
    // tree chosen when the operator went into it last (ModifyProgram).
    TD69Mul(QWidget* page, QTreeWidget* inTree, QTreeWidget* outTree);
    ~TD69Mul() override;

    void RefreshInput(bool first, int channel);
    void RefreshOutputs(bool sayFailure = false);
    // 47 69 06 ch 01; the reply is taken and dropped.
    void RefreshOutputAfterChange(int channel);
    // The input tree's selected program goes to the output: its flag set and the flags
    // written back. A flag list that cannot be read, or that has no flag for the program,
    // stops it (failure shown, nothing written).
    void SelectProgram();
    // The output tree's selected program leaves the output: its source is asked, that
    // input's flag cleared and written back. Stops like SelectProgram when the source or
    // the flags cannot be read.
    void UnselectProgram();
    // The selected program of the output tree, when that is the tree the operator went into
    // last on the page, edited and sent; the output list then read again. Without such a
    // program (the operator went into the input tree or another control since) a warning,
    // nothing else.
    void ModifyProgram();

    bool ReadSelectFlags(int inputChannel, std::vector<uint8_t>* flags);
    bool WriteSelectFlags(int inputChannel, const std::vector<uint8_t>& flags);
    bool QuerySourceProgram(int outputChannel, int programIndex, int* inputChannel, int* inputIndex);
    void SendModifiedProgram(const PrgInfo& record, int channel, int position);

protected:
    // Only the programs the output carries, numbered 1, 2, ... as shown.
    void FillOutputNode(const PrgTable& table, QTreeWidgetItem* channelNode, int channel) override;

private:
    // Sets one flag of an input channel and writes the flags back; false (failure shown)
    // when they could not be read or have no such flag.
    bool ChangeFlag(int inputChannel, int programIndex, uint8_t value);

    // Whether the operator went into the output tree last (a child of the page).
    QPointer<TChosenTree> m_outputChoice;
};
