// Local Save and Local Load of the DS3 QAM modulator: its own "MODX" file (layout in
// Ds3QamRecord.h). Every exchange runs on a worker (the window keeps painting); the file
// is written only whole, beside the old one and renamed over it, and a file is checked
// whole before anything of it reaches the device.
#include "Partial/Ds3QamModulator/Ds3QamModulatorFrame.h"
#include "platform/core/Cancel.h"

#include "DEVFRAME/DeviceTimeouts.h"
#include "DEVFRAME/RecordExchange.h"
#include "DEVFRAME/WriteSequence.h"
#include "platform/core/ReplaceFile.h"
#include "platform/gui/DeviceCall.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"

#include <QFile>
#include <QTreeWidget>

#include <array>
#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr auto kPidPassSettle = std::chrono::milliseconds(100);

// What the reads of a load brought, shown once the sequence ended.
struct LoadReads {
    std::array<RemuxListRead, kModxChannels> Inputs;
    std::array<RemuxListRead, kModxChannels> Outputs;
    bool Replayed = false;
};

} // namespace

void TfmDs3QamModulator::ExportConfig(const QString& fileName)
{
    // The file carries the record's bytes that no control owns: they are this device's,
    // read now when the page holds none of its own.
    Ds3QamParams checked = m_params;
    if (!ControlsToParams(checked))
        return;
    if (!m_params.ReadFrom(ShownDeviceOf(this)) && !ReadParams())
        return;
    auto config = std::make_unique<ModxConfig>();
    config->Params = m_params;
    if (!ControlsToParams(config->Params))
        return;
    // Both output lists, shown as they are read; a list that did not come leaves no file.
    if (!Programs().RefreshOutput())
        return;
    for (int ch = 1; ch <= kModxChannels; ++ch)
        config->Tables[size_t(ch - 1)] = Model().OutPrograms[size_t(ch - 1)];
    const bool read = DeviceCall(this, [peer = SelectedPeer(DevIp), &config] {
        for (int ch = 1; ch <= kModxChannels; ++ch) {
            PidPassTable& table = config->PidPass[size_t(ch - 1)];
            table = PidPassTable {};
            if (!RemuxReadPidPass(peer, kDs3QamKind, ch, table))
                return false;
        }
        return true;
    });
    const QByteArray file = read ? EncodeModxFile(*config) : QByteArray();
    if (file.isEmpty() || !WriteFileReplacing(fileName, file))
        ShowOperationFailed(this);
}

void TfmDs3QamModulator::ImportConfig(const QString& fileName)
{
    QFile in(fileName);
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly))
        bytes = in.read(kModxMaxFileSize + 1);
    auto config = std::make_unique<ModxConfig>();
    if (DecodeModxFile(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())),
                       config.get())
        != ModxStatus::Ok) {
        ShowOperationFailed(this);
        return;
    }

    // The record of the file, shown and sent back: the file holds it whole, and it is for
    // the device shown now, as a read of it would be; another device shown forgets it.
    const ShownDevice source = ShownDeviceOf(this);
    m_params.TakeFromFile(config->Params, source);
    ParamsToControls();

    // The replay is one sequence in the file's order, stopped by the first exchange that
    // fails; given up part-way, it leaves a line saying how far it got. Both inputs are read
    // before the file's selection goes out, so that their programs can be marked: a device
    // that does not give them is given nothing of the file after the record.
    const SelectedPeer peer(DevIp);
    const int timeoutMs = DeviceTimeoutMs(DeviceTimeout::TransMux);
    const std::shared_ptr<const ModxConfig> file = std::move(config);
    const auto reads = std::make_shared<LoadReads>();
    WriteSteps steps;
    steps.Add([peer, record = EncodeDs3QamParams(file->Params)] { return RemuxWriteParams(peer, kDs3QamKind, record); });
    for (int ch = 1; ch <= kModxChannels; ++ch)
        steps.Add([peer, reads, ch, timeoutMs] {
            RemuxListRead& read = reads->Inputs[size_t(ch - 1)];
            read.result = RemuxReadProgramList(peer, kDs3QamKind, kRemuxCmdInputList, ch, timeoutMs, *read.table, read.ca);
            return read.result;
        });
    steps.Add([peer, selection = ModxSelection(*file)] { return RemuxWritePrgOnOff(peer, kDs3QamKind, selection); });
    for (int ch = 1; ch <= kModxChannels; ++ch)
        steps.Add([peer, ch, timeoutMs] { return RemuxApplySelection(peer, kDs3QamKind, ch, timeoutMs); });
    for (size_t t = 0; t < file->Tables.size(); ++t)
        for (int i = 0; i < file->Tables[t].Count; ++i)
            steps.Add([peer, file, t, i] { return RemuxModifyProgram(peer, kDs3QamKind, file->Tables[t].Items[i]); });
    for (int ch = 1; ch <= kModxChannels; ++ch)
        steps.Add([peer, reads, ch, timeoutMs] {
            // Asked only once the file's selection and programs are the device's.
            reads->Replayed = true;
            RemuxListRead& read = reads->Outputs[size_t(ch - 1)];
            read.result = RemuxReadProgramList(peer, kDs3QamKind, kRemuxCmdOutputList, ch, timeoutMs, *read.table, read.ca);
            return read.result;
        });
    for (int ch = 1; ch <= kModxChannels; ++ch)
        steps.Add([peer, file, ch] {
            const ExchangeResult written = RemuxWritePidPass(peer, kDs3QamKind, ch, file->PidPass[size_t(ch - 1)]);
            // The device takes a moment before it reports the tables it was given.
            if (written && ch == kModxChannels)
                SleepCancellable(int(std::chrono::milliseconds(kPidPassSettle).count()));
            return written;
        });
    const WriteOutcome outcome = DeviceCall(this, [steps] { return steps.Run(); });

    // The page shows what the device gave, as far as the sequence got.
    for (int ch = 1; ch <= kModxChannels; ++ch)
        Programs().ShowInputList(ch, reads->Inputs[size_t(ch - 1)]);
    if (reads->Replayed)
        for (int ch = 1; ch <= kModxChannels; ++ch) {
            const PrgTable& table = file->Tables[size_t(ch - 1)];
            for (int i = 0; i < table.Count; ++i)
                Programs().MarkInputProgram(ch, table.Items[i].Index, table.Items[i].Selected != 0);
        }
    for (int ch = 1; ch <= kModxChannels; ++ch)
        Programs().ShowOutputList(ch, reads->Outputs[size_t(ch - 1)], source);
    if (!ReportWrites(this, QStringLiteral("Local Load"), outcome))
        return;
    fmTransparentTransmit1btnGetTransparentTransmitTableClick();
}
