// The encoder-multiplexer's configuration file: the parameters shown, the device's output
// program tables, program selection table and PID pass tables in one fixed-size record;
// loading sends all of it back and refreshes the page.
#include "Partial/EnMul/EnMulFrame.h"

#include "platform/core/ReplaceFile.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/OperationFailed.h"

#include <QFile>
#include <QPushButton>

#include <memory>
#include <vector>

void TfmEn_Mul::SaveConfigFile(const QString& fileName)
{
    auto config = std::make_unique<EnMulConfig>();
    if (!ControlsToParams(&config->Params))
        return;
    // A file with a part missing would clear that part of the device it is loaded into,
    // so a read that does not come stops the save.
    std::array<bool, kEnMulInputChannels> came {};
    const SelectedPeer peer(m_ip.toStdString());
    const ShownDevice shown = ShownDeviceOf(this);
    const bool read = DeviceCall(this, [peer, c = config.get(), &came] {
        for (int ch = 1; ch <= kEnMulInputChannels; ++ch) {
            came[std::size_t(ch - 1)] = bool(EnMulReadOutputList(peer, ch, 0, &c->Out[ch - 1]));
            if (!came[std::size_t(ch - 1)])
                return false;
        }
        if (!EnMulReadSelection(peer, &c->Selection))
            return false;
        for (int ch = 1; ch <= kEnMulInputChannels; ++ch)
            if (!EnMulReadPidPass(peer, ch, &c->Pass[ch - 1]))
                return false;
        return true;
    });
    for (int ch = 1; ch <= kEnMulInputChannels; ++ch)
        if (came[std::size_t(ch - 1)]) {
            m_out.Edit()[std::size_t(ch - 1)] = std::make_shared<const PrgTable>(config->Out[ch - 1]);
            m_outRead[std::size_t(ch - 1)].MarkReadIf(true, shown);
        }
    if (!read) {
        ShowOperationFailed(this);
        return;
    }
    const std::vector<uint8_t> bytes = EncodeEnMulConfig(*config);
    TReplacingFile out(fileName);
    if (bytes.empty() || !out.Commit(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())))
        ShowMessage(this, out.ErrorString(), QString(), MsgIcon::Error);
}

void TfmEn_Mul::LoadConfigFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(this, file.errorString(), QString(), MsgIcon::Error);
        return;
    }
    const QByteArray bytes = file.read(kEnMulConfigFileSize + 1);
    file.close();
    std::unique_ptr<EnMulConfig> config = DecodeEnMulConfig(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    if (!config) {
        ShowOperationFailed(this);
        return;
    }
    // The file is the operator's, for the device shown now: its record may go to this
    // device, and goes with the page's look as a read does.
    ParamsToControls(config->Params);
    m_params.TakeFromFile(config->Params, ShownDeviceOf(this));

    // One command of many steps: the first the device does not take ends it, and a load
    // the operator gives up part-way leaves its line.
    const WriteOutcome outcome = DeviceCall(this, [peer = SelectedPeer(m_ip.toStdString()),
                                                   timeout = InputListTimeoutMs, c = config.get()] {
        // The device takes the stored selection after it has scanned input 5 and been
        // asked for the output list of a channel that feeds the output.
        auto scratch = std::make_shared<PrgTable>();
        WriteSteps steps;
        // A device that does not answer takes nothing of the file.
        steps.Add([peer, timeout, scratch] {
            return !NothingCame(EnMulReadInputList(peer, kEnMulInputChannels, scratch.get(), timeout));
        });
        steps.Add([peer, c] { return EnMulWriteSelection(peer, c->Selection); });
        for (uint8_t value : { uint8_t(1), uint8_t(2) })
            if (const int ch = EnMulFirstChannelHolding(c->Selection, value))
                steps.Add([peer, ch, scratch] {
                    // Asked for its effect: what the list holds is read back below. Only
                    // the operator's giving up ends the load here.
                    const ExchangeResult r = EnMulReadOutputList(peer, ch, 1, scratch.get());
                    return r || r.status != ExchangeStatus::Cancelled;
                });
        for (int ch = 1; ch <= kEnMulInputChannels; ++ch)
            for (int i = 0; i < c->Out[ch - 1].Count; ++i)
                steps.Add([peer, c, ch, i] { return EnMulSendModifiedProgram(peer, c->Out[ch - 1].Items[i]); });
        for (int ch = 1; ch <= kEnMulInputChannels; ++ch)
            steps.Add([peer, c, ch] { return EnMulWritePidPass(peer, ch, c->Pass[ch - 1]); });
        return steps.Run();
    });
    if (!ReportWrites(this, Log(), QStringLiteral("Local Load"), outcome))
        return;
    // The page reads back what the device now holds; a device fallen silent meanwhile is
    // not asked again and fails the load once.
    const ReadOutcome inputs = ReadAllInputs();
    const ReadOutcome outputs = inputs == ReadOutcome::Silent ? ReadOutcome::Silent : ReadAllOutputs();
    if (outputs == ReadOutcome::Silent) {
        ShowOperationFailed(this);
        return;
    }
    if (inputs != ReadOutcome::Read || outputs != ReadOutcome::Read)
        ShowOperationFailed(this);
    btnGetTransparentTransmitTable->click();
    btnSet->click();
}
