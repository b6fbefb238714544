/*
 * Turns the settings texts into config fields, gathers a device's stored tables into a file, and
 * on the way back reads the file's bytes and lays the stored slots and block out as datagrams. In
 * a save the old file is touched last, after the device reads and the encoding have worked.
 */
#include "Multiplexer/MuxConfigTab.h"

#include "Progress/Progress.h"
#include "platform/core/ReplaceFile.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/OperationFailed.h"

#include <QFile>

// The text 100 gives a TsId of 256. The rate is stored before the TS id is converted, so after a
// false return the config may already hold the new rate.
bool MuxConfigSettingsOf(QWidget* owner, const QString& rateText, const QString& tsIdText, MuxConfigCommon* config)
{
    try {
        config->RateMbps = StrToFloat(rateText);
        // A TS id left empty is refused, not stored as 0.
        config->TsId = HexFieldToInt(tsIdText);
    } catch (const EConvertError& e) {
        ShowConvertError(owner, e);
        return false;
    }
    return true;
}

void FinishMuxConfigSave(QWidget* owner, const QString& fileName, const Peer& device, int timeoutMs, int blockMax,
                         const MuxPidSlotRead& readSlot, MuxConfigCommon* config,
                         const std::function<QByteArray()>& encode)
{
    const auto reads = RunUnderProgress(owner, [device, timeoutMs, blockMax, readSlot] {
        return ReadMuxStoredTables(device, timeoutMs, blockMax, readSlot);
    });
    if (!reads) {
        ShowOperationFailed(owner);
        return;
    }
    // These must be filled before the call: encode takes no argument and sees the reads only
    // through the config it was made for.
    config->PidSlots = reads->PidSlots;
    config->Block = reads->Block;
    const QByteArray image = encode();
    if (image.isEmpty() || !WriteFileReplacing(fileName, image))
        ShowMessage(owner, QStringLiteral("To Save File  Failed."));
}

std::optional<QByteArray> ReadMuxConfigImage(QWidget* owner, const QString& fileName, int size)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(owner, QStringLiteral("To Open File  Failed."));
        return std::nullopt;
    }
    // A file shorter than `size` comes back short, not as nothing; the decoder's size check has to
    // refuse it.
    return file.read(size);
}

std::vector<std::vector<uint8_t>> MuxPidSlotDatagrams(std::span<const uint8_t> header,
                                                      const std::array<std::vector<uint8_t>, kMuxChannels>& stored)
{
    std::vector<std::vector<uint8_t>> datagrams;
    // Channel 3 becomes the header, 03, then its count and pairs.
    for (int ch = 1; ch <= kMuxChannels; ++ch) {
        std::vector<uint8_t> d(header.begin(), header.end());
        d.push_back(uint8_t(ch));
        const auto& slot = stored[size_t(ch - 1)];
        d.insert(d.end(), slot.begin(), slot.end());
        datagrams.push_back(std::move(d));
    }
    return datagrams;
}

std::vector<uint8_t> MuxDeviceBlockDatagram(const std::vector<uint8_t>& block)
{
    std::vector<uint8_t> d(std::begin(kMuxDeviceBlockWrite), std::end(kMuxDeviceBlockWrite));
    d.insert(d.end(), block.begin(), block.end());
    return d;
}
