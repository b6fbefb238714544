// The QPSK-to-TS multiplexer page (type 0x52) against fake devices: the page's own
// address answers the device information and the system values, the device selected in
// the tree answers the parameter record, the program lists, the selection table, the PID
// pass tables and the program order.
#include "Remux/QpskToTransMuxFrame.h"
#include "Remux/RemuxNit.h"

#include "DEVFRAME/DevMange.h"
#include "DEVFRAME/DeviceTimeouts.h"
#include "Monitor1Out/OutputMonitorFrame.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "ProgramOrderFrame/program_order_frame.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "ctrls/TestKeys.h"
#include "common/Partial/D85/RemuxPageFixture.h"
#include "common/Partial/QpskToTransMux/EmptiedField.h"
#include "devsim/FakeDevice.h"
#include "records/QpskToTransMux/RemuxFakes.h"
#include "support/DialogSeams.h"
#include "support/EscapeScript.h"
#include "support/DeviceMarker.h"
#include "support/FindByLabel.h"
#include "support/GivenUpWrites.h"
#include "support/PostInput.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/StatusLamp.h"
#include "z/devnode.h"
#include "z/uitext.h"
#include "support/PageInput.h"
#include "platform/gui/DevicePoll.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QThread>
#include <QPushButton>
#include <QLineSeries>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>


#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace remuxpage;

// Tuner: satellite 11000 MHz, LNB 10000 MHz, 27.5 Msym/s; out 474 MHz, 6.875 Msym/s, NIT on,
// no inversion, 7.5 dB, 64 QAM, Annex B, 36 MHz, 18 V, 22 kHz on; lamps 0x0D; byte 29
// (not the tuner's) 3; bytes 30-31 A5 5A.
const Bytes kTuner = Hex("F8 2A 00 00 10 27 00 00 6C 6B 00 00 28 B9 00 00 DB 1A 00 00"
                         "01 00 4B 02 01 00 01 01 0D 03 A5 5A");
// In Qam: input 64 QAM at 474 MHz, 6.875 Msym/s; out 510 MHz, 6.952 Msym/s, NIT off,
// inversion, 16 dB, 256 QAM, Annex A, 36.15 MHz, 13 V, 22 kHz off; lamps 0x03; pass-through
// ASI3; bytes 30-31 00 7E.
const Bytes kInQam = Hex("02 00 00 00 28 B9 00 00 DB 1A 00 00 38 C7 00 00 28 1B 00 00"
                         "00 01 A0 04 00 01 00 00 03 04 00 7E");
// Requests go out as raw bytes, and a reply counts only when it starts with the request's own
// three bytes. A record answered behind 47 85 03 is told as a failure in the failed-reads case
// below.
const Bytes kGet = Hex("47 52 03");
// The 32 bytes of a record follow this header directly, with no length and no checksum between or
// after them, so a byte's offset in the record is its offset in the datagram less three.
const Bytes kSetHeader = Hex("47 52 04");

// The selected device's programs: one base before the page fixture, see ListedPrograms.
class QpskPage : public ListedPrograms, public PageFixture<TfmQpskToTransMux> {
protected:
    // ListedPrograms gets the type byte 0x52 and the 512 bytes of the selection table. PageFixture
    // gets the device type 16 used for the tree, the two commands and the record the selected
    // device starts with.
    QpskPage() : ListedPrograms(0x52, 512), PageFixture(16, kGet, kSetHeader, kTuner)
    {
        // A Get costs the page's own address one request, the 47 0F that asks for the sub-type,
        // next to the 47 52 03 at the selected device.
        m_pageReadsOfGet = 1;
        // Sub-type 0 makes the page show the tuner group. Cases that want the In Qam group change
        // it to 0x66 through UseSubType before they call Get.
        remuxsim::InstallDevInfo(m_pageDev, 0x52, 0);
        m_table.Install(m_selectedDev, 0x52);
        // A program's place in these lists is its index on the wire: in channel 2, "B" is index 1
        // and so belongs to byte 128 + 1 of the selection table. Channels 3 and 4 are given no
        // programs.
        SetPrograms(1, { remuxsim::Program(1, "One"), remuxsim::Program(2, "Two") });
        SetPrograms(2, { remuxsim::Program(21, "A"), remuxsim::Program(22, "B"), remuxsim::Program(23, "C") });
        InstallLists(m_selectedDev, 4);
        // The rules must stand before this call, because activation already reads the selected
        // device and the page's own address.
        Activate();
        // The activation's own read (parameters and sub-type) is not what the cases watch.
        devicemarker::WaitUntilAnswered(m_selectedDev);
        devicemarker::WaitUntilAnswered(m_pageDev);
        // Cleared only after both devices have answered what was sent to them. Cleared earlier, a
        // request of the activation could still arrive and be counted as one the case itself
        // caused.
        m_selectedDev.ClearReceived();
        m_pageDev.ClearReceived();
    }

    // The whole datagram a Set has to send for `record`, as the hex text SeenHex gives, so that a
    // single compare covers the header, every byte of the record and the length.
    std::string SetOf(const Bytes& record) { return devsim::ToHex(Concat({ kSetHeader, record })); }
    // The tree selects another device (the page is given its address, nothing is read) and
    // the window shows `tab` for the operator's clicks; the fixture's devices forget what
    // they saw.
    void ShowAnotherDevice(const FakeDevice& other, QWidget* tab)
    {
        // Both addresses move to `other`: the one in the tree, which takes the records, and the
        // page's own one, which is asked for the sub-type. A device passed in here therefore sees
        // both kinds of request.
        m_selected.Select(16, "127.0.0.1", other.Port());
        m_page.SetAddress("127.0.0.1", other.Port());
        m_owner.resize(1200, 900);
        m_page.resize(1200, 900);
        m_owner.show();
        // The tab is changed without its usual reaction, because showing the parameters or the PID
        // pass tab normally starts a read, and that read would give the page the new device's
        // data.
        ShowTabQuietly(m_page.pgc, tab);
        devicemarker::WaitUntilAnswered(m_selectedDev);
        // Only the earlier device's list is emptied. `other` keeps whatever it has received, so a
        // later check that it stayed silent also covers the switch to it.
        m_selectedDev.ClearReceived();
    }
    void UseSubType(uint16_t subType)
    {
        // All rules of the page's own address go, not just the device information, so a case that
        // needs other answers there must install them after this call.
        m_pageDev.ClearRules();
        remuxsim::InstallDevInfo(m_pageDev, 0x52, subType);
    }
};

// --- parameters ---------------------------------------------------------------------------

// The record carries the lock flags and bytes no control owns: Set reads it first (with the
// device's sub-type) when the page holds none of this device, and a read that fails sends
// nothing.
TEST(QpskWrites, SetCarriesOnlyWhatAReadOfThisDeviceGave)
{
    // Both devices report sub-type 0, so kInQam is handled here as a tuner record. What counts is
    // that its bytes differ from kTuner's, also in the lock flags and bytes 29 to 31, so bytes
    // carried over from the wrong device show up in the record sent.
    recordguard::ExpectOnlyThisDevicesReadTravels({ .name = "QPSK-to-TS multiplexer",
                                                    .create = CreateQpskToTransMuxFrame,
                                                    .type = 16,
                                                    .get = kGet,
                                                    .setHeader = kSetHeader,
                                                    .recordA = kInQam,
                                                    .recordB = kTuner,
                                                    .getButton = "btnGetInput",
                                                    .setButton = "btnSetInput",
                                                    .serve = [](FakeDevice& dev) { remuxsim::InstallDevInfo(dev, 0x52, 0); },
                                                    .showButtons = ShowParameters<TfmQpskToTransMux>,
                                                    // The page emptied the tuner's entries; the
                                                    // operator types them again.
                                                    .fill =
                                                        [](TfmDev* page) {
                                                            auto* p = static_cast<TfmQpskToTransMux*>(page);
                                                            // These are kTuner's own values in the units of the
                                                            // controls: 27.5 stands for 27500 in bytes 8-11, 474
                                                            // for 47400 in bytes 12-15, 6.875 for 6875 in bytes
                                                            // 16-19 and 7.5 for 75 in byte 22. Typing them
                                                            // leaves kTuner as it is, so the record sent can be
                                                            // compared with the one read.
                                                            const std::pair<QLineEdit*, const char*> typed[] = {
                                                                { p->edtTunerFreq1, "11000" }, { p->edtTunerFreq2, "10000" },
                                                                { p->edtTunerSymbolRate, "27.5" }, { p->edtFreq, "474" },
                                                                { p->edtRf, "7.5" }, { p->edtSymbol_rate, "6.875" },
                                                            };
                                                            for (const auto& [edit, text] : typed)
                                                                edit->setText(QString::fromLatin1(text));
                                                        },
                                                    .readsFirst = true },
                                                  true);
}

TEST_F(QpskPage, GetFillsTheTunerVariantAndAnUnchangedSetWritesTheRecordRead)
{
    Get();
    // isHidden looks at the group's own flag. isVisible would be false for both groups here, since
    // the window that owns the page is not shown in this case.
    EXPECT_FALSE(m_page.gbInTuner->isHidden());
    EXPECT_TRUE(m_page.gbInQam->isHidden());
    EXPECT_EQ(m_page.edtTunerFreq1->text(), "11000");
    EXPECT_EQ(m_page.edtTunerFreq2->text(), "10000");
    EXPECT_EQ(m_page.edtTunerSymbolRate->text(), "27.5");
    // Numbers are little-endian on the wire: 28 B9 00 00 is 0xB928 = 47400, in steps of 10 kHz,
    // which gives 474 MHz. The symbol rate DB 1A is 6875 and counts thousandths, the attenuation
    // 4B is 75 and counts tenths.
    EXPECT_EQ(m_page.edtFreq->text(), "474");
    EXPECT_EQ(m_page.edtSymbol_rate->text(), "6.875");
    EXPECT_EQ(m_page.edtRf->text(), "7.5");
    EXPECT_EQ(m_page.cbQamMode->currentText(), "64 QAM");
    EXPECT_EQ(m_page.cbCenterFreqMode->currentText(), "36 MHz");
    EXPECT_EQ(m_page.rbTunerVolLnb->Item(m_page.rbTunerVolLnb->ItemIndex()), "Horizontal (18V)");
    EXPECT_EQ(m_page.rgEncodeMode->Item(m_page.rgEncodeMode->ItemIndex()), "Annex B");
    EXPECT_EQ(m_page.rgFreqReverse->Item(m_page.rgFreqReverse->ItemIndex()), "No");
    EXPECT_EQ(m_page.rgNitInsert->Item(m_page.rgNitInsert->ItemIndex()), "Enable");
    EXPECT_EQ(m_page.rgTuner22KHz->Item(m_page.rgTuner22KHz->ItemIndex()), "ON");

    // No control was touched, so any byte that differs afterwards was changed by the way from
    // record to controls and back, or by a byte that no control owns being lost.
    m_page.btnSetInputClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    // The sub-type is asked at the page's own port; the record goes to the selected one.
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { SetOf(kTuner) });
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { "47 0F" });
}

TEST_F(QpskPage, GetFillsTheInQamVariantAndItsBytesGoBackUnchanged)
{
    // The sub-type has to be in place before Get, because the answer to it decides which input
    // group is shown and how the first twelve bytes are read.
    UseSubType(0x66);
    m_params.SetRecord(kInQam);
    Get();
    EXPECT_TRUE(m_page.gbInTuner->isHidden());
    EXPECT_FALSE(m_page.gbInQam->isHidden());
    // The input mode sits in byte 0 and the output mode in byte 23. Both write 64 QAM as 2, and
    // the output's 256 QAM is 4.
    EXPECT_EQ(m_page.cbInQamMode->currentText(), "64 QAM");
    EXPECT_EQ(m_page.edtInQamFreq->text(), "474");
    EXPECT_EQ(m_page.edtInQamSymbol_rate->text(), "6.875");
    // Byte 29 belongs to a control in this variant only: 4 is ASI3 and 0, chosen further down, is
    // mux. In the tuner variant the same byte is carried along as read.
    EXPECT_EQ(m_page.cbpassthroughCtrl->currentText(), "ASI3");
    EXPECT_EQ(m_page.edtFreq->text(), "510");
    EXPECT_EQ(m_page.edtSymbol_rate->text(), "6.952");
    EXPECT_EQ(m_page.edtRf->text(), "16");
    EXPECT_EQ(m_page.cbQamMode->currentText(), "256 QAM");
    EXPECT_EQ(m_page.cbCenterFreqMode->currentText(), "36.15 MHz");

    // The lamps in byte 28 and the bytes 30-31 have no control to come from. They can only be
    // right in the datagram if Set builds on the record that was read.
    m_page.btnSetInputClick();
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { SetOf(kInQam) });

    // The operator's choices land in bytes 0-11 and 29.
    m_selectedDev.ClearReceived();
    m_page.cbInQamMode->setCurrentIndex(m_page.cbInQamMode->findText("16 QAM"));
    m_page.cbpassthroughCtrl->setCurrentIndex(m_page.cbpassthroughCtrl->findText("mux"));
    m_page.edtInQamFreq->setText("55.5");
    m_page.btnSetInputClick();
    // 16 QAM is mode 0, and 55.5 MHz is 5550 = 0x15AE, so AE 15 goes out with the low byte first.
    // The patch ends at byte 7, because the input symbol rate in bytes 8-11 was not edited.
    Bytes changed = Patched(kInQam, 0, Hex("00 00 00 00 AE 15 00 00"));
    changed[29] = 0;
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { SetOf(changed) });
}

TEST_F(QpskPage, SatelliteAndLnbMustLieBetween950And2150MHzApart)
{
    Get();
    // The distance counts whichever frequency is higher, and both limits are allowed: 10950 -
    // 10000 = 950 and 12150 - 10000 = 2150 go out, while 2151 and 600 are refused. 10000 against
    // 11000 is 1000 apart and passes although the satellite lies below the LNB.
    struct Case {
        const char* satellite;
        const char* lnb;
        bool sent;
    } cases[] = { { "10600", "10000", false }, { "11000", "10000", true }, { "10000", "11000", true },
                  { "12150", "10000", true }, { "12151", "10000", false }, { "10950", "10000", true } };
    for (const Case& c : cases) {
        m_seams.messages.clear();
        // Emptied for every case, as otherwise the datagram of an accepted pair would still be
        // listed when the next pair is expected to send nothing.
        m_selectedDev.ClearReceived();
        m_page.edtTunerFreq1->setText(c.satellite);
        m_page.edtTunerFreq2->setText(c.lnb);
        m_page.btnSetInputClick();
        if (c.sent) {
            EXPECT_TRUE(m_seams.messages.isEmpty()) << c.satellite << "/" << c.lnb;
            const auto sent = devsim::SeenHex(m_selectedDev, 0);
            // An ASSERT, because the next check reads sent[0], which does not exist if Set sent
            // nothing.
            ASSERT_EQ(sent.size(), 1u) << c.satellite << "/" << c.lnb;
            EXPECT_EQ(sent[0].substr(0, 8), "47 52 04") << c.satellite << "/" << c.lnb;
        } else {
            EXPECT_EQ(m_seams.messages,
                      QStringList { "The difference between the Sat.Freq and the LNB Freq must be from 950 to 2150MHz" });
            EXPECT_TRUE(Silent(m_selectedDev)) << c.satellite << "/" << c.lnb;
        }
    }
}

TEST_F(QpskPage, ExitChecksClampAndCutToTheStepAndSetSendsWholeUnits)
{
    Get();
    // Each case gives the text typed, what the exit check must leave in the field, and the bytes
    // Set must then send at `offset`. Frequencies go down to the 0.25 MHz step: 474.3 becomes
    // 474.25, sent as 47425 = 0xB941. The attenuation goes down to 0.5 dB, so 3.7 becomes 3.5,
    // sent as 35 = 0x23. Values outside the range take the limit: 900 becomes 870, sent as 87000 =
    // 0x153D8.
    struct Case {
        QLineEdit* edit;
        void (TfmQpskToTransMux::*exit)();
        const char* typed;
        const char* shown;
        size_t offset;
        Bytes sent;
    } cases[] = {
        { m_page.edtFreq, &TfmQpskToTransMux::edtFreqExit, "474.125", "474", 12, Hex("28 B9 00 00") },
        { m_page.edtFreq, &TfmQpskToTransMux::edtFreqExit, "474.3", "474.25", 12, Hex("41 B9 00 00") },
        { m_page.edtFreq, &TfmQpskToTransMux::edtFreqExit, "900", "870", 12, Hex("D8 53 01 00") },
        { m_page.edtRf, &TfmQpskToTransMux::edtRfExit, "20", "16", 22, Hex("A0") },
        { m_page.edtRf, &TfmQpskToTransMux::edtRfExit, "7.5", "7.5", 22, Hex("4B") },
        { m_page.edtRf, &TfmQpskToTransMux::edtRfExit, "3.7", "3.5", 22, Hex("23") },
        { m_page.edtSymbol_rate, &TfmQpskToTransMux::edtSymbol_rateExit, "7", "6.952", 16, Hex("28 1B 00 00") },
        { m_page.edtSymbol_rate, &TfmQpskToTransMux::edtSymbol_rateExit, "5.0005", "5", 16, Hex("88 13 00 00") },
        { m_page.edtTunerSymbolRate, &TfmQpskToTransMux::edtTunerSymbolRateExit, "0.5", "1", 8, Hex("E8 03 00 00") },
        { m_page.edtTunerSymbolRate, &TfmQpskToTransMux::edtTunerSymbolRateExit, "46", "45", 8, Hex("C8 AF 00 00") },
    };
    for (const Case& c : cases) {
        m_selectedDev.ClearReceived();
        // setText moves no keyboard focus, so the field's exit check would not run by itself. The
        // case calls it through the member pointer before it presses Set.
        c.edit->setText(c.typed);
        (m_page.*c.exit)();
        EXPECT_EQ(c.edit->text(), c.shown) << c.typed;
        m_page.btnSetInputClick();
        const auto seen = devsim::SeenHex(m_selectedDev, 0);
        ASSERT_EQ(seen.size(), 1u) << c.typed;
        // The fake device keeps what it is sent, so the cases build on each other: the 870 MHz of
        // the third case is still in the record when the attenuation cases run. The expected
        // datagram therefore starts from the device's present record and not from kTuner.
        EXPECT_EQ(seen[0], SetOf(Patched(m_params.Record(), c.offset, c.sent))) << c.typed;
        // By now the stored record already is the one just sent, so the compare above shows mainly
        // that nothing else differs. This one proves that the wanted bytes really arrived at the
        // offset.
        const Bytes stored = m_params.Record();
        EXPECT_EQ(Bytes(stored.begin() + long(c.offset), stored.begin() + long(c.offset + c.sent.size())), c.sent)
            << c.typed;
    }
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
}

TEST_F(QpskPage, TheDecimalEditsTakeDigitsAndOnePointAndCheckOnLeaving)
{
    m_owner.show();
    // Changing to this tab starts a read of the device, which would fill the edits again. The tab
    // widget's signals are held back for the change so that the typing starts from what the case
    // sets up.
    m_page.pgc->blockSignals(true);
    m_page.pgc->setCurrentWidget(m_page.tabParameters);
    m_page.pgc->blockSignals(false);
    // Typed into empty edits (the activation showed the device's values).
    m_page.edtFreq->clear();
    m_page.edtTunerFreq1->clear();
    // The point typed first into the empty edit is dropped, as are the letter, the minus, the
    // comma and the second point. What is left of the keys is 4 7 4 . 1 2 5.
    testkeys::Type(m_page.edtFreq, ".4a7-4.1.2,5");
    EXPECT_EQ(m_page.edtFreq->text(), "474.125");
    // While typing, 474.125 is allowed to stand. Only leaving the field cuts it to the 0.25 MHz
    // step, which gives 474.
    testkeys::FocusOut(m_page.edtFreq);
    EXPECT_EQ(m_page.edtFreq->text(), "474");
    // The satellite frequency is a whole number of MHz, so here the point is dropped as well as
    // the letter: "1x1.0" leaves 110, not 11.0.
    testkeys::Type(m_page.edtTunerFreq1, "1x1.0");
    EXPECT_EQ(m_page.edtTunerFreq1->text(), "110");
}

TEST_F(QpskPage, ATypoNeverReachesTheDevice)
{
    Get();
    // setText goes past the filter on the keys, so the letter gets into the field and it is Set's
    // own check of the text that has to refuse it.
    m_page.edtFreq->setText("47x");
    m_page.btnSetInputClick();
    ASSERT_EQ(m_seams.messages.size(), 1);
    EXPECT_TRUE(m_seams.messages[0].contains("47x"));
    EXPECT_TRUE(Silent(m_selectedDev));
}

// A field left empty is no number: Set sends nothing, asks the device nothing, and the one
// box names the field (a group's field by its group, as the labels repeat), in either
// variant. Pressed as the operator presses it: the field emptied with the keys, then a
// mouse click on Set that takes the focus from it, so the field's exit check runs on the
// way. A typed field then goes out through its exit check, the rest as read.
TEST_F(QpskPage, AnEmptyFieldIsRefusedByItsNameWhenTheOperatorClicksSet)
{
    struct Field {
        QLineEdit* edit;
        const char* name;
    };
    // Each variant pairs a sub-type with a record that fits it, and lists the input fields of the
    // visible group followed by the three output fields both variants share. Hidden fields are
    // left out, since they cannot be clicked.
    const struct {
        const char* variant;
        uint16_t subType;
        const Bytes& record;
        std::vector<Field> fields;
    } variants[] = {
        { "tuner", 0, kTuner,
          { { m_page.edtTunerFreq1, "Tuner Satellite Freq. (MHz)" },
            { m_page.edtTunerFreq2, "Tuner LNB Freq (MHz)" },
            { m_page.edtTunerSymbolRate, "Tuner Symbol Rate (Msps)" },
            { m_page.edtFreq, "Freq (MHz)" },
            { m_page.edtRf, "RF ATT(dB)" },
            { m_page.edtSymbol_rate, "Symbol Rate (Msps)" } } },
        { "in qam", 0x66, kInQam,
          { { m_page.edtInQamFreq, "In Qam Freq (MHz)" },
            { m_page.edtInQamSymbol_rate, "In Qam Symbol Rate (Msps)" },
            { m_page.edtFreq, "Freq (MHz)" },
            { m_page.edtRf, "RF ATT(dB)" },
            { m_page.edtSymbol_rate, "Symbol Rate (Msps)" } } },
    };
    m_owner.resize(1200, 900);
    m_page.resize(1200, 900);
    m_owner.show();
    // The clicks need a shown window with the parameters tab in front. The tab is changed quietly
    // so that its own read does not mix with the Get of each variant.
    ShowTabQuietly(m_page.pgc, m_page.tabParameters);
    for (const auto& v : variants) {
        UseSubType(v.subType);
        // Put back for each variant, since the write that ends the round before has changed the
        // record the fake device holds.
        m_params.SetRecord(v.record);
        Get();
        for (const Field& f : v.fields) {
            SCOPED_TRACE(std::string(v.variant) + ": " + f.name);
            // The value is kept and put back at the end of the round. Without that the next round
            // would have two empty fields, and the box might name the earlier one.
            const QString shown = f.edit->text();
            // A field that was empty from the start would be refused too, and the case would prove
            // nothing about emptying it.
            ASSERT_FALSE(shown.isEmpty());
            m_selectedDev.ClearReceived();
            // The page's own address is cleared as well, because a Set that got past the check
            // could ask it for the sub-type before sending the record.
            m_pageDev.ClearReceived();
            EXPECT_EQ(emptiedfield::EmptyAndClick(f.edit, m_page.btnSetInput, m_seams.messages),
                      emptiedfield::Refusal(f.name));
            EXPECT_TRUE(Silent(m_selectedDev));
            EXPECT_TRUE(Silent(m_pageDev));
            f.edit->setText(shown);
        }
        // 474.3 typed: the exit check on the way to Set cuts it to the step, 474.25 MHz.
        SCOPED_TRACE(std::string(v.variant) + ": typed");
        m_selectedDev.ClearReceived();
        // The click on Set takes the focus from the field first, so the exit check has already
        // rewritten the text when Set reads it. An empty result means that no box was shown on the
        // way.
        EXPECT_EQ(emptiedfield::TypeAndClick(m_page.edtFreq, QStringLiteral("474.3"), m_page.btnSetInput,
                                             m_seams.messages),
                  "");
        EXPECT_EQ(m_page.edtFreq->text(), "474.25");
        // Only bytes 12-15 differ from the record read: 474.25 MHz is 47425 = 0xB941, low byte
        // first. All other fields went through text and back without changing a byte.
        EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0),
                  std::vector<std::string> { SetOf(Patched(v.record, 12, Hex("41 B9 00 00"))) });
    }
}

TEST_F(QpskPage, AQamModeNoListItemCarriesIsShownAsNoneAndGoesBackAsRead)
{
    // Byte 23 is the output QAM mode. The 7 matches no entry of the list, so the list must show no
    // choice instead of falling back to its first entry.
    m_params.SetRecord(Patched(kTuner, 23, Hex("07")));
    Get();
    EXPECT_EQ(m_page.cbQamMode->currentIndex(), -1);
    // With no choice in the list, Set has to keep the code it read. Building the byte from the
    // list's index or from a default would change a setting the operator never saw.
    m_page.btnSetInputClick();
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { SetOf(Patched(kTuner, 23, Hex("07"))) });
}

TEST_F(QpskPage, FailedReadsAndWritesShowTheFailureOnceAndChangeNothing)
{
    Get();
    // This takes away the fake's record store as well, so only the two wrong replies installed
    // next are left to answer.
    m_selectedDev.ClearRules();
    m_selectedDev.OnPrefix(kGet, Concat({ Hex("47 85 03"), kTuner }));     // wrong echo
    m_selectedDev.OnPrefix(kSetHeader, Hex("47 52 05"));                    // not the command
    // A value that is not the device's. If the failed Get filled the page from the reply it should
    // reject, 474 would be back in this field.
    m_page.edtFreq->setText("500");
    m_page.btnGetInputClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(m_page.edtFreq->text(), "500");

    m_seams.messages.clear();
    // The page still holds the record of the first Get, so this Set can go straight to its write.
    // The one message is about the reply, whose third byte is 05 and not 04.
    m_page.btnSetInputClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });

    // Before any record was read (a new activation), Set reads first; a failed read sends
    // nothing built from zeros.
    m_page.SetActive(false);
    m_page.SetActive(true);
    m_seams.messages.clear();
    // Activation sent a read of its own. It has to be handled and cleared here, or the single 47
    // 52 03 expected at the end could not be put down to Set.
    devicemarker::WaitUntilAnswered(m_selectedDev);
    m_selectedDev.ClearReceived();
    // Deactivation emptied the fields, and Set refuses an empty field before it asks the device
    // anything. All six are filled so that the case gets as far as the read.
    m_page.edtTunerFreq1->setText("11000");
    m_page.edtTunerFreq2->setText("10000");
    m_page.edtTunerSymbolRate->setText("27.5");
    m_page.edtFreq->setText("474");
    m_page.edtSymbol_rate->setText("6.875");
    m_page.edtRf->setText("1");
    m_page.btnSetInputClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    // One read and no write: without a record of this device Set has nothing for the bytes its
    // controls do not cover, so it stops when the read fails.
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { "47 52 03" });
}

TEST_F(QpskPage, DeactivationEmptiesTheParametersAndActivationReadsThemAgain)
{
    Get();
    // Typed by hand and not read from a device. It is there to show that deactivation also empties
    // the system tab's fields, not just those of the parameter record.
    m_page.edtStreamId->setText("7");
    m_page.SetActive(false);
    // Leaving the page must cause no traffic at either address, as it also happens when the device
    // is gone.
    EXPECT_TRUE(Silent(m_selectedDev));
    EXPECT_TRUE(Silent(m_pageDev));
    EXPECT_EQ(m_page.edtFreq->text(), "");
    EXPECT_EQ(m_page.edtTunerFreq1->text(), "");
    // Not read: no value shown, no choice made.
    EXPECT_EQ(m_page.edtStreamId->text(), "");
    EXPECT_FALSE(m_page.rbPidMap->isChecked());
    EXPECT_FALSE(m_page.rbPidNotMap->isChecked());
    EXPECT_EQ(m_page.cbQamMode->currentIndex(), -1);
    // The four channel nodes and their names belong to the page and not to the device, so they
    // stay when the device's values are taken away.
    EXPECT_EQ(m_page.tvInputProgram->topLevelItem(0)->childCount(), 4);
    EXPECT_EQ(m_page.tvOut1Program->topLevelItem(0)->child(2)->text(0), "QPSK OUT");
    EXPECT_EQ(m_page.tvInputProgram->topLevelItem(0)->child(2)->text(0), "QPSK IN");

    // Shown again: the parameters from the selected device, the input variant from the
    // page's own address, and nothing else.
    m_page.SetActive(true);
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { "47 52 03" });
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { "47 0F" });
    EXPECT_EQ(m_page.edtFreq->text(), "474");
    // The system values are read when their tab is shown, so activation alone leaves the stream id
    // empty.
    EXPECT_EQ(m_page.edtStreamId->text(), "");
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();

    // A device that does not answer leaves the page empty, without a message.
    m_page.SetActive(false);
    m_selectedDev.ClearRules();
    m_selectedDev.ClearReceived();
    m_page.SetActive(true);
    // The read is tried once. Its failure is kept quiet because no one pressed a button; the same
    // failure after a press of Get brings a box.
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { "47 52 03" });
    EXPECT_EQ(m_page.edtFreq->text(), "");
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
}

TEST_F(QpskPage, TheParametersTabReadsWhenShownAndTheMonitorTabClears)
{
    // The read hangs on the change of tab, and Qt reports a change only when another tab was in
    // front. The case relies on the page not opening on this tab already.
    m_page.pgc->setCurrentWidget(m_page.tabParameters);
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { "47 52 03" });
    EXPECT_EQ(m_page.edtFreq->text(), "474");
    m_page.pgc->setCurrentWidget(m_page.tabMonitor);
    EXPECT_EQ(m_page.fmMonitor->Series1->count(), 25);
}

TEST_F(QpskPage, TheTickShowsTheMonitorWhenShownAndTheLampsFromByte28)
{
    m_selectedDev.OnPrefix(Hex("47 52 10"), Hex("47 52 10 05 00 80"));
    m_page.pgc->setCurrentWidget(m_page.tabMonitor);
    m_page.MonitorTick();
    // MonitorTick only starts the poll, and the answers arrive later through the event loop. The
    // checks on the display have to wait until no poll of this page is under way.
    ASSERT_TRUE(RunUntil([&] { return !DevicePollInFlight(&m_page); }));
    // One tick asks for the monitor values first and for the parameter record second. The record
    // is read for its lamp byte.
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), (std::vector<std::string> { "47 52 10", "47 52 03" }));
    EXPECT_EQ(m_page.fmMonitor->edtCurPrgCount->text().contains("5"), true);
    const QColor green(0, 255, 0);
    // kTuner's byte 28 is 0x0D = 1101 in binary. Bit 0 lights ASI1, bit 1 is clear and leaves ASI2
    // red, bit 2 lights QPSK and bit 3 lights ASI3.
    EXPECT_EQ(m_page.spAsi1->BrushColor(), green);
    EXPECT_EQ(m_page.spAsi2->BrushColor(), QColor(Qt::red));
    EXPECT_EQ(m_page.spQpsk->BrushColor(), green);
    EXPECT_EQ(m_page.spAsi3->BrushColor(), green);

    // Another tab: only the lamps are read.
    m_page.pgc->setCurrentWidget(m_page.tabMux);
    m_selectedDev.ClearReceived();
    // 0x02 has only bit 1 set, so ASI1 and ASI2 change places. Lamps left over from the first tick
    // would fail both colour checks.
    m_params.SetRecord(Patched(kTuner, 28, Hex("02")));
    m_page.MonitorTick();
    ASSERT_TRUE(RunUntil([&] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { "47 52 03" });
    EXPECT_EQ(m_page.spAsi1->BrushColor(), QColor(Qt::red));
    EXPECT_EQ(m_page.spAsi2->BrushColor(), green);
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// --- program multiplex --------------------------------------------------------------------

QTreeWidgetItem* Channel(QTreeWidget* tree, int ch) { return FindChNode(tree, ch); }

TEST_F(QpskPage, SelectReadsTheTableChangesOneByteAppliesAndRefreshes)
{
    // Each channel has 128 bytes in the table, so byte 5 is program index 5 of channel 1. The
    // write replaces the whole table, and this byte survives only if the page reads the table
    // first and changes a single byte in it.
    m_table.SetByte(5, 1); // a program of channel 1 the page never showed
    // Refresh works on the channel of the current node, so the node is made current before the
    // button is pressed.
    m_page.tvInputProgram->setCurrentItem(Channel(m_page.tvInputProgram, 2));
    m_page.btnRefreshInputClick();
    QTreeWidgetItem* channel = Channel(m_page.tvInputProgram, 2);
    ASSERT_EQ(channel->childCount(), 3);
    devicemarker::WaitUntilAnswered(m_selectedDev);
    m_selectedDev.ClearReceived();

    // Child 1 of channel 2 is program index 1 and so belongs to table byte (2 - 1) * 128 + 1 =
    // 129.
    m_page.tvInputProgram->setCurrentItem(channel->child(1));
    m_page.btnSelectPrgClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    const auto seen = devsim::SeenHex(m_selectedDev, 0);
    Bytes table(512, 0);
    table[5] = 1;
    table[128 + 1] = 1;
    // Seven requests in a fixed order: read the table, write it back, apply it, then read the
    // output lists of channels 1 to 4. Applying before the write would act on the old selection.
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0], "47 52 01 02 00");
    // The last two bytes of the header are the table's length with the low byte first: 00 02 is
    // 0x0200 = 512.
    EXPECT_EQ(seen[1], devsim::ToHex(Concat({ Hex("47 52 02 02 00 02 00 00 02"), table })));
    // The apply and the list reads share command 09. The last byte tells them apart: 01 here, 00
    // in the four list reads that follow.
    EXPECT_EQ(seen[2], "47 52 09 02 01");
    EXPECT_EQ(std::vector<std::string>(seen.begin() + 3, seen.end()),
              (std::vector<std::string> { "47 52 09 01 00", "47 52 09 02 00", "47 52 09 03 00", "47 52 09 04 00" }));
    // Image 4 marks an input program as selected and image 6 as not selected. The unselect case
    // below goes from one to the other.
    EXPECT_EQ(GetNodeImage(channel->child(1)), 4);
    // The selection moves on to the next program, so that pressing the button repeatedly takes the
    // programs one after another.
    EXPECT_EQ(m_page.tvInputProgram->currentItem(), channel->child(2));
    QTreeWidgetItem* out2 = Channel(m_page.tvOut1Program, 2);
    ASSERT_EQ(out2->childCount(), 1);
    EXPECT_EQ(GetPrgIndex(out2->child(0)), 1);
    // Byte 5 of channel 1 is set, but that channel has programs only at indexes 0 and 1, so its
    // output list stays empty.
    EXPECT_EQ(Channel(m_page.tvOut1Program, 1)->childCount(), 0);

    // The last program of the channel: nothing is selected afterwards.
    m_page.tvInputProgram->setCurrentItem(channel->child(2));
    m_page.btnSelectPrgClick();
    EXPECT_EQ(m_page.tvInputProgram->currentItem(), channel->child(2));
}

// The device takes the selection but leaves its apply unanswered: told once, and the
// output lists are not asked of a device that fell silent.
TEST_F(QpskPage, ASelectionWhoseApplyGetsNoAnswerIsToldOnceAndAsksNoLists)
{
    m_page.tvInputProgram->setCurrentItem(Channel(m_page.tvInputProgram, 2));
    m_page.btnRefreshInputClick();
    QTreeWidgetItem* channel = Channel(m_page.tvInputProgram, 2);
    ASSERT_EQ(channel->childCount(), 3);
    m_selectedDev.ClearRules();
    // Only the table's rules come back. Reading and writing the table is answered, while the apply
    // and the list reads, which use command 09, get no reply.
    m_table.Install(m_selectedDev, 0x52);
    devicemarker::WaitUntilAnswered(m_selectedDev);
    m_selectedDev.ClearReceived();
    // The apply has a time limit of its own. It is cut to 100 ms because the case has to wait it
    // out.
    m_page.Programs().ApplyTimeoutMs = 100;
    m_page.tvInputProgram->setCurrentItem(channel->child(1));
    m_page.btnSelectPrgClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    const auto seen = devsim::SeenHex(m_selectedDev, 0);
    // Read, write and apply, and then nothing. Four list reads would each have waited for a device
    // that had just stopped answering.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "47 52 01 02 00");
    EXPECT_EQ(seen[2], "47 52 09 02 01");
    // The device confirmed the write of the table, so the program is marked as selected even
    // though the apply was not answered.
    EXPECT_EQ(GetNodeImage(channel->child(1)), 4);
}

TEST_F(QpskPage, ASelectionTableThatCannotBeReadIsNeverWritten)
{
    m_page.tvInputProgram->setCurrentItem(Channel(m_page.tvInputProgram, 2));
    m_page.btnRefreshInputClick();
    QTreeWidgetItem* program = Channel(m_page.tvInputProgram, 2)->child(0);
    m_selectedDev.ClearRules();
    // 9 + 100 bytes: not the table.
    m_selectedDev.OnPrefix(Hex("47 52 01 02 00"), Concat({ Hex("47 52 01 02 00 02 00 64 00"), Bytes(100, 0) }));
    devicemarker::WaitUntilAnswered(m_selectedDev);
    m_selectedDev.ClearReceived();
    m_page.tvInputProgram->setCurrentItem(program);
    m_page.btnSelectPrgClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    // The read is the only request. A write built on a table that was not read would reset the
    // selection of every other program.
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { "47 52 01 02 00" });
    EXPECT_EQ(GetNodeImage(program), 6);
}

TEST_F(QpskPage, UnselectMarksTheInputAndSelectsTheNeighbour)
{
    // Bytes 0 and 1 are both programs of channel 1. With two selected, one is left over as a
    // neighbour after the first is taken out.
    m_table.SetByte(0, 1);
    m_table.SetByte(1, 1);
    m_page.tvInputProgram->setCurrentItem(Channel(m_page.tvInputProgram, 1));
    m_page.btnRefreshInputClick();
    QTreeWidgetItem* input = Channel(m_page.tvInputProgram, 1)->child(0);
    EXPECT_EQ(GetNodeImage(input), 4);
    m_page.btnRefreshOutClick();
    QTreeWidgetItem* out1 = Channel(m_page.tvOut1Program, 1);
    ASSERT_EQ(out1->childCount(), 2);

    m_page.tvOut1Program->setCurrentItem(out1->child(0));
    m_page.btnUnSelectClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(m_table.Table()[0], 0);
    // The node in the input tree is updated by an action in the output tree, without another
    // refresh of the input side.
    EXPECT_EQ(GetNodeImage(input), 6);
    // Looked up again because unselecting reads the output lists anew, so the child nodes seen
    // before it cannot be relied on.
    out1 = Channel(m_page.tvOut1Program, 1);
    ASSERT_EQ(out1->childCount(), 1);
    EXPECT_EQ(m_page.tvOut1Program->currentItem(), out1->child(0));
    // The program left has index 1 although it is now the first child. The index is its place in
    // the table and not its position in the tree.
    EXPECT_EQ(GetPrgIndex(out1->child(0)), 1);

    // The only program left: nothing to select afterwards.
    m_page.btnUnSelectClick();
    EXPECT_EQ(Channel(m_page.tvOut1Program, 1)->childCount(), 0);
    EXPECT_FALSE(IsPrgNode(m_page.tvOut1Program->currentItem()));
}

TEST_F(QpskPage, ModifyProgramEditsACopyAndSendsItOrAsksForAProgram)
{
    // A channel node is current here, not a program, which has to end in the hint and not in a
    // dialog or a write.
    m_page.tvOut1Program->setCurrentItem(Channel(m_page.tvOut1Program, 1));
    m_page.btnModifPrgClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Please Select Program Number" });
    EXPECT_TRUE(Silent(m_selectedDev));

    // With only byte 1 set, the first child in the output tree is the program with index 1. That
    // is why the model is read at Items[1] further down.
    m_table.SetByte(1, 1);
    m_page.btnRefreshOutClick();
    QTreeWidgetItem* program = Channel(m_page.tvOut1Program, 1)->child(0);
    m_page.tvOut1Program->setCurrentItem(program);
    m_selectedDev.OnPrefix(Hex("47 52 08"), Hex("47 52 08 01"));
    // The seam stands in for the operator: it is handed the dialog instead of having it shown,
    // changes one cell and returns Accepted as if OK had been pressed.
    m_seams.modal = [](QDialog* d) {
        auto* box = qobject_cast<TAboutBox13*>(d);
        box->lvPrgInfo->topLevelItem(2)->setText(2, "0ABC"); // PMT PID
        return int(QDialog::Accepted);
    };
    devicemarker::WaitUntilAnswered(m_selectedDev);
    m_selectedDev.ClearReceived();
    // Copied before the click, because the refresh that follows the write fills the model again
    // from the device.
    PrgInfo expected = m_page.Model().OutPrograms[0].Items[1];
    expected.PmtPid = 0x0ABC;
    m_page.btnModifPrgClick();
    const auto seen = devsim::SeenHex(m_selectedDev, 0);
    // The write of the program comes first, then the four list reads of the refresh.
    ASSERT_EQ(seen.size(), 5u);
    uint8_t text[kMaxPrgTlvSize];
    const int n = BuildPrgTlvService(expected, text, int(sizeof text));
    // Behind the command come the channel and the length of the service data, here with the high
    // byte first, unlike the length of the selection table.
    EXPECT_EQ(seen[0], devsim::ToHex(Concat({ Bytes { 0x47, 0x52, 0x08, 0x01, uint8_t(n >> 8), uint8_t(n), 0x00, 0x02 },
                                              Bytes(text, text + n) })));
    EXPECT_EQ(seen[1], "47 52 09 01 00");
    // The page's own table changes only through the refresh.
    EXPECT_EQ(m_page.Model().OutPrograms[0].Items[1].PmtPid, 0x102);
}

TEST_F(QpskPage, TreeClicksShowTheChannelsCaLists)
{
    // The lists are counted from 0, so entry 2 holds the CA systems of channel 3, the node clicked
    // below.
    CaEmmList& ca = m_page.Model().OutCa[2];
    ca.Count = 1;
    ca.CaSystemId[0] = 0x0B00;
    ca.EmmPid[0] = 0x0123;
    m_page.tvOut1Program->setCurrentItem(Channel(m_page.tvOut1Program, 3));
    m_page.tvOut1ProgramClick();
    ASSERT_EQ(m_page.lvOutCa->topLevelItemCount(), 1);
    EXPECT_EQ(m_page.lvOutCa->topLevelItem(0)->text(1).toUpper(), "0B00");
    // The top node stands for no channel, so a click on it has to empty the list instead of
    // keeping the last channel's entries.
    m_page.tvInputProgram->setCurrentItem(m_page.tvInputProgram->topLevelItem(0));
    m_page.tvInputProgramClick();
    EXPECT_EQ(m_page.lvInCa->topLevelItemCount(), 0);
}

// --- PID pass -----------------------------------------------------------------------------

TEST_F(QpskPage, PidPassReadsEightChannelsAndWritesTheFirstFour)
{
    // A reply carries the channel, the number of entries and four bytes for each entry, PIDs with
    // the high byte first: 01 00 01 10 maps PID 0x0100 to 0x0110. Channels 1 and 5 have entries,
    // the other six answer with a count of 0.
    for (uint8_t ch = 1; ch <= 8; ++ch) {
        Bytes reply = { 0x47, 0x52, 0x13, ch };
        if (ch == 1)
            reply = Concat({ reply, Hex("02 01 00 01 10 02 00 02 20") });
        else if (ch == 5)
            reply = Concat({ reply, Hex("01 05 00 05 50") });
        else
            reply.push_back(0);
        m_selectedDev.OnPrefix({ 0x47, 0x52, 0x13, ch }, reply);
    }
    // A write is confirmed by its first five bytes: the command, the channel and the count.
    m_selectedDev.OnPrefix(Hex("47 52 12"), [](const devsim::Datagram& d) {
        return std::vector<Reply> { Reply(Bytes(d.bytes.begin(), d.bytes.begin() + 5)) };
    });
    m_page.pgc->setCurrentWidget(m_page.tabTransparentTransmit);
    QTreeWidget* rows = m_page.fmTransparentTransmit1->lvTransparentTransmit;
    // Two entries of channel 1 and one of channel 5. The third row proves that channels above 4
    // are read and shown as well.
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    EXPECT_EQ(rows->topLevelItem(0)->text(0), "0x0001");
    EXPECT_EQ(rows->topLevelItem(0)->text(1), "0x0100");
    EXPECT_EQ(rows->topLevelItem(0)->text(2), "0x0110");
    EXPECT_EQ(rows->topLevelItem(2)->text(0), "0x0005");

    TransparentTransmitEntry third;
    third.InputChannel = 3;
    third.OldPid = 0x30;
    third.NewPid = 0x31;
    // Added to the list only. It reaches the device as part of channel 3's table when Set is
    // pressed.
    m_page.fmTransparentTransmit1->AddEntryRow(third);
    devicemarker::WaitUntilAnswered(m_selectedDev);
    m_selectedDev.ClearReceived();
    m_page.fmTransparentTransmit1btnSetTransparentTransmitTableClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    // Every channel from 1 to 4 gets a write, with a count of 0 where no row belongs to it, since
    // that is how a table is emptied on the device. The row of channel 5 is shown but not sent.
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), (std::vector<std::string> { "47 52 12 01 02 01 00 01 10 02 00 02 20", "47 52 12 02 00",
                                                                  "47 52 12 03 01 00 30 00 31", "47 52 12 04 00" }));
}

// The tables of every channel read from the device, all empty.
void ServeEmptyPidPass(FakeDevice& dev)
{
    for (uint8_t ch = 1; ch <= 8; ++ch)
        dev.OnPrefix({ 0x47, 0x52, 0x13, ch }, Bytes { 0x47, 0x52, 0x13, ch, 0x00 });
}

// A silent device is asked for the first channel's table only; the rows shown stay and the
// failure is told once, and they are no device's tables to write. A write the device does
// not take stops the channels after it.
TEST_F(QpskPage, PidPassStopsAtASilentReadAndAtAFailedWrite)
{
    TransparentTransmitEntry shown;
    shown.InputChannel = 2;
    shown.OldPid = 0x40;
    shown.NewPid = 0x41;
    // This row comes from no device. It shows that a failed read leaves the list alone, and later
    // that rows without a read behind them are not written.
    m_page.fmTransparentTransmit1->AddEntryRow(shown);
    QTreeWidget* rows = m_page.fmTransparentTransmit1->lvTransparentTransmit;
    m_page.fmTransparentTransmit1btnGetTransparentTransmitTableClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    // No rule answers command 13, so channel 1 stays unanswered and the other seven are not tried.
    // Each of them would cost another full wait.
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { "47 52 13 01" });
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    EXPECT_EQ(rows->topLevelItem(0)->text(1), "0x0040");

    m_seams.messages.clear();
    m_selectedDev.ClearReceived();
    // A reply to the write of channel 1 that gives back command 13 instead of 12. It has no effect
    // on the next press, which is refused before anything is sent, and makes the one after it
    // fail.
    m_selectedDev.OnPrefix(Hex("47 52 12 01"), Hex("47 52 13 01"));
    m_page.fmTransparentTransmit1btnSetTransparentTransmitTableClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." });
    EXPECT_TRUE(Silent(m_selectedDev));

    m_seams.messages.clear();
    ServeEmptyPidPass(m_selectedDev);
    m_page.fmTransparentTransmit1btnGetTransparentTransmitTableClick();
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    devicemarker::WaitUntilAnswered(m_selectedDev);
    m_selectedDev.ClearReceived();
    m_page.fmTransparentTransmit1btnSetTransparentTransmitTableClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    // The count is 0 although a row for channel 2 had been added: the successful read replaced the
    // list with the device's empty tables. Channels 2 to 4 are not sent once channel 1 has failed.
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { "47 52 12 01 00" });
}

// The write replaces the device's tables: only a list this device gave goes back to it. A
// list read from another device, or one whose read failed part-way, sends nothing.
TEST_F(QpskPage, PidPassGoesOnlyToTheDeviceWhoseTablesTheListShows)
{
    ServeEmptyPidPass(m_selectedDev);
    m_selectedDev.OnPrefix(Hex("47 52 12"), [](const devsim::Datagram& d) {
        return std::vector<Reply> { Reply(Bytes(d.bytes.begin(), d.bytes.begin() + 5)) };
    });
    m_page.fmTransparentTransmit1btnGetTransparentTransmitTableClick();
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();

    FakeDevice other;
    // The second device would accept the write, so a refusal can only come from the page knowing
    // whose tables it shows.
    other.OnPrefix(Hex("47 52 12"), [](const devsim::Datagram& d) {
        return std::vector<Reply> { Reply(Bytes(d.bytes.begin(), d.bytes.begin() + 5)) };
    });
    ShowAnotherDevice(other, m_page.tabTransparentTransmit);
    recordguard::ClickAndWait(m_page.fmTransparentTransmit1->btnSetTransparentTransmitTable);
    EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." });
    EXPECT_TRUE(Silent(other));

    // Back at the device, a read that failed for one input channel leaves no list to write.
    m_seams.messages.clear();
    m_selected.Select(16, "127.0.0.1", m_selectedDev.Port());
    m_page.SetAddress("127.0.0.1", m_pageDev.Port());
    m_selectedDev.ClearRules();
    // Installed ahead of the empty tables so that channel 3 gets this reply, which names channel
    // 4. The read then breaks off after two good channels.
    m_selectedDev.OnPrefix(Hex("47 52 13 03"), Hex("47 52 13 04 00"));
    ServeEmptyPidPass(m_selectedDev);
    m_selectedDev.OnPrefix(Hex("47 52 12"), Hex("47 52 12"));
    recordguard::ClickAndWait(m_page.fmTransparentTransmit1->btnGetTransparentTransmitTable);
    devicemarker::WaitUntilAnswered(m_selectedDev);
    m_selectedDev.ClearReceived();
    recordguard::ClickAndWait(m_page.fmTransparentTransmit1->btnSetTransparentTransmitTable);
    // The first message comes from the failed read and the second from Set. The two tables that
    // did arrive are not enough, as writing the list would empty channels that were not read.
    EXPECT_EQ(m_seams.messages, (QStringList { "Operation failed", "Read the device first." }));
    EXPECT_TRUE(Silent(m_selectedDev));
}

TEST_F(QpskPage, PidPassRefusesMoreThanATableHoldsAndChannelsThePageDoesNotWrite)
{
    ServeEmptyPidPass(m_selectedDev);
    m_page.fmTransparentTransmit1btnGetTransparentTransmitTableClick();
    devicemarker::WaitUntilAnswered(m_selectedDev);
    m_selectedDev.ClearReceived();
    // One more than the 64 a table may hold, all in one input channel, because the limit counts
    // per channel and not over the whole list.
    for (int i = 0; i < 65; ++i) {
        TransparentTransmitEntry e;
        e.InputChannel = 2;
        e.OldPid = uint16_t(i);
        m_page.fmTransparentTransmit1->AddEntryRow(e);
    }
    m_page.fmTransparentTransmit1btnSetTransparentTransmitTableClick();
    EXPECT_EQ(m_seams.messages, QStringList { "At most 64 PIDs per input channel" });
    // The limit is checked before the first write. Found only at channel 2, it would leave channel
    // 1 already replaced on the device.
    EXPECT_TRUE(Silent(m_selectedDev));

    // The entry dialog: output channel off, "1..3", and input channels 1 to 4 only.
    m_seams.messages.clear();
    QString range;
    bool outputEnabled = true;
    QString typed = "5";
    // The seam holds `typed` by reference, so the second call below enters another channel without
    // a new seam. The values it sees are copied out, so the checks do not touch the dialog after
    // it is gone.
    m_seams.modal = [&](QDialog* d) {
        auto* dialog = qobject_cast<TfrmTransparentTransmitTpl*>(d);
        range = dialog->lblInChIdRange->text();
        outputEnabled = dialog->edtOutChId->isEnabled();
        dialog->edtInChId->setText(typed);
        return int(QDialog::Accepted);
    };
    TransparentTransmitEntry entry;
    EXPECT_FALSE(m_page.Programs().EditPidPassEntry(entry));
    EXPECT_EQ(range, "1..3");
    EXPECT_FALSE(outputEnabled);
    EXPECT_EQ(m_seams.messages.size(), 1);
    // The refused 5 has not reached the entry: the caller's data changes only when the dialog's
    // values pass the check.
    EXPECT_EQ(entry.InputChannel, 1);
    typed = "4";
    EXPECT_TRUE(m_page.Programs().EditPidPassEntry(entry));
    EXPECT_EQ(entry.InputChannel, 4);
}

// The operator gives up the write of the second table: no box, nothing after it, and a line
// saying the first of four tables went out.
TEST_F(QpskPage, APidPassSetGivenUpPartWayLeavesALineAndNoBox)
{
    ServeEmptyPidPass(m_selectedDev);
    m_page.fmTransparentTransmit1btnGetTransparentTransmitTableClick();
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    m_selectedDev.OnPrefix(Hex("47 52 12 01"), Hex("47 52 12 01 00"));   // the second is not answered
    devicemarker::WaitUntilAnswered(m_selectedDev);
    m_selectedDev.ClearReceived();
    givenup::ReportLines report;
    // The page reports to this local object from here on. It has to be detached at the end of the
    // case, because the page outlives it.
    m_page.SetMainInterface(&report);
    m_owner.show();
    ShowTabQuietly(m_page.pgc, m_page.tabTransparentTransmit);
    // Escape is pressed once the write for channel 2 has reached the device, at a point where
    // channel 1 is confirmed and channel 2 still waits.
    givenup::EscapeAtStep(m_page.fmTransparentTransmit1->btnSetTransparentTransmitTable, m_selectedDev,
                          Hex("47 52 12 02"), [this] { m_page.fmTransparentTransmit1btnSetTransparentTransmitTableClick(); });
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(report.messages, QStringList { "PID pass Set given up after step 1 of 4" });
    // The second write did go out, yet the line counts one step, because a step is done when the
    // device has confirmed it.
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), (std::vector<std::string> { "47 52 12 01 00", "47 52 12 02 00" }));
    m_page.SetMainInterface(nullptr);
}

// --- another device -----------------------------------------------------------------------

TEST_F(QpskPage, NothingOfTheDeviceShownBeforeStaysOrReachesTheNext)
{
    // The steps are the page fixture's. The 16 passed here and in the next two cases is the device
    // type this page is selected with in the tree.
    ExpectNothingOfTheDeviceShownBeforeReachesTheNext(16);
}

TEST_F(QpskPage, ADeviceMetAgainShowsAndWritesAsNotReadUntilReadAgain)
{
    ExpectADeviceMetAgainShowsAndWritesAsNotRead(16);
}

TEST_F(QpskPage, TheMonitorAndTheLampsShowNoReadingOfTheDeviceShownBefore)
{
    ExpectNoMonitorReadingOfTheDeviceShownBefore(16);
}

// The lists show no choice for a device not read; the Set reads the record first, and the
// lists the operator did not choose from go back with the codes this device holds.
TEST_F(QpskPage, ListsTheOperatorDidNotChooseFromGoBackAsTheDeviceHasThem)
{
    Get();
    // B: NIT off, inversion on, 256 QAM, Annex A, 36.15 MHz, 13 V, 22 kHz off, its own bytes 29 to 31.
    const Bytes recordB = Hex("F8 2A 00 00 10 27 00 00 6C 6B 00 00 28 B9 00 00 DB 1A 00 00"
                              "00 01 4B 04 00 01 00 00 05 02 11 22");
    FakeDevice other;
    // The second device keeps a record of its own. It shares the typed fields' values with the
    // first one and differs in the lists' codes and bytes 28 to 31, so the datagram shows whose
    // codes were used.
    RecordStore store(recordB);
    store.Install(other, kGet, kSetHeader);
    // Needed because the page's own address points at this device too, so the question for the
    // sub-type arrives here as well.
    remuxsim::InstallDevInfo(other, 0x52, 0);
    ShowAnotherDevice(other, m_page.tabParameters);
    // The first device's choices had been shown by Get. If they stayed, Set would write them to a
    // device that is set up differently.
    for (QComboBox* list : { m_page.cbQamMode, m_page.cbCenterFreqMode })
        EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
    for (TRadioGroup* group : { m_page.rgEncodeMode, m_page.rgFreqReverse, m_page.rgNitInsert, m_page.rbTunerVolLnb,
                                m_page.rgTuner22KHz })
        EXPECT_EQ(group->ItemIndex(), -1) << group->objectName().toStdString();
    // Only the edits are filled, as Set would refuse them empty. They repeat the values recordB
    // already has, so the record expected on the wire is recordB itself.
    const std::pair<QLineEdit*, const char*> typed[] = { { m_page.edtTunerFreq1, "11000" },
                                                         { m_page.edtTunerFreq2, "10000" },
                                                         { m_page.edtTunerSymbolRate, "27.5" },
                                                         { m_page.edtFreq, "474" },
                                                         { m_page.edtSymbol_rate, "6.875" },
                                                         { m_page.edtRf, "7.5" } };
    for (const auto& [edit, text] : typed)
        edit->setText(QString::fromLatin1(text));
    recordguard::ClickAndWait(m_page.btnSetInput);
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    // Set reads the record, asks for the sub-type and then writes. A choice left over from the
    // first device would show, for example, as 02 in byte 23, where recordB has 04.
    EXPECT_EQ(devsim::SeenHex(other, 0), (std::vector<std::string> { "47 52 03", "47 0F", SetOf(recordB) }));
}

// --- program order ------------------------------------------------------------------------

TEST_F(QpskPage, ProgramOrderReadsWith0A02AndWritesIntoTheBlockRead)
{
    m_page.fmProgram_order1btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." });
    EXPECT_TRUE(Silent(m_selectedDev));
    m_seams.messages.clear();

    // Byte 1 is the number of entries and the entries start at byte 2. Each takes six bytes: old
    // index, new index, and two program numbers with the low byte first.
    Bytes block(194, 0);
    block[1] = 1;                  // one entry
    block[2] = 0;                  // old index
    block[3] = 0;                  // new index
    block[4] = 0x34; block[5] = 0x12; // program number 0x1234
    block[6] = 0x34; block[7] = 0x12;
    block[100] = 0xEE;             // beyond the entries: goes back as read
    m_selectedDev.OnPrefix(Hex("47 52 0A 02"), Concat({ Hex("47 52 0A 02"), block }));
    // The write begins with 52 0A, without the 47 that starts the other commands, and its reply is
    // the same two bytes.
    m_selectedDev.OnPrefix(Hex("52 0A"), Hex("52 0A"));
    m_page.fmProgram_order1->btnGet->click();
    ASSERT_EQ(m_page.fmProgram_order1->lvProgram->topLevelItemCount(), 1);
    // Column 2 is the new program number in hexadecimal and column 3 the new index. They end up in
    // bytes 6-7 and in byte 3 of the block.
    m_page.fmProgram_order1->lvProgram->topLevelItem(0)->setText(2, "0055");
    m_page.fmProgram_order1->lvProgram->topLevelItem(0)->setText(3, "3");
    devicemarker::WaitUntilAnswered(m_selectedDev);
    m_selectedDev.ClearReceived();
    m_page.fmProgram_order1->btnSet->click();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    Bytes sent = block;
    // The write sets byte 0 to 1, although the device sent 0 there. The old index and the old
    // number in bytes 2, 4 and 5 stay as read, so the device can tell which program is meant.
    sent[0] = 1;
    sent[3] = 3;
    sent[6] = 0x55; sent[7] = 0x00;
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { devsim::ToHex(Concat({ Hex("52 0A"), sent })) });

    // The block holds this device's indexes and numbers: with another device selected the
    // operator's Set sends nothing to it.
    FakeDevice other;
    // The second device would confirm the write, so its silence comes from the page's refusal.
    other.OnPrefix(Hex("52 0A"), Hex("52 0A"));
    ShowAnotherDevice(other, m_page.TabProgram_order);
    recordguard::ClickAndWait(m_page.fmProgram_order1->btnSet);
    EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." });
    EXPECT_TRUE(Silent(other));
    EXPECT_TRUE(Silent(m_selectedDev));
}

// --- NIT and system -----------------------------------------------------------------------

TEST_F(QpskPage, TheOwnNitVariantGoesAs47520CWithItsVersionAndCompletedPrivateText)
{
    // This box chooses the page's own way of building the section. With it unticked, as in the
    // editor's case further down, the editor's section is sent.
    m_page.cbPutDescriptorUnderTheFirstTSloop->setChecked(true);
    TypeOver(m_page.fmNIT1->edtNetworkId, QStringLiteral("1"));
    TypeOver(m_page.fmNIT1->edtNetworkName, QStringLiteral("DTV"));
    m_page.fmNIT1->edtDescriptor_tag->setText("80");
    // Three digits do not make whole bytes. Sending adds a 0 at the end and shows it in the field,
    // so the operator sees the AB C0 that goes out.
    m_page.fmNIT1->edtDescriptor_Content->setText("ABC");
    m_page.fmNIT1btnSendClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(m_page.fmNIT1->edtDescriptor_Content->text(), "ABC0");
    // Sent a second time without any change, so that the two sections can be compared for their
    // version.
    m_page.fmNIT1btnSendClick();
    const auto got = devicemarker::ReceivedBeforeMarker(m_selectedDev);
    ASSERT_EQ(got.size(), 2u);
    const Bytes& first = got[0].bytes;
    // Six bytes of command and at least one transport stream packet of 188 bytes. The lengths are
    // checked before the section is read through a bare pointer.
    ASSERT_GE(first.size(), 6u + 188);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 6), Hex("47 52 0C 01 01 01"));
    // Packet header (4 bytes) and pointer field, then the section.
    const uint8_t* section = first.data() + 6 + 5;
    // The low 12 bits of F0 04 are the length of the network descriptors, 4 bytes: tag 80, length
    // 2 and the two bytes of private text. The network name is not in this loop.
    EXPECT_EQ(Bytes(section + 8, section + 14), Hex("F0 04 80 02 AB C0"));
    const uint8_t* second = got[1].bytes.data() + 6 + 5;
    // The version is the five bits above the lowest one in byte 5 of the section, so it runs from
    // 0 to 31 and goes back to 0 after that.
    EXPECT_EQ(((second[5] >> 1) & 0x1F), (((section[5] >> 1) & 0x1F) + 1) % 32);

    // A private text that is no hexadecimal sends nothing.
    m_selectedDev.ClearReceived();
    m_page.fmNIT1->edtDescriptor_Content->setText("ABXY");
    m_page.fmNIT1btnSendClick();
    EXPECT_EQ(m_seams.messages.size(), 1);
    EXPECT_TRUE(Silent(m_selectedDev));
}

// A section too large for the device is refused and uses up no version: the next section
// that goes out carries the version after the last one sent.
TEST_F(QpskPage, ARefusedOwnNitSectionUsesUpNoVersion)
{
    m_page.cbPutDescriptorUnderTheFirstTSloop->setChecked(true);
    TypeOver(m_page.fmNIT1->edtNetworkId, QStringLiteral("1"));
    TypeOver(m_page.fmNIT1->edtNetworkName, QStringLiteral("NNNNNNNN"));
    QTreeWidget* cable = m_page.fmNIT1->lvCable;
    // Every cable entry carries the name: 40 of them pass the 1024 bytes of a section.
    for (int i = 0; i < 40; ++i)
        new QTreeWidgetItem(cable, QStringList { "0x1", "0x1", "474", "6.875", "64 QAM" });
    // The counter lives outside the page and may have been moved on by other cases, so the checks
    // compare with its value now and not with a fixed number.
    const int before = QpskToTransMuxNitVersion();
    m_page.fmNIT1btnSendClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(QpskToTransMuxNitVersion(), before);
    EXPECT_TRUE(Silent(m_selectedDev));

    // Deleting an item also takes it out of the tree, so the count falls with every round. Taking
    // them from the end leaves the first entry, whose section is small enough to go out.
    while (cable->topLevelItemCount() > 1)
        delete cable->topLevelItem(cable->topLevelItemCount() - 1);
    m_seams.messages.clear();
    m_page.fmNIT1btnSendClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    const auto got = devicemarker::ReceivedBeforeMarker(m_selectedDev);
    ASSERT_EQ(got.size(), 1u);
    const Bytes& sent = got[0].bytes;
    ASSERT_GE(sent.size(), 6u + 188);
    const uint8_t* section = sent.data() + 6 + 5;
    // One above the value from before the refusal. Had the refused section used a version, this
    // would be two above.
    EXPECT_EQ((section[5] >> 1) & 0x1F, (before + 1) % 32);
}

TEST_F(QpskPage, TheEditorsOwnNitGoesTheSameWayWithItsOwnCounter)
{
    TypeOver(m_page.fmNIT1->edtNetworkId, QStringLiteral("7"));
    TypeOver(m_page.fmNIT1->edtNetworkName, QStringLiteral("X"));
    m_page.fmNIT1btnSendClick();
    const auto got = devicemarker::ReceivedBeforeMarker(m_selectedDev);
    ASSERT_EQ(got.size(), 1u);
    const Bytes& d = got[0].bytes;
    EXPECT_EQ(Bytes(d.begin(), d.begin() + 6), Hex("47 52 0C 01 01 01"));
    const uint8_t* section = d.data() + 6 + 5;
    // The editor's section has the name in the network loop.
    EXPECT_EQ(Bytes(section + 8, section + 13), Hex("F0 03 40 01 58"));
}

TEST_F(QpskPage, TheSystemTabReadsThreeValuesAndItsWritesAreChecked)
{
    // The value is the last four bytes with the low byte first: 39 30 00 00 is 0x3039 = 12345. The
    // network id below arrives the same way, with 0x22 = 34.
    m_pageDev.OnPrefix(Hex("47 52 01 06 00"), Hex("47 52 01 06 00 01 00 04 00 39 30 00 00"));
    m_pageDev.OnPrefix(Hex("47 52 01 07 00"), Hex("47 52 01 07 00 01 00 04 00 22 00 00 00"));
    // For the PID mapping a 1 means not mapped, the reverse of what one might expect. The SDT
    // setting in the next rule uses 1 for sending.
    m_pageDev.OnPrefix(Hex("47 52 0A 00"), Hex("47 52 0A 00 01"));
    m_pageDev.OnPrefix(Hex("47 52 01 05 00"), Hex("47 52 01 05 00 01 00 01 00 01"));
    m_pageDev.OnPrefix(Hex("47 52 02 06"), Hex("47 52 02 06 00"));
    m_page.pgc->setCurrentWidget(m_page.tabSystem);
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    // Showing the tab reads the stream id, the PID mapping and the original network id, in that
    // order. The SDT setting is not among them and is read by its own button.
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), (std::vector<std::string> { "47 52 01 06 00", "47 52 0A 00", "47 52 01 07 00" }));
    EXPECT_EQ(m_page.edtStreamId->text(), "12345");
    EXPECT_TRUE(m_page.rbPidNotMap->isChecked());
    EXPECT_EQ(m_page.edtOrgNetworkId->text(), "34");

    m_page.btnGetSDTClick();
    EXPECT_TRUE(m_page.rbSDT_Send->isChecked());

    devicemarker::WaitUntilAnswered(m_pageDev);
    m_pageDev.ClearReceived();
    m_page.edtStreamId->setText("258");
    m_page.btnSetStreamIdClick();
    // 258 is 0x0102 and goes out as 02 01 00 00. The bytes before it have the same layout as in
    // the read's reply.
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { "47 52 02 06 00 01 00 04 00 02 01 00 00" });
    EXPECT_TRUE(m_seams.messages.isEmpty());

    // No answer to the network id write: told once.
    m_page.edtOrgNetworkId->setText("9");
    // No rule answers this write, so it runs into its timeout and is told as one failure.
    m_page.btnOrgNetworkIdSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
}

// A reply that does not give the command back is no answer: a write is told as failed once,
// and a read shows none of its bytes.
TEST_F(QpskPage, SystemRepliesThatDoNotEchoTheCommandAreFailuresAndShowNothing)
{
    m_pageDev.ClearRules();
    m_pageDev.OnPrefix(Hex("47 52 02 06"), Hex("47 52 42 06 00"));
    // The reply has the right length and a readable value, 0x1234, but its third byte is 41
    // instead of 01. Accepted by mistake, it would show 4660 in place of the 258 typed.
    m_pageDev.OnPrefix(Hex("47 52 01 06 00"), Hex("47 52 41 06 00 01 00 04 00 34 12 00 00"));
    // The write of the mapping ends in 0A 01. This reply begins like the one to the read, 0A 00,
    // so comparing the first three bytes would not be enough to reject it.
    m_pageDev.OnPrefix(Hex("47 52 0A 01"), Hex("47 52 0A 00 00"));
    m_pageDev.OnPrefix(Hex("47 52 01 05 00"), Hex("47 52 01 06 00 01 00 01 00 01"));

    m_page.edtStreamId->setText("258");
    m_page.btnSetStreamIdClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });

    m_seams.messages.clear();
    m_page.btnGetStreamIdClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(m_page.edtStreamId->text(), "258");

    m_seams.messages.clear();
    // Ticked first, because a Set with neither button ticked is refused with another message and
    // would not reach the device.
    m_page.rbPidMap->setChecked(true);
    m_page.btnPidMappingSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });

    m_seams.messages.clear();
    // The wrong reply ends in 1, which would mean that the SDT is sent. The opposite button is
    // ticked beforehand so that taking over that byte would be seen.
    m_page.rbSDT_Not_Send->setChecked(true);
    m_page.btnGetSDTClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_TRUE(m_page.rbSDT_Not_Send->isChecked());
}

// A yes/no setting with neither ticked (a device never read) is no value: its Set sends
// nothing and names the field that wants one; once the operator ticks one, it goes (PID
// mapping on is 0 on the wire).
TEST_F(QpskPage, ASwitchWithNeitherTickedSendsNothingAndNamesItsField)
{
    struct Case {
        const char* what;
        QRadioButton* on;
        QRadioButton* off;
        std::function<void()> set;
        const char* sent;
    };
    const Case cases[] = {
        { "PID mapping", m_page.rbPidMap, m_page.rbPidNotMap, [&] { m_page.btnPidMappingSetClick(); }, "47 52 0A 01 00" },
        { "SDT", m_page.rbSDT_Send, m_page.rbSDT_Not_Send, [&] { m_page.btnSetSDTClick(); }, "47 52 02 05 00 01 00 01 00 01" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (QRadioButton* r : { c.on, c.off }) {
            // Qt does not let the ticked button of an exclusive group be unticked by code. The
            // rule is lifted for the moment it takes to clear the button.
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
        m_seams.messages.clear();
        m_pageDev.ClearReceived();
        c.set();
        ASSERT_EQ(m_seams.messages.size(), 1);
        EXPECT_EQ(m_seams.messages[0], NoChoiceText(ChoiceFieldName(c.on)));
        // Without this, a button that has no field name would still match the text built from that
        // same missing name.
        EXPECT_FALSE(ChoiceFieldName(c.on).isEmpty());
        EXPECT_TRUE(Silent(m_pageDev));

        m_seams.messages.clear();
        // The rule answers with the request itself, which gives the command back and so counts as
        // confirmed.
        m_pageDev.OnPrefix(Hex(c.sent), Hex(c.sent));
        c.on->setChecked(true);
        c.set();
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { c.sent });
    }
}

TEST_F(QpskPage, TheListTimeOutEditSetsTheRunningValueInSeconds)
{
    // The limit is held for the whole program and not by the page, so it is kept here and put back
    // at the end. Otherwise the cases that follow would run with 25 seconds.
    const int before = DeviceTimeoutMs(DeviceTimeout::TransMux);
    EXPECT_EQ(m_page.edtTransMux_Timeout->text(), QString::number(before / 1000));
    m_page.edtTransMux_Timeout->setText("25");
    m_page.edtTransMux_TimeoutChange();
    EXPECT_EQ(DeviceTimeoutMs(DeviceTimeout::TransMux), 25000);
    // A text that is no number must leave the running limit alone. Reading just its leading digit
    // would set 2000.
    m_page.edtTransMux_Timeout->setText("2x");
    m_page.edtTransMux_TimeoutChange();
    EXPECT_EQ(DeviceTimeoutMs(DeviceTimeout::TransMux), 25000);
    SetDeviceTimeoutMs(DeviceTimeout::TransMux, before);
}

// --- a silent device ----------------------------------------------------------------------

// The operator gives up a Get the device does not answer: the device information is never
// asked, no box shows and the page keeps what it showed.
TEST_F(QpskPage, EscapeGivesUpASilentGetWithoutABoxAndAsksNothingMore)
{
    m_owner.show();
    Get();
    m_selectedDev.ClearRules();
    // Differs from the device's 474, so the field shows whether the page was filled again after
    // the read was given up.
    m_page.edtFreq->setText("500");
    // Escape once the read has reached the silent device.
    const EscapeRun run = EscapeTheWait(&m_page, { .start = m_page.btnGetInput,
                                                   .requestReached = [this] { return m_selectedDev.ReceivedCount() == 1; } });
    EXPECT_TRUE(run.escaped);
    // Lets events that are still queued run, so that a late box or a further request would have
    // happened before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { "47 52 03" });
    EXPECT_TRUE(Silent(m_pageDev));
    EXPECT_EQ(m_page.edtFreq->text(), "500");
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
}

TEST_F(QpskPage, EveryGetClickIsTakenWhileThePollWaitsForASilentDevice)
{
    SilenceTheSelectedDeviceOn(m_page.tabSystem);
    // Only the selected device, which the poll asks, is silent. The page's own address answers the
    // stream id, so a click on its Get can succeed while the poll still waits.
    m_pageDev.OnPrefix(Hex("47 52 01 06 00"), Hex("47 52 01 06 00 01 00 04 00 39 30 00 00"));
    ExpectEveryGetClickTakenWhileThePollWaits(0x52, "12345");
}

TEST_F(QpskPage, APollAnswerThatComesAfterAnotherAddressIsNotShown)
{
    // The steps are the page fixture's: an answer belongs to the address it was asked of, so one
    // that arrives after the address has changed must not be shown.
    ExpectAPollAnswerAfterAnotherAddressNotShown();
}

// Read sequences against a silent device: only their first request goes out and the
// failure is told once.
TEST_F(QpskPage, SequencesStopAtTheFirstReadTheDeviceLeavesUnanswered)
{
    // The system tab's three values.
    m_pageDev.ClearRules();
    // Typed by hand so that a change to the third value could be seen. The sequence stops at the
    // first, so this text has to stay.
    m_page.edtOrgNetworkId->setText("77");
    m_page.pgc->setCurrentWidget(m_page.tabSystem);
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { "47 52 01 06 00" });
    EXPECT_EQ(m_page.edtOrgNetworkId->text(), "77");
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });

    // The output lists, channel by channel: the channels not asked keep their programs.
    m_page.pgc->setCurrentWidget(m_page.tabMux);
    m_page.btnRefreshOutClick();
    QTreeWidgetItem* second = FindChNode(m_page.tvOut1Program, 2);
    ASSERT_NE(second, nullptr);
    // Added to channel 2 by hand, because no program of that channel is selected and its list is
    // empty. A refresh that cleared all channels before asking would remove it.
    new QTreeWidgetItem(second, QStringList { "shown before" });
    const int shown = second->childCount();
    const int before = DeviceTimeoutMs(DeviceTimeout::TransMux);
    // Shortened only for the refresh that must time out, and put back right after it, before any
    // check, as the limit is shared by the whole program.
    SetDeviceTimeoutMs(DeviceTimeout::TransMux, 100);
    m_selectedDev.ClearRules();
    devicemarker::WaitUntilAnswered(m_selectedDev);
    m_selectedDev.ClearReceived();
    m_seams.messages.clear();
    m_page.btnRefreshOutClick();
    SetDeviceTimeoutMs(DeviceTimeout::TransMux, before);
    // Channel 1 is the only one asked. Its silence ends the refresh, so channels 2 to 4 are
    // neither read nor emptied.
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { "47 52 09 01 00" });
    EXPECT_EQ(FindChNode(m_page.tvOut1Program, 2)->childCount(), shown);
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
}

TEST_F(QpskPage, LocalSaveAsksThePagesOwnDeviceForItsConfiguration)
{
    // An announcement too short to name a transfer: the download fails at once.
    m_pageDev.OnPrefix(Hex("47 B0 00 00"), Hex("01"));
    const QString file = QDir::currentPath() + "/qpsk-config.bin";
    // The download asks the page's own address and not the device selected in the tree, which has
    // to stay silent.
    m_page.ExportConfig(file);
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { "47 B0 00 00" });
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    // The failure comes before any data, so no file may be left that could be taken for a saved
    // configuration.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(Silent(m_selectedDev));
}

TEST(QpskToTransMuxLabels, EveryControlOfEveryTabIsNamed)
{
    // The lookups at the end go by the English label texts, so the language has to be set before
    // the page is created.
    SetLanguage(kLangEnglish);
    QWidget owner;
    // The page is made a child of `owner`, which deletes it when the case ends. It is not deleted
    // here.
    TfmDev* created = CreateQpskToTransMuxFrame(&owner);
    auto* page = qobject_cast<TfmQpskToTransMux*>(created);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDevType(), 0x52);
    page->InitFrame();
    page->SetActive(false);
    ExpectEveryControlNamedOnEveryTab(page);
    // "LNB Freq (MHz)" and "RF ATT(dB)" are checked by hand as well, since it is not enough that a
    // control has some name: the label must lead to the right edit.
    EXPECT_EQ(FindByLabel(page, "LNB Freq (MHz)"), page->edtTunerFreq2);
    EXPECT_EQ(FindByLabel(page, "RF ATT(dB)"), page->edtRf);
}

} // namespace
