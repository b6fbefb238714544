/*
 * Drives the IP and SDI encoder pages against fake devices on the local machine and compares the
 * exact bytes they send. A fixture builds one page with two devices behind it: the selected device
 * keeps the settings record, and the page's own port answers the audio gain, which the IP page
 * alone has. Most tests follow one path: a Get fills the controls from a known record, a control
 * is changed, and a Set must carry that record back with only the changed field different. Message
 * boxes are collected in a list, so a test can also demand one exact error or none. What the
 * devices received, their reply rules and the messages carry over between steps, so each has to be
 * cleared before the next step is judged.
 */
#include "Partial/IpEncoder/IpEncoderFrame.h"

#include "common/Partial/IpEncoder/EncoderTestSupport.h"

#include "DEVFRAME/DevRegistry.h"
#include "devsim/FakeDevice.h"
#include "support/DialogSeams.h"
#include "support/GivenUpWrites.h"
#include "support/LabelledControls.h"
#include "support/PostInput.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/IPEdit.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace encodertest;

// Fixes the field width at 64 bytes, so the two names in a record take offsets 52 to 115 and 116
// to 179. The offsets patched further down depend on that width.
Bytes Name(const std::string& text) { return encodertest::Name(text, 64); }

// PMT 0x100, video 0x101, audio 0x102, PCR 0x1FFF, PAL50Hz, single channel, broadcast,
// 44.1K, 384, Layer2, 480*576, 6000 kbit/s, port 5000, "ZM", "News".
const Bytes kCommon = Concat({ Hex("00 01 00 00 01 01 00 00 02 01 00 00 FF 1F 00 00 02 00 00 00 03 00 00 00"
                                   "01 00 00 00 44 AC 00 00 80 01 00 00 02 00 00 00 05 00 00 00 70 17 00 00"
                                   "88 13 00 00"),
                               Name("ZM"), Name("News") });
// XLR, SVideo, 128/64/200, hue 0x85, on, VBR, 192.168.1.20, 8000 kbit/s, Out1+Out3,
// ONID 0x1234, program 258, TSID 0xABCD, NIT, reserved A1 B2 C3.
const Bytes kIpRecord = Concat({ kCommon, Hex("03 44 80 40 C8 85 01 01 C0 A8 01 14 40 1F 00 00 05 00 00 00"
                                              "34 12 02 01 CD AB 01 A1 B2 C3") });
// YPbPr, 16/32/48/200, on, CBR, reserved 5A, 10.0.0.1, 20000 kbit/s, ONID 1, program
// 1000, TSID 2, reserved C3 3C.
const Bytes kSdiRecord = Concat({ kCommon, Hex("96 10 20 30 C8 01 00 5A 0A 00 00 01 20 4E 00 00 01 00 E8 03 02 00"
                                               "C3 3C") });

// The gain messages carry device type 0x56 in their second byte, as the record messages of the IP
// encoder do; 05 in the third byte reads the gain and 06 writes it.
const Bytes kGainGet = Hex("47 56 05 01 00");
const Bytes kGainSetHeader = Hex("47 56 06 01 00 01 00 04 00");
// A good answer repeats the whole request, then four fixed bytes, then the gain as a 32-bit
// little-endian two's complement number: FB FF FF FF is -5.
Bytes GainReply(const Bytes& gain) { return Concat({ kGainGet, Hex("01 00 04 00"), gain }); }

// Pairs each entry's text with its code in list order, so one comparison checks the texts, the
// codes and the order together. An entry whose data is no number counts as 0.
std::vector<std::pair<QString, int>> Items(const QComboBox* list)
{
    std::vector<std::pair<QString, int>> items;
    for (int i = 0; i < list->count(); ++i)
        items.emplace_back(list->itemText(i), list->itemData(i).toInt());
    return items;
}

// The page's own port answers the gain (IP encoder); the selected device's port keeps the
// record.
class EncoderPage : public SelectedDeviceTest {
protected:
    // Takes ownership of the page, which also has m_owner as its Qt parent. That is no double
    // delete: m_page goes before the inherited owner does, and a QObject removes itself from its
    // parent when it is deleted.
    void Start(TfmIp_Encoder* page, const Bytes& record)
    {
        SetLanguage(kLangEnglish);
        m_page.reset(page);
        // The wire type comes from the page's own model, so one Start serves both encoders: 0x56
        // gives 47 56 03 for the Get and 47 56 04 for the Set, and 0x62 gives the same pair for
        // the SDI encoder.
        const int type = page->Model().Layout->Type;
        m_get = Bytes { 0x47, uint8_t(type), 0x03 };
        m_setHeader = Bytes { 0x47, uint8_t(type), 0x04 };
        m_record = record;
        // The record travels through the selected device and not through the address the page is
        // given, so the two fake devices must stay apart for a test to tell which port was used.
        m_selected.Select(uint8_t(type), "127.0.0.1", m_selectedDev.Port());
        m_store = std::make_unique<RecordStore>(record);
        m_store->Install(m_selectedDev, m_get, m_setHeader);
        m_pageDev.OnPrefix(kGainGet, GainReply(Hex("FB FF FF FF")));  // -5
        // A gain write counts as taken when its header comes back; the reply does not repeat the
        // value.
        m_pageDev.OnPrefix(kGainSetHeader, kGainSetHeader);
        // As the main window makes a page: its controls, then the device it shows.
        m_page->SetAddress("127.0.0.1", 0);
        m_page->InitFrame();
        m_page->SetAddress("127.0.0.1", m_pageDev.Port());
    }

    // Gives the whole Set datagram as hex text, three header bytes and then the record, so that a
    // failed comparison prints readable bytes.
    std::string SetOf(const Bytes& record) const { return HexOf(Concat({ m_setHeader, record })); }
    // The gain tells the two pages apart here: the SDI page has none and must never talk to its
    // own port during a Get or a Set.
    bool IsIp() const { return m_page->Model().HasGain; }

    // Puts the record into the store, reads it through the page and proves that the read was clean
    // before the test goes on. An ASSERT that fails here leaves only this helper, not the calling
    // test. Messages must be empty on entry, so a test that provoked one has to clear it first.
    void GetRecord(const Bytes& record)
    {
        // Requests left over from an earlier step would otherwise be counted in the sizes checked
        // below.
        devicemarker::Forget(m_selectedDev);
        devicemarker::Forget(m_pageDev);
        m_store->SetRecord(record);
        m_page->btnGetClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        // Both devices forget the Get, once they answered it.
        ASSERT_EQ(Seen(m_selectedDev).size(), 1u);
        m_selectedDev.ClearReceived();
        // The IP page asks its own port once for the gain; for the SDI page the expected count is
        // 0, so a stray request there fails the read.
        ASSERT_EQ(Seen(m_pageDev, IsIp() ? 1 : 0).size(), IsIp() ? 1u : 0u);
        m_pageDev.ClearReceived();
    }

    // Set, and the record the selected device received.
    std::vector<std::string> SetAndSeen()
    {
        // Both logs are emptied, though only the record's port is returned: tests that care about
        // the gain look at m_pageDev themselves afterwards and must find nothing older there.
        m_selectedDev.ClearReceived();
        m_pageDev.ClearReceived();
        m_page->btnSetClick();
        return Seen(m_selectedDev);
    }

    void ExpectSetOnlyAfterAReadOfThisDevice()
    {
        // Hands the shared check this page's type, its Get and Set clicks and a way to make a good
        // read, and has it watch both ports, so that a gain sent without its record would be
        // noticed too.
        SelectedDeviceTest::ExpectSetOnlyAfterAReadOfThisDevice(
            *m_page, uint8_t(m_page->Model().Layout->Type), [this] { m_page->btnGetClick(); },
            [this] { m_page->btnSetClick(); }, [this] { GetRecord(m_record); }, { &m_selectedDev, &m_pageDev });
    }

    // Members are destroyed in reverse order, so the page goes before the store and the two
    // devices. Keep the page declared after them.
    FakeDevice m_pageDev;
    FakeDevice m_selectedDev;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<TfmIp_Encoder> m_page;
    Bytes m_get, m_setHeader, m_record;
};

class IpEncoderPage : public EncoderPage {
protected:
    // The whole setup runs in the constructor, so the page is already addressed and its devices
    // already answer when a test body starts. Nothing has been read yet.
    IpEncoderPage() { Start(new TfmIp_Encoder(&m_owner), kIpRecord); }
    TfmIp_Encoder& page() { return *m_page; }
};

class SdiEncoderPage : public EncoderPage {
protected:
    // The SDI page derives from the IP page, which is why the shared fixture and page() can work
    // through a TfmIp_Encoder reference for both.
    SdiEncoderPage() { Start(new TfmSDI_Encoder(&m_owner), kSdiRecord); }
    TfmIp_Encoder& page() { return *m_page; }
};

// One row for each encoder, holding only what differs between the two forms; what they have in
// common is checked with fixed values inside the loop.
struct FormCase {
    const char* name;
    std::function<TfmIp_Encoder*()> make;
    const char* hue;
    int hueMin, hueMax;
    const char* broadcast;
    const char* out;
    std::vector<std::pair<QString, int>> bitRates;
    std::vector<std::pair<QString, int>> videoInputs;
    // Covers three things at once: the video input list, the audio input list and the E1 output
    // group are shown or hidden together.
    bool inputsShown;
    bool outputStreamShown;
    // Says whether the gain bar and the PSI/SI button are made at all. Where this is false their
    // pointers are null, so they must not be touched, unlike controls that are merely hidden.
    bool gainAndEditor;
};

TEST(SpEncoderForm, InitFrameBuildsEachEncodersForm)
{
    SetLanguage(kLangEnglish);
    const FormCase cases[] = {
        { "IP", [] { return new TfmIp_Encoder; }, "Hue", -127, 127, "Radio Server", "Out",
          { { "64", 64 }, { "128", 128 }, { "256", 256 }, { "384", 384 } },
          { { "CVBS", 0x0C }, { "SVideo", 0x44 }, { "SDI", 0x88 } }, true, false, true },
        { "SDI", [] { return new TfmSDI_Encoder; }, "Pr Saturation", 0, 255, "Video Multiplexing Availability",
          "IP Out", { { "128", 128 }, { "256", 256 }, { "384", 384 } }, { { "CVBS", 0x0C }, { "YPbPr", 0x96 } },
          false, true, false },
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TfmIp_Encoder> page(c.make());
        page->InitFrame();
        // The page reports 0 although the encoder has a wire type of its own; the probe test below
        // relies on the two being separate.
        EXPECT_EQ(page->GetDevType(), 0);
        EXPECT_EQ(page->lblVideoHue->text(), c.hue);
        EXPECT_EQ(page->scbVideoHue->GetMin(), c.hueMin);
        EXPECT_EQ(page->scbVideoHue->GetMax(), c.hueMax);
        EXPECT_EQ(page->chkBroadcast->text(), c.broadcast);
        EXPECT_EQ(page->chkOut_Enable->text(), c.out);
        EXPECT_EQ(Items(page->cbAudioBitRate), c.bitRates);
        EXPECT_EQ(Items(page->cbVideoInputMode), c.videoInputs);
        EXPECT_EQ(Items(page->cbAudioInputPort),
                  (std::vector<std::pair<QString, int>> { { "SDI", 0 }, { "AES/EBU", 1 }, { "RCA", 2 }, { "XLR", 3 } }));
        EXPECT_EQ(Items(page->cbResolution), (std::vector<std::pair<QString, int>> {
                                                 { "720*576", 0 }, { "352*576", 1 }, { "352*288", 2 },
                                                 { "480*576", 5 }, { "544*576", 6 } }));
        EXPECT_EQ(Items(page->cbAudioLayer), (std::vector<std::pair<QString, int>> { { "Layer1", 3 }, { "Layer2", 2 } }));
        // Each list has to start on its first entry and not on -1, which stands for a code without
        // an entry and is what the tests of odd codes look for.
        for (QComboBox* list : page->findChildren<QComboBox*>())
            EXPECT_EQ(list->currentIndex(), 0) << list->objectName().toStdString();
        EXPECT_TRUE(page->rbCBR->isChecked());
        // The page is never shown here, so isVisible would be false for every control. For a child
        // widget isHidden tells only whether it was hidden on purpose.
        EXPECT_EQ(page->cbVideoInputMode->isHidden(), !c.inputsShown);
        EXPECT_EQ(page->cbAudioInputPort->isHidden(), !c.inputsShown);
        EXPECT_EQ(page->gbE1Out->isHidden(), !c.inputsShown);
        // Hidden on both forms, yet the box still carries a value: the read test finds it ticked
        // from the 01 at offset 206.
        EXPECT_TRUE(page->chkEnableInsertNIT->isHidden());
        EXPECT_EQ(page->pnlOutput_stream->isHidden(), !c.outputStreamShown);
        // This is also the point where the bar clips a larger rate that was read, as the test with
        // 30000 kbit/s shows.
        EXPECT_EQ(page->scbOutput_stream->GetMax(), 20000);
        EXPECT_EQ(page->scbAudio_gain != nullptr, c.gainAndEditor);
        EXPECT_EQ(page->btnPsiEditor != nullptr, c.gainAndEditor);
        EXPECT_EQ(page->lblSystemBitRate->text(), "Bit Rate(Kbps)  ");
        EXPECT_EQ(page->lblOutput_stream->text(), "Output Bitrate(Kbps)  ");
        EXPECT_EQ(UnnamedControls(page.get()), QStringList());
    }
    // The gain bar and the editor button are checked on a page of their own because the SDI page
    // in the loop has null pointers there.
    std::unique_ptr<TfmIp_Encoder> ip(new TfmIp_Encoder);
    ip->InitFrame();
    EXPECT_EQ(ip->scbAudio_gain->GetMin(), -11);
    EXPECT_EQ(ip->scbAudio_gain->GetMax(), 11);
    EXPECT_EQ(ip->btnPsiEditor->text(), "PSI/SI Editor");
    EXPECT_EQ(ip->lblAudio_gain->text(), "Audio Gain");
}

// Checks the read from both sides: which request went to which port, and how each field of
// kIpRecord is shown. The page is clicked directly, since GetRecord would empty the logs that are
// compared here.
TEST_F(IpEncoderPage, GetReadsTheGainAtThePagePortAndTheRecordAtTheSelectedPort)
{
    page().btnGetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    EXPECT_EQ(Seen(m_pageDev), std::vector<std::string> { HexOf(kGainGet) });
    EXPECT_EQ(Seen(m_selectedDev), std::vector<std::string> { "47 56 03" });

    // PIDs and network identifiers are shown in hex with neither prefix nor leading zeros, so 00
    // 01 00 00 reads as "100".
    EXPECT_EQ(page().edtPMTPID->text(), "100");
    EXPECT_EQ(page().edtPCRPID->text(), "1FFF");
    EXPECT_EQ(page().edtorg_network_id->text(), "1234");
    EXPECT_EQ(page().edtTrans_stream_id->text(), "ABCD");
    // The program number is shown in decimal: 02 01 is 0x0102, which is 258. The same digits typed
    // into a PID edit would mean another number.
    EXPECT_EQ(page().edtPrg_number->text(), "258");
    EXPECT_EQ(page().edtSystemBitRate->text(), "6000");
    EXPECT_EQ(page().edtPort->text(), "5000");
    EXPECT_EQ(page().edtprovider_name->text(), "ZM");
    EXPECT_EQ(page().edtprogram_name->text(), "News");
    EXPECT_EQ(page().cbVideoFieldMode->currentText(), "PAL50Hz");
    EXPECT_EQ(page().cbAudioSamplingFreq->currentText(), "44.1K");
    EXPECT_EQ(page().cbAudioBitRate->currentText(), "384");
    EXPECT_EQ(page().cbAudioLayer->currentText(), "Layer2");
    EXPECT_EQ(page().cbResolution->currentText(), "480*576");
    EXPECT_EQ(page().cbAudioInputPort->currentText(), "XLR");
    EXPECT_EQ(page().cbVideoInputMode->currentText(), "SVideo");
    EXPECT_TRUE(page().rbVBR->isChecked());
    EXPECT_TRUE(page().chkBroadcast->isChecked());
    EXPECT_TRUE(page().chkOut_Enable->isChecked());
    EXPECT_TRUE(page().chkEnableInsertNIT->isChecked());
    // The outputs are bits of one field: 05 is binary 0101, which ticks the first and the third
    // box.
    EXPECT_TRUE(page().chkChannel1Out->isChecked());
    EXPECT_FALSE(page().chkChannel2Out->isChecked());
    EXPECT_TRUE(page().chkChannel3Out->isChecked());
    EXPECT_FALSE(page().chkChannel4Out->isChecked());
    EXPECT_EQ(page().ipEdit->GetIP(), 0xC0A80114u);
    EXPECT_EQ(page().scbVideoBrightness->GetPosition(), 128);
    // The hue byte keeps its sign apart from its size: 0x85 is the sign bit 0x80 plus 5, so -5.
    // Read as two's complement it would be -123.
    EXPECT_EQ(page().scbVideoHue->GetPosition(), -5);
    EXPECT_EQ(page().scbOutput_stream->GetPosition(), 8000);
    // The gain also shows -5 but comes from other bytes, FB FF FF FF, so the two signed values
    // need different conversions.
    EXPECT_EQ(page().scbAudio_gain->GetPosition(), -5);
}

// A Get followed directly by a Set has to be lossless. The record ends in A1 B2 C3, which no
// control shows, so those bytes can only come back if the page starts from the record it read.
TEST_F(IpEncoderPage, UnchangedSetWritesTheRecordReadThenTheGainAtThePagePort)
{
    GetRecord(kIpRecord);
    EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(kIpRecord) });
    EXPECT_EQ(Seen(m_pageDev), std::vector<std::string> { HexOf(Concat({ kGainSetHeader, Hex("FB FF FF FF") })) });
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(SdiEncoderPage, UnchangedSetWritesTheRecordReadAndNothingElse)
{
    GetRecord(kSdiRecord);
    EXPECT_EQ(page().cbVideoInputMode->currentText(), "YPbPr");
    // The byte is C8 at offset 184. Taken as sign and size, as the IP page takes its hue, it would
    // show -72.
    EXPECT_EQ(page().scbVideoHue->GetPosition(), 200);  // Pr saturation, as it is
    // 20 4E 00 00 is 20000, exactly the end of the bar, so this rate is shown without clipping.
    EXPECT_EQ(page().scbOutput_stream->GetPosition(), 20000);
    EXPECT_EQ(page().ipEdit->GetIP(), 0x0A000001u);
    EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(kSdiRecord) });
    // The page port has gain rules installed for this page as well, so silence here means that no
    // gain was sent, not that no answer was ready.
    EXPECT_TRUE(Silent(m_pageDev));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// Each case changes one control and expects one patch. A wrong offset or width would alter
// neighbouring bytes, and since the comparison covers the whole datagram that shows up too.
TEST_F(IpEncoderPage, EditsTravelInTheirFields)
{
    struct Case {
        const char* name;
        std::function<void(TfmIp_Encoder&)> edit;
        // Counts from the start of the record, not of the datagram, which has three more bytes in
        // front.
        size_t offset;
        Bytes bytes;
    } const cases[] = {
        { "hue -5 from 0", [](TfmIp_Encoder& p) { p.scbVideoHue->SetPosition(-5); }, 185, Hex("85") },
        { "hue -127", [](TfmIp_Encoder& p) { p.scbVideoHue->SetPosition(-127); }, 185, Hex("FF") },
        { "hue 5", [](TfmIp_Encoder& p) { p.scbVideoHue->SetPosition(5); }, 185, Hex("05") },
        { "Out1 and Out3", [](TfmIp_Encoder& p) {
              p.chkChannel1Out->setChecked(true);
              p.chkChannel3Out->setChecked(true);
          }, 196, Hex("05 00 00 00") },
        { "address", [](TfmIp_Encoder& p) { p.ipEdit->SetIP(0xC0A80114); }, 188, Hex("C0 A8 01 14") },
        { "program number", [](TfmIp_Encoder& p) { p.edtPrg_number->setText("65535"); }, 202, Hex("FF FF") },
        { "VBR", [](TfmIp_Encoder& p) { p.rbVBR->setChecked(true); }, 187, Hex("01") },
        { "video input", [](TfmIp_Encoder& p) { Choose(p.cbVideoInputMode, "SDI"); }, 181, Hex("88") },
        { "PID", [](TfmIp_Encoder& p) { p.edtVideoPID->setText("0x1ffe"); }, 4, Hex("FE 1F 00 00") },
        { "name of 64 characters", [](TfmIp_Encoder& p) { p.edtprogram_name->setText(QString(64, 'N')); }, 116,
          Bytes(64, 'N') },
    };
    // Zero is no code of the layer list, whose entries are 3 and 2, nor of the bit rate list, so
    // this record also carries codes that no entry matches. Sampling rate and layer are given real
    // values before each read.
    const Bytes zero = Bytes(kIpRecord.size(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From a record of zeros, so that only the edited field differs.
        GetRecord(Patched(Patched(zero, 28, Hex("80 BB")), 36, Hex("03")));  // 48000, Layer1
        c.edit(page());
        // The expected record repeats the two patches of the read and adds the case's own. The bit
        // rate stays 0 in it: a list that matched nothing must not write the code of some entry.
        const Bytes expected = Patched(Patched(Patched(zero, 28, Hex("80 BB")), 36, Hex("03")), c.offset, c.bytes);
        EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(expected) });
    }
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// The datagram is spelled out in full here instead of being put together from kGainSetHeader,
// which pins the header bytes as well; -3 is FD FF FF FF.
TEST_F(IpEncoderPage, GainMovedByTheOperatorIsWrittenAtThePagePort)
{
    GetRecord(kIpRecord);
    page().scbAudio_gain->SetPosition(-3);
    SetAndSeen();
    EXPECT_EQ(Seen(m_pageDev), std::vector<std::string> { HexOf(Hex("47 56 06 01 00 01 00 04 00 FD FF FF FF")) });
}

TEST_F(IpEncoderPage, CodesAndBytesNoControlOwnsGoBackAsRead)
{
    // Video input 1 and audio port 9 match no item; hue 0x80 is a negative zero; E1 bits
    // beyond Out4; broadcast 2; an output rate beyond the slider; a name filling its field.
    Bytes odd = Patched(kIpRecord, 180, Hex("09 01 80 40 C8 80 01 01"));
    // F5 holds 0101 in its low four bits, Out1 and Out3; the high half of that byte and the top
    // bit of the last byte belong to no box.
    odd = Patched(odd, 196, Hex("F5 00 00 80"));
    odd = Patched(odd, 24, Hex("02 00 00 00"));
    odd = Patched(odd, 192, Hex("30 75 00 00"));  // 30000 kbit/s
    // All 64 bytes are in use, so no zero ends the text; the read has to stop at the field's width
    // and not run on into the program name.
    odd = Patched(odd, 52, Bytes(64, 'P'));
    GetRecord(odd);
    // With no entry chosen the list has no code to give, so the Set has to fall back on the code
    // that was read.
    EXPECT_EQ(page().cbVideoInputMode->currentIndex(), -1);
    EXPECT_EQ(page().cbAudioInputPort->currentIndex(), -1);
    EXPECT_EQ(page().scbVideoHue->GetPosition(), 0);
    // The bar can show no more than 20000, but the Set below must still send 30000. The clipped
    // position must not be taken for a choice of the operator.
    EXPECT_EQ(page().scbOutput_stream->GetPosition(), 20000);
    EXPECT_EQ(page().edtprovider_name->text(), QString(64, 'P'));
    EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(odd) });

    // The operator's own choices replace them.
    Choose(page().cbVideoInputMode, "CVBS");
    // Moving the bar replaces the negative zero: -1 goes out as 0x81.
    page().scbVideoHue->SetPosition(-1);
    // Only the lowest bit may change, F5 to F4; the bits without a box stay as they were read.
    page().chkChannel1Out->setChecked(false);
    Bytes edited = Patched(odd, 181, Hex("0C"));
    edited = Patched(edited, 185, Hex("81"));
    edited = Patched(edited, 196, Hex("F4 00 00 80"));
    // This Set follows the first one without a new Get, so it also proves that the page still
    // holds the odd values it did not show. The rate, for one, is still 30000.
    EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(edited) });
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// The rate mode is the choice the VBR/CBR pair shows, else the code read: VBR stands for any
// code but 0, so a 2 read shows VBR and goes back as 2 while VBR is shown; a pair showing
// neither sends the code read, never CBR for want of a tick; the operator's choice sends its
// own code.
TEST_F(IpEncoderPage, TheRateModeIsTheChoiceShownElseTheCodeRead)
{
    // Offset 187 holds the rate mode: 0 is CBR and 1 is what choosing VBR sends, so 2 is a code
    // that neither button sends by itself.
    const Bytes two = Patched(kIpRecord, 187, Hex("02"));
    GetRecord(two);
    EXPECT_TRUE(page().rbVBR->isChecked());
    EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(two) });

    // Qt refuses to uncheck the checked button of an exclusive group. Exclusivity is lifted for
    // the moment of unchecking and put back, so that the clicks further down work on a normal pair
    // again.
    for (QRadioButton* b : { page().rbVBR, page().rbCBR }) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(two) });

    page().rbCBR->click();
    EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(Patched(two, 187, Hex("00"))) });
    // After the CBR Set was taken the page holds 0 and no longer 2, so choosing VBR now sends its
    // own code 1. The first code read does not return.
    page().rbVBR->click();
    EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(Patched(two, 187, Hex("01"))) });
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
}

TEST_F(SdiEncoderPage, UnknownCodesAreKept)
{
    // Video input 0x44 and audio rate 64 are no items of the SDI encoder's lists.
    const Bytes odd = Patched(Patched(kSdiRecord, 180, Hex("44")), 32, Hex("40 00 00 00"));
    // Both codes are valid for the IP encoder, whose lists offer 0x44 as SVideo and 64 as a bit
    // rate. The SDI page must not show them under those texts, yet has to send them back.
    GetRecord(odd);
    EXPECT_EQ(page().cbVideoInputMode->currentIndex(), -1);
    EXPECT_EQ(page().cbAudioBitRate->currentIndex(), -1);
    EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(odd) });
    // Choosing 256 changes only the four bytes at offset 32, to 00 01 00 00; the unknown video
    // input still goes back as 44.
    Choose(page().cbAudioBitRate, "256");
    EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(Patched(odd, 32, Hex("00 01 00 00"))) });
}

// The message must match in full and both ports must stay silent. A check that ran only after the
// record had gone out would leave the device with half of a Set.
TEST_F(IpEncoderPage, ValuesTheirFieldsCannotHoldAreRefusedAndNothingIsSent)
{
    struct Case {
        // The object name of the edit, by which it is looked up on the page.
        const char* edit;
        QString text;
        const char* message;
    } const cases[] = {
        { "edtPrg_number", "70000", "'70000' is out of range for Program Number (0 to 65535)" },
        { "edtPrg_number", "-1", "'-1' is out of range for Program Number (0 to 65535)" },
        { "edtPrg_number", "", "Program Number: nothing is entered. Enter a value, or read the device first." },
        { "edtorg_network_id", "10000", "'10000' is out of range for Original Network ID(0x) (0 to 65535)" },
        { "edtVideoPID", "12G", "'12G' is not a valid integer value" },
        // An identifier left empty is no zero: the field that wants a value is named.
        { "edtVideoPID", "", "Video PID(0x): nothing is entered. Enter a value, or read the device first." },
        { "edtorg_network_id", " ",
          "Original Network ID(0x): nothing is entered. Enter a value, or read the device first." },
        { "edtPort", "50 00", "'50 00' is not a valid integer value" },
        { "edtprogram_name", QString(65, 'x'), "Program Name: the text is 65 bytes long; the device stores at most 64" },
        { "edtprovider_name", QString(33, QChar(0x4E2D)),
          "Provider Name: the text is 99 bytes long; the device stores at most 64" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        // A fresh read puts good values back into every edit, so the one changed below is the only
        // reason for a refusal.
        GetRecord(kIpRecord);
        auto* edit = page().findChild<QLineEdit*>(c.edit);
        ASSERT_NE(edit, nullptr);
        edit->setText(c.text);
        page().btnSetClick();
        EXPECT_EQ(m_seams.messages, QStringList { c.message });
        EXPECT_TRUE(Silent(m_selectedDev));
        EXPECT_TRUE(Silent(m_pageDev));
        // GetRecord insists on an empty list, so the expected message has to go before the next
        // case reads.
        m_seams.messages.clear();
    }

    // An output address left empty or half-typed is no 0.0.0.0: the edit's own error.
    for (const QStringList& fields : { QStringList {}, QStringList { "192", "168", "", "20" } }) {
        SCOPED_TRACE(fields.join('.').toStdString());
        GetRecord(kIpRecord);
        // The first round leaves all four parts blank; the second fills three of them and leaves
        // the third empty. Both have to give the same error.
        page().ipEdit->Clear();
        for (int f = 0; f < fields.size(); ++f)
            page().ipEdit->FieldEdit(f)->setText(fields[f]);
        page().btnSetClick();
        EXPECT_EQ(m_seams.messages, QStringList { page().ipEdit->NotWholeText() });
        EXPECT_TRUE(Silent(m_selectedDev));
        EXPECT_TRUE(Silent(m_pageDev));
        m_seams.messages.clear();
    }
}

// Each number edit of the SDI encoder left empty is refused naming it; nothing is sent.
TEST_F(SdiEncoderPage, AnEditLeftEmptyIsRefusedNamingItsField)
{
    const std::pair<const char*, const char*> cases[] = {
        { "edtVideoPID", "Video PID(0x)" },       { "edtAudioPID", "Audio PID(0x)" },
        { "edtPCRPID", "PCR PID" },               { "edtPMTPID", "PMT PID" },
        { "edtTrans_stream_id", "Transport Stream ID(0x)" }, { "edtorg_network_id", "Original Network ID(0x)" },
        { "edtPrg_number", "Program Number" },    { "edtPort", "Port" },
        { "edtSystemBitRate", "Bit Rate(Kbps)" },
    };
    // Walks through the edits one by one, each after a good read, so that an edit left out of the
    // check would show as a Set that went through or as a message naming another field.
    for (const auto& [name, field] : cases) {
        SCOPED_TRACE(name);
        GetRecord(kSdiRecord);
        auto* edit = page().findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr);
        edit->clear();
        page().btnSetClick();
        EXPECT_EQ(m_seams.messages,
                  QStringList { QString(field) + ": nothing is entered. Enter a value, or read the device first." });
        EXPECT_TRUE(Silent(m_selectedDev));
        m_seams.messages.clear();
    }
}

// The page holds the record as the device has it: a Set the device did not take changes
// nothing held. The read shows Broadcast 01 01 01 01 ticked; the operator unticks it and
// sets, ticks it again and sets to a device that answers. Only where the first Set was
// taken (the device then holds 0) does the tick write 1; otherwise the box shows what the
// read showed and the field goes back as read.
TEST_F(IpEncoderPage, ASetTheDeviceDidNotTakeChangesNothingTheNextSetSends)
{
    // The field at offset 24 is four bytes wide. 01 01 01 01 shows as ticked but differs from the
    // plain 1 that a tick writes, so the bytes sent tell a value kept from a value made anew.
    const Bytes read = Patched(kIpRecord, 24, Hex("01 01 01 01"));
    struct Case {
        const char* name;
        std::function<void(FakeDevice&)> answer;  // how the device meets the first Set
        const char* message;
        Bytes second;  // the Broadcast field the second Set carries
    } const cases[] = {
        { "silent", [](FakeDevice& d) { d.ClearRules(); }, "Operation failed", Hex("01 01 01 01") },
        { "answers another command",
          [this](FakeDevice& d) {
              d.ClearRules();
              d.OnPrefix(m_setHeader, m_get);
          },
          "Operation failed", Hex("01 01 01 01") },
        { "takes it", [](FakeDevice&) {}, nullptr, Hex("01 00 00 00") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left the device silent or answering wrongly. Its rules are
        // removed and the store is put back before the read, which needs a good answer.
        m_selectedDev.ClearRules();
        m_store->Install(m_selectedDev, m_get, m_setHeader);
        GetRecord(read);
        ASSERT_TRUE(page().chkBroadcast->isChecked());

        page().chkBroadcast->click();
        // The device changes its manner only now, after the read and before the Set, so it is the
        // Set alone that fails.
        c.answer(m_selectedDev);
        // The first Set sends 0 in all three cases. They differ only in whether the page may treat
        // that 0 as held by the device.
        EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(Patched(read, 24, Hex("00 00 00 00"))) });
        EXPECT_EQ(m_seams.messages, c.message ? QStringList { c.message } : QStringList {});
        m_seams.messages.clear();

        // There is no new Get before this tick. After a failed Set the page still holds 01 01 01
        // 01 and the box agrees with it, so those bytes go back; after a good one it holds 0, and
        // the tick writes 1.
        page().chkBroadcast->click();
        EXPECT_TRUE(page().chkBroadcast->isChecked());
        m_selectedDev.ClearRules();
        m_store->Install(m_selectedDev, m_get, m_setHeader);
        EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(Patched(read, 24, c.second)) });
        // The store must have taken in the second Set, which shows that it really reached the
        // device and was answered.
        EXPECT_EQ(m_store->Record(), Patched(read, 24, c.second));
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    }
}

// The same for the gain, written after the record at the page's own port. A gain of 20 is
// read (the slider shows its end, 11); the operator moves the bar to 5 and sets, moves it
// back to 11 and sets: the gain the device holds goes back, 20, unless the device took 5.
TEST_F(IpEncoderPage, AGainTheDeviceDidNotTakeChangesNothingTheNextSetSends)
{
    struct Case {
        const char* name;
        bool taken;
        Bytes second;
    } const cases[] = {
        { "silent", false, Hex("14 00 00 00") },
        { "takes it", true, Hex("0B 00 00 00") },
    };
    // The record is taken in both cases. Only the answer to the gain differs, so the gain's held
    // value is tested apart from the record's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pageDev.ClearRules();
        m_pageDev.OnPrefix(kGainGet, GainReply(Hex("14 00 00 00")));
        m_pageDev.OnPrefix(kGainSetHeader, kGainSetHeader);
        GetRecord(kIpRecord);
        // 14 00 00 00 is 20, beyond the bar's end, so the bar stands at 11 while the page holds
        // 20.
        ASSERT_EQ(page().scbAudio_gain->GetPosition(), 11);

        page().scbAudio_gain->SetPosition(5);
        if (!c.taken)
            m_pageDev.ClearRules();
        EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(kIpRecord) });
        // The 5 reaches the port either way; a silent device differs only in sending no answer.
        EXPECT_EQ(Seen(m_pageDev), std::vector<std::string> { HexOf(Concat({ kGainSetHeader, Hex("05 00 00 00") })) });
        EXPECT_EQ(m_seams.messages, c.taken ? QStringList {} : QStringList { "Operation failed" });
        m_seams.messages.clear();

        // 11 is just what the bar shows for a held 20. If the 5 was refused this counts as
        // unchanged and 20 goes back, 14 00 00 00; if it was taken, 11 differs from 5 and goes as
        // 0B 00 00 00.
        page().scbAudio_gain->SetPosition(11);
        m_pageDev.ClearRules();
        m_pageDev.OnPrefix(kGainSetHeader, kGainSetHeader);
        EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(kIpRecord) });
        EXPECT_EQ(Seen(m_pageDev), std::vector<std::string> { HexOf(Concat({ kGainSetHeader, c.second })) });
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    }
}

struct BadReply {
    const char* name;
    // Set where the device sends nothing at all; the reply is then left unused.
    bool silent;
    Bytes reply;
};

TEST_F(IpEncoderPage, FailedGetShowsOneMessageAndChangesNothing)
{
    // Each wrong reply fails for one reason only: the command byte, the type byte, or a record
    // with 209 of its 210 bytes.
    const BadReply cases[] = {
        { "no reply", true, {} },
        { "echo of another command", false, Concat({ Hex("47 56 04"), kIpRecord }) },
        { "another device type", false, Concat({ Hex("47 62 03"), kIpRecord }) },
        { "record cut short", false, Concat({ Hex("47 56 03"), Bytes(kIpRecord.begin(), kIpRecord.end() - 1) }) },
    };
    GetRecord(kIpRecord);
    // An edit not yet sent: a failed Get that rewrote the controls, even with the old record,
    // would put 5000 back.
    page().edtPort->setText("1234");
    for (const BadReply& c : cases) {
        SCOPED_TRACE(c.name);
        m_selectedDev.ClearRules();
        if (!c.silent)
            m_selectedDev.OnPrefix(m_get, c.reply);
        m_seams.messages.clear();
        page().btnGetClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        EXPECT_EQ(page().edtPort->text(), "1234");
        EXPECT_EQ(page().edtprogram_name->text(), "News");
    }
    // The record kept what the last good Get brought.
    m_selectedDev.ClearRules();
    // Only the Set is answered from here on, so the record sent below cannot come from a later
    // read. It equals the first one apart from the typed port, 1234 or D2 04.
    m_selectedDev.OnPrefix(m_setHeader, m_setHeader);
    m_seams.messages.clear();
    EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(Patched(kIpRecord, 48, Hex("D2 04 00 00"))) });
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// A gain whose read failed shows blank, not what an earlier read brought; Set leaves it
// out and says so, until the operator gives one.
TEST_F(IpEncoderPage, AGainThatWasNotReadShowsBlankAndASetLeavingItOutSaysSo)
{
    GetRecord(kIpRecord);
    // The gain comes without its value, the record comes.
    m_pageDev.ClearRules();
    // The answer starts correctly but carries two of the gain's four bytes. It must count as no
    // gain, not as a number made from half of them.
    m_pageDev.OnPrefix(kGainGet, Hex("47 56 05 01 00 01 00 04 00 FB FF"));
    m_pageDev.OnPrefix(kGainSetHeader, kGainSetHeader);
    page().btnGetClick();
    // The Get itself says nothing about the missing gain, because the record was read; the message
    // comes only when a Set has to leave the gain out.
    EXPECT_TRUE(m_seams.messages.isEmpty());
    EXPECT_EQ(page().scbAudio_gain->Edit->text(), "");
    EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(kIpRecord) });
    EXPECT_TRUE(Silent(m_pageDev));
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });

    // The operator moves the bar: that gain goes, and nothing is said.
    m_seams.messages.clear();
    // The bar is moved as an operator would move it. One step from the earlier -5 gives -4, so the
    // position stayed underneath while the number was blank.
    page().scbAudio_gain->ScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(page().scbAudio_gain->Edit->text(), "-4");
    SetAndSeen();
    EXPECT_EQ(Seen(m_pageDev), std::vector<std::string> { HexOf(Concat({ kGainSetHeader, Hex("FC FF FF FF") })) });
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(IpEncoderPage, SetThatIsNotTakenShowsOneMessage)
{
    GetRecord(kIpRecord);
    // The record is not echoed: the gain is not sent after it.
    m_selectedDev.ClearRules();
    // The reply carries the Get command instead of the Set command, so the page must not take it
    // as an acceptance.
    m_selectedDev.OnPrefix(m_setHeader, Hex("47 56 03"));
    EXPECT_EQ(SetAndSeen(), std::vector<std::string> { SetOf(kIpRecord) });
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_TRUE(Silent(m_pageDev));

    // The record is taken, the gain message gets no answer.
    m_seams.messages.clear();
    m_selectedDev.ClearRules();
    m_selectedDev.OnPrefix(m_setHeader, m_setHeader);
    m_pageDev.ClearRules();
    SetAndSeen();
    // The gain was sent exactly once. Its missing answer must lead neither to a second attempt nor
    // to a second message.
    EXPECT_EQ(Seen(m_pageDev).size(), 1u);
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
}

// The same for both encoders of the page.
TEST_F(IpEncoderPage, SetSendsOnlyARecordReadFromTheDeviceShown) { ExpectSetOnlyAfterAReadOfThisDevice(); }
TEST_F(SdiEncoderPage, SetSendsOnlyARecordReadFromTheDeviceShown) { ExpectSetOnlyAfterAReadOfThisDevice(); }

// Escape while the page's port waits to take the gain: no box, and the report list says
// the Set stopped after the record.
TEST_F(IpEncoderPage, ASetGivenUpAtTheGainLeavesALineAndNoBox)
{
    GetRecord(kIpRecord);
    givenup::ReportLines report;
    m_page->SetMainInterface(&report);
    m_owner.show();
    page().scbAudio_gain->SetPosition(-7);
    m_pageDev.ClearRules();  // the gain is not answered
    // Runs the Set and presses Escape when the gain write has reached the page's port. By then the
    // record has been answered, which is why the report speaks of step 1 of 2.
    givenup::EscapeAtStep(page().btnSet, m_pageDev, kGainSetHeader, [this] { page().btnSetClick(); });
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(report.messages, QStringList { "Set given up after step 1 of 2" });
    // The report object lives only in this test body while the page lives on in the fixture, so
    // the page must let go of it here.
    m_page->SetMainInterface(nullptr);
}

// A device that does not answer the gain at all is not asked for the record: the failure
// shows once and the page keeps what it showed.
TEST_F(IpEncoderPage, ASilentDeviceIsAskedOnceAndShowsOneFailure)
{
    GetRecord(kIpRecord);
    m_pageDev.ClearRules();
    m_selectedDev.ClearReceived();
    m_pageDev.ClearReceived();
    page().btnGetClick();
    // The gain is asked first. Silence there ends the Get, whereas a damaged gain answer, as
    // tested above, still lets the record be read.
    EXPECT_EQ(Settled(m_pageDev), 1u);
    EXPECT_EQ(HexOf(m_pageDev.Received()[0].bytes), HexOf(kGainGet));
    EXPECT_EQ(Settled(m_selectedDev), 0u);
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(page().edtPort->text(), "5000");
}

// The pages keep type code 0; the probe asks for the encoder's own wire type.
TEST(SpEncoderProbe, TheProbeComparesTheEncodersWireType)
{
    FakeDevice dev;
    Bytes answer(24, 0);
    answer[4] = 0x62;  // type, little-endian
    dev.OnPrefix(Hex("47 0F"), Concat({ Hex("47 0F"), answer }));
    TfmSDI_Encoder sdi;
    TfmIp_Encoder ip;
    // Both probes get the same answer with type 0x62. Only the SDI page matches it; comparing with
    // GetDevType, which is 0, would match neither.
    EXPECT_TRUE(sdi.ProbeDevice("127.0.0.1", dev.Port()));
    EXPECT_FALSE(ip.ProbeDevice("127.0.0.1", dev.Port()));
}

TEST_F(SdiEncoderPage, FactorySettingReadsTheRecordAndActivationDoesNot)
{
    // Going online and becoming active must send nothing by themselves. FactorySetting then sends
    // exactly one Get and fills the edits, as E8 03 shown as 1000 proves.
    m_page->SetOnline(true);
    m_page->SetActive(true);
    EXPECT_TRUE(Silent(m_selectedDev));
    m_page->FactorySetting();
    EXPECT_EQ(Seen(m_selectedDev), std::vector<std::string> { "47 62 03" });
    EXPECT_EQ(page().edtPrg_number->text(), "1000");
    m_page->SetActive(false);
}

TEST(SpEncoderRegistration, TheSdiEncoderRegistersAsTranscoderAndTheIpEncoderHasAFactory)
{
    RegisterSDI_EncoderFrame();
    const DevInfoEntry* entry = FindDevInfo(0x62);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, "Transcoder");
    // Stands in as the parent widget. The page made by the factory is its child and is deleted
    // with it, so the raw pointer needs no delete.
    QWidget owner;
    TfmDev* sdi = entry->Factory(&owner);
    ASSERT_NE(qobject_cast<TfmSDI_Encoder*>(sdi), nullptr);
    EXPECT_EQ(sdi->parentWidget(), &owner);
    TfmDev* ip = CreateIp_EncoderFrame(&owner);
    ASSERT_NE(qobject_cast<TfmIp_Encoder*>(ip), nullptr);
    // The first cast alone would also accept an SDI page, since that class derives from the IP
    // one; this one rules it out.
    EXPECT_EQ(qobject_cast<TfmSDI_Encoder*>(ip), nullptr);
    EXPECT_EQ(ip->GetDevType(), 0);
}

TEST(SpEncoderLabels, EveryControlIsReachedByTheTextBesideIt)
{
    std::vector<LabelledEditor> pages;
    // The language is set before each page is built, so both pages can exist side by side, each
    // with the texts of its own language.
    for (const int language : { kLangEnglish, kLangChinese }) {
        SetLanguage(language);
        auto* page = new TfmIp_Encoder;
        page->InitFrame();
        pages.push_back({ language == kLangEnglish ? "English" : "Chinese", std::unique_ptr<QWidget>(page), {} });
    }
    // The language is shared by the whole test program, so it goes back to English before the
    // checks.
    SetLanguage(kLangEnglish);
    auto* english = static_cast<TfmIp_Encoder*>(pages[0].widget.get());
    // For a bar the label has to lead to the number edit inside it, not to the bar as a whole.
    pages[0].reach = { { "Program Number", english->edtPrg_number }, { "Video PID(0x)", english->edtVideoPID },
                       { "Audio Gain", english->scbAudio_gain->Edit }, { "Hue", english->scbVideoHue->Edit },
                       { "Port", english->edtPort }, { "Out3", english->chkChannel3Out } };
    auto* chinese = static_cast<TfmIp_Encoder*>(pages[1].widget.get());
    pages[1].reach = { { "节目号", chinese->edtPrg_number }, { "视频色调", chinese->scbVideoHue->Edit },
                       { "获取", chinese->btnGet } };
    ExpectEveryControlNamed(pages);
}

} // namespace
