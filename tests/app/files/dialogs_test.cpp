#include "dialogs/TAboutBox5.h"
#include "dialogs/TAboutBox8.h"
#include "dialogs/TfrmOptions.h"
#include "support/DialogSeams.h"
#include "support/ImageDifference.h"
#include "z/ctrls/StatusLamp.h"
#include "z/uitext.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {
// Types the characters into the widget as key presses.
void Type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : c.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void PressBackspace(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QApplication::sendEvent(w, &press);
}

class PidPass : public ::testing::Test {
protected:
    void Fill(const char* ch, const char* oldPid, const char* newPid)
    {
        box.BitBtn1->setEnabled(true);
        box.Edit1->setText(ch);
        box.Edit2->setText(oldPid);
        box.Edit3->setText(newPid);
    }
    DialogSeams seams;
    TAboutBox5 box;
};
}

TEST_F(PidPass, OkCutsAndPadsThePids)
{
    struct Case {
        const char* oldIn;
        const char* newIn;
        const char* oldOut;
        const char* newOut;
    } cases[] = {
        { "1a", "2000", "001a", "1fff" },
        { "1fff", "1FFF", "1fff", "1FFF" },  // exactly the limit stays as typed
        { "0", "FFFF", "0000", "1fff" },
    };
    for (const Case& c : cases) {
        Fill("3", c.oldIn, c.newIn);
        box.BitBtn1->click();
        EXPECT_EQ(box.Edit1->text(), "3");
        EXPECT_EQ(box.Edit2->text(), c.oldOut);
        EXPECT_EQ(box.Edit3->text(), c.newOut);
        EXPECT_FALSE(box.BitBtn1->isEnabled()) << "a disabled OK tells the caller it was accepted";
        EXPECT_EQ(box.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(PidPass, AnIncompleteEntryIsRefused)
{
    Fill("3", "1a", "");
    box.BitBtn1->click();
    EXPECT_EQ(seams.messages, QStringList({ "Please Input Parameters" }));
    EXPECT_TRUE(box.BitBtn1->isEnabled());
    EXPECT_EQ(box.Edit2->text(), "1a");
}

TEST_F(PidPass, KeysAreFiltered)
{
    Type(box.Edit1, "09");
    EXPECT_EQ(box.Edit1->text(), "");
    Type(box.Edit1, "5");
    EXPECT_EQ(box.Edit1->text(), "5");
    Type(box.Edit2, "x1G-aF");
    EXPECT_EQ(box.Edit2->text(), "1aF");
    PressBackspace(box.Edit2);
    EXPECT_EQ(box.Edit2->text(), "1a");
    EXPECT_EQ(box.Channel(), 5);
}

TEST(SmallDialogs, CaptionsFromTheInterfaceTexts)
{
    SetLanguage(kLangEnglish);
    TfrmOptions options;
    EXPECT_EQ(options.windowTitle(), "Options");
    EXPECT_EQ(options.chkIsRegistrySave->text(), "Registry Save");
    EXPECT_EQ(options.btnOK->text(), "OK");
    EXPECT_EQ(options.btnCancel->text(), "Cancel");
}

TEST(SmallDialogs, AboutShowsTitleAndVersion)
{
    QApplication::setApplicationDisplayName("Head-end Console");
    TAboutBox8 about;
    about.show();
    EXPECT_EQ(about.Label2->text(), "Head-end Console");
    EXPECT_EQ(about.lbVersion->text(), "Version:4.01");
    about.btnOK->click();
    // OK fades the box out first; it closes with its result when the fade has run. The
    // fade is run to its end here rather than waited for.
    EXPECT_TRUE(about.isVisible());
    QPropertyAnimation* fade = nullptr;
    for (auto* a : about.findChildren<QPropertyAnimation*>())
        if (a->propertyName() == "windowOpacity")
            fade = a;
    ASSERT_NE(fade, nullptr);
    fade->setCurrentTime(fade->totalDuration());
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(StatusLamp, DrawsARoundLampInItsBrushColour)
{
    TYesNoShape lamp;
    lamp.resize(20, 20);
    lamp.SetBrushColor(Qt::green);
    QImage img(20, 20, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    lamp.render(&img);
    EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::green));
    EXPECT_NE(img.pixelColor(0, 0), QColor(Qt::green)) << "the corners stay outside the circle";
}

// The lamp copies a picture drawn once per look; each copy must be, pixel for pixel, the
// circle drawn straight onto the control: the largest one it holds, centred, smoothed.
TEST(StatusLamp, EachLookIsTheCircleDrawnStraightIn)
{
    struct Case {
        QSize size;
        QColor brush, pen;
    };
    const Case cases[] = {
        { { 20, 20 }, Qt::green, Qt::black },
        { { 20, 20 }, Qt::red, Qt::black },    // the state changed
        { { 20, 20 }, Qt::red, Qt::white },
        { { 16, 16 }, Qt::red, Qt::black },
        { { 17, 25 }, Qt::yellow, Qt::blue },  // a panel taller than wide
        { { 30, 13 }, QColor(0, 128, 255), Qt::darkGray },
        { { 1, 1 }, Qt::red, Qt::black },
    };
    TYesNoShape lamp;
    for (const Case& c : cases) {
        // One control through every look: a look must not show the picture of the last.
        lamp.resize(c.size);
        lamp.SetBrushColor(c.brush);
        lamp.SetPenColor(c.pen);
        QImage shown(c.size, QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::white);
        lamp.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);  // the lamp alone

        QImage straight(c.size, QImage::Format_ARGB32_Premultiplied);
        straight.fill(Qt::white);
        {
            QPainter p(&straight);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(c.pen);
            p.setBrush(c.brush);
            const int d = std::min(c.size.width(), c.size.height()) - 1;
            p.drawEllipse(QRect((c.size.width() - d) / 2, (c.size.height() - d) / 2, d, d));
        }
        // Blending the smoothed edge in one step or two may round one unit apart.
        EXPECT_LE(WorstChannelDifference(shown, straight), 1) << c.size.width() << "x" << c.size.height() << " " << qPrintable(c.brush.name());
    }
}
