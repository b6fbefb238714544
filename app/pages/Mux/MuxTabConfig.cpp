// Local Save and Local Load of the multiplexer: its configuration file.
#include "pages/Mux/TMuxTab.h"

#include "Multiplexer/MuxConfigTab.h"
#include "Multiplexer/MuxTabWidgets.h"
#include "PidFilterFrame/PidFilterFrame.h"
#include "Progress/Progress.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/Validators.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <vector>

namespace {

// The count and pairs of a PID table reply, from its byte 3.
std::optional<std::vector<uint8_t>> ReadPidSlot(const Peer& device, int ch, int timeoutMs)
{
    std::array<uint8_t, kMuxPidTableSize> reply {};
    const auto request = MuxPidTableCmd(ch);
    const ExchangeResult r = Ask(device, request, request, reply, timeoutMs, 0, TraceMode::Off);
    if (!r)
        return std::nullopt;
    std::vector<MuxPidPair> pairs;
    const auto came = std::span<const uint8_t>(reply).first(size_t(r.length));
    if (!DecodeMuxPidTable(came, &pairs))
        return std::nullopt;
    return std::vector<uint8_t>(came.begin() + 3, came.begin() + 4 + std::ptrdiff_t(4 * pairs.size()));
}

} // namespace

void TMuxTab::SaveConfig(const QString& fileName)
{
    const Peer device = Device();
    auto config = std::make_unique<MuxConfig>();
    // The tables go into the file as this device's output read leaves them, or not at all.
    if (!ReadOutputLists() || !AllTablesFromDevice(ShownDeviceOf(tabMux))) {
        ShowOperationFailed(tabMux);
        return;
    }
    config->Tables = MuxTables();
    config->OutCa = *m_held->OutCa;
    // The file takes the rate, TS id and SDT only as this device answers them now: what the
    // page showed may be another device's.
    if (!ReadRate(Timeouts.RateRead) || !ReadTsId(Timeouts.TsIdRead) || !ReadSdt(Timeouts.Sdt)) {
        ShowOperationFailed(tabMux);
        return;
    }
    if (!MuxConfigSettingsOf(tabMux, Edit18->text(), Edit19->text(), config.get()))
        return;
    config->Sdt = RadioButton67->isChecked() ? 1 : 0;
    FinishMuxConfigSave(tabMux, fileName, device, Timeouts.ConfigRead, kMuxConfigBlockMax, ReadPidSlot, config.get(),
                        [&config] { return EncodeMuxConfigFile(*config); });
}

void TMuxTab::LoadConfig(const QString& fileName)
{
    const auto image = ReadMuxConfigImage(tabMux, fileName, kMuxConfigFileSize);
    if (!image)
        return;
    auto config = std::make_unique<MuxConfig>();
    // Nothing goes to the device from a file that is not whole and sendable.
    if (DecodeMuxConfigFile(*image, config.get()) != MuxConfigStatus::Ok) {
        ShowOperationFailed(tabMux);
        return;
    }

    Edit18->setText(FloatText(config->RateMbps));
    Edit19->setText(MuxConfigTsIdText(config->TsId));
    if (config->Sdt != 0)
        RadioButton67->setChecked(true);
    else
        RadioButton68->setChecked(true);
    const auto rate = RateSetting();
    const auto tsId = TsIdSetting();
    if (!rate || !tsId)
        return;
    const auto sdt = MuxSdtSetCmd(RadioButton67->isChecked());

    // Every write of the file, in the device's order: the settings, the selection, every
    // stored program, the output reads the device builds its outputs on, the PID tables
    // and the device block. The first the device does not take ends the load.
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
    constexpr uint8_t kPidTableWrite[] = { 0x47, 0x12 };
    const auto pidSlots = MuxPidSlotDatagrams(kPidTableWrite, config->PidSlots);
    const auto block = MuxDeviceBlockDatagram(config->Block);
    const WriteOutcome outcome = RunUnderProgress(tabMux, [device = Peer(Device()), rate = *rate, tsId = *tsId, sdt,
                                                           selection, modifies, pidSlots, block, t = Timeouts] {
        // What an answered step expects back: the command's first `echo` bytes.
        const auto answered = [device](std::vector<uint8_t> request, size_t echo, int timeoutMs) {
            return [device, request = std::move(request), echo, timeoutMs] {
                std::vector<uint8_t> reply(65536);
                return Ask(device, request, std::span(request).first(echo), reply, timeoutMs, 0, TraceMode::Off);
            };
        };
        const auto unanswered = [device](std::vector<uint8_t> request) {
            return [device, request = std::move(request)] { return SendOnly(device, request, TraceMode::Off); };
        };
        WriteSteps steps;
        steps.Add(unanswered({ rate.begin(), rate.end() }));
        steps.Add(unanswered({ tsId.begin(), tsId.end() }));
        steps.Add(answered({ sdt.begin(), sdt.end() }, kMuxSdtSetEcho, t.Sdt));
        steps.Add(answered({ selection.begin(), selection.end() }, 2, t.SelectionWrite));
        for (const auto& m : modifies)
            steps.Add(answered(m, kMuxModifyEcho, t.LoadModify));
        // The device builds its outputs while it answers these.
        for (int ch = 1; ch <= kMuxChannels; ++ch) {
            const auto request = MuxOutputListCmd(ch, false);
            steps.Add(answered({ request.begin(), request.end() }, kMuxListEcho, t.OutputList));
        }
        for (const auto& d : pidSlots)
            steps.Add(unanswered(d));
        steps.Add(unanswered(block));
        return steps.Run();
    });
    ClearChannelNodes(TreeView3, kMuxChannels);
    ClearChannelNodes(TreeView2, kMuxChannels);
    ForgetTableSources();
    if (!ReportWrites(tabMux, Log(), QStringLiteral("Local Load"), outcome))
        return;
    // What the device now holds, read as Output and the PID Refresh read it; the first that
    // does not come is said once and ends the reading.
    if (!SayIfNotRead(ReadOutputLists()) || !SayIfNotRead(ReadPidList()))
        return;
    frPidFilter1->btnGetPidFilterTable->click();
}
