#pragma once
// Every device kind the console shows, as the window's table of kinds (SelectionKinds)
// and its pages give them, with what the suites need of each beyond that: how the device
// tree holds it, how its page must meet it, and a fake device that answers as a device of
// that kind does (or stays silent, or answers wrong) to everything but the window's own
// type probe. Shared by the window suites that run through every kind.
#include "devsim/FakeDevice.h"
#include "mainwindow/SelectionKinds.h"
#include "support/Prefix.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace everykind {

// What the suites need of one device kind: how the tree holds it and how its page must
// meet it.
struct DeviceKind {
    int treeType;           // the node's type in "InfoTree.bin"
    const char* sheet;      // object name of the sheet that shows the page
    const char* press;      // the button the operator presses for the first read;
                            // null: the selection itself reads the device
    const char* firstRead;  // the first request the device receives (its leading bytes),
                            // at the address and port its node holds
    const char* probe = nullptr;       // the type probe the window sends for kinds that
                                       // share a tree type (null: none) ...
    const char* probeReply = nullptr;  // ... and the device's answer to it
    const char* lineAddress = nullptr; // a kind on a serial line: the node holds this line
                                       // address instead of the fake device's, and nothing
                                       // goes on the network (firstRead is null)
};

// The suites' side of each kind, by tree type. Every first read below goes to the node's
// own address and port: on selection the page's own port and the selected device's port
// are both the node's port, and each device listens on an address of its own, so arriving
// at the device proves both.
// A kind that joins the console gets its row here; until it has one the suites that run
// through every kind fail for it.
inline constexpr DeviceKind kTestSides[] = {
    { 1, "tabEncoder", nullptr, "05" },                   // Refresh, pressed by the selection
    { 2, "tabMux", nullptr, "47 08 01", "47 43 01", "00" },  // no teletext multiplexer; online: channel 1's
                                                             // output programs
    { 3, "tabQam", nullptr, "47 44 03" },                 // Refresh (the parameters), pressed by the selection
    { 4, "tabQpsk", "btnGet", "47 49 03" },               // nothing on selection; Get reads the parameters
    { 5, "tabDs3", nullptr, "47 41 01" },                 // online: the status timer's first tick
    { 6, "tabQpskToQam", nullptr, "47 42 06" },           // online: the program list first
    { 8, "tabStandAloneScramble", nullptr, "47 40 02" },  // online: the program tree first
    { 9, "tabEncoder4in1_General", "BitBtn1", "01" },     // the window's Refresh reads the record
    // The analog modulator: its page takes the line address; the first read comes with its
    // timer, on the serial line.
    { .treeType = 10, .sheet = "Tab10", .press = nullptr, .firstRead = nullptr, .lineAddress = "1" },
    { 11, "tabMul_4Out", nullptr, "47 0F" },              // the list format of the device information
    { 12, "tabMulTelet", nullptr, "47 0F", "47 43 01", "47 43 01 00" },  // the list format first
    { 13, "tabEnAndMul", nullptr, "47 48 04" },           // online: the parameters
    { 14, "Tab14", "btnGet", "47 49 03" },
    { 15, "tabMul_4Out", nullptr, "47 0F" },
    { 16, "Tab16", nullptr, "47 52 03" },                 // activation reads the parameters
    { 17, "Tab17", "btnGet", "47 50 02" },                // the ASI-to-E1 channels first
    { 18, "Tab83", "btnGet", "47 53 03", "47 53 03", "47 53 03" },  // the probe's echo keeps type 18
    { 19, "Tab84", "btnGet", "47 54 03" },
    { 20, "Tab85", "btnGet", "47 55 03" },
    { 21, "Tab21", "btnGet", "47 56 05 01 00" },          // the audio gain before the record
    { 0x17, "TabDev17", nullptr, "47 58 03" },            // activation reads the parameters
    { 0x51, "TabDev51", "btnGet", "47 51 03", "47 53 03", "00" },  // no DVB-T echo: stays 0x51
    { 0x57, "TabDev57", "btnGet", "47 57 03" },
    { 0x59, "TabDev59", nullptr, "47 59 07" },            // online: the channel settings
    { 0x60, "TabDev60", nullptr, "47 60 08 01 00" },      // online: Refresh A, channel 1's output list
    { 0x61, "TabDev61", "btnGet", "47 61 03" },           // the audio gain first
    { 0x62, "TabDev62", "btnGet", "47 62 03" },
    { 0x63, "TabDev63", "btnGet", "47 63 01" },
    { 0x66, "TabDev66", "btnGet", "47 66 08" },           // the time-to-live before the record
    { 0x67, "TabDev67", "btnGet", "47 67 07" },
    { 0x68, "TabDev68", "btnGet", "47 68 03" },
    { 0x69, "TabDev69", "btnGetIps", "47 69 01" },
    { 0x70, "TabDev70", nullptr, "47 70 02" },            // online: activation reloads, program list first
    { 0x71, "TabDev71", "btnGet", "47 71 08 01" },        // channel 1's gain first
    { 0x72, "TabDev72", "btnGet", "47 72 0A" },           // the service address first
    { 0x73, "TabDev73", "btnGet", "47 73 01" },
    { 0x75, "TabDev75", "btnGet", "47 75 01" },
    { 0x76, "TabDev76", "btnGet", "47 76 03" },
    { 0x77, "TabDev77", "btnGet", "47 77 03" },           // the audio gain first
    { 0x78, "TabDev78", "btnGet", "47 78 11" },
    { 0x79, "TabDev79", nullptr, "47 B0 00 00" },         // online: the undo snapshot's download
    { 0x83, "TabDev83", "btnGet", "47 83 03" },
    { 0x85, "TabDev85", nullptr, "47 85 03" },            // activation reads the parameters
    { 0x86, "TabDev86", nullptr, "47 86 1B" },            // online: the hardware layout
    { 0x87, "TabDev87", "btnGet", "47 87 08" },           // the time-to-live before the record
    { 0x88, "TabDev88", "btnGet", "47 88 03" },
};

inline bool HasStep(const SelectionKind& kind, std::initializer_list<SelectStep> steps)
{
    return std::any_of(kind.steps.begin(), kind.steps.end(), [steps](SelectStep step) {
        return std::find(steps.begin(), steps.end(), step) != steps.end();
    });
}

// The tree types whose selection shows one of the window's own tabs, as the window's table
// of kinds says; the others show the page the window makes for the type, if any.
inline std::set<int> TypesShowingATab()
{
    std::set<int> types;
    for (const SelectionKind& kind : SelectionKinds())
        if (HasStep(kind, { SelectStep::ShowTab, SelectStep::ShowQamTab }))
            types.insert(kind.treeType);
    return types;
}

// The tree types the window's table of kinds has a row for that shows a device: one of the
// window's own tabs or the kind's page (not the frequency point, not a kind it shows no
// page for).
inline std::set<int> TypesTheTableShows()
{
    std::set<int> types;
    for (const SelectionKind& kind : SelectionKinds())
        if (HasStep(kind, { SelectStep::ShowTab, SelectStep::ShowQamTab, SelectStep::ShowPage }))
            types.insert(kind.treeType);
    return types;
}

// The suites' side of a tree type (null when kTestSides has none).
inline const DeviceKind* TestSideOf(int treeType)
{
    const auto* k = std::find_if(std::begin(kTestSides), std::end(kTestSides),
                                 [treeType](const DeviceKind& kind) { return kind.treeType == treeType; });
    return k == std::end(kTestSides) ? nullptr : k;
}

// The kinds the suites run through, in tree type order, each as kTestSides gives it: every
// kind the window's table shows (TypesTheTableShows), and every kind the table leaves to
// the window's pages that kTestSides names. Which pages the window has it knows once it
// made them: the console suite holds these rows to its pages and to what Add Equipment
// offers. A kind of the table without its row is left out (Unmatched names it, and the
// suites that run through every kind fail for it).
class KindList {
public:
    std::size_t size() const { return Kinds().size(); }
    const DeviceKind& operator[](std::size_t i) const { return Kinds()[i]; }
    std::vector<DeviceKind>::const_iterator begin() const { return Kinds().begin(); }
    std::vector<DeviceKind>::const_iterator end() const { return Kinds().end(); }

    // Where the window's table and kTestSides part: a tree type the table shows that has no
    // row there, a row there for a type the table has a row for that shows no device.
    static std::vector<std::string> Unmatched()
    {
        std::vector<std::string> unmatched;
        const std::set<int> shown = TypesTheTableShows();
        for (int type : shown)
            if (!TestSideOf(type))
                unmatched.push_back("the window's table of kinds shows tree type " + std::to_string(type)
                                    + ", which kTestSides has no row for");
        for (const DeviceKind& side : kTestSides)
            if (SelectionKindOf(side.treeType) && !shown.count(side.treeType))
                unmatched.push_back("kTestSides has a row for tree type " + std::to_string(side.treeType)
                                    + ", whose row in the window's table shows no device");
        return unmatched;
    }

private:
    // Made at first use, after the window's table was made.
    static const std::vector<DeviceKind>& Kinds()
    {
        static const std::vector<DeviceKind> kinds = [] {
            const std::set<int> shown = TypesTheTableShows();
            std::vector<DeviceKind> list;
            for (const DeviceKind& side : kTestSides)
                if (shown.count(side.treeType) || !SelectionKindOf(side.treeType))
                    list.push_back(side);
            std::sort(list.begin(), list.end(),
                      [](const DeviceKind& a, const DeviceKind& b) { return a.treeType < b.treeType; });
            return list;
        }();
        return kinds;
    }
};
inline constexpr KindList kKinds {};

inline std::string Describe(const DeviceKind& k)
{
    char text[64];
    std::snprintf(text, sizeof text, "tree type %d (0x%02X)", k.treeType, k.treeType);
    return text;
}

// The kind of a tree type among those run through (null when it is none of them).
inline const DeviceKind* KindOfType(int treeType)
{
    const auto k = std::find_if(kKinds.begin(), kKinds.end(),
                                [treeType](const DeviceKind& kind) { return kind.treeType == treeType; });
    return k == kKinds.end() ? nullptr : &*k;
}

// The version query the window sends for every online device: the window's, not a page's.
inline bool IsVersionQuery(const devsim::Bytes& request)
{
    static const Prefix query("47 97");
    return query.Matches(request);
}

// How a kind's device answers every request but the window's type probe (which it always
// answers as its kind does, so the window shows that kind's page).
enum class Answers {
    Echo,    // the request itself comes back: a write's echo, and for a read no more than
             // the command, too short for any record
    Silent,  // nothing comes back (a firewall, a device rebooting)
    Wrong,   // the command byte changed and bytes enough for most records behind it: an
             // answer to another command, never the request's own
    Full,    // the request echoed whole and bytes enough for most records behind it: a read
             // that a page takes, its values made of one byte (counts of one, small codes)
};

// The length of a Full answer: bytes enough for most records. A read takes no datagram
// longer than its room (a longer one counts as no answer), and the reads of these kinds have
// rooms smaller than most: their devices answer no longer than those rooms.
struct FullLength {
    int treeType;
    size_t length;
};
inline constexpr size_t kFullAnswerLength = 1100;
inline constexpr FullLength kShorterFullAnswers[] = {
    { 1, 113 },      // the encoder: its record read (05) takes exactly 113 bytes
    { 3, 1024 },     // the QAM modulator
    { 4, 1024 },     // the QPSK modulator
    { 5, 64 },       // the DS3 adaptor: its status (47 41 01) has room for 64
    { 6, 64 },       // the QPSK-to-QAM adaptor: its parameters (47 42 01) have room for 64,
                     // its selection (47 42 07) for 103, its list datagrams for 1006
    { 8, 523 },      // the stand-alone scrambler
    { 14, 1024 },    // TS over IP
    { 0x70, 523 },   // the scrambler of type 0x70
    { 0x72, 1024 },  // the gateway of type 0x72 (service address, outputs)
};
inline size_t FullAnswerLength(int treeType)
{
    for (const FullLength& f : kShorterFullAnswers)
        if (f.treeType == treeType)
            return f.length;
    return kFullAnswerLength;
}

// The bytes a device answering `answers` sends back for `request` (none for Silent).
inline std::vector<devsim::Bytes> AnswerTo(Answers answers, const devsim::Bytes& request,
                                           size_t fullLength = kFullAnswerLength)
{
    switch (answers) {
    case Answers::Silent:
        return {};
    case Answers::Echo:
        return { request };
    case Answers::Wrong: {
        if (request.empty())
            return {};
        devsim::Bytes reply = request;
        // The command byte behind 47 and the type, or the only byte of a one-byte command.
        const size_t command = std::min<size_t>(2, reply.size() - 1);
        reply[command] = uint8_t(reply[command] ^ 0x80);
        reply.resize(std::max<size_t>(reply.size(), 192), 0x11);
        return { reply };
    }
    case Answers::Full: {
        devsim::Bytes reply = request;
        reply.resize(std::max<size_t>(reply.size(), fullLength), 0x01);
        return { reply };
    }
    }
    return {};
}

// A fake device that writes every request down before it answers, so whatever the window
// goes on with after a reply has been written down already.
class KindDevice {
    // Declared before the device, so they outlive its thread.
    mutable std::mutex m_mutex;
    std::vector<devsim::Bytes> m_requests;
    std::atomic<bool> m_answerProbe { true };
    std::atomic<Answers> m_answers { Answers::Echo };

public:
    KindDevice(const std::string& ip, const DeviceKind& kind, Answers answers)
        : m_answers(answers)
        , fake(ip)
    {
        const bool probed = kind.probe != nullptr;
        const Prefix probe(probed ? kind.probe : "");
        const devsim::Bytes probeReply = kind.probeReply ? devsim::Hex(kind.probeReply) : devsim::Bytes {};
        const size_t fullLength = FullAnswerLength(kind.treeType);
        fake.SetFallback([this, probed, probe, probeReply, fullLength](const devsim::Datagram& d) {
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(d.bytes);
            }
            std::vector<devsim::Reply> replies;
            if (probed && m_answerProbe && probe.Matches(d.bytes))
                replies.emplace_back(probeReply);
            else
                for (devsim::Bytes& bytes : AnswerTo(m_answers, d.bytes, fullLength))
                    replies.emplace_back(std::move(bytes));
            return replies;
        });
    }
    // silent: the device answers the window's type probe only; otherwise it echoes every
    // other request (a reply too short for any record, so pages fail fast instead of
    // waiting out their time-outs).
    KindDevice(const std::string& ip, const DeviceKind& kind, bool silent = false)
        : KindDevice(ip, kind, silent ? Answers::Silent : Answers::Echo)
    {
    }

    // Once the window has shown the page, a page request that begins as the probe does is
    // answered as every other request (the teletext multiplexer's page asks it too).
    void AnswerProbe(bool answer) { m_answerProbe = answer; }
    // From now on the device answers every other request as `answers` says (a device met
    // again after a reboot, a firewall put up between two showings).
    void SetAnswers(Answers answers) { m_answers = answers; }

    std::vector<devsim::Bytes> Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    size_t Count() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests.size();
    }

    devsim::FakeDevice fake;
};

} // namespace everykind
