/*
 * Names the tabs of an encoder page and moves an output's ids, port and address between edits and
 * plain values; the record templates in the header call ShowOutput and ReadOutput.
 */
#include "H264Encoder/H264EncoderPage.h"

#include "EncoderParts/EncoderEdits.h"
#include "z/ctrls/IPEdit.h"

#include <QLineEdit>

void NameH264Tabs(QTabWidget* pgc, QWidget* general, const std::array<QWidget*, kH264Channels>& channels,
                  QWidget* monitor)
{
    // Tabs are looked up by widget, so the captions don't depend on the order of the tabs.
    pgc->setTabText(pgc->indexOf(general), UiTextTable[UT_GeneralParameters]);
    for (int i = 0; i < kH264Channels; ++i)
        pgc->setTabText(pgc->indexOf(channels[size_t(i)]), UiTextTable[kH264ChannelCaptions[i]]);
    pgc->setTabText(pgc->indexOf(monitor), UiTextTable[UT_RealtimeMonitor]);
}

void ShowOutput(const H264OutputEdits& edits, uint16_t network, uint16_t stream, uint16_t port, uint32_t ip)
{
    edits.Network->setText(HexFieldText(network));
    edits.Stream->setText(HexFieldText(stream));
    // The base must match ReadOutput's: port 16 written in hexadecimal would read back as 10.
    edits.Port->setText(QString::number(port));
    edits.Ip->ShowWhole(ip);
}

bool ReadOutput(QWidget* page, const H264OutputEdits& edits, uint16_t& network, uint16_t& stream, uint16_t& port,
                uint32_t& ip)
{
    uint32_t networkValue = 0;
    uint32_t streamValue = 0;
    uint32_t portValue = 0;
    uint32_t ipValue = 0;
    if (!ReadHexField(page, edits.Network, kH264WordMax, &networkValue)
        || !ReadHexField(page, edits.Stream, kH264WordMax, &streamValue)
        || !ReadDecimalField(page, edits.Port, kH264WordMax, &portValue)
        || !edits.Ip->WholeIPOrShow(&ipValue))
        return false;
    // Reached once all four reads succeeded. The limit kH264WordMax makes the casts lossless:
    // 65535 passes, 65536 is refused.
    network = uint16_t(networkValue);
    stream = uint16_t(streamValue);
    port = uint16_t(portValue);
    ip = ipValue;
    return true;
}
