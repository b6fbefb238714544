#pragma once
// The program multiplex of the 4-in-1 encoder pages: two trees (the programs each input
// channel carries, the programs the device multiplexes into its output), refreshed per
// channel from the device, a program selected into or out of the output through the
// device's selection table, and one output program's identity edited. Everything that
// talks to the device is the host page's MulInterface.
//
// Tree shape (both trees): a root, channel nodes "CH<n>" (image 3; data: the channel's
// PrgTable, owned by the helper), program nodes added by the host (data: the record's
// index in that table).
#include "z/ctrls/ProgramTree.h"
#include "z/program.h"

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

// What a host page does for the helper, in slot order. The operations that talk to the
// device (ApplyOutput, GetInputPrograms, GetOutputPrograms, ReadSelection, WriteSelection,
// ModifyProgram) are called on a worker while only the page is busy (DeviceCall, owned by
// the tree worked on; Escape gives the exchange up): they must not touch a widget, only
// the device's address and what they are given. The others run on the user-interface thread.
class MulInterface {
public:
    virtual ~MulInterface() = default;
    // Lets the device apply the output of the channel. A host that learns the device did
    // not take it throws EMulCommandFailed.
    virtual void ApplyOutput(uint8_t channel) = 0;
    // Rebuilds the output tree (the host's output refresh).
    virtual void RefreshOutputView() = 0;
    // The node of the input tree at that position of the channel's node, nullptr when out of
    // range.
    virtual QTreeWidgetItem* FindInputNode(int channel, int programIndex) = 0;
    // The channel's program list into buffer (at most size bytes). The number of bytes
    // received; 0 when a reply came that holds no list (another command's, too long);
    // -1 when nothing came at all.
    virtual int GetInputPrograms(uint8_t channel, uint8_t* buffer, int size) = 0;
    virtual int GetOutputPrograms(uint8_t channel, uint8_t* buffer, int size) = 0;
    // The selection table (one byte per input program, programs-per-channel bytes per
    // channel, channel 1 first) into buffer; *length: in the buffer's size, out the table's
    // length. False when it could not be read.
    virtual bool ReadSelection(uint8_t* buffer, int* length) = 0;
    // False when the device did not take the table.
    virtual bool WriteSelection(const uint8_t* buffer, int length) = 0;
    // Sends the changed program; as ApplyOutput, EMulCommandFailed when it was not taken.
    virtual void ModifyProgram(const PrgInfo& record) = 0;
    // A program node under the channel node, its data the record's index.
    virtual QTreeWidgetItem* AddProgramNode(QTreeWidgetItem* parent, int image, const PrgInfo& record,
                                            const QString& text, int number) = 0;
};

// Thrown by a host's ApplyOutput or ModifyProgram (on the worker; DeviceCall carries it
// to the user-interface thread) when the device did not take the command: the helper
// shows the failure once and goes no further.
class EMulCommandFailed : public std::runtime_error {
public:
    EMulCommandFailed() : std::runtime_error("the device did not take the multiplex command") {}
};

struct MulHelper {
    int ChannelCount = 0;
    MulInterface* Interface = nullptr;  // set by the host right after MulHelperInit
    QTreeWidget* InputTree = nullptr;
    QTreeWidget* OutputTree = nullptr;
    // The input channels' tables, then the output channels' tables; also each channel
    // node's data.
    std::vector<TNodeObjectPtr> Tables;
};

constexpr int kMulProgramListSize = 2048;
constexpr int kMulSelectionSize = 2048;
// MulHelperFillProgramNodes with this filter adds every program.
constexpr int kMulAllPrograms = -1;
constexpr int kMulImageChannel = 3;
constexpr int kMulImageSelected = 4;
constexpr int kMulImageUnselected = 6;

void MulHelperInit(MulHelper* helper, QTreeWidget* inputTree, QTreeWidget* outputTree, int channelCount);
// For a channel node of the input tree: its programs read again and shown. A channel whose
// list cannot be read keeps and shows its previous programs. The read runs under the
// console's progress dialog (a silent device costs the list's whole time-out, unless the
// operator gives it up). False when nothing came at all (a read of several channels stops
// there); true otherwise, also for a node that is no channel's.
bool MulHelperRefreshInput(MulHelper* helper, QTreeWidgetItem* node);
// For a channel node of the output tree: the programs whose selected byte equals the
// filter. False as above.
bool MulHelperRefreshOutput(MulHelper* helper, QTreeWidgetItem* node, int filter);
// For a program node: the program's selection byte set to value (1 in the output, 0 not)
// in the device's table. A table that cannot be read, or has no byte for the program, is
// not written, and a table the device did not take changes no icon and applies nothing:
// the operator is told once and nothing changes.
void MulHelperSelectProgram(MulHelper* helper, QTreeWidgetItem* node, int programsPerChannel, int value);
// For a program node: its record edited and sent; any other node gets a warning.
void MulHelperModifyProgram(MulHelper* helper, QTreeWidgetItem* node);
// Releases the tables; the helper itself too when asked (a helper made with new).
void MulHelperFree(MulHelper* helper, bool freeHelper);
// Empties every channel's table (the nodes keep them): the programs a device gave stay
// behind no channel node once the page shows another device.
void MulHelperForgetTables(MulHelper* helper);

// Sets byte programsPerChannel x (channel - 1) + index of the table. False (nothing set)
// when the byte lies outside the table's length or the index outside the channel's slots.
bool MulHelperSetSelectionByte(uint8_t* table, int length, int programsPerChannel, int channel, int index,
                               uint8_t value);
// Adds the records whose selected byte equals the filter (every record for -1) under the
// channel node; the node then reads "CH<n> Program Count<added>". The number added.
int MulHelperFillProgramNodes(MulHelper* helper, const PrgTable& table, QTreeWidgetItem* channelNode, int channel,
                              int filter);
// The program information dialog on the record; true when the operator confirmed.
bool MulHelperEditProgramInfo(PrgInfo& record);
// The channel node's table, nullptr for any other node.
PrgTable* MulHelperTableOf(QTreeWidgetItem* channelNode);
