#pragma once
// What the pages of the H.264 4-in-1 encoders (0x66, 0x87) and the SPTS 4-in-1 encoders
// (0x71, 0x73) share: the look-up of a twin's row, the four channel tabs, the Get and Set
// bar under the tabs, the captions of the tabs both families have, the channel pages'
// records, and an output's ids, port and address in edits. Each page keeps its own tabs
// and exchanges.
#include "H264Encoder/H264EncoderRecord.h"
#include "z/ctrls/Named.h"
#include "z/uitext.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <cstddef>
#include <cstdint>

class QLineEdit;
class TIPEdit;

// The row of a table of twins that carries type; the first row for any other type.
template <class Twin, size_t N>
const Twin& H264TwinOf(const Twin (&twins)[N], uint8_t type)
{
    for (const Twin& twin : twins)
        if (twin.Type == type)
            return twin;
    return twins[0];
}

inline constexpr UiTextId kH264ChannelCaptions[kH264Channels] = { UT_Channel1, UT_Channel2, UT_Channel3,
                                                                  UT_Channel4 };

// General parameters, Channel 1 to 4 and Realtime Monitor on the tabs of those names.
void NameH264Tabs(QTabWidget* pgc, QWidget* general, const std::array<QWidget*, kH264Channels>& channels,
                  QWidget* monitor);

// The controls both families' pages have under the same names: the tabs, the four
// channel pages of type Ch, the Get and Set bar.
template <class Ch>
class TH264EncoderControls {
public:
    QWidget* Panel1;
    QPushButton* btnGet;
    QPushButton* btnSet;
    QTabWidget* pgc;
    QWidget* tabCommon;
    std::array<QWidget*, kH264Channels> tabCH {};
    Ch* fmD66EncoderCh1;
    Ch* fmD66EncoderCh2;
    Ch* fmD66EncoderCh3;
    Ch* fmD66EncoderCh4;
    QWidget* tabMonitor;

protected:
    std::array<Ch*, kH264Channels> Channels() const
    {
        return { fmD66EncoderCh1, fmD66EncoderCh2, fmD66EncoderCh3, fmD66EncoderCh4 };
    }

    // The page's tabs pgc, the General tab tabCommon their first.
    void AddGeneralTab(QWidget* page)
    {
        pgc = Named(new QTabWidget(page), "pgc");
        tabCommon = Named(new QWidget, "tabCommon");
        pgc->addTab(tabCommon, QString());
    }

    // The four channel tabs, "tabCH1" to "tabCH4", appended to pgc; each is filled by its
    // channel page, made as Ch(tab, twin) and named "fmD66EncoderCh1" to "fmD66EncoderCh4"
    // on both families.
    template <class ChTwin>
    void AddChannelTabs(const ChTwin& twin)
    {
        Ch** const frames[] = { &fmD66EncoderCh1, &fmD66EncoderCh2, &fmD66EncoderCh3, &fmD66EncoderCh4 };
        for (int i = 0; i < kH264Channels; ++i) {
            const QString number = QString::number(i + 1);
            tabCH[size_t(i)] = Named(new QWidget, QStringLiteral("tabCH") + number);
            pgc->addTab(tabCH[size_t(i)], QString());
            *frames[i] = Named(new Ch(tabCH[size_t(i)], twin), QStringLiteral("fmD66EncoderCh") + number);
            auto* sheet = new QVBoxLayout(tabCH[size_t(i)]);
            sheet->addWidget(*frames[i]);
        }
    }

    // The captions of the tabs both families have: the general parameters, the four
    // channels, the realtime monitor.
    void NameEncoderTabs() { NameH264Tabs(pgc, tabCommon, tabCH, tabMonitor); }
};

// Under the page's tabs pgc, Panel1 with btnGet and btnSet at its right end. The buttons
// run the page's btnGetClick and btnSetClick; showing tabMonitor runs its tabMonitorShow.
template <class Page>
void AddGetSetBar(Page* page)
{
    page->Panel1 = Named(new QWidget(page), "Panel1");
    page->btnGet = Named(new QPushButton(page->Panel1), "btnGet");
    page->btnSet = Named(new QPushButton(page->Panel1), "btnSet");
    auto* buttons = new QHBoxLayout(page->Panel1);
    buttons->addStretch();
    buttons->addWidget(page->btnGet);
    buttons->addWidget(page->btnSet);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(page->pgc);
    layout->addWidget(page->Panel1);

    QObject::connect(page->btnGet, &QPushButton::clicked, page, &Page::btnGetClick);
    QObject::connect(page->btnSet, &QPushButton::clicked, page, &Page::btnSetClick);
    QObject::connect(page->pgc, &QTabWidget::currentChanged, page, [page] {
        if (page->pgc->currentWidget() == page->tabMonitor)
            page->tabMonitorShow();
    });
}


// Every channel page shows its record of the block.
template <class Channels, class Record>
void RecordsToChannels(const Channels& channels, const Record (&records)[kH264Channels])
{
    for (int i = 0; i < kH264Channels; ++i)
        channels[size_t(i)]->RecordToControls(records[i]);
}

// Every channel page into its record; false after a refused text was shown (the records
// may then be partly written: callers pass a copy).
template <class Channels, class Record>
bool ChannelsToRecords(const Channels& channels, Record (&records)[kH264Channels])
{
    for (int i = 0; i < kH264Channels; ++i)
        if (!channels[size_t(i)]->ControlsToRecord(records[i]))
            return false;
    return true;
}

// The edits of an output: network and stream ids in hexadecimal, the port in decimal,
// the address.
struct H264OutputEdits {
    QLineEdit* Network;
    QLineEdit* Stream;
    QLineEdit* Port;
    TIPEdit* Ip;
};

void ShowOutput(const H264OutputEdits& edits, uint16_t network, uint16_t stream, uint16_t port, uint32_t ip);
// False after a refused text was shown, and nothing written.
bool ReadOutput(QWidget* page, const H264OutputEdits& edits, uint16_t& network, uint16_t& stream, uint16_t& port,
                uint32_t& ip);

// A record's OrgNetworkId, TransStreamId, OutPort and OutIp in the edits.
template <class Record>
void OutputToControls(const H264OutputEdits& edits, const Record& record)
{
    ShowOutput(edits, record.OrgNetworkId, record.TransStreamId, record.OutPort, record.OutIp);
}

template <class Record>
bool ControlsToOutput(QWidget* page, const H264OutputEdits& edits, Record& record)
{
    return ReadOutput(page, edits, record.OrgNetworkId, record.TransStreamId, record.OutPort, record.OutIp);
}
