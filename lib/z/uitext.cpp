/*
 * Keeps the interface language and turns it into the table of captions that pages read.
 * SetLanguage stores the new code through SetLanguageCode and then has InitUiTexts overwrite every
 * entry, drawing on the string table, on LangText and on fixed literals. The code has to be stored
 * first, since LangText looks at CurrentLanguage when it is called; LoadResString does not, so its
 * names are the same in both languages. The globals carry no lock, so a refill must not overlap a
 * read on another thread.
 */
#include "z/uitext.h"

#include <algorithm>
#include <iterator>

int CurrentLanguage = 0;
int PreviousLanguage = 0;

QString UiTextTable[kUiTextCount];

namespace {

// Rows are found by a linear search that stops at the first match, so they may stand in any order,
// and a second row with the same id would never be reached.
struct ResString {
    int id;
    const char* text;  // UTF-8
};

// The program's string table. Ids 50000 + code name the device types; a code without a
// device of its own reads "Unknown" (see LoadResString). Two kinds that Add Equipment offers
// never share a name, or the operator could not tell them apart: where they would, the kind
// that came with a maker's model designation carries the console's own instead ("ZMT-" and
// its type code).
constexpr ResString kStrings[] = {
    { 101, "ZMT 前端网管系统" },
    { 102, "ZMT Head-End Management System" },
    { 103, "Customer" },
    { 104, "Encoder" },
    { 105, "Multiplexer" },
    { 106, "QAM  Modulator" },
    { 107, "QPSK Modulator" },
    { 108, "DS3 Network Adapter" },
    { 109, "QPSK To QAM Adapter" },
    { 110, "Stand Alone Scrambler" },
    { 111, "4 IN 1 Encoder" },
    { 112, "Analog Modulator" },
    { 113, "4 Out Multiplexer" },
    { 114, "Multiplexer(TeleText)" },
    { 115, "Super Encoder" },
    { 116, "Ip Gateway" },
    { 117, "Splitter ASI" },
    { 118, "Transmux" },
    { 119, "E1 Adapter " },
    { 120, "DVB-T Modulator" },
    { 121, "DMB-TH Modulator" },
    { 122, "SFN Adapter" },
    { 123, "FreqPoint" },
    { 124, "AddFreqPoint" },

    { 50000 + 0x01, "Single Channel MPEG-2 Encoder" },
    { 50000 + 0x02, "Single Output Multiplexer" },
    { 50000 + 0x03, "QAM Modulator" },
    { 50000 + 0x04, "QPSK Modulator" },
    { 50000 + 0x05, "DS3 Bidirectional Adapter" },
    { 50000 + 0x06, "QPSK To QAM Adapter" },
    { 50000 + 0x08, "Single Output Scrambler" },
    { 50000 + 0x09, "4in1 MPEG-2 Encoder" },
    { 50000 + 0x0A, "Analog Modulator" },
    { 50000 + 0x0B, "Two Sparate Output Multiplexer" },
    { 50000 + 0x0C, "ZMT-0C Single Output Multiplexer" },
    { 50000 + 0x0D, "Super 4 in 1 MPEG-2 Encoder" },
    { 50000 + 0x0E, "Bidirectional Ip Gateway" },
    { 50000 + 0x0F, "Splitter ASI" },
    { 50000 + 0x10, "QAM Modulator With DVB-S/S2 Demodulator and TS Multiplexing" },
    { 50000 + 0x11, "4 Channels E1 Bidirectional Adapter" },
    { 50000 + 0x12, "DVB-T Modulator" },
    { 50000 + 0x13, "DMB-TH Modulator" },
    { 50000 + 0x14, "SFN Adapter" },
    { 50000 + 0x15, "IP Encoder" },
    { 50000 + 0x16, "New 4in1 Encoder" },
    { 50000 + 0x17, "DS3 QAM Modulator" },
    { 50000 + 0x18, "H.264/MPEG-2 Multi Channels Ip Decoder" },
    { 50000 + 0x40, "Single Output Scrambler" },
    { 50000 + 0x41, "DS3 Bidirectional Adapter" },
    { 50000 + 0x42, "QPSK To QAM Adapter" },
    { 50000 + 0x43, "Single Output Multiplexer" },
    { 50000 + 0x44, "QAM Modulator" },
    { 50000 + 0x45, "Encoder" },
    { 50000 + 0x46, "4 in 1 MPEG-2 Encoder" },
    { 50000 + 0x47, "Two Sparate Output Multiplexer" },
    { 50000 + 0x48, "Super 4 in 1 MPEG-2 Encoder" },
    { 50000 + 0x49, "Bidirectional Ip Gateway" },
    { 50000 + 0x50, "4 Channels E1 Bidirectional Adapter" },
    { 50000 + 0x51, "ZMT-51 DVB-T Modulator" },
    { 50000 + 0x52, "QAM Modulator With DVB-S/S2 Demodulator and TS Multiplexing" },
    { 50000 + 0x53, "DVB-T Modulator" },
    { 50000 + 0x54, "DMB-TH Modulator" },
    { 50000 + 0x55, "SFN Adapter" },
    { 50000 + 0x56, "IP Encoder" },
    { 50000 + 0x57, "New 4in1 Encoder" },
    { 50000 + 0x58, "DS3 QAM Modulator" },
    { 50000 + 0x59, "H.264/MPEG-2 Multi Channels Ip Decoder" },
    { 50000 + 0x60, "Two Channels IP Output Multiplexer" },
    { 50000 + 0x61, "H.264/AVC HD Encoder" },
    { 50000 + 0x62, "Transcoder" },
    { 50000 + 0x63, "ATSC-T Modulator" },
    { 50000 + 0x64, "Freq Point" },
    { 50000 + 0x65, "new ASI distributor" },
    { 50000 + 0x66, "4In1 H.264 /AVC SD Encoder" },
    { 50000 + 0x67, "IP to ASI Gigabits IP Gateway" },
    { 50000 + 0x68, "DTMB_T Modulator" },
    { 50000 + 0x69, "IP GateWay mul" },
    { 50000 + 0x70, "ScramblerV2" },
    { 50000 + 0x71, "H.264 Encoder 4In1 (SPTS)" },
    { 50000 + 0x72, "ASI to IP Gigabits IP Gateway" },
    { 50000 + 0x73, "New 4in1 Encoder(SPTS)" },
    { 50000 + 0x74, "Unname" },
    { 50000 + 0x75, "Communications Machine" },
    { 50000 + 0x76, "DVB S2 Modulator" },
    { 50000 + 0x77, "High Definition Encoder" },
    { 50000 + 0x78, "CI IRD" },
    { 50000 + 0x79, "IP Multiplexer" },
    { 50000 + 0x83, "ISDB-T Modulator" },
    { 50000 + 0x85, "QAM Modulator With Two Channels DVB-S/S2 Demodulator and TS Multiplexing" },
    { 50000 + 0x86, "IP QAM Modulator" },
    { 50000 + 0x87, "4In1 MPEG-4 AVC/H.264 HD Encoder(with IP out)" },
    { 50000 + 0x88, "4IN1 QAM Modulator" },
};

// Bounds of the ids that read "Unknown" when they have no row, both included. Code 0x07 gives
// 50007, which is not listed, and so reads "Unknown"; code 255 gives 50255, past the end, and
// yields an empty text.
constexpr int kFirstTypeName = 50000;
constexpr int kLastTypeName = 50000 + 254;

} // namespace

QString LoadResString(int id)
{
    const auto* end = std::end(kStrings);
    const auto* it = std::find_if(std::begin(kStrings), end, [id](const ResString& s) { return s.id == id; });
    // The table is asked before the range, so a listed type code keeps its own name: 50000 + 0x64
    // is 50100 and gives "Freq Point", although it lies inside the range too.
    if (it != end)
        return QString::fromUtf8(it->text);
    // Every type code has a name in the string table; the codes of no device share one.
    if (id >= kFirstTypeName && id <= kLastTypeName)
        return QStringLiteral("Unknown");
    return QString();
}

QString LangText(const char* chinese, const char* english)
{
    if (CurrentLanguage == kLangChinese)
        return QString::fromUtf8(chinese);
    if (CurrentLanguage == kLangEnglish)
        return QString::fromUtf8(english);
    return QString();
}

void SetLanguageCode(int code)
{
    // Has to come before the next line, which overwrites the value. Starting from 0, the codes 4
    // and then 9 leave 4 here and 9 as the current one; a repeated 9 leaves 9 in both.
    PreviousLanguage = CurrentLanguage;
    CurrentLanguage = code;
}

void SetLanguage(int code)
{
    SetLanguageCode(code);
    InitUiTexts();
}

void InitUiTexts()
{
#define ZMT_UI_FILL_R(id, res) UiTextTable[id] = LoadResString(res);
// Both texts are compiled in as UTF-8 and the choice between them falls at run time, on each fill.
#define ZMT_UI_FILL_X(id, zh, en) UiTextTable[id] = LangText(zh, en);
#define ZMT_UI_FILL_F(id, text) UiTextTable[id] = QStringLiteral(text);
    // Each row writes only its own slot, so the three lists could run in any order. The copy into
    // UT_BitrateMode_2 must stay behind the language list, or it would pick up the text of the
    // fill before.
    ZMT_UI_RESOURCE_TEXTS(ZMT_UI_FILL_R)
    ZMT_UI_LANG_TEXTS(ZMT_UI_FILL_X)
    ZMT_UI_FIXED_TEXTS(ZMT_UI_FILL_F)
#undef ZMT_UI_FILL_R
#undef ZMT_UI_FILL_X
#undef ZMT_UI_FILL_F
    UiTextTable[UT_BitrateMode_2] = UiTextTable[UT_BitrateMode];
}
