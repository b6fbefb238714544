/*
 * Builds and decodes the QAM modulator's datagrams and runs the exchanges that carry them. The
 * parameter record is described once, by a field list that the network read, the network write and
 * the local file share. Reads go through ReadEchoed, which hands a reply to its decoder after the
 * echo matched; a decoder sets its output as its last step. Writes name how many leading bytes
 * must come back, and a PID filter or NIT that cannot be built ends as NotSent.
 */
#include "Modulator/QamWire.h"

#include "Modulator/EchoRead.h"
#include "Modulator/HeadedRecord.h"
#include "z/nit.h"
#include "z/bytes.h"

namespace {

constexpr uint8_t kOriginalSiCmd = 0x01;
constexpr uint8_t kPidListCmd = 0x05;
constexpr uint8_t kPidFilterCmd = 0x06;
constexpr std::size_t kHead = kModulatorHead;
// 3 + 8192 = 8195 bytes: the PID map does not fit the 1024-byte room the other reads use.
constexpr std::size_t kPidReplyRoom = kHead + kQamPidCount;

constexpr auto ParamsFields = [](auto& c, auto& p) {
    FieldU8(c, p.LoopOut);
    FieldU8(c, p.NitInsert);
    FieldU8(c, p.Inversion);
    FieldU8(c, p.Input);
    FieldU8(c, p.RfAttenuation);
    FieldU8(c, p.QamMode);
    FieldU8(c, p.EncodeMode);
    FieldU8(c, p.Spare);
    FieldU8(c, p.PatInsert);
    FieldU8(c, p.PmtInsert);
    FieldU8(c, p.SdtInsert);
};

// The order here is the wire order: 3 head bytes, two 32-bit fields and 11 single bytes make the
// 22 of kQamParamsSize, so moving a field changes the datagram and the file alike.
constexpr auto RecordFields = [](auto& c, auto& p) {
    FieldLe32(c, p.Frequency);
    FieldLe32(c, p.SymbolRate);
    ParamsFields(c, p);
};

constexpr THeadedRecordWire<QamParams, kQamParamsSize, decltype(RecordFields)> kQamWire {
    kQamGroup, kQamReadCmd, kQamWriteCmd, RecordFields
};

} // namespace

QamParamsBytes EncodeQamParams(const QamParams& params)
{
    return kQamWire.Encode(params);
}

bool DecodeQamReadReply(std::span<const uint8_t> reply, QamParams* params)
{
    return kQamWire.DecodeReadReply(reply, params);
}

ExchangeResult QamReadParams(const SelectedPeer& peer, QamParams* params, int timeoutMs)
{
    return kQamWire.Read(peer, params, timeoutMs);
}

ExchangeResult QamWriteParams(const SelectedPeer& peer, QamParams params, int timeoutMs)
{
    return kQamWire.Write(peer, params, timeoutMs);
}

std::array<uint8_t, kQamConfigFileSize> EncodeQamConfigFile(const QamParams& params)
{
    // A record read from the device carries command 03; the copy gets 04, the only command
    // DecodeQamConfigFile accepts.
    QamParams command = params;
    command.Command = kQamWriteCmd;
    std::array<uint8_t, kQamConfigFileSize> out {};
    ByteWriter w(out);
    w.Le32(kQamConfigTag);
    w.Bytes(EncodeQamParams(command));
    return out;
}

bool DecodeQamConfigFile(std::span<const uint8_t> file, QamParams* params)
{
    if (file.size() != kQamConfigFileSize)
        return false;
    ByteReader r(file);
    if (r.Le32() != kQamConfigTag)
        return false;
    return DecodeHeadedRecord(file.subspan(4), kQamParamsSize, kQamGroup, kQamWriteCmd, params, RecordFields);
}

bool DecodeQamStatus(std::span<const uint8_t> reply, double* mbps)
{
    ByteReader r(reply);
    if (r.U8() != kQamStatusCmd[0] || r.U8() != kQamStatusCmd[1])
        return false;
    const uint32_t w = r.Le16();
    if (!r.Ok())
        return false;
    // For w = 1000, t is 1504000 >> 10 = 1468 and rate is 183500 >> 7 = 1433, giving 1.433 Mbit/s.
    // Even w = 65535 keeps both products within 32 bits.
    const uint32_t t = (w * 1504u) >> 10;
    const uint32_t rate = (t * 125u) >> 7;
    *mbps = rate * 0.001;
    return true;
}

ExchangeResult QamReadStatus(const SelectedPeer& peer, double* mbps, int timeoutMs)
{
    return ReadEchoed(peer, kQamStatusCmd, kModulatorReplyRoom, timeoutMs,
                      [mbps](std::span<const uint8_t> reply) { return DecodeQamStatus(reply, mbps); });
}

ExchangeResult QamGetOriginalSi(const SelectedPeer& peer, int timeoutMs)
{
    const uint8_t request[] = { kModulatorLead, kQamGroup, kOriginalSiCmd };
    // There is nothing to decode, so the matching echo alone makes this a success.
    return ReadEchoed(peer, request, kModulatorReplyRoom, timeoutMs, [](std::span<const uint8_t>) { return true; });
}

bool DecodeQamPidList(std::span<const uint8_t> reply, std::vector<uint16_t>* pids)
{
    if (reply.size() < kHead || reply[0] != kModulatorLead || reply[1] != kQamGroup || reply[2] != kPidListCmd)
        return false;
    // A map byte's index is its PID: a 103-byte reply covers PIDs 0 to 99, and a bare head gives
    // an empty list and true.
    const std::span<const uint8_t> map = reply.subspan(kHead, std::min(reply.size() - kHead, std::size_t(kQamPidCount)));
    std::vector<uint16_t> passing;
    for (std::size_t pid = 0; pid < map.size(); ++pid)
        if (map[pid] == 1)
            passing.push_back(uint16_t(pid));
    *pids = std::move(passing);
    return true;
}

ExchangeResult QamReadPidList(const SelectedPeer& peer, std::vector<uint16_t>* pids, int timeoutMs)
{
    const uint8_t request[] = { kModulatorLead, kQamGroup, kPidListCmd };
    return ReadEchoed(peer, request, kPidReplyRoom, timeoutMs,
                      [pids](std::span<const uint8_t> reply) { return DecodeQamPidList(reply, pids); });
}

std::vector<uint8_t> EncodeQamPidFilter(std::span<const uint16_t> pids)
{
    // Duplicates count towards the 200 although they mark the same byte. No PIDs at all still give
    // a full command with a zero map, so an empty result means refusal.
    if (pids.size() > std::size_t(kQamPidFilterMax))
        return {};
    std::vector<uint8_t> command(kPidReplyRoom, 0);
    command[0] = kModulatorLead;
    command[1] = kQamGroup;
    command[2] = kPidFilterCmd;
    for (const uint16_t pid : pids) {
        if (pid >= kQamPidCount)
            return {};
        command[kHead + pid] = 1;
    }
    return command;
}

ExchangeResult QamWritePidFilter(const SelectedPeer& peer, std::span<const uint16_t> pids, int timeoutMs)
{
    const std::vector<uint8_t> command = EncodeQamPidFilter(pids);
    if (command.empty())
        return { ExchangeStatus::NotSent, 0 };
    // The device answers with the group's head only.
    return WriteHeadEchoed(peer, command, 2, timeoutMs);
}

ExchangeResult QamSendNit(const SelectedPeer& peer, std::span<const uint8_t> packets, int timeoutMs)
{
    // The same datagram as the encoder-multiplexer's NIT; only the time-out differs.
    const std::vector<uint8_t> datagram = EncodeNitDatagram(packets);
    // Taking the 2-byte head below needs a datagram that is not empty.
    if (datagram.empty())
        return { ExchangeStatus::NotSent, 0 };
    return WriteHeadEchoed(peer, datagram, 2, timeoutMs);
}
