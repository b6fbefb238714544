// The page area (a scroll area over every page) shows each page from its top-left and
// scrolls over what that page needs, whatever page it showed before and wherever the
// operator left that one scrolled.
#include "support/EveryKindWindow.h"
#include "support/PostInput.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>

namespace mwtest {
namespace {

using everykind::Describe;
using everykind::kKinds;

using PageAreaOfEveryKind = EveryKindWindow;

TEST_F(PageAreaOfEveryKind, EachPageShowsFromItsTopLeftWithItsOwnScrollRange)
{
    StartWithEveryKind();
    if (HasFatalFailure())
        return;
    QScrollBar* across = form->PageArea->horizontalScrollBar();
    QScrollBar* down = form->PageArea->verticalScrollBar();
    // The second round meets every page after all were made, the largest among them.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(kKinds); ++i) {
            SCOPED_TRACE(Describe(kKinds[i]) + (round ? " again" : ""));
            // The operator left the page shown before scrolled to its far ends.
            across->setValue(across->maximum());
            down->setValue(down->maximum());
            PostTreeClick(form->TreeView1, Node(i));
            ASSERT_TRUE(RunUntil([&] {
                return form->SelectedNode() == Node(i) && CurrentSheet()
                    && CurrentSheet()->objectName().toStdString() == kKinds[i].sheet && !AnyDeviceCallInFlight();
            }));
            QCoreApplication::processEvents();

            EXPECT_EQ(across->value(), 0);
            EXPECT_EQ(down->value(), 0);
            QWidget* sheet = CurrentSheet();
            const QPoint origin = sheet->mapTo(form->PageArea->viewport(), QPoint(0, 0));
            EXPECT_GE(origin.x(), 0);
            EXPECT_GE(origin.y(), 0);
            // The pages lie on a stack; it claims the room the sheet shown needs, not more
            // (a hidden page takes no part in the scroll range), and the page area scrolls
            // over that claim only.
            const QWidget* stack = sheet->parentWidget();
            const QSize need = sheet->sizeHint().expandedTo(sheet->minimumSizeHint()).expandedTo(sheet->minimumSize());
            EXPECT_LE(stack->minimumSizeHint().width(), need.width());
            EXPECT_LE(stack->minimumSizeHint().height(), need.height());
            const QSize room = form->PageArea->viewport()->size();
            EXPECT_EQ(form->PageControl1->size(), form->PageControl1->minimumSizeHint().expandedTo(room));
        }
}

} // namespace
} // namespace mwtest
