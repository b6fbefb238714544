// An edit fitted to a text shows it whole and is no wider than that needs, in its own
// font, whichever edit of whichever font measured the text first: the widths kept per font
// and text never lend one font's width to another font, nor one text's to another text.
#include "platform/gui/EditWidth.h"
#include "support/EditRoom.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The fonts the pages' edits use and some they could: the window's, bold, larger, smaller,
// and a fixed-pitch one, in which narrow letters take as much room as wide ones.
std::vector<QFont> Fonts()
{
    QFont bold = QFont();
    bold.setBold(true);
    QFont large = QFont();
    large.setPointSizeF(large.pointSizeF() * 2);
    QFont small = QFont();
    small.setPointSizeF(small.pointSizeF() * 0.75);
    return { QFont(), bold, large, small, QFontDatabase::systemFont(QFontDatabase::FixedFont) };
}

std::unique_ptr<QLineEdit> EditIn(const QFont& font)
{
    auto edit = std::make_unique<QLineEdit>();
    edit->setFont(font);
    return edit;
}

// The room the edit gives its text at the width it was fitted to.
int RoomWhenFitted(QLineEdit& edit)
{
    edit.resize(edit.minimumWidth(), edit.sizeHint().height());
    return TextRoom(&edit);
}

// The text in the edit's own font, measured here afresh.
int Advance(const QLineEdit& edit, const QString& text)
{
    return QFontMetrics(edit.font()).horizontalAdvance(text);
}

TEST(EditWidth, EachFontAndTextGetsTheWidthOfItsOwnMeasure)
{
    const QStringList texts { "255.255.255.255", "65535", "-127", "MMMM", "iiiiiiii" };
    for (const QString& text : texts)
        for (const QFont& font : Fonts()) {
            SCOPED_TRACE(text.toStdString() + " in " + font.toString().toStdString());
            // Twice: the second edit of the font finds the text measured already.
            int firstWidth = -1;
            for (int pass = 0; pass < 2; ++pass) {
                const auto edit = EditIn(font);
                SetWidestText(edit.get(), text);
                EXPECT_EQ(WidestText(edit.get()), text);
                const int room = RoomWhenFitted(*edit);
                const int advance = Advance(*edit, text);
                EXPECT_GE(room, advance) << "the text scrolls";
                // The one pixel the cursor takes behind the text, and no more.
                EXPECT_LE(room, advance + 1) << "wider than the text needs";
                if (pass == 0)
                    firstWidth = edit->minimumWidth();
                else
                    EXPECT_EQ(edit->minimumWidth(), firstWidth);
            }
        }
}

// Of several texts the edit takes the widest in its own font: eight narrow letters are
// narrower than four wide ones in a proportional font, and wider in a fixed-pitch one.
TEST(EditWidth, TheWidestOfSeveralTextsIsTheWidestInTheEditsOwnFont)
{
    const QStringList candidates { "iiiiiiii", "MMMM", "0000" };
    for (const QFont& font : Fonts()) {
        SCOPED_TRACE(font.toString().toStdString());
        const auto edit = EditIn(font);
        SetWidestText(edit.get(), candidates);
        QString widest;
        for (const QString& text : candidates)
            if (Advance(*edit, text) > Advance(*edit, widest))
                widest = text;
        EXPECT_EQ(WidestText(edit.get()), widest);
        const int room = RoomWhenFitted(*edit);
        EXPECT_GE(room, Advance(*edit, widest));
        EXPECT_LE(room, Advance(*edit, widest) + 1);
    }
}

} // namespace

// A long list fitted to its widest entry is as wide as one that measures every entry, and
// wider by no more than its icon room and one letter.
TEST(EditWidth, AListFittedToItsWidestEntryShowsEveryEntryWhole)
{
    const struct {
        const char* name;
        QString (*entry)(int);
    } lists[] = {
        { "intervals", [](int i) { return QString::number(i); } },
        { "time units", [](int i) { return QStringLiteral("%1ms").arg(10 * i); } },
        { "wide letters", [](int i) { return QString(1 + i % 7, QLatin1Char('W')); } },
    };
    for (const auto& list : lists)
        for (const QFont& font : Fonts()) {
            SCOPED_TRACE(std::string(list.name) + " in " + font.toString().toStdString());
            QComboBox measured;
            QComboBox fitted;
            QString widest;
            for (QComboBox* box : { &measured, &fitted })
                box->setFont(font);
            for (int i = 1; i <= 255; ++i) {
                const QString text = list.entry(i);
                measured.addItem(text);
                fitted.addItem(text);
                if (QFontMetrics(font).horizontalAdvance(text) > QFontMetrics(font).horizontalAdvance(widest))
                    widest = text;
            }
            SetWidestEntry(&fitted, widest);
            const int slack = fitted.iconSize().width() + 4 + QFontMetrics(font).horizontalAdvance(QLatin1Char('X'));
            EXPECT_GE(fitted.sizeHint().width(), measured.sizeHint().width());
            EXPECT_LE(fitted.sizeHint().width(), measured.sizeHint().width() + slack);
            EXPECT_GE(fitted.minimumSizeHint().width(), measured.minimumSizeHint().width());
        }
}
