// The three pages the main window holds: DVB-T with its hidden NIT sheet, DMB-TH with its
// presets, the SFN adapter.
#include "PageFixture.h"
#include "support/PageInput.h"

#include "NITFrame/NITFrame.h"
#include "Partial/DvbtChina/Dvb_t_chinaFrame.h"
#include "Partial/DvbtEuro/Dvb_t_euroFrame.h"
#include "Partial/SfnAdapter/SFN_AdapterFrame.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace terrestrial {
namespace {

// IF 1 MHz, RF 474 MHz, IF level 31 dB, on, 1/4, 64QAM, 7M, 4k, 7/8, 5/6, Alpha2, 16 dB,
// MFN, NIT, reserved, DPD on, linear, reserved.
const Bytes kDvbt = Hex("40 42 0F 00 80 AA 40 1C 36 01 00 00 01 00 03 02 01 02 04 03 02 A0 01 01"
                        "AA BB CC 01 00 DD EE FF");

// Offsets matter to the patches below: bytes 8 to 11 hold the IF level in tenths, 14 the guard
// interval, 17 the transmission mode, 21 the Rf level in tenths. Numbers are little-endian, so 36
// 01 00 00 is 310 and shows as 31, and A0 is 160 and shows as 16.
TEST(DvbtPage, GetShowsTheRecordAndTheListsCarryTheDevicesCodes)
{
    PageOnDevices p(Kind("DVB-T"));
    auto* page = static_cast<TfmDvb_t_euro*>(p.page.get());
    // A list pairs its texts with the codes the record carries, and a code need not follow the
    // list position: 4k stands second but travels as 2. Byte 17 has to be looked up by code, since
    // taken as an index the 2 would select 8k.
    EXPECT_EQ(Items(page->cbTrans_mode), (std::vector<std::pair<QString, int>> { { "2k", 0 }, { "4k", 2 }, { "8k", 1 } }));
    EXPECT_EQ(Items(page->cbRunning_State), (std::vector<std::pair<QString, int>> { { "SFN", 0 }, { "MFN", 1 } }));
    EXPECT_EQ(page->lblDVB_T_GI->text(), "Guard Interval");
    EXPECT_EQ(page->lblIF_freq->text(), "Intermediate Frequency");
    EXPECT_EQ(page->chkSpec_Inv->text(), "Spectral Invert");
    EXPECT_EQ(page->lblRf->text(), "Rf");
    EXPECT_TRUE(page->cbInput_Sel->isHidden());
    EXPECT_FALSE(page->PageControl1->isTabVisible(page->PageControl1->indexOf(page->tabNit)));
    EXPECT_EQ(page->PageControl1->currentWidget(), page->tabParameters);
    EXPECT_TRUE(page->fmNIT1->rbToCh1->isHidden());
    EXPECT_TRUE(page->fmNIT1->rbToCh2->isHidden());

    p.GetRecord(kDvbt);
    EXPECT_EQ(page->edtIF_freq->text(), "1000000");
    EXPECT_EQ(page->edtFreq->text(), "474000000");
    EXPECT_EQ(page->edtIf_electrical_level->text(), "31");
    EXPECT_EQ(page->edtRf->text(), "16");
    EXPECT_TRUE(page->chkModu_On->isChecked());
    EXPECT_FALSE(page->chkSpec_Inv->isChecked());
    EXPECT_EQ(page->cbDVB_T_GI->currentText(), "1/4");
    EXPECT_EQ(page->cbDVB_T_Cons->currentText(), "64QAM");
    EXPECT_EQ(page->cbTrans_BW->currentText(), "7M");
    EXPECT_EQ(page->cbTrans_mode->currentText(), "4k");
    EXPECT_EQ(page->cbHP_Rate->currentText(), "7/8");
    EXPECT_EQ(page->cbLP_Rate->currentText(), "5/6");
    EXPECT_EQ(page->cbDVB_T_Alpha->currentText(), "Alpha2");
    EXPECT_EQ(page->cbRunning_State->currentText(), "MFN");
    EXPECT_TRUE(page->chkInsertNIT->isChecked());
    EXPECT_TRUE(page->chkDpd_Enable->isChecked());
    EXPECT_FALSE(page->chkDpd_NonLinear->isChecked());

    // "8k" travels as 1; a guard interval the list does not know (9) stays as read.
    Choose(page->cbTrans_mode, "8k");
    p.ExpectSetSends(Patched(kDvbt, 17, Hex("01")));
    // This read replaces the 8k chosen above, so byte 17 is back at 02 in the next Set. Code 09
    // matches no entry, the list goes to index -1, and the Set must carry the 09 itself instead of
    // some entry's code.
    p.GetRecord(Patched(kDvbt, 14, Hex("09")));
    EXPECT_EQ(page->cbDVB_T_GI->currentIndex(), -1);
    p.ExpectSetSends(Patched(kDvbt, 14, Hex("09")));
    EXPECT_TRUE(p.seams.messages.isEmpty());
}

// Leaving an edit is what corrects it: the text is clamped to its range or dropped to the step
// below. Rf goes from 0 to 16 in halves, so 7.8 becomes 7.5; the IF level stops at 31 and goes in
// whole numbers, so 12.5 becomes 12.
TEST(DvbtPage, LevelsAreHeldToTheirRangeAndStep)
{
    PageOnDevices p(Kind("DVB-T"));
    auto* page = static_cast<TfmDvb_t_euro*>(p.page.get());
    p.GetRecord(kDvbt);
    ExpectExitChecks({
        { page->edtRf, "7.8", "7.5" },  { page->edtRf, "20", "16" }, { page->edtRf, "-1", "0" },
        { page->edtIf_electrical_level, "40", "31" }, { page->edtIf_electrical_level, "12.5", "12" },
    });
    page->edtRf->setText("7.8");
    LeaveEdit(page->edtRf);
    page->edtIf_electrical_level->setText("40");
    LeaveEdit(page->edtIf_electrical_level);
    // 7.5 in tenths is 75, hex 4B, in byte 21. The level of 40 was cut to 31, which is 310 or 36
    // 01 00 00, the very bytes the record had, so byte 21 is the one difference from what was
    // read.
    p.ExpectSetSends(Patched(Patched(kDvbt, 21, Hex("4B")), 8, Hex("36 01 00 00")));
    EXPECT_TRUE(p.seams.messages.isEmpty());
}

TEST(DvbtPage, TheNitSheetSendsItsPacketsInSegmentsToTheSelectedPort)
{
    PageOnDevices p(Kind("DVB-T"));
    auto* page = static_cast<TfmDvb_t_euro*>(p.page.get());
    TypeOver(page->fmNIT1->edtNetworkId, QStringLiteral("1"));
    TypeOver(page->fmNIT1->edtNetworkName, QStringLiteral("DTV"));
    // The editor's own buttons work once the operator chose to replace the NIT.
    page->fmNIT1->cbReplaceNitTable->setChecked(true);
    page->fmNIT1->btnSend->click();
    EXPECT_TRUE(p.seams.messages.isEmpty()) << p.seams.messages.join('|').toStdString();
    const auto seen = PageOnDevices::Seen(p.selectedDev);
    ASSERT_EQ(seen.size(), 1u);
    const Bytes datagram = p.selectedDev.Received()[0].bytes;
    // A transport stream packet has 188 bytes, and six bytes of command header stand before it.
    // The ten bytes compared are that header and the packet's first four: sync byte 47, then 40 10
    // for a section start on PID 0010, where a NIT travels, then 10 for payload only with counter
    // 0.
    ASSERT_EQ(datagram.size(), 6u + 188u);
    EXPECT_EQ(HexOf(Bytes(datagram.begin(), datagram.begin() + 10)), "47 53 0C 01 01 01 47 40 10 10");
    EXPECT_TRUE(PageOnDevices::Silent(p.pageDev));
    EXPECT_TRUE(p.seams.messages.isEmpty());

    // A NIT that does not build sends nothing; the editor has told the operator why.
    p.Forget();
    // The first datagram is forgotten by now, so silence at the selected port speaks for this
    // attempt alone. The page's handler is called directly, past the editor's button.
    TypeOver(page->fmNIT1->edtNetworkId, QStringLiteral("xyz"));
    page->fmNIT1btnSendClick();
    EXPECT_EQ(p.seams.messages.size(), 1);
    EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
}

// reserved 5A, MFN, mode 6, 720, GI 2, 3780, 474 MHz, 1 MHz, 16 dB, 12 dB, inverted, off,
// SPI, NIT.
const Bytes kDmbth = Hex("5A 01 06 01 02 01 80 AA 40 1C 40 42 0F 00 A0 78 00 00 00 01 00 01 01");

TEST(DmbthPage, PresetsGoOverTheRecordJustRead)
{
    struct Case {
        const char* preset;
        const char* shown[4];  // mode, depth, guard interval, transmission mode
        Bytes sent;            // bytes 2 to 5
    } const cases[] = {
        { "S-16QAM-0.8-595", { "6", "720", "2", "3780" }, Hex("06 01 02 01") },
        { "S-4QAM-0.8-595", { "3", "720", "2", "3780" }, Hex("03 01 02 01") },
        // Mode 2 is not in the list: the list shows its first entry and its code goes.
        { "M-64QAM-0.6-420", { "9", "720", "1", "1" }, Hex("09 01 01 00") },
        { "M-16QAM-0.4-945", { "4", "720", "4", "1" }, Hex("04 01 04 00") },
    };
    PageOnDevices p(Kind("DMB-TH"));
    auto* page = static_cast<TfmDvb_t_china*>(p.page.get());
    ASSERT_EQ(page->cbRecommend->count(), 7);
    EXPECT_EQ(page->cbRecommend->currentText(), "S-4QAM-0.8-595");
    // The presets below have no 00 among their first three codes, so a preset that was not applied
    // would leave zeros in the Set. The other nineteen bytes must come from the record unchanged.
    const Bytes onDevice = Patched(kDmbth, 2, Hex("00 00 00 00"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // The Submit of the case before wrote its codes into the store, so the record is put back
        // for each case; the expected Set is computed from it.
        p.selectedStore.SetRecord(onDevice);
        Choose(page->cbRecommend, c.preset);
        page->btnSubmit->click();
        EXPECT_EQ(PageOnDevices::Seen(p.selectedDev, 2),
                  (std::vector<std::string> { HexOf(Hex("47 54 03")), p.SetOf(Patched(onDevice, 2, c.sent)) }));
        EXPECT_EQ(page->cbMod_State->currentText(), c.shown[0]);
        EXPECT_EQ(page->cbTime_Inter_Depth->currentText(), c.shown[1]);
        EXPECT_EQ(page->cbDMB_TH_GI->currentText(), c.shown[2]);
        EXPECT_EQ(page->cbTrans_mode->currentText(), c.shown[3]);
        p.Forget();
    }
    EXPECT_TRUE(p.seams.messages.isEmpty());
}

TEST(DmbthPage, APresetAfterAFailedReadWritesNothing)
{
    PageOnDevices p(Kind("DMB-TH"));
    auto* page = static_cast<TfmDvb_t_china*>(p.page.get());
    p.GetRecord(kDmbth);
    p.selectedDev.ClearRules();
    // The device still answers the read, but with the echo of the write command, 47 54 04 instead
    // of 47 54 03, so the reply counts as a failure. The page holds a good record from the earlier
    // Get and must not fall back on it.
    p.selectedDev.OnPrefix(Hex("47 54 03"), Hex("47 54 04"));
    Choose(page->cbRecommend, "S-4QAM-0.8-595");
    page->btnSubmit->click();
    EXPECT_EQ(p.seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(PageOnDevices::Seen(p.selectedDev), std::vector<std::string> { HexOf(Hex("47 54 03")) });
    EXPECT_EQ(devicemarker::ReceivedBeforeMarker(p.selectedDev).size(), 1u);
}

TEST(DmbthPage, LevelsAreHeldToTheirRangeAndStep)
{
    PageOnDevices p(Kind("DMB-TH"));
    auto* page = static_cast<TfmDvb_t_china*>(p.page.get());
    p.GetRecord(kDmbth);
    EXPECT_EQ(page->edtIf_electrical_level->text(), "12");
    EXPECT_EQ(page->cbInput_Sel->currentText(), "SPI");
    page->edtIf_electrical_level->setText("12.5");
    LeaveEdit(page->edtIf_electrical_level);
    EXPECT_EQ(page->edtIf_electrical_level->text(), "12");
    page->edtRf->setText("7.8");
    LeaveEdit(page->edtRf);
    EXPECT_EQ(page->edtRf->text(), "7.5");
    // Byte 14 is the Rf level, 75 tenths or 4B. The IF level takes the four bytes from 15 on: 12.5
    // dropped to 12 gives 120, hex 78, which is what the record already had.
    p.ExpectSetSends(Patched(Patched(kDmbth, 15, Hex("78 00 00 00")), 14, Hex("4B")));
}

// 9999999, 16777215, depth 720, address 65535, NIT, 64QAM LDPC 08, 1/4 vary, SMany.
const Bytes kSfn = Hex("7F 96 98 00 FF FF FF 00 D0 02 FF FF 01 0A 04 02");

// The depth takes bytes 8 and 9, low byte first, and the number itself is its code: D0 02 is 720,
// F4 01 is 500 and F0 00 is 240. The wave data in byte 15 uses small codes instead, 00 for the
// single phase.
TEST(SfnPage, DepthTravelsAsItselfAndTheEditsKeepTheirLimits)
{
    PageOnDevices p(Kind("SFN"));
    auto* page = static_cast<TfmSFN_AdapterFrame*>(p.page.get());
    EXPECT_EQ(page->lblLongestDelayTime->text(), "Longest Delay Time");
    EXPECT_EQ(page->lblWave_Data->text(), "Wave Data");
    EXPECT_EQ(page->cbModulation_mode->itemText(0), " 4QAM NR LDPC 08");

    p.GetRecord(kSfn);
    EXPECT_EQ(page->cbMingle_depth->currentText(), "720");
    EXPECT_EQ(page->edtLongestDelayTime->text(), "9999999");
    EXPECT_EQ(page->edtBrdcastSeekAddr->text(), "65535");
    EXPECT_EQ(page->cbWave_Data->currentText(), "SMany Wave Phase");

    // A depth the list does not know (500) is kept.
    p.GetRecord(Patched(kSfn, 8, Hex("F4 01")));
    EXPECT_EQ(page->cbMingle_depth->currentIndex(), -1);
    p.ExpectSetSends(Patched(kSfn, 8, Hex("F4 01")));

    Choose(page->cbMingle_depth, "240");
    Choose(page->cbWave_Data, "Single Wave Phase");
    p.ExpectSetSends(Patched(Patched(kSfn, 8, Hex("F0 00")), 15, Hex("00")));

    // Numbers above the limit are set to the limit: 65535 fills the two bytes of the address,
    // while 16777215 is FF FF FF in a field of four bytes. The fraction in 12.7 is cut off, not
    // rounded.
    ExpectExitChecks({
        { page->edtBrdcastSeekAddr, "70000", "65535" },
        { page->edtLongestDelayTime, "10000000", "9999999" },
        { page->edtIndependent_DLTE, "16777216", "16777215" },
        { page->edtIndependent_DLTE, "12.7", "12" },
    });
    EXPECT_TRUE(p.seams.messages.isEmpty());

    // Not left, a number the field cannot hold is refused; nothing goes out.
    page->edtBrdcastSeekAddr->setText("70000");
    // 70000 does not fit the two bytes of the address; cut to them it would go out as 4464, a
    // valid but wrong address.
    page->btnSetClick();
    EXPECT_EQ(p.seams.messages, QStringList { "'70000' is out of range (0 to 65535)" });
    EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
}

} // namespace
} // namespace terrestrial
