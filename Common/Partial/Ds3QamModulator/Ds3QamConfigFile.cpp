// Local Save and Local Load of the DS3 QAM modulator: its own "MODX" file (layout in
// Ds3QamRecord.h). Every exchange runs on a worker (the window keeps painting); the file
// is written only whole, beside the old one and renamed over it, and a file is checked
// whole before anything of it reaches the device.
#include "Partial/Ds3QamModulator/Ds3QamModulatorFrame.h"
#include "platform/core/Cancel.h"

#include "DEVFRAME/DeviceTimeouts.h"
#include "DEVFRAME/RecordExchange.h"
#include "platform/core/ReplaceFile.h"
#include "platform/gui/DeviceCall.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"

#include <QFile>
#include <QTreeWidget>

#include <chrono>
#include <thread>

namespace {

constexpr auto kPidPassSettle = std::chrono::milliseconds(100);

} // namespace

void TfmDs3QamModulator::ExportConfig(const QString& fileName)
{
    // The file carries the record's bytes that no control owns: they are this device's,
    // read now when the page holds none of its own.
    Ds3QamParams checked = m_params;
    if (!ControlsToParams(checked))
        return;
    if (!m_params.ReadFrom(SourceOf(this)) && !ReadParams())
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

    // The record of the file, shown and sent back: the file holds it whole, so it is the
    // operator's for whichever device is shown.
    m_params.TakeFromFile(config->Params);
    ParamsToControls();
    if (!SetRecord(this, m_params, [peer = SelectedPeer(DevIp)](const Ds3QamParams& params) {
            return RemuxWriteParams(peer, kDs3QamKind, EncodeDs3QamParams(params));
        }))
        return;

    // Both inputs read, so that their programs can be marked. A read that failed has been
    // told: the device is not given the file's selection on top of it.
    for (int ch = 1; ch <= kModxChannels; ++ch) {
        tvInputProgram->setCurrentItem(FindChNode(tvInputProgram, ch));
        if (!Programs().RefreshInput())
            return;
    }

    // The selection of the file's output lists, applied per channel, then every program of
    // the lists as the file holds it.
    const int timeoutMs = DeviceTimeoutMs(DeviceTimeout::TransMux);
    const bool replayed = DeviceCall(this, [peer = SelectedPeer(DevIp), &config, timeoutMs] {
        if (!RemuxWritePrgOnOff(peer, kDs3QamKind, ModxSelection(*config)))
            return false;
        for (int ch = 1; ch <= kModxChannels; ++ch)
            if (!RemuxApplySelection(peer, kDs3QamKind, ch, timeoutMs))
                return false;
        for (const PrgTable& table : config->Tables)
            for (int i = 0; i < table.Count; ++i)
                if (!RemuxModifyProgram(peer, kDs3QamKind, table.Items[i]))
                    return false;
        return true;
    });
    if (!replayed) {
        ShowOperationFailed(this);
        return;
    }
    for (int ch = 1; ch <= kModxChannels; ++ch) {
        const PrgTable& table = config->Tables[size_t(ch - 1)];
        for (int i = 0; i < table.Count; ++i)
            Programs().MarkInputProgram(ch, table.Items[i].Index, table.Items[i].Selected != 0);
    }
    if (!Programs().RefreshOutput())
        return;

    const bool passed = DeviceCall(this, [peer = SelectedPeer(DevIp), &config] {
        for (int ch = 1; ch <= kModxChannels; ++ch)
            if (!RemuxWritePidPass(peer, kDs3QamKind, ch, config->PidPass[size_t(ch - 1)]))
                return false;
        // The device takes a moment before it reports the tables it was given.
        SleepCancellable(int(std::chrono::milliseconds(kPidPassSettle).count()));
        return true;
    });
    if (!passed) {
        ShowOperationFailed(this);
        return;
    }
    fmTransparentTransmit1btnGetTransparentTransmitTableClick();
}
