#pragma once
// What the status thread needs of the main window. The thread never touches a widget:
// everything below that is marked "UI thread" is called by the thread through a queued
// call on the user-interface thread; the rest is called on the status thread itself.
//
// The main window implements it; tests implement it over a plain list of nodes.
#include <QString>
#include <cstdint>
#include <mutex>

class DTV_DEV_GUI;
class TMainInterface;
class TfmDev;

// A node of the device tree as the thread took it up: a copy of what the probe needs and
// the host's own identity of the node, so that a mark that arrives after the tree changed
// is applied to that node or to none, never to whichever node now has the index.
struct TStatusNode {
    int Index = -1;        // position in the tree, pre-order, 0 = first node
    uint64_t Handle = 0;   // the host's identity of the node; only the host reads it
    int Type = 0;          // the record's Type
    char IpText[20] = {};  // the record's IP text, NUL-terminated
    int Port = 0;          // the record's Port
};

enum class TLampColor { Green, Red };

class IStatusHost {
public:
    virtual ~IStatusHost() = default;

    // --- status thread ----------------------------------------------------------------
    // Held by tree deletion; the thread passes through it after every node.
    virtual std::mutex& DevTreeLock() = 0;
    // The teletext tab clears it while it reads its input lists.
    virtual bool TeleTextProbeEnabled() const = 0;
    // The status bar's sound switch.
    virtual bool AlarmSoundOn() const = 0;

    // --- UI thread ----------------------------------------------------------------------
    // Node `index` of the tree (pre-order); false when the tree has no such node.
    virtual bool TakeNode(int index, TStatusNode* node) = 0;
    // Writes the refined type into the node's record, when the node still exists and its
    // record still holds `oldType` (the operator may have changed it meanwhile).
    virtual void ReplaceNodeType(const TStatusNode& node, int oldType, int newType) = 0;
    // Image and selected image 47 (online) or 48 (offline), when the node still exists.
    virtual void MarkNode(const TStatusNode& node, bool online) = 0;
    // True when the node is the one selected in the tree.
    virtual bool IsSelectedNode(const TStatusNode& node) = 0;
    // The "IP Address" row of the device information list.
    virtual QString InfoIpText() = 0;
    // Reports go to the report list and the log through it.
    virtual TMainInterface* MainInterface() = 0;
    // Restart and Remote Save of the toolbar, which a scrambler's alarm list switches.
    virtual void EnableRestartAndSave(bool enabled) = 0;

    // The pages and tabs below belong to the device kinds of later parts of the window;
    // until a kind exists its hook has nothing to tell.
    // The window's own page of tree type 16 or 17, when it created it.
    virtual TfmDev* PageOfType(int treeType) { return nullptr; }
    // The embedded page of tree type 4 (QPSK modulator) or 13 (encoder-multiplexer).
    virtual DTV_DEV_GUI* DevGuiOfType(int treeType) { return nullptr; }
    // Channel lamp 0..3 of the 4-in-1 encoder tab (`Shape3` .. `Shape6`).
    virtual void SetEncoder4in1Lamp(int lamp, TLampColor color) {}
    // The encoder-multiplexer page's alarm lamps, from a whole alarm reply.
    virtual void ShowEnMulAlarmLamps(const uint8_t* reply, int length) {}
};
