// Local Save and Local Load of the multiplexer: its configuration file.
#include "pages/Mux/TMuxTab.h"

#include "PidFilterFrame/PidFilterFrame.h"
#include "Progress/Progress.h"
#include "platform/core/ReplaceFile.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/Validators.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <vector>

namespace {

constexpr uint8_t kDeviceBlockRead[] = { 0x47, 0x43, 0x11, 0x00 };
constexpr uint8_t kDeviceBlockWrite[] = { 0x47, 0x43, 0x11, 0x01 };

// The reads that the file keeps for a later load. Each must come: an empty table stored
// for a device that did not answer would clear the device's table when the file is loaded.
struct StoredReads {
    bool whole = false;
    std::array<std::vector<uint8_t>, kMuxChannels> pidSlots;
    std::vector<uint8_t> block;
};

StoredReads ReadStoredTables(const Peer& device, int timeoutMs)
{
    StoredReads out;
    for (int ch = 1; ch <= kMuxChannels; ++ch) {
        std::array<uint8_t, kMuxPidTableSize> reply {};
        const auto request = MuxPidTableCmd(ch);
        const ExchangeResult r = UdpTransactUntraced(device, request, reply, timeoutMs);
        std::vector<MuxPidPair> pairs;
        const auto came = std::span<const uint8_t>(reply).first(size_t(r.length));
        if (!r || !DecodeMuxPidTable(came, &pairs))
            return out;
        // The count and its pairs, as the device's table write takes them back.
        out.pidSlots[size_t(ch - 1)].assign(came.begin() + 3, came.begin() + 4 + std::ptrdiff_t(4 * pairs.size()));
    }
    std::vector<uint8_t> reply(kMuxConfigBlockMax + 4);
    const ExchangeResult r = UdpTransactUntraced(device, kDeviceBlockRead, reply, timeoutMs);
    if (!r)
        return out;
    if (r.length > 4)
        out.block.assign(reply.begin() + 4, reply.begin() + r.length);
    out.whole = true;
    return out;
}

} // namespace

void TMuxTab::SaveConfig(const QString& fileName)
{
    const Peer device = Device();
    auto config = std::make_unique<MuxConfig>();
    // The tables go into the file as this device's output read leaves them, or not at all.
    if (!ReadOutputLists() || !AllTablesFromDevice(device)) {
        ShowOperationFailed(tabMux);
        return;
    }
    config->Tables = MuxTables();
    config->OutCa = MuxOutCaList;
    BitBtn6Click();
    BitBtn8Click();
    BitBtn18Click();
    try {
        config->RateMbps = StrToFloat(Edit18->text());
        config->TsId = HexStrToInt(Edit19->text());
    } catch (const EConvertError& e) {
        ShowConvertError(tabMux, e);
        return;
    }
    config->Sdt = RadioButton67->isChecked() ? 1 : 0;
    const StoredReads reads = RunUnderProgress(tabMux, [device, timeout = Timeouts.ConfigRead] {
        return ReadStoredTables(device, timeout);
    });
    if (!reads.whole) {
        ShowOperationFailed(tabMux);
        return;
    }
    config->PidSlots = reads.pidSlots;
    config->Block = reads.block;
    const QByteArray image = EncodeMuxConfigFile(*config);
    if (image.isEmpty() || !WriteFileReplacing(fileName, image))
        ShowMessage(tabMux, QStringLiteral("To Save File  Failed."));
}

void TMuxTab::LoadConfig(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(tabMux, QStringLiteral("To Open File  Failed."));
        return;
    }
    const QByteArray image = file.read(kMuxConfigFileSize + 1);
    file.close();
    auto config = std::make_unique<MuxConfig>();
    // Nothing goes to the device from a file that is not whole and sendable.
    if (DecodeMuxConfigFile(image, config.get()) != MuxConfigStatus::Ok) {
        ShowOperationFailed(tabMux);
        return;
    }

    Edit18->setText(FloatText(config->RateMbps));
    Edit19->setText(MuxConfigTsIdText(config->TsId));
    if (config->Sdt != 0)
        RadioButton67->setChecked(true);
    else
        RadioButton68->setChecked(true);
    BitBtn7Click();
    BitBtn9Click();
    BitBtn19Click();

    // The selection, every stored program and the output reads, in that order; the first
    // write the device does not answer ends the load.
    std::array<const PrgTable*, kMuxChannels> tables;
    for (int i = 0; i < kMuxChannels; ++i)
        tables[size_t(i)] = &config->Tables[size_t(i)];
    const auto selection = MuxSelectionWriteCmd(MuxSelectionOf(tables));
    std::vector<std::vector<uint8_t>> modifies;
    for (int ch = 1; ch <= kMuxChannels; ++ch) {
        const PrgTable& t = config->Tables[size_t(ch - 1)];
        for (int i = 0; i < t.Count; ++i) {
            const auto m = MuxProgramModifyCmd(ch, t.Items[i], MuxEntryOfRecord(t.Items[i]), config->OutCa);
            if (!m) {
                ShowOperationFailed(tabMux);
                return;
            }
            modifies.push_back(*m);
        }
    }
    const bool written = RunUnderProgress(tabMux, [device = Peer(Device()), &selection, &modifies, t = Timeouts] {
        std::vector<uint8_t> reply(65536);
        if (!UdpTransactUntraced(device, selection, reply, t.SelectionWrite))
            return false;
        for (const auto& m : modifies)
            if (!UdpTransactUntraced(device, m, reply, t.LoadModify))
                return false;
        for (int ch = 1; ch <= kMuxChannels; ++ch)
            UdpTransactUntraced(device, MuxOutputListCmd(ch, false), reply, t.OutputList);
        return true;
    });
    for (int ch = 1; ch <= kMuxChannels; ++ch) {
        ClearChildNodes(FindChNode(TreeView3, ch));
        ClearChildNodes(FindChNode(TreeView2, ch));
    }
    if (!written) {
        ShowOperationFailed(tabMux);
        return;
    }
    BitBtn45Click();

    const auto sendAll = [this](const std::vector<std::vector<uint8_t>>& datagrams) {
        return DeviceCall(tabMux, [device = Peer(Device()), &datagrams] {
            bool all = true;
            for (const auto& d : datagrams)
                all = UdpTransactUntraced(device, d, {}, 0) && all;
            return all;
        });
    };
    std::vector<std::vector<uint8_t>> pidTables;
    for (int ch = 1; ch <= kMuxChannels; ++ch) {
        std::vector<uint8_t> d { 0x47, 0x12, uint8_t(ch) };
        const auto& slot = config->PidSlots[size_t(ch - 1)];
        d.insert(d.end(), slot.begin(), slot.end());
        pidTables.push_back(std::move(d));
    }
    const bool pidsSent = sendAll(pidTables);
    BitBtn16Click();
    std::vector<uint8_t> block(std::begin(kDeviceBlockWrite), std::end(kDeviceBlockWrite));
    block.insert(block.end(), config->Block.begin(), config->Block.end());
    const bool blockSent = sendAll({ block });
    frPidFilter1->btnGetPidFilterTable->click();
    if (!pidsSent || !blockSent)
        ShowOperationFailed(tabMux);
}
