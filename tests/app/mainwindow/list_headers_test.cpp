// The headers of the window's two lists (the alarm box and the info box) are measured in
// their own font rather than in the bold copy QHeaderView measures with, and look exactly
// as a header measured by Qt would: the same height and section sizes for the same
// captions and font, in both languages, after captions, icons or the font change, and
// the same column width when the operator double-clicks a section's edge to fit it.
#include "MainWindowFixture.h"

#include "log/ListColumns.h"
#include "z/ctrls/HeaderHints.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>

#include <functional>

namespace mwtest {
namespace {

// A list as Qt measures it: the same columns, captions, icons, rows and fonts, shown at the
// list's size. AsTheWindow: its columns are kept wide as the window's are, from the window's
// header hints (each section's width is its fit, the caption's hint among it; that the hints
// are the captions measured in the header's own font is checked apart). Plain: a list as Qt
// makes it, measuring its header itself.
enum class Fit { AsTheWindow, Plain };
std::unique_ptr<QTreeWidget> MeasuredByQt(const QTreeWidget* list, Fit fit = Fit::AsTheWindow)
{
    auto reference = std::make_unique<QTreeWidget>();
    reference->setFont(list->font());
    reference->setColumnCount(list->columnCount());
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        reference->addTopLevelItem(list->topLevelItem(row)->clone());
    for (int c = 0; c < list->columnCount(); ++c) {
        reference->headerItem()->setText(c, list->headerItem()->text(c));
        reference->headerItem()->setIcon(c, list->headerItem()->icon(c));
        if (fit == Fit::AsTheWindow)
            reference->headerItem()->setSizeHint(c, list->headerItem()->sizeHint(c));
    }
    reference->setRootIsDecorated(list->rootIsDecorated());
    reference->header()->setFont(list->header()->font());
    if (fit == Fit::AsTheWindow)
        KeepColumnsWide(reference.get());
    reference->resize(list->size());
    reference->show();
    QCoreApplication::processEvents();
    return reference;
}

QStringList Captions(const QTreeWidget* list)
{
    QStringList captions;
    for (int c = 0; c < list->columnCount(); ++c)
        captions << list->headerItem()->text(c);
    return captions;
}

// The header of `list` against one measured by Qt: its height and every section's size,
// and every section carrying a hint, so the header never measures in bold. A list whose
// captions changed since start may keep columns wider than a fresh fit (its columns widen,
// never narrow by themselves): then each section is at least the fresh one.
enum class Sections { AsQt, AtLeastAsQt };
void ExpectLikeQt(QTreeWidget* list, Sections sections = Sections::AsQt)
{
    QCoreApplication::processEvents();
    const auto reference = MeasuredByQt(list);
    const QHeaderView* header = list->header();
    SCOPED_TRACE(list->objectName().toStdString() + " " + Captions(list).join('|').toStdString());
    ASSERT_EQ(header->count(), reference->header()->count());
    EXPECT_EQ(header->sizeHint().height(), reference->header()->sizeHint().height());
    EXPECT_EQ(header->height(), reference->header()->height());
    if (sections == Sections::AsQt)
        EXPECT_EQ(list->viewport()->geometry(), reference->viewport()->geometry());
    for (int c = 0; c < header->count(); ++c) {
        if (sections == Sections::AsQt)
            EXPECT_EQ(header->sectionSize(c), reference->header()->sectionSize(c)) << "section " << c;
        else
            EXPECT_GE(header->sectionSize(c), reference->header()->sectionSize(c)) << "section " << c;
        const QVariant hint = header->model()->headerData(c, Qt::Horizontal, Qt::SizeHintRole);
        ASSERT_TRUE(hint.isValid()) << "section " << c;
        EXPECT_EQ(hint.toSize(), HeaderSectionSizeInItsFont(header, c)) << "section " << c;
    }
}

// A double click on the right-hand edge of `section`, where the operator fits a column to
// its contents.
void DoubleClickEdge(QHeaderView* header, int section)
{
    const QPointF at(header->sectionViewportPosition(section) + header->sectionSize(section) - 1,
                     header->height() / 2);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &click);
}

class ListHeaders : public MainWindow, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        SetLanguage(GetParam());
        Start();
        form->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        MainWindow::TearDown();
        SetLanguage(kLangEnglish);
    }
    QTreeWidget* List(int which) const { return which == 2 ? form->ListView2 : form->ListView3; }
};

TEST_P(ListHeaders, AtStartBothListsAreAsQtMeasuresThem)
{
    EXPECT_EQ(Captions(form->ListView2),
              (QStringList { UiTextTable[UT_EquipmentName], UiTextTable[UT_IpAddress], UiTextTable[UT_EquipmentType],
                             UiTextTable[UT_ErrorInformations], UiTextTable[UT_SystemTime] }));
    EXPECT_EQ(Captions(form->ListView3), (QStringList { UiTextTable[UT_Name], UiTextTable[UT_Info] }));
    ExpectLikeQt(form->ListView2);
    ExpectLikeQt(form->ListView3);
}

// What may change a header after start, each on both lists: the hints follow it.
TEST_P(ListHeaders, HintsFollowCaptionsIconsAndFont)
{
    QPixmap tall(24, 24);
    tall.fill(Qt::red);
    using Change = std::function<void(QTreeWidget*, const QStringList& atStart)>;
    const struct {
        const char* what;
        Change change;
    } cases[] = {
        { "a caption of two lines",
          [](QTreeWidget* l, const QStringList&) { l->headerItem()->setText(0, "Equipment\nName"); } },
        { "the captions of the other language",
          [](QTreeWidget* l, const QStringList&) {
              QStringList other;
              for (int c = 0; c < l->columnCount(); ++c)
                  other << (c % 2 ? QString::fromUtf8("设备名称") : QStringLiteral("IP Address"));
              l->setHeaderLabels(other);
          } },
        { "an icon", [&](QTreeWidget* l, const QStringList&) { l->headerItem()->setIcon(1, QIcon(tall)); } },
        { "a larger font",
          [](QTreeWidget* l, const QStringList&) {
              QFont font = l->header()->font();
              font.setPointSize(font.pointSize() + 7);
              l->header()->setFont(font);
          } },
        { "the captions of the start again", [](QTreeWidget* l, const QStringList& atStart) { l->setHeaderLabels(atStart); } },
    };
    for (int which : { 2, 3 }) {
        QTreeWidget* list = List(which);
        const QStringList atStart = Captions(list);
        const int before = list->header()->height();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            c.change(list, atStart);
            ExpectLikeQt(list, Sections::AtLeastAsQt);
        }
        // The icon and the font made the header taller.
        EXPECT_GT(list->header()->height(), before);
    }
}

// Fitting a column to its contents gives the width Qt gives, though the hints' widths are
// those of the plain face: from the first double click the header measures for itself.
TEST_P(ListHeaders, DoubleClickOnASectionEdgeFitsTheColumnAsQtDoes)
{
    for (int which : { 2, 3 }) {
        QTreeWidget* list = List(which);
        const auto reference = MeasuredByQt(list, Fit::Plain);
        for (int c = 0; c + 1 < list->columnCount(); ++c) {
            SCOPED_TRACE(list->objectName().toStdString() + " section " + std::to_string(c));
            DoubleClickEdge(reference->header(), c);
            DoubleClickEdge(list->header(), c);
            EXPECT_NE(reference->header()->sectionSize(c), reference->header()->defaultSectionSize());
            EXPECT_EQ(list->header()->sectionSize(c), reference->header()->sectionSize(c));
            EXPECT_FALSE(list->header()->model()->headerData(c, Qt::Horizontal, Qt::SizeHintRole).isValid());
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(list->header()->height(), reference->header()->height());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ListHeaders, ::testing::Values(kLangEnglish, kLangChinese),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == kLangChinese ? "Chinese" : "English");
                         });

} // namespace
} // namespace mwtest
