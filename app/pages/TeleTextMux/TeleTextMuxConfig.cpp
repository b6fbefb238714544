// Local Save and Local Load of the teletext multiplexer: its configuration file.
#include "pages/TeleTextMux/TTeleTextMuxTab.h"
#include "platform/core/Cancel.h"

#include "Mul_TeleText/TeleTextConfigFile.h"
#include "Multiplexer/MuxConfigTab.h"
#include "Progress/Progress.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/Validators.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr uint8_t kPidPassWrite[] = { 0x47, kTeleGroup, 0x12 };

// The count and pairs of a PID pass reply, from its byte 4, as a slot of the file holds them.
std::optional<std::vector<uint8_t>> ReadPidSlot(const Peer& device, int ch, int timeoutMs)
{
    std::vector<uint8_t> reply(32768);
    const auto request = TelePidPassReadCmd(ch);
    const ExchangeResult r = Ask(device, request, request, reply, timeoutMs, request.size() + 1, TraceMode::Off);
    if (!r)
        return std::nullopt;
    std::vector<TelePidPair> pairs;
    const auto came = std::span<const uint8_t>(reply).first(size_t(r.length));
    if (!DecodeTelePidPass(came, &pairs))
        return std::nullopt;
    const size_t length = 1 + 4 * pairs.size();
    if (length > size_t(kTeleConfigPidSlotMax))
        return std::nullopt;
    return std::vector<uint8_t>(came.begin() + 4, came.begin() + 4 + std::ptrdiff_t(length));
}

bool Answered(const Peer& device, std::span<const uint8_t> request, int timeoutMs)
{
    std::vector<uint8_t> reply(64);
    return bool(Ask(device, request, TeleEcho(request), reply, timeoutMs, 0, TraceMode::Off));
}

} // namespace

void TTeleTextMuxTab::SaveConfig(const QString& fileName)
{
    const Peer device = Device();
    auto config = std::make_unique<TeleTextMuxConfig>();
    // The tables go into the file as this device's output read leaves them, or not at all;
    // so do the settings, which the page may still show from another device. The first
    // read that fails ends the save.
    if (!ReadListFormat() || !ReadOutputLists()) {
        ShowOperationFailed(tabMulTelet);
        return;
    }
    // The format the tables were just read in.
    config->ListFormat = int32_t(TeleTextListFormat());
    config->Tables = TeleTextOutTables();
    if (!ReadOrgNetworkId() || !ReadRate() || !ReadTsId() || !ReadSdt() || !ReadPidMapping()) {
        ShowOperationFailed(tabMulTelet);
        return;
    }
    if (!MuxConfigSettingsOf(tabMulTelet, Edit115->text(), Edit114->text(), config.get()))
        return;
    config->Sdt = RadioButton91->isChecked() ? 1 : 0;
    config->PidMap = rbPidMap->isChecked() ? 1 : 0;
    FinishMuxConfigSave(tabMulTelet, fileName, device, Timeouts.ConfigRead, kTeleConfigBlockMax, ReadPidSlot,
                        config.get(), [&config] { return EncodeTeleTextMuxConfigFile(*config); });
}

void TTeleTextMuxTab::LoadConfig(const QString& fileName)
{
    const auto image = ReadMuxConfigImage(tabMulTelet, fileName, kTeleTextMuxConfigFileSize);
    if (!image)
        return;
    auto config = std::make_unique<TeleTextMuxConfig>();
    // Nothing goes to the device, not even a list read, from a file that is not whole and
    // sendable.
    if (DecodeTeleTextMuxConfigFile(*image, config.get()) != MuxConfigStatus::Ok) {
        ShowOperationFailed(tabMulTelet);
        return;
    }
    const auto selection = TeleConfigSelectionCmd(*config);
    const auto modifies = TeleConfigProgramModifies(*config);
    if (!selection || !modifies) {
        ShowOperationFailed(tabMulTelet);
        return;
    }

    // The input lists are read first, so the stored programs can be marked in them. A device
    // that does not answer them takes nothing of the file.
    if (!ReadAllInputChannels()) {
        ShowOperationFailed(tabMulTelet);
        return;
    }
    Edit115->setText(FloatText(config->RateMbps));
    Edit114->setText(MuxConfigTsIdText(config->TsId));
    (config->Sdt != 0 ? RadioButton91 : RadioButton92)->setChecked(true);
    (config->PidMap != 0 ? rbPidMap : rbPidNotMap)->setChecked(true);
    const auto rate = RateSetting();
    const auto tsId = TsIdSetting();
    if (!rate || !tsId)
        return;
    const auto sdt = TeleTextSdtSetCmd(RadioButton91->isChecked());
    const auto pidMap = TeleSwitchWriteCmd(kTelePidMapping, rbPidNotMap->isChecked() ? 1 : 0);
    const auto pidSlots = MuxPidSlotDatagrams(kPidPassWrite, config->PidSlots);
    const auto block = MuxDeviceBlockDatagram(config->Block);

    // Every write of the file, in the device's order: the settings, the selection, each
    // channel's apply, every stored program, the PID tables and the device block. The first
    // the device does not take ends the load.
    constexpr int kProgramsFrom = 5 + kTeleChannels;   // the steps before the first program
    const WriteOutcome outcome = RunUnderProgress(tabMulTelet, [device = Peer(Device()), rate = *rate, tsId = *tsId,
                                                                sdt, pidMap, selection = *selection,
                                                                modifies = *modifies, pidSlots, block, t = Timeouts] {
        const auto answered = [device](std::vector<uint8_t> request, int timeoutMs, int pauseMs = 0) {
            return [device, request = std::move(request), timeoutMs, pauseMs] {
                const bool taken = Answered(device, request, timeoutMs);
                // The device takes a moment to build what it took.
                if (taken)
                    SleepCancellable(pauseMs);
                return taken;
            };
        };
        const auto unanswered = [device](std::vector<uint8_t> request) {
            return [device, request = std::move(request)] { return SendOnly(device, request, TraceMode::Off); };
        };
        WriteSteps steps;
        steps.Add(unanswered({ rate.begin(), rate.end() }));
        steps.Add(unanswered({ tsId.begin(), tsId.end() }));
        steps.Add(answered({ sdt.begin(), sdt.end() }, t.Sdt));
        steps.Add(answered({ pidMap.begin(), pidMap.end() }, t.Echoed));
        steps.Add(answered(selection, t.SelectionWrite));
        for (int ch = 1; ch <= kTeleChannels; ++ch) {
            const auto apply = TeleOutputListCmd(ch, true);
            steps.Add(answered({ apply.begin(), apply.end() }, t.Apply, t.ApplyPause));
        }
        for (const auto& m : modifies)
            steps.Add(answered(m, t.Modify));
        for (const auto& d : pidSlots)
            steps.Add(unanswered(d));
        steps.Add(unanswered(block));
        return steps.Run();
    });
    // The stored programs the device took are marked in the input lists.
    const size_t taken = size_t(std::clamp(outcome.Done - kProgramsFrom, 0, int(modifies->size())));
    size_t record = 0;
    for (int ch = 1; ch <= kTeleChannels; ++ch) {
        const PrgTable& t = config->Tables[size_t(ch - 1)];
        for (int i = 0; i < t.Count && record < taken; ++i, ++record)
            if (QTreeWidgetItem* node = FindPrgNode(TreeView8, ch, i))
                SetNodeImage(node, t.Items[i].Selected ? 4 : 6);
    }
    if (!ReportWrites(tabMulTelet, Log(), QStringLiteral("Local Load"), outcome))
        return;
    BitBtn61Click();
}
