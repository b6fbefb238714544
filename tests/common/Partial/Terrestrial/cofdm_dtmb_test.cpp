// The COFDM and DTMB modulator pages: the network mode decides which controls are in use,
// levels and addresses are held to what their fields can hold, the DTMB's recommended sets.
#include "PageFixture.h"
#include "support/PageInput.h"

#include "Partial/D51/D51Frame.h"
#include "Partial/D68/D68Frame.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/SpinButton.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace terrestrial {
namespace {

// MFN, 64QAM, 1/4, Alpha1, 6M, 7/8, 1/2, 8k, 15.5 dB, inverted, off, AUTO, NIT, reserved,
// DPD, non-linear, Inner, reserved, -1 ms, BD 1ABC, reserved, -1000, 1000, 31 dB.
const Bytes kCofdm = Hex("00 02 03 01 02 04 00 01 9B 01 00 02 01 11 22 01 01 00 33 44"
                         "F0 D8 FF FF BC 1A 55 66 18 FC FF FF E8 03 00 00 36 01 00 00");

TEST(CofdmPage, GetShowsTheRecordAndTheModeItsControls)
{
    PageOnDevices p(Kind("COFDM"));
    auto* page = static_cast<TfmD51*>(p.page.get());
    EXPECT_EQ(page->lblEXT_CLk_SEL->text(), "EXT CLK SEL");
    EXPECT_EQ(page->lblBDReceiveAddr->text(), "BD Receive Addr");
    EXPECT_EQ(page->lblRunning_State->text(), "Running State");
    // Enabled until the first Get.
    EXPECT_TRUE(page->edtMaxDelayOffset->isEnabled());

    p.GetRecord(kCofdm);
    EXPECT_EQ(page->cbRunning_State->currentText(), "MFN");
    EXPECT_EQ(page->cbDVB_T_Cons->currentText(), "64QAM");
    EXPECT_EQ(page->cbTS_InputPort->currentText(), "AUTO");
    EXPECT_EQ(page->cbEXT_CLk_SEL->currentText(), "Inner");
    EXPECT_EQ(page->edtRf->text(), "15.5");
    EXPECT_EQ(page->edtIf_electrical_level->text(), "31");
    EXPECT_EQ(page->edtFreq->text(), "-1000");
    EXPECT_EQ(page->edtIF_freq->text(), "1000");
    EXPECT_EQ(page->edtMaxDelayOffset->text(), "-1");
    EXPECT_EQ(page->edtBDReceiveAddr->text(), "1ABC");
    EXPECT_TRUE(page->chkDpd_NonLinear->isChecked());
    // MFN: no delay offset, no BD address.
    for (QWidget* w : std::initializer_list<QWidget*> { page->lblMaxDelayOffset, page->edtMaxDelayOffset,
                                                        page->lblBDReceiveAddr, page->edtBDReceiveAddr })
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(page->cbDVB_T_Cons->isEnabled());

    // SFN: the network clocks the modulator, whatever the device reported.
    p.GetRecord(Patched(kCofdm, 0, Hex("01")));
    EXPECT_EQ(page->cbEXT_CLk_SEL->currentText(), "Outer");
    for (QWidget* w : std::initializer_list<QWidget*> { page->cbDVB_T_Cons, page->cbDVB_T_GI, page->cbDVB_T_Alpha,
                                                        page->cbTrans_BW, page->cbHP_Rate, page->cbLP_Rate,
                                                        page->cbTrans_mode, page->cbEXT_CLk_SEL })
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(page->lblDVB_T_Cons->isEnabled());
    EXPECT_TRUE(page->edtMaxDelayOffset->isEnabled());
    p.ExpectSetSends(Patched(Patched(kCofdm, 0, Hex("01")), 17, Hex("01")));

    // A mode the list does not know is kept and treated as MFN.
    p.GetRecord(Patched(kCofdm, 0, Hex("02")));
    EXPECT_EQ(page->cbRunning_State->currentIndex(), -1);
    EXPECT_FALSE(page->edtBDReceiveAddr->isEnabled());
    EXPECT_TRUE(page->cbDVB_T_GI->isEnabled());
    p.ExpectSetSends(Patched(kCofdm, 0, Hex("02")));

    // The operator's choice switches the controls at once; a failed Get still applies
    // the mode the list shows.
    Choose(page->cbRunning_State, "SFN");
    EXPECT_FALSE(page->cbHP_Rate->isEnabled());
    Choose(page->cbRunning_State, "MFN");
    EXPECT_TRUE(page->cbHP_Rate->isEnabled());
    page->cbRunning_State->setCurrentIndex(1);
    p.pageDev.ClearRules();
    page->btnGetClick();
    EXPECT_EQ(p.seams.messages, QStringList { "Operation failed" });
    EXPECT_FALSE(page->cbHP_Rate->isEnabled());
}

TEST(CofdmPage, SpinButtonsStepTheLevelWithinItsRangeThenWriteAndReadBack)
{
    struct Case {
        const char* name;
        const char* start;
        bool up;
        bool rf;
        size_t offset;
        Bytes sent;
    } const cases[] = {
        { "RF up to the top", "15.5", true, true, 8, Hex("A0") },
        { "RF down to the bottom", "0.5", false, true, 8, Hex("00") },
        { "IF up", "12.3", true, false, 36, Hex("85 00 00 00") },
        { "IF up beyond", "30.5", true, false, 36, Hex("36 01 00 00") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageOnDevices p(Kind("COFDM"));
        auto* page = static_cast<TfmD51*>(p.page.get());
        p.GetRecord(kCofdm);
        QLineEdit* edit = c.rf ? page->edtRf : page->edtIf_electrical_level;
        TSpinButton* spin = c.rf ? page->sbtnRf : page->sbtnIf_electrical_level;
        edit->setText(QString::fromLatin1(c.start));
        (c.up ? spin->UpButton() : spin->DownButton())->click();
        EXPECT_EQ(PageOnDevices::Seen(p.selectedDev), std::vector<std::string> { p.SetOf(Patched(kCofdm, c.offset, c.sent)) });
        EXPECT_EQ(PageOnDevices::Seen(p.pageDev), std::vector<std::string> { HexOf(Hex("47 51 03")) });
        // The read-back shows what the device now holds.
        EXPECT_EQ(edit->text(), c.rf ? "15.5" : "31");
        EXPECT_TRUE(p.seams.messages.isEmpty());
    }
}

TEST(CofdmPage, AddressesAndDelaysTravelAsTheirFieldsHoldThem)
{
    PageOnDevices p(Kind("COFDM"));
    auto* page = static_cast<TfmD51*>(p.page.get());
    p.GetRecord(kCofdm);
    page->edtBDReceiveAddr->setText("12");
    page->edtMaxDelayOffset->setText("0.0005");
    page->edtFreq->setText("474000");
    p.ExpectSetSends(Patched(Patched(Patched(kCofdm, 24, Hex("12 00")), 20, Hex("05 00 00 00")), 28,
                             Hex("90 3B 07 00")));

    // Numbers the fields cannot hold are refused, never cut; nothing goes out.
    struct Case {
        QLineEdit* edit;
        const char* typed;
        const char* message;
    } const cases[] = {
        { page->edtBDReceiveAddr, "12345", "'12345' is out of range (0 to FFFF)" },
        { page->edtFreq, "2147483648", "'2147483648' is out of range (-2147483648 to 2147483647)" },
        { page->edtRf, "25.6", "'25.6' is out of range (0 to 25.5)" },
        { page->edtMaxDelayOffset, "300000", "'300000' is out of range (-214748.3648 to 214748.3647)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        p.GetRecord(kCofdm);
        c.edit->setText(QString::fromLatin1(c.typed));
        page->btnSetClick();
        EXPECT_EQ(p.seams.messages, QStringList { QString::fromLatin1(c.message) });
        EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
        p.seams.messages.clear();
    }
}

// MFN, 64QAM 0.8, 720, 945 Var, 3780, 25.5 dB, inverted, on, AUTO, NIT, reserved, DPD,
// linear, Auto, reserved, 1 ms, BD 1234, reserved, 474 MHz, 1 MHz, 25 dB.
const Bytes kDtmb = Hex("00 0A 01 04 02 FF 01 01 02 01 11 22 01 00 02 33 10 27 00 00 34 12 44 55"
                        "80 AA 40 1C 40 42 0F 00 FA 00 00 00");

TEST(DtmbPage, GetAndSetAtTheSelectedPortMegahertzOnTheWireInHertz)
{
    PageOnDevices p(Kind("DTMB"));
    auto* page = static_cast<TfmD68*>(p.page.get());
    EXPECT_EQ(page->lblIF_freq->text(), "IF Freq");
    EXPECT_EQ(page->chkInsertNIT->text(), "NIT Insert");
    EXPECT_EQ(page->gbRecommend->title(), "Recommend");

    p.GetRecord(kDtmb);
    EXPECT_EQ(page->cbMod_State->currentText(), "64QAM 0.8");
    EXPECT_EQ(page->cbDMB_TH_GI->currentText(), "945 Var");
    EXPECT_EQ(page->cbTrans_mode->currentText(), "3780");
    EXPECT_EQ(page->edtFreq->text(), "474");
    EXPECT_EQ(page->edtIF_freq->text(), "1");
    EXPECT_EQ(page->edtRf->text(), "25.5");
    EXPECT_EQ(page->edtIf_electrical_level->text(), "25");
    EXPECT_EQ(page->edtMaxDelayOffset->text(), "1");
    EXPECT_EQ(page->edtBDReceiveAddr->text(), "1234");
    EXPECT_EQ(page->cbEXT_CLk_SEL->currentText(), "Auto");

    page->edtFreq->setText("474.5");
    p.ExpectSetSends(Patched(kDtmb, 24, Hex("A0 4B 48 1C")));
    page->edtFreq->setText("474");
    p.ExpectSetSends(kDtmb);

    // RF levels beyond the byte's 25.5 dB are refused.
    page->edtRf->setText("25.6");
    page->btnSetClick();
    EXPECT_EQ(p.seams.messages, QStringList { "'25.6' is out of range (0 to 25.5)" });
    EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
}

TEST(DtmbPage, InSfnTheListsOfTheFrameGoAndTheClockIsOuter)
{
    PageOnDevices p(Kind("DTMB"));
    auto* page = static_cast<TfmD68*>(p.page.get());
    const Bytes sfn = Patched(kDtmb, 0, Hex("01"));
    p.GetRecord(sfn);
    EXPECT_EQ(page->cbEXT_CLk_SEL->currentText(), "Outer");
    for (QWidget* w : std::initializer_list<QWidget*> { page->lblMod_State, page->cbMod_State, page->lblTime_Inter_Depth,
                                                        page->cbTime_Inter_Depth, page->lblDMB_TH_GI, page->cbDMB_TH_GI,
                                                        page->lblTrans_mode, page->cbTrans_mode, page->lblEXT_CLk_SEL,
                                                        page->cbEXT_CLk_SEL })
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(page->edtMaxDelayOffset->isEnabled());
    EXPECT_TRUE(page->cbRecommend->isEnabled());
    EXPECT_TRUE(page->btnSubmit->isEnabled());
    p.ExpectSetSends(Patched(sfn, 14, Hex("01")));

    p.GetRecord(kDtmb);
    EXPECT_FALSE(page->edtMaxDelayOffset->isEnabled());
    EXPECT_FALSE(page->lblBDReceiveAddr->isEnabled());
    EXPECT_TRUE(page->cbMod_State->isEnabled());
}

TEST(DtmbPage, ARecommendedSetGoesToThePagesPortThenTheRecordIsRead)
{
    PageOnDevices p(Kind("DTMB"));
    auto* page = static_cast<TfmD68*>(p.page.get());
    p.selectedStore.SetRecord(kDtmb);
    p.pageDev.OnPrefix(Hex("47 68 0E"), Hex("47 68 0E 04"));
    Choose(page->cbRecommend, "M-16QAM-0.6-945");
    page->btnSubmit->click();
    EXPECT_EQ(PageOnDevices::Seen(p.pageDev), std::vector<std::string> { "47 68 0E 04" });
    EXPECT_EQ(PageOnDevices::Seen(p.selectedDev), std::vector<std::string> { HexOf(Hex("47 68 03")) });
    EXPECT_EQ(page->edtFreq->text(), "474");
    EXPECT_TRUE(p.seams.messages.isEmpty());

    // A device that does not confirm the set: one message, nothing read.
    struct Case {
        const char* name;
        Bytes reply;
    } const cases[] = { { "silence", {} }, { "another command", Hex("47 68 0F 04") }, { "empty datagram", {} } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.Forget();
        p.seams.messages.clear();
        p.pageDev.ClearRules();
        if (std::string(c.name) != "silence")
            p.pageDev.OnPrefix(Hex("47 68 0E"), c.reply);
        page->btnSubmit->click();
        EXPECT_EQ(p.seams.messages, QStringList { "Operation failed" });
        EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
    }
}

// A recommended set is the one the list shows: with none shown, Submit sends nothing to
// either device (not even the DMB-TH page's read before its write) and names the list.
TEST(RecommendedSets, NoSetShownSendsNothing)
{
    for (const char* kind : { "DTMB", "DMB-TH" }) {
        SCOPED_TRACE(kind);
        PageOnDevices p(Kind(kind));
        auto* page = p.page.get();
        auto* list = page->findChild<QComboBox*>("cbRecommend");
        auto* submit = page->findChild<QPushButton*>("btnSubmit");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(submit, nullptr);
        // Chosen by the operator first (as made the list is no value at all), then none shown.
        Choose(list, list->itemText(0));
        list->setCurrentIndex(-1);
        submit->click();
        EXPECT_EQ(p.seams.messages, QStringList { OperatorChoiceText("Recommend") });
        EXPECT_TRUE(PageOnDevices::Silent(p.pageDev));
        EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
    }
}

} // namespace
} // namespace terrestrial
