#include "Partial/D88/D88Frame.h"
#include "support/BadAnswers.h"

#include "CableNitFrame/NITQamFrame.h"
#include "DEVFRAME/DevRegistry.h"
#include "PidFilterFrame/PidFilterFrame.h"
#include "devsim/FakeDevice.h"
#include "devsim/Gate.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/PostInput.h"
#include "support/RecordPageFixture.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/StatusLamp.h"
#include "z/devnode.h"
#include "z/uitext.h"
#include "support/PageInput.h"
#include "common/Partial/D66/PageLook.h"
#include "common/Partial/D88/PollChecks.h"
#include "support/DeviceMarker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;

// 475.24 MHz, 6 MHz, 6.84 Msym/s, -31.5 dB, gains 0 / -3.5 / code 7 (no item) / -16,
// 256QAM, MODE 3, tables, CH2 off, CH2 overflowing, four status blocks.
const Bytes kRecord = Hex("A4 B9 00 00 01 00 00 00 B8 1A 00 00 3B 01 00 23 07 A0 04 5A 02 11 22 33"
                          "01 00 01 00 00 01 00 01 01 01 00 00 00 00 01 01 41 42 43 44 01 00 01 01"
                          "51 52 53 54 00 01 00 00 61 62 63 64 65 66 67 68"
                          "00 12 34 56 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC"
                          "00 4A F5 80 B1 B2 B3 B4 B5 B6 B7 B8 B9 BA BB BC"
                          "00 00 00 01 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC"
                          "FF FF FF FF D1 D2 D3 D4");

const Bytes kGet = Hex("47 88 03");
const Bytes kSetHeader = Hex("47 88 04");

// The NIT editor's header as the operator types it: as made it is no value.
void TypeNitHeader(TfmQamNIT* nit)
{
    for (const auto& [edit, text] : { std::pair { nit->edtNetworkId, QStringLiteral("1") },
                                      std::pair { nit->edtNetworkName, QStringLiteral("DTV") },
                                      std::pair { nit->edtD43Version_number, QStringLiteral("3") } }) {
        edit->setText(text);
        emit edit->textEdited(text);
    }
}

QStringList Texts(const std::array<QLabel*, 5>& labels)
{
    QStringList texts;
    for (const QLabel* l : labels)
        texts << l->text();
    return texts;
}

// The page's own device (Get, the poll), the tree's selected device (Set, NIT, parse of
// channels 2 to 4) and the device's filter port (PID filters, parse of channel 1), each a
// fake of its own.
class D88Page : public RecordPageFixture<TfmD88> {
protected:
    D88Page()
        : RecordPageFixture({ .get = kGet,
                              .setHeader = kSetHeader,
                              .pageRecord = kRecord,
                              .selectedType = kD88Type,
                              .selectedRecord = Bytes(120, 0x33) })
    {
        SetD88FilterPort(m_filterDev.Port());
        // As the main window makes a page: the controls first, then the device it shows, so
        // the look the page goes back to is the page as made (the filter lists empty).
        m_page.InitFrame();
        m_page.SetAddress("127.0.0.1", m_pageDev.Port());
    }
    ~D88Page() override { SetD88FilterPort(m_oldFilterPort); }

    // What reached a device before now, as hexadecimal texts.
    static std::vector<std::string> SeenBeforeMarker(const FakeDevice& dev)
    {
        return devsim::HexTexts(devicemarker::ReceivedBeforeMarker(dev));
    }

    bool SameSlotPicture(int slot, const QLabel* picture) const
    {
        return m_page.Image[size_t(slot - 1)]->pixmap().toImage() == picture->pixmap().toImage();
    }

    FakeDevice m_filterDev;
    const int m_oldFilterPort = D88FilterPort();
};

TEST_F(D88Page, InitFrameFillsListsAndPlanWithoutTouchingTheDevice)
{
    EXPECT_EQ(m_page.cbCons->currentText(), "16QAM");
    EXPECT_EQ(m_page.cbbandwith->currentText(), "6MHz");
    EXPECT_EQ(m_page.cbbandwith->currentData().toInt(), 1);
    EXPECT_EQ(m_page.rgFreqSet->Item(4), "MODE 5");
    // Gain lists: -0.5 dB steps, codes 5 x k, nothing chosen.
    for (QComboBox* list : m_page.cbout_gain) {
        ASSERT_EQ(list->count(), 33);
        EXPECT_EQ(list->itemText(1), "-0.5");
        EXPECT_EQ(list->itemText(32), "-16");
        EXPECT_EQ(list->itemData(7).toInt(), 35);
        EXPECT_EQ(list->currentIndex(), -1);
    }
    ASSERT_EQ(m_page.cbOut_attenuation->count(), 64);
    EXPECT_EQ(m_page.cbOut_attenuation->itemText(63), "-31.5");
    EXPECT_EQ(m_page.cbOut_attenuation->itemData(63).toInt(), 315);
    EXPECT_EQ(m_page.cbOut_attenuation->currentIndex(), -1);
    EXPECT_EQ(m_page.lblsymbol_rate->text(), "Symbol Rate");
    EXPECT_EQ(m_page.gbTable->title(), "Table");
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(m_page.lblChRate[size_t(c - 1)]->text(), "0");
        ASSERT_NE(m_page.PidFilter[size_t(c - 1)], nullptr);
        EXPECT_EQ(m_page.PidFilter[size_t(c - 1)]->property("Tag").toInt(), c);
        EXPECT_EQ(m_page.cbNitSendTo->itemData(c - 1).toInt(), c);
    }
    EXPECT_EQ(m_page.cbNitSendTo->currentText(), "CH 1");
    EXPECT_EQ(m_page.PageControl1->tabText(1), "PID Filter");
    EXPECT_EQ(m_page.PageControl1->currentIndex(), 0);
    EXPECT_TRUE(Silent(m_pageDev));
}

// Never read, the page shows no mode, no output switched on and no start frequency, and its
// plan places no channel: every slot dark, no caption, no frequency; the operator's choice
// of mode or switch draws no plan either while no start or mode stands for it. Its Set sends
// nothing. (A page met again after another device is put back to this look: see the plan
// pictures below.)
TEST_F(D88Page, ANeverReadPageShowsNoModeNoOutputAndNoStartFrequency)
{
    const auto expectNotRead = [this](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(m_page.rgFreqSet->ItemIndex(), -1);
        for (QCheckBox* box : m_page.chk_output_switch)
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_EQ(m_page.edtfrequency->text(), "");
        EXPECT_EQ(Texts(m_page.lblPos), (QStringList { "", "", "", "", "" }));
        EXPECT_EQ(Texts(m_page.lblFreq), (QStringList { "", "", "", "", "" }));
        for (int slot = 1; slot <= 5; ++slot)
            EXPECT_TRUE(SameSlotPicture(slot, m_page.Image8)) << "slot " << slot;
    };
    expectNotRead("as made");
    // A switch ticked with no mode shown or read places no channel; a bandwidth chosen with
    // no start labels no frequency, and says nothing.
    m_page.chk_output_switch[0]->click();
    Choose(m_page.cbbandwith, "8MHz");
    LeaveEdit(m_page.edtfrequency);
    EXPECT_EQ(Texts(m_page.lblPos), (QStringList { "", "", "", "", "" }));
    EXPECT_EQ(Texts(m_page.lblFreq), (QStringList { "", "", "", "", "" }));
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." });
    EXPECT_TRUE(Silent(m_selectedDev));

    m_seams.messages.clear();
    GetRecord(kRecord);
    EXPECT_EQ(m_page.rgFreqSet->ItemIndex(), 2);
    EXPECT_EQ(m_page.edtfrequency->text(), "475.24");
    FakeDevice b("127.0.0.2");
    m_page.SetAddress(b.Ip().c_str(), b.Port());
    expectNotRead("another device after a read");
}

TEST_F(D88Page, GetShowsTheRecordAndAnUnchangedSetWritesItBackToTheSelectedPort)
{
    GetRecord(kRecord);
    EXPECT_EQ(m_page.edtfrequency->text(), "475.24");
    EXPECT_EQ(m_page.edtsymbol_rate->text(), "6.84");
    EXPECT_EQ(m_page.cbCons->currentText(), "256QAM");
    EXPECT_EQ(m_page.cbbandwith->currentText(), "6MHz");
    EXPECT_EQ(m_page.cbOut_attenuation->currentText(), "-31.5");
    EXPECT_EQ(m_page.cbout_gain[1]->currentText(), "-3.5");
    // Code 7 is no item: nothing is shown, and it goes back as read.
    EXPECT_EQ(m_page.cbout_gain[2]->currentIndex(), -1);
    EXPECT_EQ(m_page.cbout_gain[3]->currentText(), "-16");
    EXPECT_EQ(m_page.rgFreqSet->ItemIndex(), 2);
    EXPECT_TRUE(m_page.cbPortPAT[2]->isChecked());
    EXPECT_FALSE(m_page.cbPortPAT[1]->isChecked());
    EXPECT_TRUE(m_page.cbPortNIT[3]->isChecked());
    EXPECT_FALSE(m_page.chk_output_switch[1]->isChecked());
    // The status part is the poll's: Get leaves the panel alone.
    EXPECT_EQ(m_page.lblChRate[1]->text(), "0");

    m_page.btnSetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(SeenBeforeMarker(m_selectedDev), std::vector<std::string> { SetOf(kRecord) });
    EXPECT_TRUE(Silent(m_pageDev));
}

TEST_F(D88Page, SetChangesOnlyTheEditedFields)
{
    GetRecord(kRecord);
    m_page.edtfrequency->setText("474");
    m_page.edtsymbol_rate->setText("6.875");
    Choose(m_page.cbCons, "64QAM");
    Choose(m_page.cbbandwith, "8MHz");
    Choose(m_page.cbout_gain[2], "-1");
    Choose(m_page.cbOut_attenuation, "0");
    m_page.cbPortSDT[0]->setChecked(false);
    m_page.chk_output_switch[1]->click();
    m_page.rgFreqSet->Button(4)->click();
    m_page.btnSetClick();

    Bytes expected = Patched(kRecord, 0, Hex("28 B9 00 00 00 00 00 00 DB 1A 00 00 00 00"));
    expected = Patched(expected, 16, Hex("0A A0 02 5A 04"));
    expected[32] = 0;
    expected[45] = 1;
    EXPECT_EQ(SeenBeforeMarker(m_selectedDev), std::vector<std::string> { SetOf(expected) });
}

TEST_F(D88Page, PlanShowsTheEmptySlotTheSwitchesAndTheFrequencies)
{
    GetRecord(kRecord);
    // MODE 3 with CH2 off: slot 3 empty, CH2's slot (2) shows the off picture.
    EXPECT_EQ(Texts(m_page.lblPos), (QStringList { "CH1", "CH2", "", "CH3", "CH4" }));
    EXPECT_TRUE(SameSlotPicture(1, m_page.Image7));
    EXPECT_TRUE(SameSlotPicture(2, m_page.Image8));
    EXPECT_TRUE(SameSlotPicture(3, m_page.Image8));
    EXPECT_TRUE(SameSlotPicture(4, m_page.Image7));
    EXPECT_TRUE(SameSlotPicture(5, m_page.Image7));
    // A start with a fraction labels the plan as it is, without an error.
    EXPECT_EQ(Texts(m_page.lblFreq), (QStringList { "475.24M", "481.24M", "487.24M", "493.24M", "499.24M" }));

    m_page.edtfrequency->setText("474");
    Choose(m_page.cbbandwith, "8MHz");
    EXPECT_EQ(Texts(m_page.lblFreq), (QStringList { "474M", "482M", "490M", "498M", "506M" }));
    Choose(m_page.cbbandwith, "6MHz");
    EXPECT_EQ(Texts(m_page.lblFreq), (QStringList { "474M", "480M", "486M", "492M", "498M" }));
    m_page.edtfrequency->setText("47x");
    LeaveEdit(m_page.edtfrequency);
    EXPECT_EQ(m_seams.messages.size(), 1);
    EXPECT_EQ(Texts(m_page.lblFreq), (QStringList { "474M", "480M", "486M", "492M", "498M" }));

    m_page.rgFreqSet->Button(0)->click();
    m_page.chk_output_switch[1]->click();
    EXPECT_EQ(Texts(m_page.lblPos), (QStringList { "", "CH1", "CH2", "CH3", "CH4" }));
    EXPECT_TRUE(SameSlotPicture(1, m_page.Image8));
    EXPECT_TRUE(SameSlotPicture(3, m_page.Image7));
    EXPECT_TRUE(m_seams.messages.size() == 1);
    EXPECT_TRUE(Silent(m_selectedDev));
}

// The plan's pictures are drawn from the device's switches: after device A's record (CH2
// off, its slot and the empty one dark), device B shown, and A met again, show the pictures
// of a page never read, as the switches and the slots' captions do.
TEST_F(D88Page, ThePlanPicturesGoBackWithTheLookOnTheNextDevice)
{
    const auto pictures = [this] {
        std::vector<QImage> shown;
        for (const QLabel* slot : m_page.Image)
            shown.push_back(slot->pixmap().toImage());
        return shown;
    };
    const std::vector<QImage> notRead = pictures();
    const QStringList notReadCaptions = Texts(m_page.lblPos);
    GetRecord(kRecord);
    ASSERT_TRUE(SameSlotPicture(2, m_page.Image8));
    ASSERT_NE(pictures(), notRead);

    FakeDevice b("127.0.0.2");
    m_page.SetAddress(b.Ip().c_str(), b.Port());
    EXPECT_TRUE(pictures() == notRead);
    EXPECT_EQ(Texts(m_page.lblPos), notReadCaptions);
    EXPECT_FALSE(m_page.chk_output_switch[0]->isChecked()) << "A's CH1 was on";

    m_page.SetAddress("127.0.0.1", m_pageDev.Port());
    EXPECT_TRUE(pictures() == notRead);

    // Read again, the plan is A's; the operator's switch draws it on.
    GetRecord(kRecord);
    EXPECT_TRUE(SameSlotPicture(2, m_page.Image8));
    m_page.chk_output_switch[1]->click();
    EXPECT_TRUE(SameSlotPicture(2, m_page.Image7));
}

TEST_F(D88Page, PollLightsTheOverflowLampsAndShowsTheRatesOnly)
{
    GetRecord(kRecord);
    Bytes status = Patched(Bytes(120, 0), 52, Hex("00 01 00 00"));
    status = Patched(status, 80, Hex("00 4A F5 80"));
    status = Patched(status, 64, Hex("00 49 BF 20"));  // 4,833,056 bytes/s
    m_pageStore.SetRecord(status);
    m_page.MonitorTick();
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(m_page.shpChOverflow[1]->BrushColor(), QColor(kLedRed));
    for (size_t i : { 0u, 2u, 3u })
        EXPECT_EQ(m_page.shpChOverflow[i]->BrushColor(), QColor(kLedSilver)) << i;
    EXPECT_EQ(m_page.lblChRate[1]->text(), "39.300096Mbps");
    EXPECT_EQ(m_page.lblChRate[0]->text(), "38.664448Mbps");
    EXPECT_EQ(m_page.lblChRate[2]->text(), "0Mbps");
    // The page's record and controls stay what Get brought.
    EXPECT_EQ(m_page.edtfrequency->text(), "475.24");
    m_page.btnSetClick();
    EXPECT_EQ(SeenBeforeMarker(m_selectedDev), std::vector<std::string> { SetOf(kRecord) });

    // A poll that fails changes nothing and says nothing.
    m_pageDev.ClearRules();
    m_pageDev.OnPrefix(kGet, Hex("47 88 04"));
    m_page.MonitorTick();
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(m_page.lblChRate[1]->text(), "39.300096Mbps");
    EXPECT_EQ(m_page.shpChOverflow[1]->BrushColor(), QColor(kLedRed));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(D88Page, FailedGetShowsOneMessageAndChangesNothing)
{
    GetRecord(kRecord);
    const std::pair<const char*, Bytes> replies[] = {
        { "wrong echo", devsim::Concat({ Hex("47 88 04"), kRecord }) },
        { "short", devsim::Concat({ kGet, Bytes(119, 0) }) },
    };
    for (const auto& [what, reply] : replies) {
        m_pageDev.ClearRules();
        m_pageDev.OnPrefix(kGet, reply);
        m_seams.messages.clear();
        m_page.btnGetClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" }) << what;
        EXPECT_EQ(m_page.edtfrequency->text(), "475.24") << what;
    }
    m_page.btnSetClick();
    EXPECT_EQ(SeenBeforeMarker(m_selectedDev), std::vector<std::string> { SetOf(kRecord) });
}

TEST_F(D88Page, SetBeforeAnyGetShowsTheConversionErrorAndSendsNothing)
{
    m_page.btnSetClick();
    ASSERT_EQ(m_seams.messages.size(), 1);
    EXPECT_NE(m_seams.messages[0], "Operation failed");
    EXPECT_TRUE(Silent(m_selectedDev));
}

TEST_F(D88Page, SetTheDeviceDoesNotTakeShowsTheFailureOnce)
{
    GetRecord(kRecord);
    m_selectedDev.ClearRules();
    m_selectedDev.OnPrefix(kSetHeader, Hex("47 88 03"));
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
}

TEST_F(D88Page, PidFilterReadsAndWritesTheBitmapAtTheFilterPort)
{
    Bytes bitmap(1024, 0);
    bitmap[0] = 0x05;
    bitmap[1023] = 0x80;
    // The handler keeps its own copy: the device outlives this body.
    m_filterDev.OnPrefix(Hex("47 88 05"), [bitmap](const devsim::Datagram& d) {
        return std::vector<devsim::Reply> { devsim::Reply(devsim::Concat({ Bytes(d.bytes.begin(), d.bytes.begin() + 4), bitmap })) };
    });
    m_filterDev.OnPrefix(Hex("47 88 06"), Hex("47 88 06 03"));
    TfrPidFilter* frame = m_page.PidFilter[2];
    frame->btnGetPidFilterTable->click();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    EXPECT_EQ(SeenBeforeMarker(m_filterDev), std::vector<std::string> { HexOf(Hex("47 88 05 03")) });
    QListWidget* list = frame->cklbPidFilter;
    ASSERT_EQ(list->count(), 8192);
    EXPECT_EQ(list->item(0x1FFF)->text(), "PID:0x1FFF");
    EXPECT_EQ(list->item(0x00AB)->text(), "PID:0x00AB");
    QStringList ticked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << list->item(i)->text();
    EXPECT_EQ(ticked, (QStringList { "PID:0x0000", "PID:0x0002", "PID:0x1FFF" }));

    // Only PIDs 0x0010 and 0x0011 ticked: byte 2 is 0x03, every other byte 0.
    frame->btnUnselectall->click();
    list->item(0x10)->setCheckState(Qt::Checked);
    list->item(0x11)->setCheckState(Qt::Checked);
    m_filterDev.ClearReceived();
    frame->btnWritePidFilterTable->click();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    Bytes written(1024, 0);
    written[2] = 0x03;
    EXPECT_EQ(SeenBeforeMarker(m_filterDev), std::vector<std::string> { HexOf(devsim::Concat({ Hex("47 88 06 03"), written })) });
    EXPECT_TRUE(Silent(m_pageDev));
    EXPECT_TRUE(Silent(m_selectedDev));
}

TEST_F(D88Page, PidFilterWritesOnlyWhatAReadFilled)
{
    m_filterDev.OnPrefix(Hex("47 88 06"), Hex("47 88 06 01"));
    // Before any read, and after a read that got a wrong answer: nothing goes out.
    m_page.PidFilter[0]->btnWritePidFilterTable->click();
    EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." });
    m_filterDev.OnPrefix(Hex("47 88 05"), Hex("47 88 05 01 00"));
    m_page.PidFilter[0]->btnGetPidFilterTable->click();
    EXPECT_EQ(m_seams.messages.size(), 2);
    EXPECT_EQ(m_page.PidFilter[0]->cklbPidFilter->count(), 0);
    devicemarker::WaitUntilAnswered(m_filterDev);
    m_filterDev.ClearReceived();
    m_page.PidFilter[0]->btnWritePidFilterTable->click();
    EXPECT_EQ(m_seams.messages.size(), 3);
    EXPECT_TRUE(Silent(m_filterDev));
}

// The record carries the device's status part and reserved bytes: it goes only to the
// device it was read from.
TEST(D88Writes, SetCarriesOnlyWhatAReadOfThisDeviceGave)
{
    recordguard::ExpectOnlyThisDevicesReadTravels({ .name = "4-in-1 QAM modulator",
                                                    .create = CreateD88Frame,
                                                    .type = kD88Type,
                                                    .get = kGet,
                                                    .setHeader = kSetHeader,
                                                    .recordA = Bytes(120, 0x00),
                                                    .recordB = kRecord },
                                                  true);
}

// A channel's filter list goes back only to the device it was read from: with another
// device shown the operator's click sends nothing; shown again, the device is not read
// until its own read of this showing, and only then does the list go.
TEST_F(D88Page, APidFilterGoesOnlyToTheDeviceItWasReadFrom)
{
    Bytes reply = devsim::Concat({ Hex("47 88 05 02"), Bytes(1024, 0) });
    reply[4 + 1] = 0x01;  // PID 8 blocked
    m_filterDev.OnPrefix(Hex("47 88 05 02"), reply);
    m_filterDev.OnPrefix(Hex("47 88 06 02"), Hex("47 88 06 02"));
    m_owner.resize(1200, 900);
    m_page.resize(1200, 900);
    m_owner.show();
    m_page.PageControl1->setCurrentWidget(m_page.tabPidFilter);
    m_page.pgcCh->setCurrentIndex(1);
    TfrPidFilter* filter = m_page.PidFilter[1];
    recordguard::ClickAndWait(filter->btnGetPidFilterTable);
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    ASSERT_EQ(filter->cklbPidFilter->item(8)->checkState(), Qt::Checked);
    devicemarker::WaitUntilAnswered(m_filterDev);
    m_filterDev.ClearReceived();

    FakeDevice other;
    m_page.SetAddress("127.0.0.1", other.Port());
    recordguard::ClickAndWait(filter->btnWritePidFilterTable);
    EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." });
    EXPECT_TRUE(Silent(m_filterDev));

    m_seams.messages.clear();
    m_page.SetAddress("127.0.0.1", m_pageDev.Port());
    EXPECT_EQ(filter->cklbPidFilter->count(), 0);
    recordguard::ClickAndWait(filter->btnWritePidFilterTable);
    EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." });
    EXPECT_TRUE(Silent(m_filterDev));

    m_seams.messages.clear();
    recordguard::ClickAndWait(filter->btnGetPidFilterTable);
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    devicemarker::WaitUntilAnswered(m_filterDev);
    m_filterDev.ClearReceived();
    recordguard::ClickAndWait(filter->btnWritePidFilterTable);
    const std::vector<std::string> sent = SeenBeforeMarker(m_filterDev);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], HexOf(devsim::Concat({ Hex("47 88 06 02"), Bytes(reply.begin() + 4, reply.end()) })));
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
}

TEST_F(D88Page, PsiParseGoesToTheFilterPortForChannelOneAndTheSelectedPortOtherwise)
{
    // Each answer repeats the parse and its channel byte.
    m_filterDev.OnPrefix(Hex("47 88 01"), Hex("47 88 01 00"));
    m_selectedDev.OnPrefix(Hex("47 88 01"), Hex("47 88 01 02"));
    m_page.btnPsiParser[2]->click();
    EXPECT_EQ(SeenBeforeMarker(m_selectedDev), std::vector<std::string> { HexOf(Hex("47 88 01 02")) });
    m_page.btnPsiParser[0]->click();
    EXPECT_EQ(SeenBeforeMarker(m_filterDev), std::vector<std::string> { HexOf(Hex("47 88 01 00")) });
    EXPECT_TRUE(m_seams.messages.isEmpty());

    // A reply that names another channel is a failure, shown once.
    m_selectedDev.ClearRules();
    m_selectedDev.OnPrefix(Hex("47 88 01"), Hex("47 88 01 02"));
    m_page.btnPsiParser[3]->click();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
}

TEST_F(D88Page, NitGoesToTheChosenChannelAtTheSelectedPort)
{
    // The editor's send button works once the operator chose to replace the NIT.
    m_page.fmQamNIT1->cbReplaceNitTable->setChecked(true);
    ASSERT_TRUE(m_page.fmQamNIT1->btnSend->isEnabled());
    TypeNitHeader(m_page.fmQamNIT1);
    m_selectedDev.OnPrefix(Hex("47 04"), Hex("47 04 00"));
    Choose(m_page.cbNitSendTo, "CH 3");
    m_page.fmQamNIT1->btnSend->click();
    EXPECT_EQ(m_seams.messages, QStringList { "NIT Table send success" });
    const std::vector<devsim::Datagram> seen = devicemarker::ReceivedBeforeMarker(m_selectedDev);
    ASSERT_EQ(seen.size(), 1u);
    const Bytes& sent = seen[0].bytes;
    ASSERT_GE(sent.size(), 3u + 188 + 7);
    EXPECT_EQ((sent.size() - 10) % 188, 0u);
    EXPECT_EQ(HexOf(Bytes(sent.begin(), sent.begin() + 4)), HexOf(Hex("47 04 03 47")));
    EXPECT_EQ(HexOf(Bytes(sent.end() - 7, sent.end())), HexOf(Bytes(7, 0)));

    m_selectedDev.ClearRules();
    m_selectedDev.OnPrefix(Hex("47 04"), Hex("47 88 00"));
    m_seams.messages.clear();
    m_page.fmQamNIT1->btnSend->click();
    EXPECT_EQ(m_seams.messages, QStringList { "NIT Table send failure" });
    EXPECT_TRUE(Silent(m_pageDev));
}

// The constellation and the bandwidth show their first entry as made: a value of the device
// only once its Get filled them, or the operator chose one, in this showing.
TEST_F(D88Page, TheConstellationAndBandwidthAsMadeAreNoValue)
{
    const auto values = [this] {
        return std::vector<bool> { InputIsValue(m_page.cbCons), InputIsValue(m_page.cbbandwith) };
    };
    EXPECT_EQ(values(), (std::vector<bool> { false, false })) << "as made";
    Choose(m_page.cbbandwith, "8MHz");
    EXPECT_EQ(values(), (std::vector<bool> { false, true })) << "the bandwidth chosen";
    GetRecord(kRecord);
    EXPECT_EQ(values(), (std::vector<bool> { true, true })) << "read";
    FakeDevice b("127.0.0.2");
    m_page.SetAddress(b.Ip().c_str(), b.Port());
    EXPECT_EQ(values(), (std::vector<bool> { false, false })) << "another device";
    m_page.SetAddress("127.0.0.1", m_pageDev.Port());
    EXPECT_EQ(values(), (std::vector<bool> { false, false })) << "met again";
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." });
    EXPECT_TRUE(Silent(m_selectedDev));
}

// The channel a NIT goes to is the operator's alone: no read gives it. "CH 1", as the list
// shows it made, is no choice, before a Get and after one, and again once the page showed
// another device; the channel chosen goes, byte for byte.
TEST_F(D88Page, TheNitGoesOnlyToAChannelTheOperatorChose)
{
    enum Step { Get, ChooseCh1, ChooseCh4, AnotherDevice };
    const struct {
        const char* what;
        std::vector<Step> steps;
        int channel;  // 0: nothing sent, the field named
    } cases[] = {
        { "never read, as made", {}, 0 },
        { "read, as made", { Get }, 0 },
        { "never read, CH 1 chosen", { ChooseCh1 }, 1 },
        { "read, CH 4 chosen", { Get, ChooseCh4 }, 4 },
        { "CH 4 chosen, then another device, then this one again", { ChooseCh4, AnotherDevice }, 0 },
    };
    m_selectedDev.OnPrefix(Hex("47 04"), Hex("47 04 00"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A showing of its own: every case starts from the page as made.
        m_seams.messages.clear();
        FakeDevice between("127.0.0.2");
        m_page.SetAddress(between.Ip().c_str(), between.Port());
        m_page.SetAddress("127.0.0.1", m_pageDev.Port());
        m_page.fmQamNIT1->cbReplaceNitTable->setChecked(true);
        TypeNitHeader(m_page.fmQamNIT1);
        ASSERT_EQ(m_page.cbNitSendTo->currentText(), "CH 1");
        for (const Step step : c.steps) {
            switch (step) {
            case Get:
                GetRecord(kRecord);
                break;
            case ChooseCh1:
                Choose(m_page.cbNitSendTo, "CH 1");
                break;
            case ChooseCh4:
                Choose(m_page.cbNitSendTo, "CH 4");
                break;
            case AnotherDevice:
                m_page.SetAddress(between.Ip().c_str(), between.Port());
                m_page.SetAddress("127.0.0.1", m_pageDev.Port());
                m_page.fmQamNIT1->cbReplaceNitTable->setChecked(true);
                TypeNitHeader(m_page.fmQamNIT1);
                break;
            }
        }
        devicemarker::Forget(m_selectedDev);
        m_seams.messages.clear();
        m_page.fmQamNIT1->btnSend->click();
        const std::vector<devsim::Datagram> seen = devicemarker::ReceivedBeforeMarker(m_selectedDev);
        if (c.channel == 0) {
            EXPECT_EQ(m_seams.messages, QStringList { "To: nothing is chosen. Choose a value." });
            EXPECT_TRUE(seen.empty()) << devsim::ToHex(seen.front().bytes);
        } else {
            EXPECT_EQ(m_seams.messages, QStringList { "NIT Table send success" });
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(HexOf(Bytes(seen[0].bytes.begin(), seen[0].bytes.begin() + 4)),
                      HexOf(Bytes { 0x47, 0x04, uint8_t(c.channel), 0x47 }));
        }
        EXPECT_TRUE(devicemarker::NothingReached(between));
    }
}

TEST_F(D88Page, GetsGoOutWhileThePollWaitsForASilentDevice)
{
    m_owner.show();
    // The first request (the poll's) is never answered; every Get after it is. The count
    // is the handler's own: the device outlives this body.
    m_pageDev.ClearRules();
    m_pageDev.OnPrefix(kGet, [asked = std::make_shared<std::atomic<int>>(0)](const devsim::Datagram&) {
        if ((*asked)++ == 0)
            return std::vector<devsim::Reply> {};
        return std::vector<devsim::Reply> { devsim::Reply(devsim::Concat({ kGet, kRecord })) };
    });
    m_page.MonitorTick();
    ASSERT_TRUE(m_pageDev.WaitForCount(1, 5000));
    ASSERT_TRUE(DevicePollInFlight(&m_page));
    const int duringPoll = ClickThroughPoll(&m_page, m_page.btnGet, [this] { return m_pageDev.ReceivedCount() - 1; });
    EXPECT_GE(duringPoll, 1);
    EXPECT_EQ(ArrivedBeforeMarker(m_pageDev), 21u);
    EXPECT_EQ(m_page.edtfrequency->text(), "475.24");
    EXPECT_TRUE(m_seams.messages.isEmpty());
    JoinDevicePolls();
}

// A read (the record, channel 2's PID filter) and polled (an overflow lamp lit, the
// rates), then B shown, which is silent, answers short (each request echoed with nothing
// behind it) or answers another command, then A again: each time every control is as
// before any read, the lamps and rates and the filter list included; no write sends
// anything, to B or to A, until a read of the device shown.
TEST_F(D88Page, NothingOfTheDeviceShownBeforeShowsOnTheNextNorOnItselfMetAgain)
{
    const std::map<std::string, std::string> notRead = pagelook::ShownValues(&m_page);
    Bytes filter = devsim::Concat({ Hex("47 88 05 02"), Bytes(1024, 0) });
    filter[4 + 1] = 0x01;
    m_filterDev.OnPrefix(Hex("47 88 05 02"), filter);
    m_filterDev.OnPrefix(Hex("47 88 06 02"), Hex("47 88 06 02"));
    TfrPidFilter* list = m_page.PidFilter[1];
    const auto pressWrites = [&](const char* when) {
        SCOPED_TRACE(when);
        m_seams.messages.clear();
        m_page.btnSetClick();
        list->btnWritePidFilterTable->click();
        EXPECT_EQ(m_seams.messages, (QStringList { ReadTheDeviceFirstText(), ReadTheDeviceFirstText() }));
    };
    const std::vector<badanswers::OtherDevice> others = badanswers::OtherDevicesFailing(1100);
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        m_page.SetAddress("127.0.0.1", m_pageDev.Port());
        m_seams.messages.clear();
        GetRecord(kRecord);
        m_pageStore.SetRecord(Patched(Patched(kRecord, 52, Hex("00 01 00 00")), 80, Hex("00 4A F5 80")));
        m_page.MonitorTick();
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
        m_pageStore.SetRecord(kRecord);
        ASSERT_EQ(m_page.shpChOverflow[1]->BrushColor(), QColor(kLedRed));
        list->btnGetPidFilterTable->click();
        ASSERT_EQ(list->cklbPidFilter->count(), 8192);
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        devicemarker::Forget(m_filterDev);
        devicemarker::Forget(m_selectedDev);

        FakeDevice b("127.0.0.2");
        if (other.answer)
            b.SetFallback(other.answer);
        m_page.SetAddress(b.Ip().c_str(), b.Port());
        pagelook::ExpectShows(&m_page, notRead);
        m_page.btnGetClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        m_page.MonitorTick();
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
        pagelook::ExpectShows(&m_page, notRead);
        devicemarker::Forget(b);
        pressWrites("B");
        EXPECT_TRUE(devicemarker::NothingReached(b));

        devicemarker::Forget(m_pageDev);
        m_page.SetAddress("127.0.0.1", m_pageDev.Port());
        pagelook::ExpectShows(&m_page, notRead);
        pressWrites("A again");
        EXPECT_TRUE(Silent(m_selectedDev));
        EXPECT_TRUE(Silent(m_filterDev));
        EXPECT_TRUE(Silent(m_pageDev));
    }
}

TEST_F(D88Page, APollThatAnswersAfterTheAddressChangedIsNotShown)
{
    // The gate is the handler's own: the device outlives this body, and its handler may
    // still be on its way out of the wait when the body ends.
    const auto gate = std::make_shared<devsim::Gate>();
    m_pageDev.ClearRules();
    const Bytes overflowing = Patched(Bytes(120, 0), 52, Hex("00 01 00 00"));
    m_pageDev.OnPrefix(kGet, [gate, overflowing](const devsim::Datagram&) {
        gate->Wait();
        return std::vector<devsim::Reply> { devsim::Reply(devsim::Concat({ kGet, overflowing })) };
    });
    const QString rate = m_page.lblChRate[1]->text();
    const QColor lamp = m_page.shpChOverflow[1]->BrushColor();
    m_page.MonitorTick();
    ASSERT_TRUE(m_pageDev.WaitForCount(1, 5000));
    FakeDevice other;
    m_page.SetAddress("127.0.0.1", other.Port());
    gate->open = true;
    // A poll still standing would now get the answer and show it once its worker ended;
    // the window runs until no poll of the page stands.
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(m_page.shpChOverflow[1]->BrushColor(), lamp);
    EXPECT_EQ(m_page.lblChRate[1]->text(), rate);
    EXPECT_TRUE(m_seams.messages.isEmpty());
    JoinDevicePolls();
}

TEST(D88Labels, EveryControlOfTheParametersIsNamed)
{
    SetLanguage(kLangEnglish);
    TfmD88 page;
    page.InitFrame();
    EXPECT_EQ(UnnamedControls(page.tabParameters), QStringList());
    EXPECT_EQ(UnnamedControls(page.lblTo->parentWidget()), QStringList());
}

TEST(D88Registration, TheRegistryBuildsThePageForType0x88)
{
    RegisterD88Frame();
    const DevInfoEntry* entry = FindDevInfo(0x88);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, "4IN1 QAM Modulator");
    QWidget owner;
    TfmDev* page = entry->Factory(&owner);
    ASSERT_NE(qobject_cast<TfmD88*>(page), nullptr);
    EXPECT_EQ(page->GetDevType(), 136);
    EXPECT_EQ(page->parentWidget(), &owner);
}

} // namespace
