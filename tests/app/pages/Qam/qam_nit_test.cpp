// The QAM modulator's "Nit Parameters" sheet in the main window, against fake modulators on
// 127.0.0.1: its Send carries only a network and a version the operator gave (typed, or a
// NIT file the operator opened for the network), never the editor's own "1", "1" and "DTV".
// What the operator gave goes out byte for byte; nothing else reaches the device.
#include "pages/Qam/QamFrame.h"
#include "pages/Qam/QamTab.h"

#include "CableNitFrame/NITQamFrame.h"
#include "app/pages/ModulatorTabChecks.h"
#include "support/DeviceMarker.h"
#include "support/NitStreamEntry.h"
#include "support/PageInput.h"
#include "z/ctrls/OperationFailed.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace {

using namespace mwtest;

constexpr int kQamType = 3;

// 474.30 MHz, 6.875 Msym/s, 64QAM: a record the modulator answers its read with.
const Bytes kRecord = Hex("47 44 03 46 B9 00 00 DB 1A 00 00 01 01 01 02 23 02 01 5A 01 00 01");

// Network 258 "TV one" with the stream the entry dialog gives (TS 1 of network 1, 474 MHz,
// 6.875 Msym/s, 64QAM), versions 5 and 6.
const Bytes kTypedV5 = Hex("40 F0 28 01 02 CB 00 00 F0 08 40 06 54 56 20 6F 6E 65 F0 13"
                           " 00 01 00 01 F0 0D 44 0B 04 74 00 00 FF F0 03 00 68 75 00 44 6F FE 5F");
const Bytes kTypedV6 = Hex("40 F0 28 01 02 CD 00 00 F0 08 40 06 54 56 20 6F 6E 65 F0 13"
                           " 00 01 00 01 F0 0D 44 0B 04 74 00 00 FF F0 03 00 68 75 00 17 C5 D3 E4");
// Network 1 "DTV" (what the editor shows as made, here typed over itself) with that stream,
// version 1.
const Bytes kDtvTypedV1 = Hex("40 F0 25 00 01 C3 00 00 F0 05 40 03 44 54 56 F0 13"
                              " 00 01 00 01 F0 0D 44 0B 04 74 00 00 FF F0 03 00 68 75 00 9B 56 DB 25");
// A NIT file of network 258 "TV one" with one stream (TS 2 of network 258, 482.5 MHz, 256QAM,
// 6.9 Msym/s); and its section at version 9.
const Bytes kTvOneFile = Hex("41 02 01 06 54 56 20 6F 6E 65 00 00  01 00 00 00"
                             "   02 00 02 01 00 00 00 00  00 00 00 00 00 28 7E 40  00 05 00 00 00 00 00 00"
                             "   9A 99 99 99 99 99 1B 40  00 00 00 00 00 00 00 00");
const Bytes kFileV9 = Hex("40 F0 28 01 02 D3 00 00 F0 08 40 06 54 56 20 6F 6E 65 F0 13"
                          " 00 02 01 02 F0 0D 44 0B 04 82 50 00 FF F0 05 00 69 00 00 7D 70 40 80");

// What the sheet sends for a section of one packet: 47 04, the packet on PID 0x0010 filled
// up with 0xFF, seven zero bytes.
Bytes NitSendOf(const Bytes& section)
{
    Bytes packet = Concat({ Hex("47 40 10 10 00"), section });
    packet.resize(188, 0xFF);
    return Concat({ Hex("47 04"), packet, Bytes(7, 0) });
}

const QString kVersionWanted = QStringLiteral("Version number: nothing is entered. Enter a value.");
const QString kNetworkIdWanted = QStringLiteral("network ID: nothing is entered. Enter a value.");
const QString kNetworkNameWanted = QStringLiteral("Network Name: nothing is entered. Enter a value.");

class QamNitTest : public ModulatorTabFixture<TQamTab, TfmQam> {
protected:
    QamNitTest()
        : ModulatorTabFixture(&TBuiltInTabFactories::Qam, CreateQamTab, kQamType, 0x44, kRecord,
                              { 100, 100, 100, 100, 100, 100, 100, 100 })
    {
    }
    void SetUp() override
    {
        ModulatorTabFixture::SetUp();
        nit = page->fmQamNIT1;
        file = dir.filePath("tvone.bin");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(kTvOneFile.data()), qint64(kTvOneFile.size()));
    }

    // A modulator at an address of its own that takes the NIT; `read`: it answers the
    // parameter read too, else it is silent to it (never read).
    std::unique_ptr<FakeDevice> NewDevice(bool read)
    {
        auto dev = std::make_unique<FakeDevice>(NextAddress());
        if (read)
            Serve(*dev);
        dev->OnPrefix(Hex("47 04"), Hex("47 04"));
        return dev;
    }
    // The sheet shown with "Replace NIT" ticked, as the operator opens it.
    void OpenSheet()
    {
        page->PageControl9->setCurrentWidget(page->tabNitParameters);
        if (!nit->cbReplaceNitTable->isChecked())
            nit->cbReplaceNitTable->click();
        ASSERT_TRUE(nit->btnSend->isEnabled());
    }
    // The operator adds the stream of the entry dialog: TS 1 of network 1, 474 MHz.
    void AddStream()
    {
        seams.modal = EnterCableStream474;
        nit->btnQam_Add->click();
        seams.modal = nullptr;
    }
    void OpenFile()
    {
        seams.files = { file };
        nit->btnRead->click();
        ASSERT_EQ(nit->edtNetworkId->text(), "258");
    }
    // Send pressed: what reached `dev` (its NIT commands) and what the operator read.
    std::vector<Bytes> Send(FakeDevice& dev)
    {
        devicemarker::Forget(dev);
        seams.messages.clear();
        nit->btnSend->click();
        return devicemarker::SentBeforeMarker(dev, Hex("47 04"));
    }

    TfmQamNIT* nit = nullptr;
    QTemporaryDir dir;
    QString file;
};

// Each case on a device of its own: what the operator gave, then Send.
TEST_F(QamNitTest, SendCarriesOnlyWhatTheOperatorGave)
{
    // No read fills the network: it is asked for by its name, never by a read.
    const QStringList idWanted { kNetworkIdWanted };
    const QStringList success { QStringLiteral("NIT Table send success") };
    const struct {
        const char* what;
        bool read;  // the device answered the page's read
        std::function<void()> give;
        std::optional<Bytes> sent;  // the section that goes, none when refused
        QStringList said;
        const char* versionAfter;
    } cases[] = {
        { "nothing given, never read", false, [] {}, std::nullopt, idWanted, "1" },
        { "nothing given, read whole", true, [] {}, std::nullopt, idWanted, "1" },
        { "a stream added, the rest as made", false, [this] { AddStream(); }, std::nullopt, idWanted,
          "1" },
        { "the network typed, the version as made", true,
          [this] {
              AddStream();
              TypeOver(nit->edtNetworkId, "258");
              TypeOver(nit->edtNetworkName, "TV one");
          },
          std::nullopt, { kVersionWanted }, "1" },
        { "the version typed, the network as made", false,
          [this] {
              AddStream();
              TypeOver(nit->edtD43Version_number, "5");
          },
          std::nullopt, idWanted, "5" },
        { "the version and the network id typed, the name as made", false,
          [this] {
              TypeOver(nit->edtNetworkId, "258");
              TypeOver(nit->edtD43Version_number, "5");
          },
          std::nullopt, { kNetworkNameWanted }, "5" },
        { "a NIT file opened, the version as made", false, [this] { OpenFile(); }, std::nullopt,
          { kVersionWanted }, "1" },
        { "all typed", false,
          [this] {
              AddStream();
              TypeOver(nit->edtNetworkId, "258");
              TypeOver(nit->edtNetworkName, "TV one");
              TypeOver(nit->edtD43Version_number, "5");
          },
          kTypedV5, success, "6" },
        { "all typed as the editor shows them made", true,
          [this] {
              AddStream();
              TypeOver(nit->edtNetworkId, "1");
              TypeOver(nit->edtNetworkName, "DTV");
              TypeOver(nit->edtD43Version_number, "1");
          },
          kDtvTypedV1, success, "2" },
        { "a NIT file opened, the version typed", false,
          [this] {
              TypeOver(nit->edtD43Version_number, "9");
              OpenFile();
          },
          kFileV9, success, "10" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<FakeDevice> dev = NewDevice(c.read);
        Select(*dev);
        OpenSheet();
        c.give();
        const std::vector<Bytes> sent = Send(*dev);
        EXPECT_EQ(HexOf(sent), c.sent ? ToHex(NitSendOf(*c.sent)) : "");
        EXPECT_EQ(TextOf(seams.messages), TextOf(c.said));
        EXPECT_EQ(nit->edtD43Version_number->text().toStdString(), c.versionAfter);
    }
}

// The version a send moved on to is the operator's too: the next Send carries it.
TEST_F(QamNitTest, TheVersionASendMovedOnToGoesNext)
{
    const std::unique_ptr<FakeDevice> dev = NewDevice(false);
    Select(*dev);
    OpenSheet();
    AddStream();
    TypeOver(nit->edtNetworkId, "258");
    TypeOver(nit->edtNetworkName, "TV one");
    TypeOver(nit->edtD43Version_number, "5");
    EXPECT_EQ(HexOf(Send(*dev)), ToHex(NitSendOf(kTypedV5)));
    EXPECT_EQ(HexOf(Send(*dev)), ToHex(NitSendOf(kTypedV6)));
    EXPECT_EQ(TextOf(seams.messages), "NIT Table send success");
    EXPECT_EQ(nit->edtD43Version_number->text().toStdString(), "7");
}

// What the operator gave for one device is nobody's for the next, nor for the same device
// met again: the sheet shows the editor as made and sends nothing until given again.
TEST_F(QamNitTest, WhatWasGivenForOneDeviceGoesToNoOther)
{
    const std::unique_ptr<FakeDevice> a = NewDevice(false);
    const std::unique_ptr<FakeDevice> b = NewDevice(true);
    TDevTreeItem* nodeA = Select(*a);
    OpenSheet();
    AddStream();
    TypeOver(nit->edtNetworkId, "258");
    TypeOver(nit->edtNetworkName, "TV one");
    TypeOver(nit->edtD43Version_number, "5");

    Select(*b);
    OpenSheet();
    EXPECT_EQ(nit->edtD43Version_number->text().toStdString(), "1");
    EXPECT_EQ(HexOf(Send(*b)), "");
    EXPECT_EQ(TextOf(seams.messages), TextOf({ kNetworkIdWanted }));
    // The network typed again for this device; the version is still the editor's own.
    TypeOver(nit->edtNetworkId, "258");
    TypeOver(nit->edtNetworkName, "TV one");
    EXPECT_EQ(HexOf(Send(*b)), "");
    EXPECT_EQ(TextOf(seams.messages), TextOf({ kVersionWanted }));
    devicemarker::Forget(*b);

    Click(nodeA);
    OpenSheet();
    AddStream();
    EXPECT_EQ(HexOf(Send(*a)), "");
    EXPECT_EQ(TextOf(seams.messages), TextOf({ kNetworkIdWanted }));
    EXPECT_EQ(HexOf(devicemarker::SentBeforeMarker(*b, Hex("47 04"))), "");
}

} // namespace
