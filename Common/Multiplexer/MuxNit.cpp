/*
 * Converts table rows into NIT content and packs that content into one datagram of fixed size. A
 * row becomes a satellite or a cable entry by its modulation text alone. The content is built into
 * a section, the section cut into transport packets, and the packets laid behind the command. The
 * version is the caller's to pass, normally from the counter shared here.
 */
#include "Multiplexer/MuxNit.h"

#include "z/ctrls/Convert.h"
#include "z/program.h"
#include "z/psi.h"

#include <algorithm>
#include <array>
#include <cstring>

int MuxNitVersionCounter = 0;

int NextMuxNitVersion()
{
    // The version field of a section has five bits, so 31 is followed by 0. The first call gives
    // 1.
    MuxNitVersionCounter = (MuxNitVersionCounter + 1) % 32;
    return MuxNitVersionCounter;
}

// Gives the modulation code of the DVB cable delivery descriptor from the leading digits only: 16
// gives 1, 32 gives 2, 64 gives 3, 128 gives 4, 256 gives 5. Anything else, an empty name
// included, gives 0.
int MuxNitCableModulation(const QString& name)
{
    const QChar first = name.isEmpty() ? QChar() : name[0];
    if (first == QLatin1Char('1'))
        return name.size() > 1 && name[1] == QLatin1Char('6') ? 1 : 4;
    if (first == QLatin1Char('2'))
        return 5;
    if (first == QLatin1Char('3'))
        return 2;
    if (first == QLatin1Char('6'))
        return 3;
    return 0;
}

// Conversion errors are not caught here; they leave the function before any content is returned.
NitContent MuxNitContentOfRows(uint16_t networkId, const QString& networkName, const QList<MuxNitRow>& rows)
{
    NitContent content;
    content.networkId = networkId;
    content.networkName = networkName.toLatin1().toStdString();
    // A row with too few lines reads as empty texts instead of indexing past its end.
    const auto line = [](const MuxNitRow& row, int i) { return i < row.Lines.size() ? row.Lines[i] : QString(); };
    for (const MuxNitRow& row : rows) {
        const auto tsId = uint16_t(StrToInt(row.Caption));
        const double frequency = StrToFloat(line(row, 1));
        const double symbolRate = StrToFloat(line(row, 2));
        const QString modulation = line(row, 3);
        if (modulation == QLatin1String(kMuxNitModulations[0])) {
            NitSatelliteEntry e;
            e.transport_stream_id = tsId;
            e.original_network_id = networkId;
            // Only satellite frequencies are scaled: 12500 becomes 12.5, while a cable frequency
            // is kept as typed.
            e.frequency = frequency * 0.001;
            e.polarization = 0;
            e.modulation = 1;
            e.symbol_rate = symbolRate;
            content.satellite.push_back(e);
        } else {
            NitCableEntry e;
            e.transport_stream_id = tsId;
            e.original_network_id = networkId;
            e.frequency = frequency;
            e.FEC_outer = 1;
            e.modulation = uint8_t(MuxNitCableModulation(modulation));
            e.symbol_rate = symbolRate;
            content.cable.push_back(e);
        }
    }
    return content;
}

std::optional<std::vector<uint8_t>> BuildMuxNitDatagram(std::span<const uint8_t> command, const NitContent& content,
                                                        int version)
{
    // The name's descriptor stores its length in one byte, hence 255. The second test guarantees
    // that command and packet room fit the datagram, which both copies below rely on.
    if (content.networkName.size() > 255 || command.size() + kMuxNitPacketRoom > size_t(kMuxNitDatagramSize))
        return std::nullopt;
    std::array<uint8_t, kMaxSectionBytes> section {};
    const int length = BuildNitSectionBytes(content, version, section.data(), int(section.size()));
    if (length < 0 || length > kMuxNitMaxSectionBytes)
        return std::nullopt;
    std::array<uint8_t, kNitMaxPacketBytes> packets;
    packets.fill(0xFF);
    const int packetBytes = NitSectionToPackets(section.data(), length, packets.data(), int(packets.size()));
    if (packetBytes < 0)
        return std::nullopt;
    std::vector<uint8_t> d(size_t(kMuxNitDatagramSize), 0xFF);
    std::copy(command.begin(), command.end(), d.begin());
    // Whatever the packets do not fill stays 0xFF, so the datagram has the same size for any
    // content.
    std::copy_n(packets.begin(), std::min(packetBytes, kMuxNitPacketRoom), d.begin() + std::ptrdiff_t(command.size()));
    return d;
}
