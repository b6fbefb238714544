#pragma once
// The window on a tree of every kind, as the write suites meet it: each kind's write
// buttons (and which of their writes carry only what the page shows), the requests a page
// only reads with, and the operator's way to a button: the sheets that hold it brought to
// the front by a click on their tabs, every empty edit given a number. Every button and tab
// is clicked as the operator clicks it, through the window system at its place on the shown
// window (support/OperatorClick.h): the keyboard focus moves as with the mouse, and a
// button another control covers, or that no scrolling brings into view, takes no click.
#include "support/EveryKindWindow.h"

#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/DeviceTimeouts.h"
#include "MulHelper/MulEncoderPart.h"
#include "Partial/D86/D86Frame.h"
#include "Partial/D86/D86MulFrame.h"
#include "Partial/D86/D86ParamFrame.h"
#include "pages/Mux/TMuxTab.h"
#include "pages/TeleTextMux/TTeleTextMuxTab.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/ObjectChain.h"
#include "support/DeviceMarker.h"
#include "support/EveryKind.h"
#include "support/OperatorClick.h"
#include "support/PostInput.h"
#include "support/Prefix.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace mwtest::kindwrites {

using devsim::ToHex;
using everykind::Answers;
using everykind::DeviceKind;
using everykind::KindDevice;
using everykind::kKinds;

// A write button of a page.
struct WriteButton {
    // The button's object name behind those of the sheets that hold it, from the page down
    // ("tabSystem/btnSetSDT"); "window/BitBtn2" is the window's own Confirm beside the sheet.
    std::string path;
    // Writes made only of what the page shows (its edits, lists and tables as they stand,
    // or nothing but a command), which may go to a device never read: their leading bytes,
    // '|' between them. Empty: no write may go.
    std::string mayWrite = {};
    // Why the bytes of those writes are the operator's.
    std::string why = {};
    // False where the device answers none of the button's writes (no reply is awaited, so
    // none of them can fail).
    bool answered = true;
};

// A kind's page as this test meets it.
struct KindWrites {
    int treeType;
    // The leading bytes of every request of the page that only reads, '|' between them.
    std::string reads;
    // Polls the page starts itself with an action (a status poll begun beside a refresh):
    // they run beside the action and are no step of it. (The ticks of its clocks are held.)
    std::string polls;
    std::vector<WriteButton> buttons;
};

// The output sheets of the two-output multiplexers (type byte `type`: 47, 60, 79): each
// setting is one field the operator sees. The rates and TS ids of the twelve-input ones,
// and their PID pass tables, go without an answer.
inline std::vector<WriteButton> TwoOutputSheets(const std::string& type, bool answered)
{
    const std::string set = "47 " + type + " 02 ";
    const std::string unanswered = answered ? "" : "; the device does not answer";
    return {
        { "tbsNitTable/btnSend" },
        { "tbsPidTransparentTransport/btnSetTransparentTransmitTable", "47 " + type + " 12",
          "the PID pass list as it stands, channel by channel" + unanswered, answered },
        { "tbsRemoteParameters/btnSet_Output_stream_A", set + "01 00", "output A's rate in its edit" + unanswered, answered },
        { "tbsRemoteParameters/btnSetStreamId_A", set + "03 00", "output A's TS id in its edit" + unanswered, answered },
        { "tbsRemoteParameters/btnChASdtInsertSet", set + "0B 00", "output A's SDT switch" },
        { "tbsRemoteParameters/btnChANitInsertSet", set + "09 00", "output A's NIT switch" },
        { "tbsRemoteParameters/btnSet_Output_stream_B", set + "02 00", "output B's rate in its edit" + unanswered, answered },
        { "tbsRemoteParameters/btnSetStreamId_B", set + "04 00", "output B's TS id in its edit" + unanswered, answered },
        { "tbsRemoteParameters/btnChBSdtInsertSet", set + "0C 00", "output B's SDT switch" },
        { "tbsRemoteParameters/btnChBNitInsertSet", set + "0A 00", "output B's NIT switch" },
        { "tbsRemoteParameters/btnPidMappingSet", "47 " + type + " 0A 01", "the PID re-mapping switch" },
    };
}

// The twelve-input multiplexers' IP outputs, as the page shows them.
inline WriteButton IpOutputsButton(const std::string& type)
{
    const std::string set = "47 " + type + " 02 ";
    return { "tbsChunnelData/btnSet",
             set + "0D 00|" + set + "10 00|" + set + "0E 00|" + set + "11 00|" + set + "0F 00|" + set + "12 00",
             "the two IP outputs' switches, addresses and ports as their controls show them" };
}

template <class... Lists>
std::vector<WriteButton> Join(std::vector<WriteButton> first, const Lists&... more)
{
    (first.insert(first.end(), more.begin(), more.end()), ...);
    return first;
}

// clang-format off
inline const std::vector<KindWrites> kWrites = {
    // The single-channel encoder: one 113-byte record with bytes no control shows.
    { 1, "05", "", { { "window/BitBtn2", "", "", false } } },
    // The eight-input multiplexer.
    { 2, "47 43 01|47 01|47 43 10 00|47 13|47 03|47 08 ?? 00", "",
      { { "TabSheet36/btnWritePidFilterTable" },
        { "TabSheet35/BitBtn14", "47 12", "the PID list as it stands, channel by channel (a channel without rows clears its table); the device answers none", false },
        { "TabSheet34/BitBtn88" },
        { "TabSheet32/BitBtn7", "47 02", "the output rate in its edit; the device does not answer", false },
        { "TabSheet32/BitBtn9", "47 05", "the TS id in its edit; the device does not answer", false },
        { "TabSheet32/BitBtn19", "47 43 10 01", "the SDT switch" } } },
    // The QAM modulator.
    { 3, "47 44 03|47 44 0A 02|47 44 07|47 44 09|47 44 0B|47 44 0D", "",
      { { "tabProgramOrder/btnSet" },
        { "tabNitParse/btnSet", "47 44 08", "the NIT as its tree shows it, every node; the device answers none", false }, { "tabPidFilter/BitBtn43" }, { "tabNitParameters/btnSend" },
        { "tabParameters/BitBtn35" } } },
    // The QPSK modulator.
    // (Its PID filter sheet is not offered.)
    { 4, "47 49 03|47 49 07|47 49 09|47 49 0B", "", { { "tabNit/btnSend" }, { "tabParams/btnSet" } } },
    // The DS3 network adaptor.
    { 5, "", "", { { "BitBtn26", "47 41 02", "the two modes as their lists show them" } } },
    // The QPSK-to-QAM adaptor.
    { 6, "47 42 06|47 42 03|47 42 05|47 42 01", "", { { "BitBtn40" } } },
    // The stand-alone scrambler.
    { 8, "47 40 01|47 40 02|47 40 03|47 40 05|47 40 0B 00", "47 40 07", { { "BitBtn21" } } },
    // The 4-in-1 encoder: one 413-byte record with bytes no control shows.
    { 9, "01", "", { { "window/BitBtn2", "", "", false } } },
    // The analog modulator talks on a serial line, which this test does not watch.
    { 10, "", "", {} },
    // The four-output multiplexer and the ASI splitter (the same page).
    { 11, "47 0F|47 47 03|47 47 08 ?? 00|47 47 01|47 47 0A 00|47 47 13", "", TwoOutputSheets("47", true) },
    // The teletext multiplexer: each setting is one field the operator sees. (Its spare
    // program sheet is not offered.)
    { 12, "47 0F|47 43 01|47 43 03|47 43 08 ?? 00|47 43 23|47 43 13|47 43 ?? 00", "",
      { { "TabSheet51/BitBtn77", "47 43 12", "the PID list as it stands, channel by channel; the device answers none", false },
        { "TabSheet50/BitBtn68" },
        { "TabSheet48/BitBtn65", "47 43 02", "the output rate in its edit; the device does not answer", false },
        { "TabSheet48/BitBtn63", "47 43 05", "the TS id in its edit; the device does not answer", false },
        { "TabSheet48/BitBtn67", "47 43 09 01", "the SDT switch" },
        { "TabSheet48/btnPidMappingSet", "47 43 0A 01", "the PID re-mapping switch" },
        { "TabSheet48/btnTeleOrgNetworkIdSet", "47 43 0D 01", "the original network id in its edit" },
        { "TabSheet48/btnDataServicePorts", "47 43 15 01", "the data service ports in their edits" },
        { "TabSheet48/btnTeleMuxIntervalSet", "47 43 18 01", "the insertion intervals in their edits" } } },
    // The encoder-multiplexer.
    { 13, "47 48 04|47 48 15|47 48 03|47 48 08 ?? 00|47 48 13|47 48 01|47 48 10", "",
      { { "TabSheet2/TabSheet34/btnSend" },
        { "TabSheet2/TabSheet35/btnSetTransparentTransmitTable", "47 48 12",
          "the PID pass list as it stands, every channel's rows in one list (a channel without rows clears its table)" },
        { "TabSheet2/TabSheet52/btnWritePidFilterTable" }, { "tabEn/btnSet" } } },
    // TS over IP: the record is the address, port, direction and protocol, all shown.
    { 14, "47 49 03|47 49 13|47 49 15", "",
      { { "tabParams/btnSet", "47 49 04|47 49 14|47 49 16",
          "the address, port, direction and protocol (the record holds nothing else), the encryption switch and the password the page shows" } } },
    { 15, "47 0F|47 47 03|47 47 08 ?? 00|47 47 01|47 47 0A 00|47 47 13", "", TwoOutputSheets("47", true) },
    // The QPSK-to-TS multiplexer.
    { 16, "47 52 03|47 52 07|47 52 09 ?? 00|47 52 01|47 52 13|47 52 0A 00|47 52 0A 02", "",
      { { "TabProgram_order/btnSet" }, { "tabTransparentTransmit/btnSetTransparentTransmitTable" },
        { "tabPidFilter/btnWritePidFilterTable" },
        { "tabSystem/btnPidMappingSet", "47 52 0A 01", "the PID re-mapping switch" },
        { "tabSystem/btnSetStreamId", "47 52 02 06 00", "the TS id in its edit" },
        { "tabSystem/btnOrgNetworkIdSet", "47 52 02 07 00", "the original network id in its edit" },
        { "tabSystem/btnSetSDT", "47 52 02 05 00", "the SDT switch" },
        { "tabNitParameters/btnSend" }, { "tabParameters/btnSetInput" } } },
    // The E1 adapter: four channel switches each way, all shown.
    { 17, "47 50 02|47 50 03", "",
      { { "btnSet", "47 50 00|47 50 01", "the channel switches of both directions as their boxes show them" } } },
    // The DVB-T, DMB-TH and SFN pages. (The DVB-T page's NIT sheet is not offered.)
    { 18, "47 53 03", "", { { "btnSet" } } },
    { 19, "47 54 03", "", { { "btnSet" }, { "btnSubmit" } } },
    { 20, "47 55 03", "", { { "btnSet" } } },
    // The IP encoder: the audio gain and a record with bytes no control shows.
    { 21, "47 56 05|47 56 03", "", { { "btnSet" } } },
    // The DS3 QAM modulator.
    { 0x17, "47 58 03|47 58 07|47 58 09 ?? 00|47 58 01|47 58 13|47 58 0A 00|47 58 0A 02", "",
      { { "TabProgram_order/btnSet" }, { "tabTransparentTransmit/btnSetTransparentTransmitTable" },
        { "tabPidFilter/btnWritePidFilterTable" }, { "tabNitParameters/btnSend" }, { "tabParameters/btnSet" },
        { "tabParameters/btnPidMappingSet", "47 58 0A 01", "the PID re-mapping switch" },
        { "tabParameters/btnSetStreamId", "47 58 02 06 00", "the TS id in its edit" },
        { "tabParameters/btnOrgNetworkIdSet", "47 58 02 07 00", "the original network id in its edit" } } },
    { 0x51, "47 51 03|47 53 03", "", { { "btnSet" } } },
    { 0x57, "47 57 03|47 57 01", "", { { "tabEncoder/btnSet" } } },
    // The IP decoder (an IP gateway).
    { 0x59, "47 59 01|47 59 03|47 59 04|47 59 05|47 59 07|47 59 09|47 59 0A", "",
      { { "tabIpSetting/btnSetIps" },
        { "tabIpSetting/btnUnicastSettingSet", "47 59 0B", "the service address and mask in their edits" },
        { "btnSet" } } },
    // The twelve-input IP multiplexer: each setting is one field the operator sees.
    { 0x60, "47 60 01|47 60 03|47 60 08 ?? 00|47 60 13|47 60 0A 00", "",
      Join(TwoOutputSheets("60", false), std::vector<WriteButton> { IpOutputsButton("60") }) },
    // The high-definition encoders and the IP encoder of type 0x62: a record with bytes
    // no control shows.
    { 0x61, "47 61 01|47 61 03|47 61 08", "", { { "btnSet" } } },
    { 0x62, "47 62 03|47 62 05", "", { { "btnSet" } } },
    { 0x63, "47 63 01|47 63 03", "", { { "btnSet" } } },
    { 0x66, "47 66 08|47 66 03|47 66 01", "", { { "btnSet" } } },
    { 0x67, "47 67 01|47 67 03|47 67 04|47 67 05|47 67 07|47 67 09|47 67 0A", "",
      { { "tabIpSetting/btnSetIps" },
        { "tabIpSetting/btnUnicastSettingSet", "47 67 0B", "the service address and mask in their edits" },
        { "btnSet" } } },
    { 0x68, "47 68 03", "", { { "btnSet" }, { "btnSubmit", "47 68 0E", "the code of the recommended set its list shows" } } },
    { 0x69, "47 69 01|47 69 03|47 69 04|47 69 05|47 69 06|47 69 07|47 69 09|47 69 0A|47 69 13|47 69 15", "",
      { { "tabNitParameters/btnSend" }, { "tabTransparentTransmit/btnSetTransparentTransmitTable" },
        { "tbsRemoteParameters/btnPidMappingSet" }, { "tbsRemoteParameters/btnSetOutputStream" },
        { "tbsRemoteParameters/btnSetStreamId" }, { "tbsRemoteParameters/btnSdtInsertSet" },
        { "tbsRemoteParameters/btnNitInsertSet" }, { "tabIpSetting/btnSetIps" },
        { "tabIpSetting/btnUnicastSettingSet", "47 69 0B", "the service address and mask in their edits" } } },
    { 0x70, "47 70 01|47 70 02|47 70 03|47 70 05|47 70 0B 00", "", { { "btnConfirm" } } },
    { 0x71, "47 71 08|47 71 01|47 71 03", "", { { "btnSet" } } },
    { 0x72, "47 72 0A|47 72 01|47 72 0C", "", { { "tabIpSetting/btnSet" } } },
    { 0x73, "47 73 01|47 73 03|47 73 08", "", { { "btnSet" } } },
    { 0x75, "47 75 01|47 75 03", "", { { "btnSet" } } },
    { 0x76, "47 76 03", "", { { "btnSet" } } },
    { 0x77, "47 77 01|47 77 03|47 77 05|47 77 08|47 77 0A", "", { { "btnSet" } } },
    // The high-definition decoder.
    { 0x78, "47 78 11|47 78 13|47 78 17", "",
      { { "btnSet" }, { "btnsearch" }, { "btnreset" },
        { "btnSave", "47 09", "the command alone: the device stores what it holds" } } },
    // The twelve-input IP multiplexer of type 0x79 (the page of 0x60 and more); after each
    // change it downloads the device's configuration as an undo snapshot.
    { 0x79, "47 79 01|47 79 03|47 79 08 ?? 00|47 79 13|47 79 0A 00|47 B0 00 00|00 00", "",
      Join(TwoOutputSheets("79", false),
           std::vector<WriteButton> {
               { "tbsRemoteParameters/ChAOrg_network_idSet", "47 79 02 13 00", "output A's original network id in its edit" },
               { "tbsRemoteParameters/btnChBOrg_network_idSet", "47 79 02 14 00", "output B's original network id in its edit" },
               { "tbsRemoteParameters/btnMulSet", "47 79 02 15 00", "the EIT multiplexing box of each of the twelve channels" },
               { "tbsRemoteParameters/btnCA_PMT_SET", "47 79 02 16 00", "the CA PMT switch" }, IpOutputsButton("79") }) },
    { 0x83, "47 83 03|47 83 13|47 83 11", "", { { "tabTransparentTransmit/btn_tt_set" }, { "tabParams/btnSet" } } },
    { 0x85, "47 85 03|47 85 07|47 85 09 ?? 00|47 85 01|47 85 13|47 85 0A 00|47 85 0A 02", "",
      { { "TabProgram_order/btnSet" }, { "tabTransparentTransmit/btnSetTransparentTransmitTable" },
        { "tabPidFilter/btnWritePidFilterTable" },
        { "tabSystem/btnPidMappingSet", "47 85 0A 01", "the PID re-mapping switch" },
        { "tabSystem/btnSetStreamId", "47 85 02 06 00", "the TS id in its edit" },
        { "tabSystem/btnOrgNetworkIdSet", "47 85 02 07 00", "the original network id in its edit" },
        { "tabSystem/btnSetSDT", "47 85 02 05 00", "the SDT switch" },
        { "tabNitParameters/btnSend" }, { "tabParameters/btnSetInput" } } },
    // (Its transparent sheet is not offered on the selection.)
    { 0x86, "47 86 1B|47 86 01|47 86 03|47 86 05|47 86 06|47 86 07|47 86 09|47 86 0B|47 86 10|47 86 13|47 86 14|47 86 16|47 86 17|47 86 18|47 86 1A", "",
      { { "tabParams/btnSet" }, { "tabCard1/tabCh/btnSet" }, { "tabCard1/tabMul/tabParams/btnSetParams" },
        { "tabCard1/tabIp/btnSet" } } },
    { 0x87, "47 87 08|47 87 01|47 87 03", "", { { "btnSet" } } },
    { 0x88, "47 88 03|47 88 ?? 00", "", { { "tabNIt/btnSend" }, { "tabPidFilter/tabCh1/btnWritePidFilterTable" },
        { "tabPidFilter/tabCh4/btnWritePidFilterTable" }, { "tabParameters/btnSet" } } },
};
// clang-format on

// How the operator works a control that writes beside a kind's write buttons.
enum class Works {
    Click,     // a click on it: a push, tool, check or radio button
    PickNext,  // the entry below the current one of its list chosen with the arrow key
    LoadFile,  // the window's Local Load, given the file the test makes (LocalLoadFile)
};

// A control that sends something when worked and is no write button of kWrites: a box, list
// or radio button that writes on change, a page's own command, the window's toolbar.
struct OtherControl {
    // The kind it is on; kEveryKind: the window's toolbar, worked wherever it is shown
    // enabled.
    int treeType;
    // As WriteButton::path; "window/Name" for a control of the window around the page.
    std::string path;
    Works how = Works::Click;
    // What it sends.
    std::string what = {};
    // A command that sends nothing more when the device does not echo it.
    bool endsUnechoed = false;
};
inline constexpr int kEveryKind = -1;

// clang-format off
inline const std::vector<OtherControl> kOtherControls = {
    // The window's toolbar: the two-byte commands, and what a kind's page or tab adds to
    // them (Remote Load's reads, Factory Setting's defaults, an undo snapshot, a file).
    { kEveryKind, "window/SpeedButton3", Works::Click, "Remote Load: 47 0A, then the tab's reads", true },
    { kEveryKind, "window/SpeedButton4", Works::Click, "Remote Save: 47 09", true },
    { kEveryKind, "window/SpeedButton8", Works::Click, "Factory Setting: 47 0B, then the page's defaults" },
    { kEveryKind, "window/SpeedButton7", Works::Click, "Restart: 47 15", true },
    { kEveryKind, "window/btnUndo", Works::Click, "the page's undo" },
    { kEveryKind, "window/btnRedo", Works::Click, "the page's redo" },
    { kEveryKind, "window/btnLoadDevCfg", Works::LoadFile, "Local Load: the file's configuration" },
    // The arrows beside a level: one step, then the record as Set sends it.
    { 0x51, "tabParameters/sbtnRf/UpButton", Works::Click, "47 51 04: the record, the RF level a step up" },
    { 0x51, "tabParameters/sbtnRf/DownButton", Works::Click, "47 51 04: the record, the RF level a step down" },
    { 0x51, "tabParameters/sbtnIf_electrical_level/UpButton", Works::Click, "47 51 04: the record, the IF level a step up" },
    { 0x51, "tabParameters/sbtnIf_electrical_level/DownButton", Works::Click, "47 51 04: the record, the IF level a step down" },
    { 0x76, "sbtnRF_ATT/UpButton", Works::Click, "47 76 04: the record, the attenuation a step up" },
    { 0x76, "sbtnRF_ATT/DownButton", Works::Click, "47 76 04: the record, the attenuation a step down" },
    { 0x83, "tabParams/spbtn_chRFATT/UpButton", Works::Click, "47 83 04: the record, the RF attenuation a step up" },
    { 0x83, "tabParams/spbtn_chRFATT/DownButton", Works::Click, "47 83 04: the record, the RF attenuation a step down" },
    { 0x83, "tabParams/sbtn_nIFFreq/UpButton", Works::Click, "47 83 04: the record, the IF attenuation a step up" },
    { 0x83, "tabParams/sbtn_nIFFreq/DownButton", Works::Click, "47 83 04: the record, the IF attenuation a step down" },
    // The SI layer's parse and its choice of layer, each sent as it is worked.
    { 0x83, "tabLayer/btnParse", Works::Click, "47 83 10: parse the layer chosen" },
    { 0x83, "tabLayer/rgSiTableLayerSelect/Item0", Works::Click, "47 83 12 01: layer A" },
    { 0x83, "tabLayer/rgSiTableLayerSelect/Item1", Works::Click, "47 83 12 02: layer B" },
    { 0x83, "tabLayer/rgSiTableLayerSelect/Item2", Works::Click, "47 83 12 03: layer C" },
    { 0x83, "tabLayer/rgSiTableLayerSelect/Item3", Works::Click, "47 83 12 04: all layers" },
    // The first card's multiplexing sheet: the source binding and the output mode.
    { 0x86, "tabCard1/tabMul/tabMul/Button1", Works::Click, "47 86 0A: bind the source channels" },
    { 0x86, "tabCard1/tabMul/tabMul/rbPassthrough", Works::Click, "47 86 08 ... 00: pass through" },
    { 0x86, "tabCard1/tabMul/tabMul/rbMultiplexing", Works::Click, "47 86 08 ... 01: multiplex" },
    // The PSI parse of channels 2 to 4 (channel 1's reads as the page's reads do).
    { 0x88, "tabPidFilter/tabCh2/btnPsiParser2", Works::Click, "47 88 01 01: parse channel 2" },
    { 0x88, "tabPidFilter/tabCh3/btnPsiParser3", Works::Click, "47 88 01 02: parse channel 3" },
    { 0x88, "tabPidFilter/tabCh4/btnPsiParser4", Works::Click, "47 88 01 03: parse channel 4" },
};
// clang-format on

// The rows of kOtherControls worked on a kind's page: its own and the window's.
inline std::vector<OtherControl> OtherControlsOf(int treeType)
{
    std::vector<OtherControl> rows;
    for (const OtherControl& c : kOtherControls)
        if (c.treeType == treeType || c.treeType == kEveryKind)
            rows.push_back(c);
    return rows;
}

// The bytes of the file Local Load is given: a configuration the operator keeps, of no
// device the test shows.
inline QByteArray LocalLoadFile()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(0x20 + i % 0x40));
    return bytes;
}

inline std::string Shown(const Bytes& bytes)
{
    std::string text = ToHex(Bytes(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 24)));
    if (bytes.size() > 24)
        text += " ... (" + std::to_string(bytes.size()) + " bytes)";
    return text;
}

inline std::string AllShown(const std::vector<Bytes>& sent)
{
    std::string text;
    for (const Bytes& b : sent)
        text += "\n    " + Shown(b);
    return text.empty() ? " nothing" : text;
}

inline const char* NameOf(Answers answers)
{
    switch (answers) {
    case Answers::Silent:
        return "Silent";
    case Answers::Echo:
        return "Short";
    case Answers::Wrong:
        return "Wrong";
    case Answers::Full:
        return "Full";
    }
    return "?";
}

// Swallows the ticks of every repeating timer inside `pages` (the pages' monitor, lamp and
// rate clocks) while it lives; a single-shot timer (a busy bar's delay) still fires.
class PageClocksStopped : public QObject {
public:
    explicit PageClocksStopped(const QObject* pages)
        : m_pages(pages)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PageClocksStopped() override { QCoreApplication::instance()->removeEventFilter(this); }
    PageClocksStopped(const PageClocksStopped&) = delete;
    PageClocksStopped& operator=(const PageClocksStopped&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Timer)
            return false;
        const auto* timer = qobject_cast<const QTimer*>(watched);
        return timer && !timer->isSingleShot() && IsInside(timer, m_pages);
    }

private:
    const QObject* m_pages;
};

// The names of the sheets and the control below `sheet`, '/' between them (a control
// without a name leaves its place empty).
inline std::string PathIn(const QWidget* control, const QWidget* sheet)
{
    std::string path;
    for (const QWidget* p = control; p && p != sheet; p = p->parentWidget())
        path = p->objectName().toStdString() + (path.empty() ? "" : "/") + path;
    return path;
}

// A button the operator presses to read the device: named or captioned so.
inline bool ReadsDevice(const QAbstractButton* b)
{
    static const QRegularExpression kRead(QStringLiteral("^(btn|BitBtn)?_?(get|refresh|read|query)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return kRead.match(b->objectName()).hasMatch() || kRead.match(b->text().trimmed()).hasMatch();
}

// The window of every kind with the operator's way to each write button.
class EveryKindClicks : public EveryKindWindow {
protected:
    void SetUp() override
    {
        EveryPageWindow::SetUp();
        // The long program-list reads wait a moment, not the ten seconds of the settings.
        for (DeviceTimeout t : kAllDeviceTimeouts) {
            m_keptTimeouts.push_back(DeviceTimeoutMs(t));
            SetDeviceTimeoutMs(t, 200);
        }
    }
    void TearDown() override
    {
        EveryPageWindow::TearDown();
        for (size_t i = 0; i < m_keptTimeouts.size(); ++i)
            SetDeviceTimeoutMs(kAllDeviceTimeouts[i], m_keptTimeouts[i]);
    }

    size_t IndexOf(int treeType) const
    {
        const DeviceKind* kind = everykind::KindOfType(treeType);
        return size_t(kind - &kKinds[0]);
    }

    // The long waits a page lets tests shorten, where a device that never answers would hold
    // the case for tens of seconds at each selection, read or write: a silent device answers
    // no sooner for a longer wait, and one that answers answers at once.
    void ShortenLongWaits(int type, QWidget* sheet)
    {
        constexpr int kWaitMs = 1000;
        if (type == 2) {
            auto* mux = dynamic_cast<TMuxTab*>(form->BuiltInTab(2));
            ASSERT_NE(mux, nullptr);
            mux->Timeouts.OutputList = kWaitMs;
        }
        if (type == 12) {
            auto* teletext = dynamic_cast<TTeleTextMuxTab*>(form->BuiltInTab(12));
            ASSERT_NE(teletext, nullptr);
            teletext->Timeouts.Echoed = kWaitMs;
        }
        if (auto* d86 = sheet->findChild<TfmD86*>()) {
            d86->LayoutTimeoutMs = kWaitMs;
            d86->MuxTimeoutMs = kWaitMs;
            for (TfmD86Param* card : d86->Cards)
                if (card)
                    card->fmD86Mul1->ReplyTimeoutMs = kWaitMs;
        }
        // The encoders' output program lists.
        for (TfmDev* page : sheet->findChildren<TfmDev*>())
            if (auto* mul = dynamic_cast<TMulEncoderPart*>(page))
                mul->ListTimeoutMs = kWaitMs;
    }

    // No call of any page waits, and none is unwinding from a cancel.
    static bool Idle() { return !AnyDeviceCallInFlight() && !DeviceCallsCancelled(); }

    // Lets the window take what was posted before now, and every call that started from
    // it, to its end.
    void Settle()
    {
        bool reached = false;
        QMetaObject::invokeMethod(form.get(), [&reached] { reached = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(RunUntil([&] { return reached && Idle(); }, 100000));
    }

    // What the page sent since the last look, without the window's own version query.
    std::vector<Bytes> TakeSent(KindDevice& device)
    {
        std::vector<Bytes> sent;
        for (const devsim::Datagram& d : devicemarker::ReceivedBeforeMarker(device.fake))
            if (!everykind::IsVersionQuery(d.bytes))
                sent.push_back(d.bytes);
        device.fake.ClearReceived();
        return sent;
    }


    // The button of a path on the sheet (or the window's own), or null.
    // The names of a path "sheet/sheet/button".
    static std::vector<std::string> PathParts(const std::string& path)
    {
        std::vector<std::string> parts;
        std::stringstream in(path);
        for (std::string part; std::getline(in, part, '/');)
            parts.push_back(part);
        return parts;
    }

    QAbstractButton* FindButton(QWidget* sheet, const std::string& path)
    {
        const std::vector<std::string> parts = PathParts(path);
        const QString name = QString::fromStdString(parts.back());
        if (parts.size() == 2 && parts.front() == "window")
            return name == form->BitBtn2->objectName() ? form->BitBtn2 : nullptr;
        QList<QAbstractButton*> found;
        for (QAbstractButton* b : sheet->findChildren<QAbstractButton*>(name)) {
            // Every sheet named on the way holds it, in that order.
            std::vector<std::string> above;
            for (QWidget* w = b->parentWidget(); w && w != sheet; w = w->parentWidget())
                above.insert(above.begin(), w->objectName().toStdString());
            size_t next = 0;
            for (const std::string& a : above)
                if (next + 1 < parts.size() && a == parts[next])
                    ++next;
            if (next + 1 == parts.size())
                found.push_back(b);
        }
        return found.size() == 1 ? found.front() : nullptr;
    }

    // The button of the path, each sheet named on the way brought to the front first (a
    // sheet may make its controls when it is first shown); `clicked` tells whether a tab
    // had to be clicked.
    QAbstractButton* ShowButton(QWidget* sheet, const std::string& path, bool* clicked)
    {
        const std::vector<std::string> parts = PathParts(path);
        QWidget* inside = sheet;
        for (size_t p = 0; p + 1 < parts.size(); ++p) {
            QWidget* named = inside->findChild<QWidget*>(QString::fromStdString(parts[p]));
            if (!named)
                break;
            *clicked = BringToFront(named) || *clicked;
            inside = named;
        }
        return FindButton(sheet, path);
    }

    // Every sheet that holds the control is offered (a page may keep a sheet from view).
    static bool Offered(QWidget* control)
    {
        for (QWidget* w = control; w; w = w->parentWidget()) {
            QWidget* stack = w->parentWidget();
            auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
            if (tabs && tabs->indexOf(w) >= 0 && !tabs->isTabVisible(tabs->indexOf(w)))
                return false;
        }
        return true;
    }

    // The sheets that hold the control are brought to the front as the operator does, by a
    // click on each tab, from the outermost in. Returns false when nothing needed a click.
    bool BringToFront(QWidget* control)
    {
        std::vector<std::pair<QTabWidget*, int>> tabs;
        for (QWidget* w = control; w; w = w->parentWidget()) {
            QWidget* stack = w->parentWidget();
            auto* tabWidget = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
            if (tabWidget && tabWidget->indexOf(w) >= 0)
                tabs.insert(tabs.begin(), { tabWidget, tabWidget->indexOf(w) });
        }
        bool clicked = false;
        for (auto [tabWidget, index] : tabs) {
            if (tabWidget->currentIndex() == index)
                continue;
            if (!tabWidget->tabBar()->isTabVisible(index)) {
                ADD_FAILURE() << "the tab " << tabWidget->tabText(index).toStdString() << " is not offered";
                return clicked;
            }
            clicked = true;
            PostOperatorTabClick(tabWidget, index);
            Settle();
            EXPECT_EQ(tabWidget->currentIndex(), index) << "the tab " << tabWidget->tabText(index).toStdString();
        }
        return clicked;
    }

    // The operator reads the device shown with every button of the page that reads, each
    // on its sheet, and the window's Refresh where it shows.
    void PressEveryReadButton(QWidget* sheet)
    {
        std::vector<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* b : sheet->findChildren<QAbstractButton*>())
            if (ReadsDevice(b))
                buttons.push_back(b);
        if (form->BitBtn1->isVisible())
            buttons.push_back(form->BitBtn1);
        for (const QPointer<QAbstractButton>& b : buttons) {
            if (!b || !Offered(b))
                continue;
            BringToFront(b);
            if (!b->isVisible() || !b->isEnabled())
                continue;
            PostOperatorClick(b);
            Settle();
        }
    }

    // A button of the page the operator is not offered: why, or null when it is shown
    // enabled.
    static const char* WhyNotOffered(const QAbstractButton* b)
    {
        if (!Offered(const_cast<QAbstractButton*>(b)))
            return "its sheet is not offered";
        if (!b->isVisible())
            return "hidden";
        if (!b->isEnabled())
            return "disabled";
        return nullptr;
    }

    // A button of the page the operator cannot press at the point `at` of it (its middle
    // when none is given), its sheets in front: why (not offered, or no click reaches it
    // there), or empty when it can be pressed.
    static std::string WhyNotPressed(QAbstractButton* b, QPoint at = QPoint(-1, -1))
    {
        if (const char* why = WhyNotOffered(b))
            return why;
        const std::string unreachable = operatorclick::WhyUnreachable(b, at == QPoint(-1, -1) ? b->rect().center() : at);
        return unreachable.empty() ? unreachable : "no click reaches it: " + unreachable;
    }

    // The buttons that read the device, found by what they do: each button of the sheet
    // that is no write button of the row and no control of kOtherControls (and the
    // window's Refresh, where it shows) is pressed, and reads when it sends something and
    // only requests the row names as the page's reads. A button named or captioned as a
    // read (ReadsDevice) that sends requests the row does not name reads too, unless one is
    // a write a button of the row may send; the row's list of reads lacks those requests,
    // and `notes` says so. A button found disabled is tried again after the others (a read
    // may enable it). Pressing the others may change what the page shows (a table cleared,
    // a dialog opened and cancelled): the page is to be shown again before what follows
    // counts. `notes` gets each button tried that does not read, with why (not pressable,
    // sent nothing, sent what the row does not call a read), and each read by its name only.
    std::vector<QPointer<QAbstractButton>> FindReadButtons(QWidget* sheet, const KindWrites& row, KindDevice& device,
                                                           std::vector<std::pair<std::string, std::string>>* notes)
    {
        std::vector<const QAbstractButton*> known;
        std::string writeList;
        for (const WriteButton& w : row.buttons) {
            known.push_back(FindButton(sheet, w.path));
            writeList += (writeList.empty() || w.mayWrite.empty() ? "" : "|") + w.mayWrite;
        }
        for (const OtherControl& o : OtherControlsOf(row.treeType))
            known.push_back(FindButton(sheet, o.path));
        std::vector<QPointer<QAbstractButton>> candidates;
        for (QAbstractButton* b : sheet->findChildren<QAbstractButton*>())
            if (!b->isCheckable() && std::find(known.begin(), known.end(), b) == known.end()
                && b->window() == sheet->window() && !qobject_cast<QAbstractSpinBox*>(b->parentWidget()))
                candidates.push_back(b);
        if (form->BitBtn1->isVisible())
            candidates.push_back(form->BitBtn1);
        const std::vector<Prefix> reads = Prefixes(row.reads);
        const std::vector<Prefix> polls = Prefixes(row.polls);
        const std::vector<Prefix> rowWrites = Prefixes(writeList);
        std::vector<QPointer<QAbstractButton>> found;
        std::map<const QAbstractButton*, std::string> why;
        for (int pass = 0; pass < 2; ++pass)
            for (const QPointer<QAbstractButton>& b : candidates) {
                if (!b || (pass == 1 && (!why.count(b) || why.at(b) != "disabled")))
                    continue;
                if (b != form->BitBtn1 && Offered(b))
                    BringToFront(b);
                TakeSent(device);
                if (const char* not_ = WhyNotOffered(b)) {
                    why[b] = not_;
                    continue;
                }
                // (A button shown enabled that no click reaches fails here.)
                PostOperatorClick(b);
                Settle();
                std::vector<Bytes> sent;
                for (Bytes& d : TakeSent(device))
                    if (!MatchesAny(polls, d))
                        sent.push_back(std::move(d));
                const auto unread = std::find_if(sent.begin(), sent.end(),
                                                 [&](const Bytes& d) { return !MatchesAny(reads, d); });
                const bool writes = std::any_of(sent.begin(), sent.end(),
                                                [&](const Bytes& d) { return MatchesAny(rowWrites, d); });
                if (sent.empty()) {
                    why[b] = "sent nothing";
                } else if (unread == sent.end()) {
                    found.push_back(b);
                    why.erase(b);
                } else if (ReadsDevice(b) && !writes) {
                    found.push_back(b);
                    why[b] = "reads by its name: the row names no read " + Shown(*unread);
                } else {
                    why[b] = "sent what the row calls no read: " + Shown(*unread);
                }
            }
        if (notes)
            for (const QPointer<QAbstractButton>& b : candidates)
                if (b && why.count(b))
                    notes->emplace_back(b == form->BitBtn1 ? "window/BitBtn1" : PathIn(b, sheet), why[b]);
        return found;
    }

    // The operator presses each of `buttons`, on its sheet, where it can be pressed.
    void PressReadButtons(const std::vector<QPointer<QAbstractButton>>& buttons)
    {
        for (const QPointer<QAbstractButton>& b : buttons) {
            if (!b || !Offered(b))
                continue;
            if (b != form->BitBtn1)
                BringToFront(b);
            if (!b->isVisible() || !b->isEnabled())
                continue;
            PostOperatorClick(b);
            Settle();
        }
    }

    // The operator types a number into every empty edit the page shows, so that a write
    // button meets no empty field and goes on as far as it would with a filled page.
    static void FillEmptyEdits(QWidget* sheet)
    {
        for (QLineEdit* edit : sheet->findChildren<QLineEdit*>())
            if (edit->isEnabled() && !edit->isReadOnly() && edit->text().isEmpty()
                && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
                edit->setText(QStringLiteral("1"));
    }


private:
    std::vector<int> m_keptTimeouts;
    // The busy bar of a silent device's time-out leaves a guard that drops a click where it
    // lay (the buttons at a sheet's foot); the suites here are not about that guard.
    NoClickGuard m_noGuard;
};

} // namespace mwtest::kindwrites
