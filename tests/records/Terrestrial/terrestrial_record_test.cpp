// The records of the DVB-T, DMB-TH, SFN, COFDM, DTMB, ATSC-T and communications-machine
// pages, their files, and the two exchanges that are not a plain Get or Set.
#include "Partial/D51/D51Record.h"
#include "Partial/D63/Atsc_t_modulatorRecord.h"
#include "Partial/D68/D68Record.h"
#include "Partial/D75/D75Record.h"
#include "Partial/DvbtChina/DvbtChinaRecord.h"
#include "Partial/DvbtEuro/DvbtEuroRecord.h"
#include "Partial/SfnAdapter/SfnAdapterRecord.h"

#include "devsim/FakeDevice.h"
#include "z/devnode.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;

// Checks the parameter records of seven modulator and adapter pages against hand-written bytes,
// then the two settings files and the NIT, apply, get and set exchanges. Record tests go through
// ExpectRecord, which decodes, hands the struct to a field-checking lambda, encodes it again
// through Encoded and finally tries an input one byte short. Exchange tests script a FakeDevice
// and compare the status with the bytes it received. Those that go through the selected device
// swap the global provider by hand and have to put the old one back before their local device is
// destroyed.
template <typename Record, std::size_t N>
Bytes Encoded(const TParamCodec<Record, N>& codec, const Record& record)
{
    const auto bytes = codec.Encode(record);
    return Bytes(bytes.begin(), bytes.end());
}

// Every record: decoded from bytes written out field by field, each field checked; encoded
// back to the same bytes; one byte short refused with the record untouched.
template <typename Record, std::size_t N>
void ExpectRecord(const TParamCodec<Record, N>& codec, const Bytes& bytes, const std::function<void(const Record&)>& fields)
{
    // A wrongly typed sample is stopped here, before it is decoded. A failing ASSERT leaves just
    // this helper, so the calling test continues with its next statement.
    ASSERT_EQ(bytes.size(), N);
    Record r {};
    ASSERT_TRUE(codec.Decode(bytes, &r));
    fields(r);
    // Compared as hex text so that a mismatch prints readable bytes. Reserved bytes take part too,
    // which means the codec has to store them in the struct and not write zeros back.
    EXPECT_EQ(devsim::ToHex(Encoded(codec, r)), devsim::ToHex(bytes));

    // A filled copy is used, not an empty record, so a decoder that clears its target before
    // checking the length is caught.
    Record kept = r;
    const Bytes shorter(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(codec.Decode(shorter, &kept));
    EXPECT_EQ(devsim::ToHex(Encoded(codec, kept)), devsim::ToHex(bytes)) << "a short record changed the record";
}

TEST(TerrestrialRecords, DvbtFieldsSitWhereTheModulatorPutsThem)
{
    // The three 32-bit words and the byte fields are little-endian and unpadded, 32 bytes in
    // total. The reserved groups start at offsets 24 and 29, with the two DPD bytes at 27 and 28
    // between them. 80 AA 40 1C is 0x1C40AA80 = 474000000.
    ExpectRecord<DvbtParams>(kDvbtCodec,
                             Hex("40 42 0F 00"    // IF 1000000
                                 "80 AA 40 1C"    // RF 474000000
                                 "36 01 00 00"    // IF level 310
                                 "01 00 03 02 01 02 04 03 02 A0 01 01" // on, no inversion, 1/4, 64QAM, 7M, 4k, 7/8, 3/4, Alpha2, 16 dB, MFN, NIT
                                 "AA BB CC 01 00 DD EE FF"),           // reserved, DPD on, linear, reserved
                             [](const DvbtParams& p) {
                                 EXPECT_EQ(p.IfFreq, 1000000u);
                                 EXPECT_EQ(p.Freq, 474000000u);
                                 EXPECT_EQ(p.IfLevel, 310u);
                                 EXPECT_EQ(p.ModuOn, 1);
                                 EXPECT_EQ(p.SpecInv, 0);
                                 EXPECT_EQ(p.GuardInterval, 3);
                                 EXPECT_EQ(p.Constellation, 2);
                                 EXPECT_EQ(p.Bandwidth, 1);
                                 EXPECT_EQ(p.TransMode, 2);
                                 // The high and low priority rates are given different codes, 4
                                 // and 3, so swapping the two neighbouring bytes would be noticed.
                                 EXPECT_EQ(p.HpRate, 4);
                                 EXPECT_EQ(p.LpRate, 3);
                                 EXPECT_EQ(p.Alpha, 2);
                                 // The level travels in tenths of a dB: 0xA0 = 160 stands for 16
                                 // dB.
                                 EXPECT_EQ(p.RfLevel, 160);
                                 EXPECT_EQ(p.RunningState, 1);
                                 EXPECT_EQ(p.InsertNit, 1);
                                 EXPECT_EQ(p.Reserved24[0], 0xAA);
                                 EXPECT_EQ(p.Reserved24[2], 0xCC);
                                 EXPECT_EQ(p.DpdEnable, 1);
                                 EXPECT_EQ(p.DpdNonLinear, 0);
                                 EXPECT_EQ(p.Reserved29[0], 0xDD);
                                 EXPECT_EQ(p.Reserved29[2], 0xFF);
                             });
}

TEST(TerrestrialRecords, DmbthIfLevelStartsAtTheOddOffset)
{
    // The fields before the IF level take 6 + 4 + 4 + 1 = 15 bytes, so this 32-bit value starts at
    // offset 15 and the two frequencies before it at 6 and 10. A struct with natural alignment
    // would insert padding and misplace them; the wire form has to stay packed at 23 bytes.
    ExpectRecord<DmbthParams>(kDmbthCodec,
                              Hex("5A 01 06 01 02 01"  // reserved, MFN, mode 6, 720, GI 2, 3780
                                  "80 AA 40 1C"        // RF 474000000
                                  "40 42 0F 00"        // IF 1000000
                                  "A0"                 // RF 16 dB
                                  "78 00 00 00"        // IF level 120
                                  "01 00 01 01"),      // inverted, off, SPI, NIT
                              [](const DmbthParams& p) {
                                  EXPECT_EQ(p.Reserved0, 0x5A);
                                  EXPECT_EQ(p.RunningState, 1);
                                  EXPECT_EQ(p.ModState, 6);
                                  EXPECT_EQ(p.TimeInterDepth, 1);
                                  EXPECT_EQ(p.GuardInterval, 2);
                                  EXPECT_EQ(p.TransMode, 1);
                                  EXPECT_EQ(p.Freq, 474000000u);
                                  EXPECT_EQ(p.IfFreq, 1000000u);
                                  EXPECT_EQ(p.RfLevel, 160);
                                  // 78 00 00 00 read from offset 15 is 120. Starting one byte
                                  // early would bring in the A0 of the RF level and give a very
                                  // different number.
                                  EXPECT_EQ(p.IfLevel, 120u);
                                  EXPECT_EQ(p.SpecInv, 1);
                                  EXPECT_EQ(p.ModuOn, 0);
                                  EXPECT_EQ(p.InputSel, 1);
                                  EXPECT_EQ(p.InsertNit, 1);
                              });
}

TEST(TerrestrialRecords, SfnMingleDepthTravelsAsSixteenBits)
{
    // Two 32-bit words, two 16-bit words and four single bytes make 16. The depth bytes D0 02 are
    // 0x02D0 = 720, a value that would not fit in one byte.
    ExpectRecord<SfnParams>(kSfnCodec,
                            Hex("7F 96 98 00"   // 9999999
                                "FF FF FF 00"   // 16777215
                                "D0 02"         // 720
                                "FF FF"         // 65535
                                "01 0A 04 02"), // NIT, 64QAM LDPC 08, 1/4 vary, SMany
                            [](const SfnParams& p) {
                                EXPECT_EQ(p.LongestDelayTime, 9999999u);
                                EXPECT_EQ(p.IndependentDlte, 16777215u);
                                EXPECT_EQ(p.MingleDepth, 720);
                                // Both bytes are FF, so the field has to be unsigned to give
                                // 65535; a signed 16-bit one would read as -1.
                                EXPECT_EQ(p.BrdcastSeekAddr, 65535);
                                EXPECT_EQ(p.InsertNit, 1);
                                EXPECT_EQ(p.ModulationMode, 10);
                                EXPECT_EQ(p.FirstFrameMode, 4);
                                EXPECT_EQ(p.WaveData, 2);
                            });
}

TEST(TerrestrialRecords, CofdmSignedFieldsAndReservedBytes)
{
    // The record is 40 bytes with reserved pairs at offsets 13, 18 and 26. They hold distinct
    // values, so a struct that skipped one of them would shift the fields behind it and fail.
    ExpectRecord<D51Params>(kD51Codec,
                            Hex("01 02 03 01 02 04 00 01"  // SFN, 64QAM, 1/4, Alpha1, 6M, 7/8, 1/2, 8k
                                "A0 01 00 02 01"           // RF 16 dB, inverted, off, AUTO, NIT
                                "11 22"                    // reserved
                                "01 01 01"                 // DPD, non-linear, Outer
                                "33 44"                    // reserved
                                "F0 D8 FF FF"              // delay -10000 (-1 ms)
                                "BC 1A"                    // BD 0x1ABC
                                "55 66"                    // reserved
                                "18 FC FF FF"              // frequency -1000
                                "E8 03 00 00"              // IF 1000
                                "36 01 00 00"),            // IF level 310
                            [](const D51Params& p) {
                                EXPECT_EQ(p.RunningState, 1);
                                EXPECT_EQ(p.Constellation, 2);
                                EXPECT_EQ(p.GuardInterval, 3);
                                EXPECT_EQ(p.Alpha, 1);
                                EXPECT_EQ(p.Bandwidth, 2);
                                EXPECT_EQ(p.HpRate, 4);
                                EXPECT_EQ(p.LpRate, 0);
                                EXPECT_EQ(p.TransMode, 1);
                                EXPECT_EQ(p.RfLevel, 160);
                                EXPECT_EQ(p.SpecInv, 1);
                                EXPECT_EQ(p.ModuOn, 0);
                                EXPECT_EQ(p.TsInputPort, 2);
                                EXPECT_EQ(p.InsertNit, 1);
                                EXPECT_EQ(p.Reserved13[1], 0x22);
                                EXPECT_EQ(p.ExtClkSel, 1);
                                EXPECT_EQ(p.Reserved18[0], 0x33);
                                // F0 D8 FF FF is 0xFFFFD8F0, which is -10000 as a signed 32-bit
                                // value. The unit is 100 ns, as -10000 stands for -1 ms.
                                EXPECT_EQ(p.MaxDelayOffset, -10000);
                                EXPECT_EQ(p.BdReceiveAddr, 0x1ABC);
                                EXPECT_EQ(p.Reserved26[1], 0x66);
                                // Signed here, unlike the frequency fields of the DVB-T and DTMB
                                // records: 18 FC FF FF is 0xFFFFFC18 = -1000. Changing the type to
                                // unsigned would turn a negative offset into a value above four
                                // thousand million.
                                EXPECT_EQ(p.Freq, -1000);
                                EXPECT_EQ(p.IfFreq, 1000);
                                EXPECT_EQ(p.IfLevel, 310u);
                            });
}

TEST(TerrestrialRecords, DtmbFieldsSitWhereTheModulatorPutsThem)
{
    // 36 bytes: ten single-byte settings, six mixed with reserved ones, then the words from offset
    // 16. The receive address at 20 is 16 bits wide and followed by two reserved bytes, which
    // keeps the frequency at offset 24.
    ExpectRecord<D68Params>(kD68Codec,
                            Hex("01 0A 01 04 02 FF 01 01 02 01"  // SFN, 64QAM 0.8, 720, 945 Var, 3780, 25.5 dB, inv, on, AUTO, NIT
                                "11 22 01 00 02 33"              // reserved, DPD, linear, Auto, reserved
                                "10 27 00 00"                    // delay 10000
                                "34 12 44 55"                    // BD 0x1234, reserved
                                "80 AA 40 1C"                    // 474 MHz
                                "40 42 0F 00"                    // 1 MHz
                                "FA 00 00 00"),                  // IF level 250
                            [](const D68Params& p) {
                                EXPECT_EQ(p.RunningState, 1);
                                EXPECT_EQ(p.ModState, 10);
                                EXPECT_EQ(p.TimeInterDepth, 1);
                                EXPECT_EQ(p.FrameHeader, 4);
                                EXPECT_EQ(p.CarrierMode, 2);
                                // The largest value a byte holds, 25.5 dB in tenths. A signed byte
                                // would make it -1.
                                EXPECT_EQ(p.RfLevel, 255);
                                EXPECT_EQ(p.TsInputPort, 2);
                                EXPECT_EQ(p.InsertNit, 1);
                                EXPECT_EQ(p.Reserved10[0], 0x11);
                                EXPECT_EQ(p.DpdEnable, 1);
                                EXPECT_EQ(p.ExtClkSel, 2);
                                EXPECT_EQ(p.Reserved15, 0x33);
                                EXPECT_EQ(p.MaxDelayOffset, 10000);
                                EXPECT_EQ(p.BdReceiveAddr, 0x1234);
                                EXPECT_EQ(p.Reserved22[1], 0x55);
                                EXPECT_EQ(p.Freq, 474000000u);
                                EXPECT_EQ(p.IfFreq, 1000000u);
                                EXPECT_EQ(p.IfLevel, 250u);
                            });
}

TEST(TerrestrialRecords, AtscRecordAndItsFile)
{
    // Nine bytes with the frequency at the unaligned offset 2. The attenuation 0x69 = 105 is the
    // field that the file cases below use to tell a record that was read from one left alone.
    const Bytes record = Hex("01 02 80 AA 40 1C 69 01 00");
    ExpectRecord<AtscParams>(kAtscCodec, record, [](const AtscParams& p) {
        EXPECT_EQ(p.TsInputPort, 1);
        EXPECT_EQ(p.ExtClk, 2);
        EXPECT_EQ(p.RfFrequency, 474000000u);
        EXPECT_EQ(p.RfAtt, 105);
        EXPECT_EQ(p.RfSpecInv, 1);
        EXPECT_EQ(p.RfModulation, 0);
    });

    AtscParams p {};
    ASSERT_TRUE(DecodeAtscParams(record, &p));
    // The file is a 4-byte tag followed by the record exactly as it goes on the wire, 13 bytes in
    // total, so a change to the record layout also changes the files.
    const AtscFileBytes file = EncodeAtscFile(p);
    EXPECT_EQ(devsim::ToHex(Bytes(file.begin(), file.end())), devsim::ToHex(devsim::Concat({ Hex("45 4E 43 35"), record })));

    // The length has to match exactly: 12 bytes and 14 bytes are both refused, as is a file of the
    // right length whose tag differs in its last byte.
    struct Case {
        const char* name;
        Bytes file;
        bool taken;
    } const cases[] = {
        { "the file", devsim::Concat({ Hex("45 4E 43 35"), record }), true },
        { "one byte short", devsim::Concat({ Hex("45 4E 43 35"), Bytes(record.begin(), record.end() - 1) }), false },
        { "one byte more", devsim::Concat({ Hex("45 4E 43 35"), record, Hex("00") }), false },
        { "another tag", devsim::Concat({ Hex("45 4E 43 36"), record }), false },
        { "tag only", Hex("45 4E 43 35"), false },
        { "empty", {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AtscParams read {};
        // 7 is the marker for a refused file. After an accepted one the field holds 105 from the
        // record, so one check serves both outcomes.
        read.RfAtt = 7;
        EXPECT_EQ(DecodeAtscFile(c.file, &read), c.taken);
        EXPECT_EQ(read.RfAtt, c.taken ? 105 : 7);
    }
}

const Bytes kD75Record = Hex("FF 1F 00 00"   // PID 0x1FFF
                             "03 00 00 00"   // power 3
                             "50 00 63 00"   // strength 80, quality 99
                             "01 00 00 0A"   // 10.0.0.1
                             "00 FF FF FF"   // 255.255.255.0
                             "FE 00 00 0A"   // 10.0.0.254
                             "01 00 00 00"   // user service on
                             "00 04 00 00"   // 1024 kbit/s
                             "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00"
                             "05 00 00 00 06 00 00 00 07 00 00 00 08 00 00 00"
                             "00 00 00 00"   // no clear
                             "30 00 00 00"   // TX channel 30
                             "11 00 00 00"
                             "24 00 00 00"   // RX channel 24
                             "22 00 00 00"
                             "A1 A2 A3 A4 A5 A6 A7 A8");

TEST(TerrestrialRecords, CommunicationsMachineRecord)
{
    ExpectRecord<D75Params>(kD75Codec, kD75Record, [](const D75Params& p) {
        EXPECT_EQ(p.Pid, 0x1FFFu);
        EXPECT_EQ(p.PowSet, 3u);
        // Strength and quality share one 32-bit slot as two 16-bit values, 0x50 = 80 and 0x63 =
        // 99, whereas the fields around them take four bytes each.
        EXPECT_EQ(p.Streng, 80);
        EXPECT_EQ(p.Quality, 99);
        EXPECT_EQ(p.IpAddr, 0x0A000001u);
        EXPECT_EQ(p.IpMask, 0xFFFFFF00u);
        EXPECT_EQ(p.IpGateAddr, 0x0A0000FEu);
        EXPECT_EQ(p.UserServiceCtrl, 1u);
        EXPECT_EQ(p.BandRateCtrl, 1024u);
        EXPECT_EQ(p.RxFrames, 1u);
        // First and last of the eight counters, at offsets 32 and 60. If both are right, the block
        // between them has its full width.
        EXPECT_EQ(p.TxErrorOctets, 8u);
        EXPECT_EQ(p.ClearCnt, 0u);
        EXPECT_EQ(p.TxRefch, 0x30u);
        EXPECT_EQ(p.TxRefdata, 0x11u);
        EXPECT_EQ(p.RxRefch, 0x24u);
        EXPECT_EQ(p.RxRefdata, 0x22u);
        EXPECT_EQ(p.Reserved84[0], 0xA1);
        EXPECT_EQ(p.Reserved84[7], 0xA8);
    });
}

TEST(TerrestrialRecords, CommunicationsMachineFileKeepsTheSettingsInOrder)
{
    D75Params p {};
    ASSERT_TRUE(DecodeD75Params(kD75Record, &p));
    const QByteArray text = D75ConfigText(p);
    // The pid is written in hexadecimal without a prefix and the other numbers in decimal, so
    // channel words 0x30 and 0x24 appear as 48 and 36. refch0 is the transmit channel and refch1
    // the receive one. Counters, signal readings and reference data are left out of the text.
    EXPECT_EQ(text.toStdString(), "[Params]\r\npid=1FFF\r\npowSet=3\r\nrefch0=48\r\nrefch1=36\r\nbandRateCtrl=1024\r\n"
                                  "userServiceCtrl=1\r\nclearCnt=0\r\nipaddr=10.0.0.1\r\nipmask=255.255.255.0\r\n"
                                  "ipgateaddr=10.0.0.254\r\n");

    // Read back into a record whose other fields differ: only the settings change.
    D75Params other {};
    // Fields that the file does not carry get values of their own here, so that a parser replacing
    // the whole record would be seen to lose them.
    other.Streng = 7;
    other.Reserved84[3] = 0x99;
    ASSERT_TRUE(ParseD75Config(text, &other));
    // Writing the parsed record out again has to give the same text, which ties reader and writer
    // together: a pid read as decimal or a swapped channel pair would show up.
    EXPECT_EQ(D75ConfigText(other), text);
    EXPECT_EQ(other.Streng, 7);
    EXPECT_EQ(other.Reserved84[3], 0x99);
    // The record behind the text had RxFrames 1. It stays 0 here because counters are not settings
    // and do not travel through the file.
    EXPECT_EQ(other.RxFrames, 0u);
}

TEST(TerrestrialRecords, CommunicationsMachineFileIsCheckedWholeBeforeAnythingChanges)
{
    // A hand-edited form the reader has to accept: a comment line, a foreign section with its own
    // pid, spaces inside the section brackets and around the equals sign, different letter case,
    // 0x prefixes and plain line feeds.
    const std::string good = "; kept by the console\n[other]\npid=1\n[ params ]\nPID = 0x1fff\npowSet=9\nrefch0=0x30\n"
                             "refch1=-1\nbandRateCtrl=256\nuserServiceCtrl=0\nclearCnt=1\nipaddr=192.168.1.2\n"
                             "ipmask=255.255.255.0\nipgateaddr=0.0.0.0\n";
    D75Params p {};
    ASSERT_TRUE(ParseD75Config(QByteArray::fromStdString(good), &p));
    // 0x1FFF and not 1, so the pid under [other] was ignored although it comes first in the text.
    EXPECT_EQ(p.Pid, 0x1FFFu);
    EXPECT_EQ(p.PowSet, 9u);   // a code no item carries is kept
    EXPECT_EQ(p.TxRefch, 0x30u);
    // A negative number is accepted for an integer setting and kept as its 32-bit pattern, so -1
    // becomes 0xFFFFFFFF.
    EXPECT_EQ(p.RxRefch, 0xFFFFFFFFu);
    EXPECT_EQ(p.ClearCnt, 1u);
    EXPECT_EQ(p.IpAddr, 0xC0A80102u);

    // Each case replaces one piece of the good text. A missing key counts as an error just like a
    // bad value. The range cases go just past 32 bits: 4294967296 is 2^32, and 123456789 has nine
    // hexadecimal digits.
    struct Case {
        const char* name;
        std::string from;
        std::string to;
    } const cases[] = {
        { "pid not hexadecimal", "PID = 0x1fff", "pid=xyz" },
        { "pid empty", "PID = 0x1fff", "pid=" },
        { "pid missing", "PID = 0x1fff\n", "" },
        { "pid beyond 32 bits", "PID = 0x1fff", "pid=123456789" },
        { "integer not a number", "powSet=9", "powSet=nine" },
        { "integer missing", "clearCnt=1\n", "" },
        { "integer beyond 32 bits", "bandRateCtrl=256", "bandRateCtrl=4294967296" },
        { "address not dotted", "ipaddr=192.168.1.2", "ipaddr=192.168.1" },
        { "address field too large", "ipmask=255.255.255.0", "ipmask=255.255.256.0" },
        { "address missing", "ipgateaddr=0.0.0.0\n", "" },
        { "settings in another section only", "[ params ]", "[paramsx]" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = good;
        const size_t at = text.find(c.from);
        // If someone rewords the good text and a search string is no longer in it, the test stops
        // here; the replace below needs a valid position.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        D75Params kept {};
        // The good text carries powSet 9 and pid 0x1FFF, so either of them showing up here means
        // the parser stored values before it had checked the rest. A faulty gateway address comes
        // last in the text, after both have been read successfully.
        kept.PowSet = 5;
        kept.Pid = 0x77;
        EXPECT_FALSE(ParseD75Config(QByteArray::fromStdString(text), &kept));
        EXPECT_EQ(kept.PowSet, 5u);
        EXPECT_EQ(kept.Pid, 0x77u);
    }
}

TEST(TerrestrialExchanges, NitGoesOutInSegmentsOfAThousandBytes)
{
    FakeDevice dev;
    FixedSelectedDevice selected(0x53, dev.Ip(), dev.Port());
    ISelectedDevice* old = SetSelectedDeviceProvider(&selected);
    // 1128 bytes is six packets of 188. Segments are cut at 1000 bytes whatever the packet
    // borders, so the second one carries 128.
    Bytes packets(1128);
    for (size_t i = 0; i < packets.size(); ++i)
        packets[i] = uint8_t(i * 7);
    const ExchangeResult sent = DvbtSendNit(SelectedPeer(dev.Ip()), packets);
    // Put back before the first ASSERT: a fatal failure returns from the test at once, and the
    // global provider would then point to a local object that no longer exists.
    SetSelectedDeviceProvider(old);
    EXPECT_TRUE(sent);
    const auto seen = devsim::ReceivedBeforeMarker(dev);
    ASSERT_EQ(seen.size(), 2u);
    // The head's last two bytes are the segment number and the total, 1 of 2 here and 2 of 2
    // below, so the receiver can tell when the table is complete.
    EXPECT_EQ(devsim::ToHex(seen[0].bytes),
              devsim::ToHex(devsim::Concat({ Hex("47 53 0C 01 01 02"), Bytes(packets.begin(), packets.begin() + 1000) })));
    EXPECT_EQ(devsim::ToHex(seen[1].bytes),
              devsim::ToHex(devsim::Concat({ Hex("47 53 0C 01 02 02"), Bytes(packets.begin() + 1000, packets.end()) })));
}

TEST(TerrestrialExchanges, NitWithNowhereToGoIsNotSent)
{
    // Built without an address or port, it stands for a tree with no device chosen. The payload
    // below is one full packet, so the refusal comes from the missing target and not from the
    // data.
    FixedSelectedDevice none;
    ISelectedDevice* old = SetSelectedDeviceProvider(&none);
    EXPECT_EQ(DvbtSendNit(SelectedPeer("127.0.0.1"), Bytes(188, 0x47)).status, ExchangeStatus::NotSent);
    SetSelectedDeviceProvider(old);
    // With the earlier provider back in place, an empty packet list is refused as well, before
    // anything is put on the wire.
    EXPECT_EQ(DvbtSendNit(SelectedPeer("127.0.0.1"), {}).status, ExchangeStatus::NotSent);
}

TEST(TerrestrialExchanges, ApplyingARecommendedSetNeedsTheDevicesEcho)
{
    // Three bytes have to match, 47 68 0E. The set's code after them may be missing or followed by
    // more, while a reply cut to two bytes counts as WrongEcho and not as ShortReply.
    struct Case {
        const char* name;
        bool answer;
        Bytes reply;
        ExchangeStatus status;
    } const cases[] = {
        { "echo", true, Hex("47 68 0E 03 00"), ExchangeStatus::Sent },
        { "echo without the code", true, Hex("47 68 0E"), ExchangeStatus::Sent },
        { "another command", true, Hex("47 68 0F 03"), ExchangeStatus::WrongEcho },
        { "another device", true, Hex("47 67 0E 03"), ExchangeStatus::WrongEcho },
        { "too short", true, Hex("47 68"), ExchangeStatus::WrongEcho },
        { "silence", false, {}, ExchangeStatus::NoReply },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDevice dev;
        // Without a rule the fake stays silent, which is how the last case gets its NoReply.
        if (c.answer)
            dev.OnPrefix(Hex("47 68 0E"), c.reply);
        EXPECT_EQ(D68ApplySet(Peer { dev.Ip(), dev.Port() }, 3).status, c.status);
        // Checked for the failing cases too: whatever the answer, the request with set code 3 has
        // to have gone out once in the proper form.
        ASSERT_TRUE(dev.WaitForCount(1, 1000));
        EXPECT_EQ(devsim::ToHex(dev.Received()[0].bytes), "47 68 0E 03");
    }
}

// The shared Get and Set of the single-record pages against the answer of the other
// command (the last command byte changed), another device's, and too little: each a
// failure, and the record read stays as it was.
TEST(TerrestrialExchanges, GetAndSetTakeOnlyTheirOwnAnswer)
{
    FakeDevice dev;
    // Writes find their port through this provider by way of SelectedPeer, while the reads below
    // use a Peer with the port given directly. The same fake serves both.
    FixedSelectedDevice selected(kDvbtType, dev.Ip(), dev.Port());
    ISelectedDevice* old = SetSelectedDeviceProvider(&selected);
    const Peer peer { dev.Ip(), dev.Port() };
    const uint8_t type = kDvbtCodec.Commands.Type;
    const Bytes record(kDvbtParamsSize, 0x01);
    // Clearing first leaves exactly one rule at a time, so a reply from an earlier round cannot
    // answer the next request.
    const auto answer = [&dev](const Bytes& request, const Bytes& reply) {
        dev.ClearRules();
        dev.OnPrefix(request, reply);
    };
    const Bytes get = { 0x47, type, 0x03 };
    const Bytes set = { 0x47, type, 0x04 };
    // Four wrong answers to a read: the write command, another command number, the next device
    // type, and the proper echo with the record one byte short. The first three carry a full
    // record, so the echo alone has to stop them.
    for (const Bytes& reply : { devsim::Concat({ set, record }), devsim::Concat({ Bytes { 0x47, type, 0x02 }, record }),
                                devsim::Concat({ Bytes { 0x47, uint8_t(type + 1), 0x03 }, record }),
                                devsim::Concat({ get, Bytes(record.begin(), record.end() - 1) }) }) {
        answer(get, reply);
        std::array<uint8_t, kDvbtParamsSize> bytes {};
        // Filled with a value that the replies do not contain, since their record bytes are 0x01.
        // A first byte still at 0xEE shows that nothing was copied.
        bytes.fill(0xEE);
        // The first 8 characters of the hex text are the three echo bytes, enough to tell which
        // reply was wrongly accepted.
        EXPECT_FALSE(ReadParamBytes(peer, kDvbtCodec.Commands, bytes)) << devsim::ToHex(reply).substr(0, 8);
        EXPECT_EQ(bytes[0], 0xEE);
    }
    // A write needs its own three bytes back. The read form is refused even with a whole record
    // behind it, and so are another command number and an answer that stops after the device type.
    for (const Bytes& reply : { devsim::Concat({ get, record }), Bytes { 0x47, type, 0x05 }, Bytes { 0x47, type } }) {
        answer(set, reply);
        EXPECT_FALSE(WriteParamBytes(SelectedPeer(dev.Ip()), kDvbtCodec.Commands, record))
            << devsim::ToHex(reply).substr(0, 8);
    }
    // The counterpart to the refusals: with the same device and record, an exact three-byte echo
    // succeeds, so the failures above came from the replies and not from the setup.
    answer(set, set);
    EXPECT_TRUE(WriteParamBytes(SelectedPeer(dev.Ip()), kDvbtCodec.Commands, record));
    // Nothing above uses ASSERT, so this line is reached even when checks fail. An ASSERT added in
    // between would have to restore the provider before leaving.
    SetSelectedDeviceProvider(old);
}

} // namespace
