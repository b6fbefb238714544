/*
 * Converts the QPSK-to-QAM adaptor's records between bytes and structs and runs the exchanges that
 * carry them. Single-datagram reads go through Ask and are then decoded, while writes go out
 * through SendOnly without waiting for an answer. A program list may span several datagrams, so
 * Q2qReadProgramList works its own socket and joins them with AddQ2qListDatagram;
 * DecodeQ2qPrograms then cuts the joined data into entries. Nothing is remembered between calls.
 */
#include "Partial/Q2q/Q2qRecord.h"

#include "z/bytes.h"
#include "z/udp.h"

#include <algorithm>
#include <cstring>

namespace {

// One field list serves both encoding and decoding, so the two cannot drift apart. Its order is
// the wire order: Reserved13 lands at offset 13 and Reserved18 at offset 18, the last of the 19
// bytes.
constexpr auto Q2qParamsFields = [](auto& c, auto& p) {
    FieldBytes(c, p.Header);
    FieldLe32(c, p.OutputFreq);
    FieldLe16(c, p.SymbolRate);
    FieldLe16(c, p.TunerFreq);
    FieldLe16(c, p.TunerSymbolRate);
    FieldU8(c, p.Reserved13);
    FieldU8(c, p.Attenuation);
    FieldU8(c, p.QamMode);
    FieldU8(c, p.Inversion);
    FieldU8(c, p.InputMode);
    FieldU8(c, p.Reserved18);
};

} // namespace

Q2qBytes EncodeQ2qParams(const Q2qParams& params)
{
    return EncodeRecord<kQ2qParamsSize>(params, Q2qParamsFields);
}

bool DecodeQ2qParams(std::span<const uint8_t> in, Q2qParams* params)
{
    return DecodeRecord(in, kQ2qParamsSize, params, Q2qParamsFields);
}

bool DecodeQ2qProgramEntry(std::span<const uint8_t> in, Q2qProgramEntry* entry)
{
    ByteReader r = RecordReader(in, kQ2qProgramEntrySize);
    Q2qProgramEntry decoded;
    decoded.ProgramNumber = r.Le16();
    decoded.PcrPid = r.Le16();
    decoded.PmtPid = r.Le16();
    r.Bytes(decoded.StreamTypes);
    for (uint16_t& pid : decoded.StreamPids)
        pid = r.Le16();
    r.Bytes(decoded.Name);
    decoded.Spare = r.U8();
    // The entry adds up to 6 + 8 + 16 + 15 + 1 = 46 bytes, which is kQ2qProgramEntrySize; the
    // fields and that constant must change together.
    if (!r.AtEnd())
        return false;
    *entry = decoded;
    return true;
}

std::vector<Q2qProgramEntry> DecodeQ2qPrograms(std::span<const uint8_t> data)
{
    std::vector<Q2qProgramEntry> programs;
    // A list filled to 2008 bytes gives 43 entries (1978 bytes), and the last 30 bytes are left
    // over.
    for (std::size_t at = 0; at + kQ2qProgramEntrySize <= data.size(); at += kQ2qProgramEntrySize) {
        Q2qProgramEntry entry;
        DecodeQ2qProgramEntry(data.subspan(at, kQ2qProgramEntrySize), &entry);
        programs.push_back(entry);
    }
    return programs;
}

QString Q2qProgramName(const Q2qProgramEntry& entry)
{
    // A name that fills all 15 bytes has no NUL, so the search is bounded and the length is passed
    // explicitly.
    const char* end = static_cast<const char*>(std::memchr(entry.Name, 0, sizeof entry.Name));
    return QString::fromLatin1(entry.Name, end ? int(end - entry.Name) : int(sizeof entry.Name));
}

bool AddQ2qListDatagram(Q2qProgramList& list, std::span<const uint8_t> command, std::span<const uint8_t> datagram)
{
    if (datagram.size() > kQ2qListDatagramMax || !CheckedAnswer(datagram, command, kQ2qListHeaderSize))
        return false;
    // Only the first datagram sets the expected count, from the last of its six header bytes;
    // later ones leave it alone.
    if (list.Received == 0)
        list.Datagrams = datagram[5];
    ++list.Received;
    // The min keeps this unsigned subtraction from wrapping. A full datagram carries 1000 data
    // bytes, so after two of them the room is 8 and a third adds only that much, though it still
    // counts as received.
    const std::size_t room = kQ2qListMax - std::min(kQ2qListMax, list.Data.size());
    const auto data = datagram.subspan(kQ2qListHeaderSize);
    list.Data.insert(list.Data.end(), data.begin(), data.begin() + std::ptrdiff_t(std::min(room, data.size())));
    return true;
}

ExchangeResult Q2qReadParams(const Peer& peer, Q2qParams* params, int timeoutMs)
{
    std::array<uint8_t, 64> reply {};
    const ExchangeResult result = Ask(peer, kQ2qParamsReadCmd, kQ2qParamsReadCmd, reply, timeoutMs, kQ2qParamsSize);
    if (result)
        DecodeQ2qParams(std::span<const uint8_t>(reply).first(std::size_t(result.length)), params);
    return result;
}

ExchangeResult Q2qWriteParams(const Peer& peer, const Q2qParams& params)
{
    // A record that came from a read still holds the read header 47 42 01, so a copy gets the
    // write header; the other fields, the reserved ones included, go back as they were.
    Q2qParams written = params;
    std::copy(std::begin(kQ2qParamsWriteCmd), std::end(kQ2qParamsWriteCmd), written.Header);
    const Q2qBytes bytes = EncodeQ2qParams(written);
    return SendOnly(peer, bytes);
}

ExchangeResult Q2qReadProgramList(const Peer& peer, std::span<const uint8_t> command, Q2qProgramList* list,
                                  int timeoutMs)
{
    CUdpSocket socket;
    if (socket.Open(peer.ip.c_str(), peer.port) < 0)
        return { ExchangeStatus::NotSent, 0 };
    socket.SetRecvTimeout(timeoutMs);
    if (socket.Send(command.data(), int(command.size())) != int(command.size()))
        return { ExchangeStatus::NotSent, 0 };
    // The list is gathered here and moved to the caller only when complete, so a failure midway
    // leaves *list as it was.
    Q2qProgramList got;
    std::array<uint8_t, kQ2qListDatagramMax> datagram {};
    do {
        const int length = socket.Recv(datagram.data(), int(datagram.size()));
        if (length < 0)
            return { ExchangeStatus::NoReply, 0 };
        const auto bytes = std::span<const uint8_t>(datagram).first(std::size_t(length));
        // Checked before joining because AddQ2qListDatagram answers only true or false, while the
        // caller needs to know which status it was.
        if (const ExchangeStatus status = CheckAnswer(bytes, command, kQ2qListHeaderSize);
            status != ExchangeStatus::Sent)
            return { status, length };
        if (!AddQ2qListDatagram(got, command, bytes))
            return { ExchangeStatus::ShortReply, length };
    } while (got.Received < got.Datagrams);
    const int length = int(got.Data.size());
    *list = std::move(got);
    return { ExchangeStatus::Sent, length };
}

ExchangeResult Q2qReadSelection(const Peer& peer, Q2qSelection* selection, int timeoutMs)
{
    std::array<uint8_t, kQ2qSelectionReplyMax> reply {};
    const std::size_t header = std::size(kQ2qSelectionReadCmd);
    const ExchangeResult result =
        Ask(peer, kQ2qSelectionReadCmd, kQ2qSelectionReadCmd, reply, timeoutMs, header + kQ2qSelectionSize);
    if (result)
        std::copy_n(reply.begin() + header, kQ2qSelectionSize, selection->begin());
    return result;
}

ExchangeResult Q2qWriteSelection(const Peer& peer, const Q2qSelection& selection)
{
    std::array<uint8_t, std::size(kQ2qSelectionWriteCmd) + kQ2qSelectionSize> datagram {};
    std::copy(std::begin(kQ2qSelectionWriteCmd), std::end(kQ2qSelectionWriteCmd), datagram.begin());
    std::copy(selection.begin(), selection.end(), datagram.begin() + std::size(kQ2qSelectionWriteCmd));
    return SendOnly(peer, datagram);
}
