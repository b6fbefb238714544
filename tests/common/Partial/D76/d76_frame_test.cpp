/*
 * Drives the TfmD76 page against two fake devices and checks, byte for byte, how a 44-byte
 * modulator record moves through it. A Get asks the page's own port and spreads the answer over
 * lists, edits, check boxes and sliders; a Set sends the whole record, with the edits laid over
 * it, to the selected device's port. The usual path of a test is to load a record, act on the
 * controls, then compare the requests a device received and the messages gathered in m_seams. Logs
 * and messages add up from step to step, so they are cleared wherever the next check must see one
 * step alone.
 */
#include "Partial/D76/D76Frame.h"

#include "DEVFRAME/DevRegistry.h"
#include "ctrls/TestKeys.h"
#include "devsim/FakeDevice.h"
#include "support/DialogSeams.h"
#include "support/EscapeScript.h"
#include "support/LabelledControls.h"
#include "support/PostInput.h"
#include "support/RecordPageFixture.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/SpinButton.h"
#include "z/devnode.h"
#include "z/uitext.h"
#include "support/PageInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;

// mode QPSK, clock auto, auto(ASI2), roll-off 0.25, 7/8, pilot, MODCOD 9 (5/6), reserved A5,
// 27.5 Msym/s, 2150 MHz, 31.5 dB, fine 200/17, coarse 15/3, offset B/A, DAC 1000/513,
// modulation, inverted, reserved 5A C3.
const Bytes kRecord = Hex("01 02 03 01 04 01 09 A5 6C 6B 00 00 80 65 26 80 3B 01 00 00"
                          "C8 00 00 00 11 00 00 00 0F 03 01 00 E8 03 00 00 01 02 00 00 01 01 5A C3");

// The second byte is the device type 0x76 and the third the command, 03 to read and 04 to write. A
// good answer starts with the same three bytes; the failure tests below change one of them or cut
// the record behind them.
const Bytes kGet = Hex("47 76 03");
const Bytes kSetHeader = Hex("47 76 04");

// Pairs each row's text with the code stored as its item data, so one comparison covers order,
// wording and codes. A row without item data would read as code 0, because toInt() on an empty
// QVariant gives 0.
std::vector<std::pair<QString, int>> Items(const QComboBox* list)
{
    std::vector<std::pair<QString, int>> items;
    for (int i = 0; i < list->count(); ++i)
        items.emplace_back(list->itemText(i), list->itemData(i).toInt());
    return items;
}

// The page's address points at one fake device (Get reads there); the tree's selected
// device answers at another port (Set writes there). Both keep a record.
class D76Page : public RecordPageFixture<TfmD76> {
protected:
    // The selected device holds 44 bytes of 0x33, as long as kRecord but with no byte in common
    // with it. A Get that went to the wrong port would therefore fill the controls with other
    // values instead of passing unnoticed.
    D76Page()
        : RecordPageFixture({ .get = kGet,
                              .setHeader = kSetHeader,
                              .pageRecord = kRecord,
                              .selectedType = kD76Type,
                              .selectedRecord = Bytes(44, 0x33) })
    {
        Activate();
    }
};

TEST_F(D76Page, InitFrameSetsCaptionsListsAndSlidersWithoutTouchingTheDevice)
{
    const std::pair<const char*, const char*> captions[] = {
        { "lblModulateState", "Modulation mode" }, { "lblRefenceClock", "Refence Clock" },
        { "lblInputSelect", "Input Select" }, { "lblConvRate", "Conv Rate" }, { "lblModuCodeSel", "FEC" },
        { "lblModulateOn", "Modulate On" }, { "lblRF", "RF" }, { "lblRF_ATT", "RF ATT" },
        { "lblI_SelAB", "I路偏置选择    " }, { "lblQ_SelAB", "Q路偏置选择    " },
        { "lblI_FineAdj", "I路精调值  " }, { "lblQ_FineAdj", "Q路精调值  " },
        { "lblI_CoarseAdj", "I路粗调值  " }, { "lblQ_CoarseAdj", "Q路粗调值  " },
        { "lblI_DACOffset", "I路偏置值  " }, { "lblQ_DACOffset", "Q路偏置值  " },
        { "lblRollOff", "Roll off factor" }, { "lblSymbolRate", "Symbol Rate" }, { "lblMbaud", "Mbaud" },
    };
    for (const auto& [name, text] : captions) {
        const auto* label = m_page.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), QString::fromUtf8(text)) << name;
    }
    EXPECT_EQ(m_page.chkPilotInsert->text(), "Pilot Insert");
    EXPECT_EQ(m_page.chkSpecInvert->text(), "Freq Reverse");
    EXPECT_EQ(m_page.btnGet->text(), "Get");
    EXPECT_EQ(m_page.btnSet->text(), "Set");

    using Rows = std::vector<std::pair<QString, int>>;
    // The number beside each text is the code that stands in the record, not the row index. In
    // these lists the two happen to be equal; in the MODCOD lists they are not, where row 0 is
    // code 1 or code 12.
    const std::pair<const char*, Rows> lists[] = {
        { "cbModulateState", { { "DVB_S", 0 }, { "DVB_S2 QPSK", 1 }, { "DVB_S2 8PSK", 2 } } },
        { "cbRefenceClock", { { "internal", 0 }, { "external", 1 }, { "auto", 2 } } },
        { "cbInputSelect", { { "ASI1", 0 }, { "ASI2", 1 }, { "auto(ASI1)", 2 }, { "auto(ASI2)", 3 } } },
        { "cbRollOff", { { "0.35", 0 }, { "0.25", 1 }, { "0.20", 2 } } },
        { "cbConvRate", { { "1/2", 0 }, { "2/3", 1 }, { "3/4", 2 }, { "5/6", 3 }, { "7/8", 4 } } },
        { "cbI_SelAB", { { "A", 0 }, { "B", 1 } } },
        { "cbQ_SelAB", { { "A", 0 }, { "B", 1 } } },
        { "cbModulateOn", { { "single tone", 0 }, { "modulation", 1 }, { "off", 2 } } },
        { "cbModuCodeSel", {} },
    };
    for (const auto& [name, rows] : lists) {
        const auto* list = m_page.findChild<QComboBox*>(name);
        ASSERT_NE(list, nullptr) << name;
        EXPECT_EQ(Items(list), rows) << name;
        // A filled list starts on its first row, while the MODCOD list stays empty with index -1
        // until a DVB-S2 mode is applied.
        EXPECT_EQ(list->currentIndex(), rows.empty() ? -1 : 0) << name;
        EXPECT_FALSE(list->isEditable()) << name;
    }
    // No mode has been applied yet: both lists as designed.
    EXPECT_TRUE(m_page.cbModuCodeSel->isEnabled());
    EXPECT_TRUE(m_page.cbConvRate->isEnabled());
    // The attenuation edit is closed to typing and is worked through its two buttons. setText
    // still reaches a disabled edit, which is how the tests below put values into it.
    EXPECT_FALSE(m_page.edtRF_ATT->isEnabled());
    // isHidden() is asked because isVisible() would be false for every child of a window that is
    // not shown, and so would prove nothing.
    EXPECT_TRUE(m_page.gbInner->isHidden());

    const std::tuple<const char*, const char*, int> sliders[] = {
        { "scbI_FineAdj", "pnlI_FineAdj", 255 }, { "scbQ_FineAdj", "pnlQ_FineAdj", 255 },
        { "scbI_CoarseAdj", "pnlI_CoarseAdj", 15 }, { "scbQ_CoarseAdj", "pnlQ_CoarseAdj", 15 },
        { "scbI_DACOffset", "pnlI_DACOffset", 1023 }, { "scbQ_DACOffset", "pnlQ_DACOffset", 1023 },
    };
    for (const auto& [name, panel, max] : sliders) {
        const auto* slider = m_page.findChild<TExtrScrollBar*>(name);
        ASSERT_NE(slider, nullptr) << name;
        // The parent is checked as well as the range, so a slider placed in the wrong panel fails
        // even if its limits are right.
        EXPECT_EQ(slider->parentWidget()->objectName(), panel) << name;
        EXPECT_EQ(slider->GetMin(), 0) << name;
        EXPECT_EQ(slider->GetMax(), max) << name;
        EXPECT_EQ(slider->GetPosition(), 0) << name;
    }
    EXPECT_TRUE(Silent(m_pageDev));
    EXPECT_TRUE(Silent(m_selectedDev));
}

TEST_F(D76Page, GetReadsThePagePortAndFillsTheControls)
{
    m_page.btnGetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    // Comparing the whole log proves that exactly one request went out, with no second read and no
    // extra bytes.
    EXPECT_EQ(Seen(m_pageDev), std::vector<std::string> { HexOf(kGet) });
    EXPECT_TRUE(Silent(m_selectedDev));

    EXPECT_EQ(m_page.cbModulateState->currentText(), "DVB_S2 QPSK");
    EXPECT_EQ(m_page.cbRefenceClock->currentText(), "auto");
    EXPECT_EQ(m_page.cbInputSelect->currentText(), "auto(ASI2)");
    EXPECT_EQ(m_page.cbRollOff->currentText(), "0.25");
    // Byte 4 is 04, so 7/8 is shown even though the list is disabled: in a DVB-S2 mode the code
    // rate does not count, but its value stays visible and goes back with the record.
    EXPECT_EQ(m_page.cbConvRate->currentText(), "7/8");
    EXPECT_FALSE(m_page.cbConvRate->isEnabled());
    EXPECT_TRUE(m_page.cbModuCodeSel->isEnabled());
    // Eleven rows because byte 0 is 01, QPSK. The mode has to fill this list before byte 6 is
    // looked up in it: code 9 is 5/6 here, while in the 8PSK list 5/6 is code 15.
    EXPECT_EQ(m_page.cbModuCodeSel->count(), 11);
    EXPECT_EQ(m_page.cbModuCodeSel->currentText(), "5/6");
    EXPECT_TRUE(m_page.chkPilotInsert->isChecked());
    EXPECT_TRUE(m_page.chkSpecInvert->isChecked());
    EXPECT_EQ(m_page.edtSymbolRate->text(), "27.5");
    // Read as a signed 32-bit number the same four bytes would be -2144967296 Hz.
    EXPECT_EQ(m_page.edtRF->text(), "2150"); // 2150000000 read as unsigned
    EXPECT_EQ(m_page.edtRF_ATT->text(), "31.5");
    EXPECT_EQ(m_page.cbI_SelAB->currentText(), "B");
    EXPECT_EQ(m_page.cbQ_SelAB->currentText(), "A");
    EXPECT_EQ(m_page.cbModulateOn->currentText(), "modulation");
    EXPECT_EQ(m_page.scbI_FineAdj->GetPosition(), 200);
    EXPECT_EQ(m_page.scbQ_FineAdj->GetPosition(), 17);
    EXPECT_EQ(m_page.scbI_CoarseAdj->GetPosition(), 15);
    EXPECT_EQ(m_page.scbQ_CoarseAdj->GetPosition(), 3);
    EXPECT_EQ(m_page.scbI_DACOffset->GetPosition(), 1000);
    // Bytes 36 to 39 are 01 02 00 00 with the low byte first: 1 + 2 * 256 = 513.
    EXPECT_EQ(m_page.scbQ_DACOffset->GetPosition(), 513);
}

TEST_F(D76Page, SetWritesTheWholeRecordToTheSelectedPortWithOnlyTheEditsChanged)
{
    // The checks below count on GetRecord leaving no request of its own in the page device's log.
    GetRecord(kRecord);

    // Untouched: the record goes back byte for byte, reserved bytes included.
    m_page.btnSetClick();
    EXPECT_EQ(Seen(m_selectedDev), std::vector<std::string> { SetOf(kRecord) });
    EXPECT_TRUE(Silent(m_pageDev));
    m_selectedDev.ClearReceived();

    m_page.edtRF->setText("1234.56");
    m_page.edtSymbolRate->setText("1.001");
    m_page.chkPilotInsert->setChecked(false);
    Choose(m_page.cbRollOff, "0.20");
    Choose(m_page.cbModuCodeSel, "8/9");
    m_page.scbQ_DACOffset->SetPosition(7);
    m_page.btnSetClick();
    // The edits land in their own bytes: roll-off 02 at byte 3, pilot 00 at byte 5, MODCOD 0A
    // (8/9) at byte 6, 1001 ksym/s as E9 03 at byte 8, 1234560000 Hz as 00 E4 95 49 at byte 12 and
    // DAC 7 at byte 36. The symbol rate 1.001 also tests the rounding: a product just under 1001
    // cut to a whole number would send E8 03.
    const Bytes expected = Hex("01 02 03 02 04 00 0A A5 E9 03 00 00 00 E4 95 49 3B 01 00 00"
                               "C8 00 00 00 11 00 00 00 0F 03 01 00 E8 03 00 00 07 00 00 00 01 01 5A C3");
    EXPECT_EQ(Seen(m_selectedDev), std::vector<std::string> { SetOf(expected) });
    EXPECT_TRUE(m_seams.messages.isEmpty());
    // Set does not read back.
    EXPECT_TRUE(Silent(m_pageDev));
}

// Gives a 32-bit value in record order, low byte first; each cast keeps the lowest eight bits of
// the shifted value. For example 27500 is 0x6B6C and becomes 6C 6B 00 00.
Bytes Le32(uint32_t v) { return { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) }; }

TEST_F(D76Page, DecimalFieldsShowInTheOperatorsUnitsAndGoBackAsTheyCame)
{
    // Each row holds raw record values and the text they must show: 27500 / 1000 is 27.5,
    // 950100000 / 1000000 is 950.1 and 5 / 10 is 0.5. The row of ones makes the RF edit switch to
    // exponent form, 1e-06, which Set has to take back as 1 Hz. The last row needs all 32 bits
    // unsigned and all ten digits in the text.
    struct Case {
        uint32_t symbolRate; // ksym/s
        uint32_t rf;         // Hz
        uint32_t att;        // 0.1 dB
        const char* symbolRateShown;
        const char* rfShown;
        const char* attShown;
    } const cases[] = {
        { 27500, 2150000000u, 315, "27.5", "2150", "31.5" },
        { 1001, 950100000, 5, "1.001", "950.1", "0.5" },
        { 45000, 1234560000, 3, "45", "1234.56", "0.3" },
        { 0, 0, 0, "0", "0", "0" },
        { 1, 1, 1, "0.001", "1e-06", "0.1" },
        { 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, "4294967.295", "4294.967295", "429496729.5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rfShown);
        // The three numbers sit side by side at bytes 8, 12 and 16, four bytes each, so the
        // patches do not overlap and their nesting order does not matter.
        const Bytes record =
            Patched(Patched(Patched(kRecord, 8, Le32(c.symbolRate)), 12, Le32(c.rf)), 16, Le32(c.att));
        GetRecord(record);
        EXPECT_EQ(m_page.edtSymbolRate->text(), c.symbolRateShown);
        EXPECT_EQ(m_page.edtRF->text(), c.rfShown);
        EXPECT_EQ(m_page.edtRF_ATT->text(), c.attShown);
        m_selectedDev.ClearReceived();
        m_page.btnSetClick();
        // Several of these values lie outside the limits an edit applies when it is left, such as
        // 0 MHz or 0.3 dB. No edit is left here, so what the device reported must return without
        // being pulled into range.
        EXPECT_EQ(Seen(m_selectedDev), std::vector<std::string> { SetOf(record) });
    }
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// The test record with another mode (byte 0) and MODCOD (byte 6), given as two bytes.
Bytes WithModeAndModcod(const Bytes& modeAndModcod)
{
    // Needs two bytes, as both are indexed without a check. Hex("02 11") gives 8PSK with MODCOD
    // 17, which is 9/10; the other 42 bytes stay those of kRecord.
    return Patched(Patched(kRecord, 0, { modeAndModcod[0] }), 6, { modeAndModcod[1] });
}

TEST_F(D76Page, ModeDecidesWhichRateListCountsAndWhatGoesBack)
{
    // The cases run in order on one page, and the last three depend on it. DVB-S and an unknown
    // mode do not refill the MODCOD list, so their six rows are the ones the 8PSK cases left,
    // holding codes 12 to 17. That is why code 09 shows nothing under DVB-S, and why under mode 07
    // code 0F (15) shows 5/6 but code 14 (20) shows nothing.
    struct Case {
        const char* name;
        Bytes modeAndModcod;          // bytes 0 and 6
        const char* modeShown;        // "": no item
        int modcodItems;
        const char* modcodShown;      // "": no item
        bool modcodEnabled;
    } const cases[] = {
        { "QPSK 5/6", Hex("01 09"), "DVB_S2 QPSK", 11, "5/6", true },
        // A QPSK code in 8PSK mode matches no row: none is shown, the code is kept.
        { "8PSK, QPSK code", Hex("02 04"), "DVB_S2 8PSK", 6, "", true },
        { "8PSK 9/10", Hex("02 11"), "DVB_S2 8PSK", 6, "9/10", true },
        { "DVB-S keeps MODCOD", Hex("00 09"), "DVB_S", 6, "", false },
        // An unknown mode shows no mode and leaves the MODCOD list as it was, enabled;
        // a MODCOD the list still holds is shown, any other is kept.
        { "unknown mode", Hex("07 14"), "", 6, "", true },
        { "unknown mode, 8PSK code", Hex("07 0F"), "", 6, "5/6", true },
    };
    // Start from 8PSK so that "left as it was" is six rows, not an empty list.
    GetRecord(WithModeAndModcod(Hex("02 0C")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes record = WithModeAndModcod(c.modeAndModcod);
        GetRecord(record);
        EXPECT_EQ(m_page.cbModulateState->currentText(), c.modeShown);
        // The index is checked beside the text: an empty text alone could also come from a
        // selected row without a caption.
        EXPECT_EQ(m_page.cbModulateState->currentIndex() < 0, *c.modeShown == 0);
        EXPECT_EQ(m_page.cbModuCodeSel->count(), c.modcodItems);
        EXPECT_EQ(m_page.cbModuCodeSel->currentText(), c.modcodShown);
        EXPECT_EQ(m_page.cbModuCodeSel->currentIndex() < 0, *c.modcodShown == 0);
        EXPECT_EQ(m_page.cbModuCodeSel->isEnabled(), c.modcodEnabled);
        // Exactly one of the two rate lists is open at a time; an unknown mode counts with the
        // DVB-S2 ones and keeps the code rate closed.
        EXPECT_EQ(m_page.cbConvRate->isEnabled(), !c.modcodEnabled);
        // Unchanged, the record goes back as it was read, byte for byte.
        m_selectedDev.ClearReceived();
        m_page.btnSetClick();
        // Where a list shows no item, the code read from the device must still be sent. In the
        // second case 04 goes back as 04, not as the code of some row in the 8PSK list.
        EXPECT_EQ(Seen(m_selectedDev), std::vector<std::string> { SetOf(record) });
    }
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// Only the operator's choice of an item changes a code the lists did not know.
TEST_F(D76Page, TheOperatorsChoiceReplacesAKeptCode)
{
    // The last field holds bytes 0 and 6 as they must be sent after the choice. Picking 9/10 turns
    // the unmatched 04 into 11 (17). Picking QPSK turns 07 14 into 01 01, because the refilled
    // list starts on 1/4, code 1. Picking DVB-S changes the mode only, as that mode does not touch
    // the MODCOD list.
    struct Case {
        const char* name;
        Bytes modeAndModcod;
        const char* list;
        const char* chosen;
        Bytes sentModeAndModcod;
    } const cases[] = {
        { "MODCOD chosen", Hex("02 04"), "cbModuCodeSel", "9/10", Hex("02 11") },
        // Choosing a DVB-S2 mode refills the MODCOD list with its first row chosen.
        { "mode chosen", Hex("07 14"), "cbModulateState", "DVB_S2 QPSK", Hex("01 01") },
        { "DVB-S chosen keeps MODCOD", Hex("07 14"), "cbModulateState", "DVB_S", Hex("00 14") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetRecord(WithModeAndModcod(c.modeAndModcod));
        auto* list = m_page.findChild<QComboBox*>(c.list);
        ASSERT_NE(list, nullptr);
        // Choose has to act as the operator does, so that the page's handlers run; setting the
        // index from code would not refill the MODCOD list.
        Choose(list, c.chosen);
        m_selectedDev.ClearReceived();
        m_page.btnSetClick();
        EXPECT_EQ(Seen(m_selectedDev), std::vector<std::string> { SetOf(WithModeAndModcod(c.sentModeAndModcod)) });
    }
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// The record carries the hidden fine tuning and reserved bytes: it goes only to the device
// it was read from.
TEST(D76Writes, SetCarriesOnlyWhatAReadOfThisDeviceGave)
{
    // The two records differ in all three reserved bytes and in every fine, coarse and DAC value,
    // none of which the operator sees. A Set that mixed one device's record with the other's would
    // therefore show in the bytes sent.
    recordguard::ExpectOnlyThisDevicesReadTravels(
        { .name = "DVB-S2 modulator",
          .create = CreateD76Frame,
          .type = kD76Type,
          .get = kGet,
          .setHeader = kSetHeader,
          // 8PSK, external clock, ASI1, 0.35, 1/2, MODCOD 13, reserved 3C, 30 Msym/s,
          // 1000 MHz, 0 dB, fine 1/2, coarse 0/1, offsets A/A, DAC 5/6, off, reserved 12 34.
          .recordA = Hex("02 01 00 00 00 00 0D 3C 30 75 00 00 00 CA 9A 3B 00 00 00 00"
                         "01 00 00 00 02 00 00 00 00 01 00 00 05 00 00 00 06 00 00 00 02 00 12 34"),
          .recordB = kRecord },
        true);
}

TEST_F(D76Page, AttenuationButtonsBeforeAnyGetSendNothingAndLeaveTheEdit)
{
    // 10 is neither of the values the buttons set, 31.5 and 0, so a button that changed the edit
    // before refusing would be noticed.
    m_page.edtRF_ATT->setText("10");
    m_page.sbtnRF_ATT->UpButton()->click();
    m_page.sbtnRF_ATT->DownButton()->click();
    EXPECT_EQ(m_page.edtRF_ATT->text(), "10");
    // Two entries, one for each click: every refused click tells the operator again.
    EXPECT_EQ(m_seams.messages, (QStringList { "Read the device first.", "Read the device first." }));
    EXPECT_TRUE(Silent(m_selectedDev));
    EXPECT_TRUE(Silent(m_pageDev));
}

TEST_F(D76Page, OutOfRangeCodesAreKeptAndSlidersShowTheirEnds)
{
    // clock 9, input 200, roll-off 3, code rate 5, offsets 2/7, output 3, no pilot;
    // fine 0x80000000 / 256, coarse 16 / 255, DAC FFFFFFFF / 1024.
    const Bytes odd = Hex("00 09 C8 03 05 00 00 00 6C 6B 00 00 80 65 26 80 3B 01 00 00"
                          "00 00 00 80 00 01 00 00 10 FF 02 07 FF FF FF FF 00 04 00 00 03 00 00 00");
    GetRecord(odd);
    // No list shows an item for a code it does not hold.
    for (QComboBox* list : { m_page.cbRefenceClock, m_page.cbInputSelect, m_page.cbRollOff, m_page.cbConvRate,
                             m_page.cbI_SelAB, m_page.cbQ_SelAB, m_page.cbModulateOn }) {
        // The index must be -1 and not fall back to row 0: a row shown for a code the list does
        // not hold would look like a setting the device has, and Set could then send it.
        EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
        EXPECT_EQ(list->currentText(), "") << list->objectName().toStdString();
    }
    // Byte 0 is 00, the one list code in this record that is known, so the mode is shown as usual.
    EXPECT_EQ(m_page.cbModulateState->currentText(), "DVB_S");
    // 0x80000000 has to be compared as unsigned. Taken as signed it is negative and would put the
    // slider at 0 instead of 255; the same goes for FFFFFFFF in the DAC field below.
    EXPECT_EQ(m_page.scbI_FineAdj->GetPosition(), 255);
    EXPECT_EQ(m_page.scbQ_FineAdj->GetPosition(), 255);
    EXPECT_EQ(m_page.scbI_CoarseAdj->GetPosition(), 15);
    EXPECT_EQ(m_page.scbQ_CoarseAdj->GetPosition(), 15);
    EXPECT_EQ(m_page.scbI_DACOffset->GetPosition(), 1023);
    EXPECT_EQ(m_page.scbQ_DACOffset->GetPosition(), 1023);

    // The codes go back as they were read; the sliders' fields as the sliders show them.
    const Bytes shown = Hex("00 09 C8 03 05 00 00 00 6C 6B 00 00 80 65 26 80 3B 01 00 00"
                            "FF 00 00 00 FF 00 00 00 0F 0F 02 07 FF 03 00 00 FF 03 00 00 03 00 00 00");
    m_page.btnSetClick();
    // Unlike the lists, the sliders do not keep what they cannot show: 256 goes back as FF 00 00
    // 00, 16 and 255 as 0F 0F, and 1024 as FF 03 00 00.
    EXPECT_EQ(Seen(m_selectedDev), std::vector<std::string> { SetOf(shown) });

    // The operator's choice replaces a kept code; the others stay as they came.
    m_selectedDev.ClearReceived();
    Choose(m_page.cbRefenceClock, "external");
    Choose(m_page.cbQ_SelAB, "B");
    m_page.btnSetClick();
    // Byte 1 goes from 09 to 01 and byte 31 from 07 to 01. The neighbouring offset at byte 30
    // keeps its 02, so a choice in one list does not settle the codes of the others.
    EXPECT_EQ(Seen(m_selectedDev), std::vector<std::string> { SetOf(Patched(Patched(shown, 1, Hex("01")), 31, Hex("01"))) });
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(D76Page, OperatorsModeChoiceSwitchesTheRateLists)
{
    Choose(m_page.cbModulateState, "DVB_S2 8PSK");
    // The codes run on across the modes, 1 to 11 for QPSK and 12 to 17 for 8PSK, so the same text
    // stands for a different code in each list: 3/4 is 14 here and 7 in the QPSK list.
    EXPECT_EQ(Items(m_page.cbModuCodeSel), (std::vector<std::pair<QString, int>> {
                                               { "3/5", 12 }, { "2/3", 13 }, { "3/4", 14 },
                                               { "5/6", 15 }, { "8/9", 16 }, { "9/10", 17 } }));
    EXPECT_EQ(m_page.cbModuCodeSel->currentIndex(), 0);
    EXPECT_TRUE(m_page.cbModuCodeSel->isEnabled());
    EXPECT_FALSE(m_page.cbConvRate->isEnabled());

    Choose(m_page.cbModulateState, "DVB_S2 QPSK");
    EXPECT_EQ(Items(m_page.cbModuCodeSel), (std::vector<std::pair<QString, int>> {
                                               { "1/4", 1 }, { "1/3", 2 }, { "2/5", 3 }, { "1/2", 4 },
                                               { "3/5", 5 }, { "2/3", 6 }, { "3/4", 7 }, { "4/5", 8 },
                                               { "5/6", 9 }, { "8/9", 10 }, { "9/10", 11 } }));
    // The last row is picked so that the next step can tell a list left alone from one filled
    // again, which would be back on its first row, 1/4.
    Choose(m_page.cbModuCodeSel, "9/10");

    Choose(m_page.cbModulateState, "DVB_S");
    EXPECT_FALSE(m_page.cbModuCodeSel->isEnabled());
    EXPECT_TRUE(m_page.cbConvRate->isEnabled());
    EXPECT_EQ(m_page.cbModuCodeSel->count(), 11); // left as it was
    EXPECT_EQ(m_page.cbModuCodeSel->currentText(), "9/10");

    // Selecting a mode from code runs no handler.
    m_page.cbModulateState->setCurrentIndex(2);
    // Index 2 is DVB_S2 8PSK. Had the handler run, the list would now have six rows and be
    // enabled.
    EXPECT_EQ(m_page.cbModuCodeSel->count(), 11);
    EXPECT_FALSE(m_page.cbModuCodeSel->isEnabled());
}

// How a device fails an exchange: no answer at all, or a wrong one.
struct BadReply {
    const char* name;
    // When true, the device gets no rule at all and reply is not used.
    bool silent;
    // The full answer, header included.
    Bytes reply;
};

// Replaces a fake device's answers with one bad answer, or with none. The old rules go first, so
// that the good answer is no longer there to be given. The request is matched by its beginning, so
// the Set header alone covers a Set with any record behind it.
void AnswerBadly(FakeDevice& dev, const Bytes& request, const BadReply& c)
{
    dev.ClearRules();
    if (!c.silent)
        dev.OnPrefix(request, c.reply);
}

TEST_F(D76Page, FailedGetShowsOneMessageAndChangesNothing)
{
    // Each answer is wrong in one way: command byte 04 instead of 03, type 75 instead of 76, 43
    // record bytes instead of 44, or none. The first two carry a full record, so length alone
    // cannot be the test for a good answer.
    const BadReply cases[] = {
        { "no reply", true, {} },
        { "echo of another command", false, devsim::Concat({ Hex("47 76 04"), kRecord }) },
        { "another device type", false, devsim::Concat({ Hex("47 75 03"), kRecord }) },
        { "record cut short", false, devsim::Concat({ kGet, Bytes(kRecord.begin(), kRecord.end() - 1) }) },
        { "header only", false, kGet },
    };
    GetRecord(kRecord);
    // Two edits are left unsent before the failing reads, so the loop can check that a failed Get
    // spoils neither the controls nor the edits waiting in them.
    m_page.edtRF->setText("1000");
    Choose(m_page.cbRollOff, "0.35");
    // 1000 MHz is 1000000000 Hz, 0x3B9ACA00, sent as 00 CA 9A 3B; roll-off 0.35 is code 00.
    const Bytes edited = Patched(Patched(kRecord, 3, Hex("00")), 12, Hex("00 CA 9A 3B"));
    for (const BadReply& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerBadly(m_pageDev, kGet, c);
        m_seams.messages.clear();
        m_page.btnGetClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        EXPECT_EQ(m_page.edtRF->text(), "1000");
        EXPECT_EQ(m_page.cbRollOff->currentText(), "0.35");
        EXPECT_EQ(m_page.cbModuCodeSel->currentText(), "5/6");
        EXPECT_EQ(m_page.edtSymbolRate->text(), "27.5");
        // The record kept what the last good Get brought.
        m_selectedDev.ClearReceived();
        m_page.btnSetClick();
        // The bytes sent are the last good record with both edits. A page that had taken over a
        // short or foreign answer, or cleared its record, would send something else or nothing.
        EXPECT_EQ(Seen(m_selectedDev), std::vector<std::string> { SetOf(edited) });
    }
}

TEST_F(D76Page, TextThatIsNoNumberStopsSetBeforeAnythingIsSent)
{
    GetRecord(kRecord);
    // setText without leaving the edit keeps the bad text in place, so that Set itself meets it;
    // leaving the edit would put the old value back first, as the next test shows.
    m_page.edtSymbolRate->setText("27,5");
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "'27,5' is not a valid floating point value" });
    EXPECT_TRUE(Silent(m_selectedDev));

    // The attenuation buttons neither write nor read back then.
    m_seams.messages.clear();
    // The button's own value is fine, but it writes the whole record, so the bad symbol rate stops
    // it as well. Without a write there is nothing to read back, hence the silent page port.
    m_page.sbtnRF_ATT->UpButton()->click();
    EXPECT_EQ(m_seams.messages.size(), 1);
    EXPECT_TRUE(Silent(m_selectedDev));
    EXPECT_TRUE(Silent(m_pageDev));
}

TEST_F(D76Page, ATypoInTheFrequencyGoesBackAndNeverRetunesTheModulator)
{
    GetRecord(kRecord);  // 2150 MHz
    m_page.edtRF->selectAll();
    // The text is typed over the selection and the edit is then left, the way an operator does it.
    // A number out of range is moved to the nearest limit, but text that is no number names no
    // nearest limit, so the edit takes back its earlier value.
    testkeys::Type(m_page.edtRF, "1,3");
    LeaveEdit(m_page.edtRF);
    // Not the lowest frequency (950.1): the value the edit showed before.
    EXPECT_EQ(m_page.edtRF->text(), "2150");
    EXPECT_EQ(m_seams.messages, QStringList { "'1,3' is not a valid floating point value" });
    EXPECT_TRUE(Silent(m_selectedDev));
    EXPECT_TRUE(Silent(m_pageDev));

    // Set then writes the frequency the modulator already has.
    m_seams.messages.clear();
    m_page.btnSetClick();
    EXPECT_EQ(Seen(m_selectedDev), std::vector<std::string> { SetOf(kRecord) });
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(D76Page, ExitChecksHoldTheEditsToTheDeviceLimits)
{
    // The symbol rate's upper limit depends on the mode: 50 becomes 30 for 8PSK and 45 for QPSK.
    // Surplus digits are cut and not rounded up: 1234.567 becomes 1234.56, and 7.8 dB becomes 7.5
    // although 8 is nearer.
    struct Case {
        const char* mode;
        const char* edit;
        const char* typed;
        const char* shown;
    } const cases[] = {
        { "DVB_S2 8PSK", "edtSymbolRate", "50", "30" },
        { "DVB_S2 QPSK", "edtSymbolRate", "50", "45" },
        { "DVB_S", "edtSymbolRate", "0.5", "1" },
        { "DVB_S", "edtSymbolRate", "27.5004", "27.5" },
        { "DVB_S", "edtRF", "900", "950.1" },
        { "DVB_S", "edtRF", "2200", "2150" },
        { "DVB_S", "edtRF", "1234.567", "1234.56" },
        { "DVB_S", "edtRF_ATT", "40", "31.5" },
        { "DVB_S", "edtRF_ATT", "7.8", "7.5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
        // The mode comes before the edit, because the check made on leaving the edit uses the
        // limit of the mode chosen at that moment.
        Choose(m_page.cbModulateState, c.mode);
        auto* edit = m_page.findChild<QLineEdit*>(c.edit);
        ASSERT_NE(edit, nullptr);
        edit->setText(c.typed);
        // The correction happens on leaving the edit; setText alone leaves the typed value
        // standing.
        LeaveEdit(edit);
        EXPECT_EQ(edit->text(), c.shown);
    }

    // A mode the device reported and the list does not know has no known limit.
    GetRecord(Patched(kRecord, 0, Hex("07")));
    // 50 lies above both limits seen in the loop, so if mode 07 were treated as QPSK or 8PSK, the
    // edit would drop to 45 or 30.
    m_page.edtSymbolRate->setText("50");
    LeaveEdit(m_page.edtSymbolRate);
    EXPECT_EQ(m_page.edtSymbolRate->text(), "50");
    // Out-of-range numbers are corrected without a message, unlike text that is no number.
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(D76Page, AttenuationButtonsWriteTheEndThenReadBack)
{
    // The buttons jump to the ends of the range and do not step: up sends 315 (0x13B), 31.5 dB,
    // and down sends 0, both from a start of 10 dB.
    struct Case {
        const char* button;
        Bytes attenuation;
    } const cases[] = {
        { "UpButton", Hex("3B 01 00 00") },
        { "DownButton", Hex("00 00 00 00") },
    };
    const Bytes start = Patched(kRecord, 16, Hex("64 00 00 00")); // 10 dB
    // 15 dB is neither the start value nor an end, so seeing it in the edit proves that the text
    // came from the read after the write and not from the value just sent.
    const Bytes readBack = Patched(kRecord, 16, Hex("96 00 00 00")); // what the device then reports: 15 dB
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        GetRecord(start);
        m_selectedDev.ClearReceived();
        // Has to follow GetRecord, which must still deliver the start record; only the read that
        // the button starts may find the new one.
        m_pageStore.SetRecord(readBack);
        auto* spin = m_page.findChild<TSpinButton*>("sbtnRF_ATT");
        ASSERT_NE(spin, nullptr);
        auto* button = spin->findChild<QToolButton*>(c.button);
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(Seen(m_selectedDev), std::vector<std::string> { SetOf(Patched(start, 16, c.attenuation)) });
        // The write goes to the selected device's port and the read back to the page's own, once
        // each.
        EXPECT_EQ(Seen(m_pageDev), std::vector<std::string> { HexOf(kGet) });
        EXPECT_EQ(m_page.edtRF_ATT->text(), "15");
    }
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(D76Page, SetThatTheDeviceDoesNotTakeShowsTheFailureOnce)
{
    const BadReply cases[] = {
        { "no reply", true, {} },
        { "echo of another command", false, Hex("47 76 03") },
    };
    GetRecord(kRecord);
    for (const BadReply& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule matches on the three header bytes, whatever record follows. In the second case
        // the device answers with the header of a Get, which must not pass for a confirmed Set.
        AnswerBadly(m_selectedDev, kSetHeader, c);
        m_selectedDev.ClearReceived();
        m_seams.messages.clear();
        m_page.btnSetClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        // The record went out once: a failed Set is not tried again.
        EXPECT_EQ(Seen(m_selectedDev), std::vector<std::string> { SetOf(kRecord) });
    }

    // An attenuation button whose write failed does not read back: one message.
    m_selectedDev.ClearReceived();
    m_seams.messages.clear();
    // The wrong echo from the last case is still in force, so this write fails too. A read back
    // would have found the page device answering normally and drawn a request from it.
    m_page.sbtnRF_ATT->UpButton()->click();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(Seen(m_selectedDev).size(), 1u);
    EXPECT_TRUE(Silent(m_pageDev));
}

// A Get the device leaves unanswered: only the page is busy (a Set clicked meanwhile is
// not taken), Escape gives the wait up, nothing more goes out and no box shows.
TEST_F(D76Page, EscapeGivesUpASilentGetAndTheBusyPageTakesNoSetMeanwhile)
{
    m_owner.show();
    recordguard::ClickAndWait(m_page.btnGet);
    // A good Get comes first, so that the same text after the escaped one proves the contents
    // survived.
    ASSERT_EQ(m_page.edtRF->text(), "2150");
    ASSERT_EQ(devicemarker::CountBeforeMarker(m_pageDev), 1u);
    // With the first Get left in the log, requestReached would be true at once and Escape could
    // come before the second Get was out.
    m_pageDev.ClearReceived();
    m_pageDev.ClearRules();
    const EscapeRun run = EscapeTheWait(&m_page, { .start = m_page.btnGet,
                                                   .requestReached = [this] { return m_pageDev.ReceivedCount() >= 1; },
                                                   .refused = m_page.btnSet });
    EXPECT_TRUE(run.escaped);
    EXPECT_GE(run.ticksWhileWaiting, 1);
    // Lets events still queued run before the checks, so a Set click that was merely put off until
    // the wait ended would be caught as well.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(m_page.edtRF->text(), "2150");
    EXPECT_TRUE(Silent(m_selectedDev)) << "the click during the wait sent a Set";
    EXPECT_EQ(Seen(m_pageDev), std::vector<std::string> { HexOf(kGet) });
    EXPECT_TRUE(m_page.isEnabled());

    // The same click after the wait is a Set: the test would see one.
    PostClick(m_page.btnSet);
    QCoreApplication::processEvents();
    // The record sent is still kRecord, so giving up the wait did not drop what the first Get had
    // read.
    EXPECT_EQ(Seen(m_selectedDev), std::vector<std::string> { SetOf(kRecord) });
}

TEST_F(D76Page, ActivationReadsNothingFactorySettingReadsTheRecord)
{
    // The status thread never reports this type online; the operator reads with Get.
    m_page.SetOnline(true);
    m_page.SetActive(true);
    EXPECT_TRUE(Silent(m_pageDev));
    // The empty edit shows that no record has reached the page yet, so the value seen after
    // FactorySetting can only come from the read it makes.
    EXPECT_EQ(m_page.edtRF->text(), "");

    m_page.FactorySetting();
    EXPECT_EQ(Seen(m_pageDev), std::vector<std::string> { HexOf(kGet) });
    EXPECT_EQ(m_page.edtRF->text(), "2150");
    m_page.SetActive(false);
}

// An operator with a screen reader reaches every edit, list and button by the text beside
// it, in either interface language.
TEST(D76Labels, EveryControlIsReachedByTheTextBesideIt)
{
    std::vector<LabelledEditor> pages;
    for (const int language : { kLangEnglish, kLangChinese }) {
        // The language is shared by the whole program and has to be set before InitFrame, which
        // puts the captions in place. It goes back to English after the loop, as the other tests
        // compare English texts.
        SetLanguage(language);
        auto* page = new TfmD76;
        page->InitFrame();
        // The factory tuning is never shown, but it is named all the same.
        EXPECT_EQ(UnnamedControls(page->gbInner), QStringList()) << language;
        // From here the list owns the page and deletes it. The reach entries stay empty for now,
        // since they need pointers to the controls of the finished page.
        pages.push_back({ language == kLangEnglish ? "English" : "Chinese", std::unique_ptr<QWidget>(page), {} });
    }
    SetLanguage(kLangEnglish);

    // The cast holds because the loop put only TfmD76 objects in the list, the English page first.
    auto* english = static_cast<TfmD76*>(pages[0].widget.get());
    pages[0].reach = { { "Modulation mode", english->cbModulateState },
                       { "Roll off factor", english->cbRollOff },
                       { "FEC", english->cbModuCodeSel },
                       { "Symbol Rate", english->edtSymbolRate },
                       { "RF", english->edtRF },
                       { "RF ATT", english->edtRF_ATT },
                       { "RF ATT 31.5 dB", english->sbtnRF_ATT->UpButton() },
                       { "RF ATT 0 dB", english->sbtnRF_ATT->DownButton() },
                       { "Freq Reverse", english->chkSpecInvert },
                       { "Get", english->btnGet },
                       { "Q路偏置选择", english->cbQ_SelAB },
                       { "I路精调值", english->scbI_FineAdj->Edit } };
    auto* chinese = static_cast<TfmD76*>(pages[1].widget.get());
    // Input Select is expected in English on the Chinese page as well.
    pages[1].reach = { { "滚降系数", chinese->cbRollOff },
                       { "符号率", chinese->edtSymbolRate },
                       { "频谱翻转", chinese->chkSpecInvert },
                       { "获取", chinese->btnGet },
                       { "设置", chinese->btnSet },
                       { "Input Select", chinese->cbInputSelect },
                       { "Q路偏置值", chinese->scbQ_DACOffset->Edit } };
    ExpectEveryControlNamed(pages);
}

TEST(D76Registration, TheRegistryBuildsThePageForType0x76)
{
    // Has to run before the lookup, as it puts the entry for this type into the registry.
    RegisterD76Frame();
    const DevInfoEntry* entry = FindDevInfo(0x76);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, "DVB S2 Modulator");
    ASSERT_NE(entry->Factory, nullptr);
    QWidget owner;
    TfmDev* page = entry->Factory(&owner);
    ASSERT_NE(page, nullptr);
    // qobject_cast gives null for any other class, so this checks the page really built and not
    // just the entry's name.
    EXPECT_NE(qobject_cast<TfmD76*>(page), nullptr);
    EXPECT_EQ(page->GetDevType(), 118);
    // The page must be a child of the widget handed to the factory: Qt then deletes it together
    // with owner, which is why the test does not delete it.
    EXPECT_EQ(page->parentWidget(), &owner);
}

} // namespace
