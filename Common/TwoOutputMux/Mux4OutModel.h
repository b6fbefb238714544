#pragma once
// The program model behind the two-output multiplexer's page: the device's address and
// list format, the eight input and eight output program lists, and the three program
// trees (input, output A, output B) it draws them into. It reads the lists, routes single
// programs to output A or B or takes them off through the selection table, lets the
// operator edit an output program and sends it back, and wraps the parameter and flag
// commands.
//
// The lists and the list format are the device's the owner page shows: when the page goes
// back to its look before any device (another device is shown), they are emptied with it.
//
// Every exchange runs on a worker in the name of the owner page (DeviceCall); the trees
// change on the user-interface thread once the exchange is over. A read that failed
// changes no list and no node and shows "Server Get Fault"; a write that the device did
// not take shows "Server Set Fault" (the PID pass send, a write of steps, says it as every
// write sequence does). The refreshes and the Read... routines show nothing
// and leave the word to the page. The tree routines that the twelve-input pages share are
// at the end.
#include "DEVFRAME/WriteSequence.h"
#include "TwoOutputMux/Mux4OutRecord.h"
#include "platform/gui/ShownDevice.h"
#include "z/zeroed.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TChosenTree;

class TMux_4OutMul {
public:
    // The sixteen program lists: about a megabyte.
    struct ProgramLists {
        ZeroedArray<PrgTable> In;
        ZeroedArray<PrgTable> Out;
    };

    // owner: the page, in whose name the exchanges run and the messages show; outputChoice:
    // the page's choice of output tree, whose program Unselect and ModifyProgram take. The
    // lists start empty; `reuse` (the lists of a model no longer needed) are emptied and
    // kept: memory once used would be mapped again page by page on each selection.
    TMux_4OutMul(QTreeWidget* inputTree, QTreeWidget* outATree, QTreeWidget* outBTree, QWidget* owner,
                 const TChosenTree* outputChoice, ProgramLists reuse = {});
    // This model's lists, for the next one; the model is done with.
    ProgramLists TakeLists() && { return { std::move(m_in), std::move(m_out) }; }

    // Keeps at most 15 characters of the dotted address and the port.
    void SetAddress(const QString& ip, int port);
    const std::string& Ip() const { return m_ip; }
    int Port() const { return m_port; }
    uint32_t PrgListFormat = 0;

    // Where a write of several steps given up part-way is written down (the window's report
    // list and log); nowhere while Main is null.
    WriteLog Log;

    // 47 0F: the list format is the device-information answer's bytes 8 to 11 (0 without one).
    // How the exchange ended: a device that did not answer is asked nothing more.
    ExchangeResult QueryListFormat();

    // Parameter kinds 0..3 (rate A, rate B, TS id A, TS id B) and flags 9..12, read without
    // a word: the caller says what failed.
    ExchangeResult ReadParam(int kind, uint32_t* value);
    ExchangeResult ReadFlag(int id, bool* on);
    // The same; without a reply (or a reply that does not echo the request) the fault is
    // shown and nothing comes back.
    std::optional<uint32_t> GetParam(int kind);
    bool SetParam(int kind, uint32_t value);
    // Flags 9..12; nullopt after the fault was shown.
    std::optional<bool> GetFlag(int id);
    bool SetFlag(int id, bool on);
    // Output 1 (A) or 2 (B).
    std::optional<double> GetRateMbps(int output);
    bool SetRateMbps(int output, double mbps);
    std::optional<int32_t> GetTsId(int output);
    bool SetTsId(int output, int32_t value);

    // *tables changes only when every channel came; nothing is shown.
    ExchangeResult ReadPidPassTables(Mux47PidPassTables* tables);
    // One write a channel, each once the device took the one before: a write it did not
    // take shows the failure message once, a send given up part-way leaves its line (Log).
    bool WritePidPassTables(const Mux47PidPassTables& tables);

    // Channel 1..8.
    PrgTable& InTable(int channel) { return m_in[channel - 1]; }
    PrgTable& OutTable(int channel) { return m_out[channel - 1]; }

    // The page's commands.
    void RefreshInputChannel();
    // The output trees read again (RefreshOutputTree); nothing is shown.
    ExchangeResult RefreshOutputA();
    ExchangeResult RefreshOutputB();
    void SelectToA();
    void SelectToB();
    // The selected program of the output tree the operator chose (outputChoice): taken off
    // its output, or edited and sent. None chosen: Unselect does nothing, ModifyProgram asks
    // for a program.
    void Unselect();
    void ModifyProgram();

    // The output list of channel ch into out[ch] (or the caller's table); false after the
    // fault was shown, the table then unchanged.
    bool ReadOutputTable(int channel, int flag);
    bool ReadOutputTableInto(int channel, PrgTable& table, int flag);
    // Output 0 (off), 1 or 2 for the program of `node` (a program node of any of the three
    // trees). Nothing changes, on the device or in the trees, when the selection table
    // cannot be read or written, or when the program has no place in it.
    bool SetProgramRoute(QTreeWidgetItem* node, int output);
    void UpdateInputProgramNode(int channel, int index, int output);
    QTreeWidgetItem* FindInputProgramNode(int channel, int index);
    void FillChannelNode(const PrgTable& table, QTreeWidgetItem* channelNode);
    bool SendModifiedProgram(const PrgInfo& record);

    QTreeWidget* InputTree() const { return m_inputTree; }
    QTreeWidget* OutATree() const { return m_outATree; }
    QTreeWidget* OutBTree() const { return m_outBTree; }

private:
    Peer ModelPeer() const { return Peer { m_ip, m_port }; }
    ExchangeResult RefreshOutput(QTreeWidget* tree);
    void SelectTo(int output);
    void ShowGetFault() const;
    void ShowSetFault() const;

    std::string m_ip;
    int m_port = 0;
    QTreeWidget* m_inputTree;
    QTreeWidget* m_outATree;
    QTreeWidget* m_outBTree;
    QWidget* m_owner;
    const TChosenTree* m_outputChoice;
    ZeroedArray<PrgTable> m_in;
    ZeroedArray<PrgTable> m_out;

    // Empties the lists and forgets the format when the owner page forgets its device.
    class HeldLists : public HeldForDevice {
    public:
        HeldLists(TMux_4OutMul* model, QObject* owner)
            : HeldForDevice(owner)
            , m_model(model)
        {
        }

    protected:
        void ForgetDevice() override;

    private:
        TMux_4OutMul* m_model;
    };
    HeldLists m_held { this, m_owner };
};

// Message boxes of the two-output multiplexer pages: "Server Get Fault" / "Server Set
// Fault", captioned with the program's short caption.
void ShowServerGetFault(QWidget* parent);
void ShowServerSetFault(QWidget* parent);

// A child node under parent (a root of tree when parent is null) with image and data.
QTreeWidgetItem* AddTreeChild(const QString& text, QTreeWidget* tree, QTreeWidgetItem* parent, int image, int data);
// "CH<ch>" as the channel nodes read before their lists came.
QString ChannelNodeText(int channel);
// The tree emptied (what its nodes own freed) and built again: one root (image 0, no data)
// and under it the nodes of channels 1..channels (image 3, data = channel, "CH<ch>").
// Returns the root.
QTreeWidgetItem* ResetProgramTree(QTreeWidget* tree, const QString& rootText, int channels);
// A channel node of one of the three program trees filled from its table: the input
// tree's with FillInputChannelNode, output A's and B's with FillOutputChannelNode for
// output 1 or 2. Nothing for a node that is no channel node or of another tree.
void FillProgramTreeChannel(const PrgTable& table, QTreeWidgetItem* channelNode, const QTreeWidget* inputTree,
                            const QTreeWidget* outATree, const QTreeWidget* outBTree);
// An output tree read again, channel by channel: the node of each channel 1..channels under
// the root (made when missing) is handed to `read` (channel, node), which reads the
// channel's list and, when it came, fills the node. A list that came wrong leaves its node
// empty; the first list that gets no answer at all ends the refresh, and the channels not
// asked keep what they showed. The first failure comes back (Sent when every list came);
// the caller says it, or not.
ExchangeResult RefreshOutputTree(QTreeWidget* tree, int channels,
                                 const std::function<ExchangeResult(int, QTreeWidgetItem*)>& read);
// The outcome of one operator action made of several reads: it stops at the first read
// that got no answer at all and remembers whether any failed, so the action says so once.
struct TReadRun {
    bool Failed = false;
    bool Stopped = false;
    // False once the run has stopped (the device is silent): ask nothing more.
    bool Take(const ExchangeResult& r)
    {
        if (!r) {
            Failed = true;
            Stopped = Stopped || Unanswered(r.status);
        }
        return !Stopped;
    }
    bool Going() const { return !Stopped; }
};
// An input program's node text: "Program <index + 1> <trimmed name>" followed by -->A or
// -->B for output 1 or 2.
QString InputProgramText(const PrgInfo& record, int index, int output);
// Every program of the input list: image 4 when routed, else 6, its trimmed name followed
// by -->A or -->B; then the node reads "CH<ch> Program Count<n>".
void FillInputChannelNode(const PrgTable& table, QTreeWidgetItem* channelNode, int channel);
// The programs routed to `output` (1 or 2), image 0, numbered by their position in the
// table; then the node reads "CH<ch> Program Count<added>".
void FillOutputChannelNode(const PrgTable& table, QTreeWidgetItem* channelNode, int channel, int output);
