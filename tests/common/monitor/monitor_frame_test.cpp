// The output monitor frame: its chart rolls on by one whole-Mbit/s point per sample, and its
// maximum and curve are those of the device its page shows.
#include "Monitor1Out/OutputMonitorFrame.h"
#include "platform/gui/ShownDevice.h"
#include "support/FindByLabel.h"
#include "z/uitext.h"

#include <QChart>
#include <QChartView>
#include <QLineEdit>
#include <QLineSeries>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace {
const bool kTexts = [] {
    SetLanguage(kLangEnglish);
    return true;
}();

std::vector<double> Values(const QLineSeries* series)
{
    std::vector<double> out;
    for (const QPointF& p : series->points())
        out.push_back(p.y());
    return out;
}
}

TEST(MonitorFrame, InitSetsTheTitleAndEmptiesTheEdits)
{
    TfmMonitor1Out frame;
    frame.edtCurStream->setText("old");
    MonitorInit(&frame);
    EXPECT_EQ(frame.Chart1->chart()->title(), "Realtime Monitor");
    EXPECT_TRUE(frame.edtCurPrgCount->text().isEmpty());
    EXPECT_TRUE(frame.edtCurStream->text().isEmpty());
    EXPECT_TRUE(frame.edtMaxStream->text().isEmpty());
    EXPECT_EQ(frame.findChild<QLineEdit*>("edtMaxStream"), frame.edtMaxStream);
}

TEST(MonitorFrame, EditsAreNamedForTheOperator)
{
    TfmMonitor1Out frame;
    MonitorInit(&frame);
    // The edits have no labels: a screen reader needs their names.
    EXPECT_EQ(UnnamedControls(&frame), QStringList());
    EXPECT_EQ(FindByLabel(&frame, "Max Bitrate"), frame.edtMaxStream);
    EXPECT_EQ(FindByLabel(&frame, "Current Program Count"), frame.edtCurPrgCount);
}

TEST(MonitorFrame, TwentyFivePointsRollOnWithWholeMbps)
{
    TfmMonitor1Out frame;
    MonitorClear(&frame);
    ASSERT_EQ(frame.Series1->count(), 25);
    EXPECT_EQ(Values(frame.Series1), std::vector<double>(25, -100));
    EXPECT_EQ(frame.Series1->at(0).x(), 0);
    EXPECT_EQ(frame.Series1->at(24).x(), 24);

    MonitorUpdate(&frame, 7, 1500);
    MonitorUpdate(&frame, 8, 2600);
    MonitorUpdate(&frame, 9, 900);
    ASSERT_EQ(frame.Series1->count(), 25);
    std::vector<double> expected(22, -100);
    expected.insert(expected.end(), { 1, 2, 0 });
    EXPECT_EQ(Values(frame.Series1), expected);
    EXPECT_EQ(frame.Series1->at(0).x(), 3);
    EXPECT_EQ(frame.Series1->at(24).x(), 27);
    EXPECT_EQ(frame.edtCurPrgCount->text(), " Current Program Count: 9");
    EXPECT_EQ(frame.edtCurStream->text(), " Current Bitrate: 0.900Mbps");
    EXPECT_EQ(frame.edtMaxStream->text(), " Max Bitrate: 2.600Mbps");

    // Clearing starts the chart again but the maximum stays.
    MonitorClear(&frame);
    EXPECT_EQ(Values(frame.Series1), std::vector<double>(25, -100));
    MonitorUpdate(&frame, 1, 100);
    EXPECT_EQ(frame.edtMaxStream->text(), " Max Bitrate: 2.600Mbps");
}

// A maximum is the device's that the page shows: a frame on another page keeps its own,
// and when the page shows another device the maximum and the curve of the one before go
// with its look; the next device's samples start from nothing and from the blank points.
TEST(MonitorFrame, TheMaximumAndTheCurveAreThoseOfTheDeviceShown)
{
    QWidget page;
    auto* frame = new TfmMonitor1Out(&page);
    MonitorInit(frame);
    MonitorClear(frame);
    ShowDevice(&page, ShownDevice { "10.0.0.1", 5000, 0x87 });
    MonitorUpdate(frame, 3, 45120);
    MonitorUpdate(frame, 3, 30000);
    EXPECT_EQ(frame->edtMaxStream->text(), " Max Bitrate: 45.120Mbps");

    TfmMonitor1Out other;
    MonitorClear(&other);
    MonitorUpdate(&other, 1, 1504);
    EXPECT_EQ(other.edtMaxStream->text(), " Max Bitrate: 1.504Mbps");
    EXPECT_EQ(frame->MaxRate(), 45120);

    ShowDevice(&page, ShownDevice { "10.0.0.2", 5000, 0x87 });
    EXPECT_EQ(frame->MaxRate(), 0);
    EXPECT_TRUE(frame->edtMaxStream->text().isEmpty());
    EXPECT_EQ(frame->Series1->count(), 0);
    MonitorUpdate(frame, 1, 1504);
    EXPECT_EQ(frame->edtMaxStream->text(), " Max Bitrate: 1.504Mbps");
    EXPECT_EQ(frame->edtCurStream->text(), " Current Bitrate: 1.504Mbps");
    std::vector<double> expected(24, -100);
    expected.push_back(1);
    EXPECT_EQ(Values(frame->Series1), expected);

    // A again: nothing of its earlier showing comes back.
    ShowDevice(&page, ShownDevice { "10.0.0.1", 5000, 0x87 });
    MonitorUpdate(frame, 1, 900);
    EXPECT_EQ(frame->edtMaxStream->text(), " Max Bitrate: 0.900Mbps");
}

// Cleared on a fixed scale: blank points, the axes on that scale, and a clear on a scale
// the axes stand on already changes neither axis (each change lays the axis texts out).
TEST(MonitorFrame, AClearOnAScaleSetsTheAxesOnceAndNotAgain)
{
    TfmMonitor1Out frame;
    MonitorClear(&frame);
    for (int i = 0; i < 30; ++i)
        MonitorUpdate(&frame, 1, 9000 + 1000 * i);
    QList<QAbstractAxis*> axes = frame.Chart1->chart()->axes();
    ASSERT_EQ(axes.size(), 2);
    int rangeChanges = 0;
    for (QAbstractAxis* axis : axes)
        QObject::connect(static_cast<QValueAxis*>(axis), &QValueAxis::rangeChanged, [&] { ++rangeChanges; });

    MonitorClearOnScale(&frame, 0, 70);
    EXPECT_EQ(Values(frame.Series1), std::vector<double>(25, -100));
    const auto* y = static_cast<QValueAxis*>(frame.Chart1->chart()->axes(Qt::Vertical).front());
    const auto* x = static_cast<QValueAxis*>(frame.Chart1->chart()->axes(Qt::Horizontal).front());
    EXPECT_EQ(y->min(), 0);
    EXPECT_EQ(y->max(), 70);
    EXPECT_EQ(x->min(), 0);
    EXPECT_EQ(x->max(), 24);
    EXPECT_LE(rangeChanges, 2) << "an axis set more than once";

    rangeChanges = 0;
    MonitorClearOnScale(&frame, 0, 70);
    EXPECT_EQ(rangeChanges, 0);
}
