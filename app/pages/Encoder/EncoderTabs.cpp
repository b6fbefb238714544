/*
 * Creates the single-channel and 4-in-1 encoder tabs, gives both the same online test and hands
 * their ownership to the form under their tree types.
 */
#include "pages/Encoder/EncoderTabs.h"

#include "pages/Encoder/Encoder4in1Tab.h"
#include "pages/Encoder/EncoderTab.h"

#include "mainwindow/TForm1.h"
#include "tree/DevTree.h"
#include "tree/InfoTreeFile.h"

namespace {

constexpr int kTreeTypeEncoder = 1;
constexpr int kTreeTypeEncoder4in1 = 9;

} // namespace

void CreateEncoderTabs(TForm1& form)
{
    // The cast gives null for no selection or another node type, which counts as offline. The form
    // is captured by reference and must outlive both tabs.
    const auto isOnline = [&form] {
        const auto* node = dynamic_cast<const TDevTreeItem*>(form.SelectedNode());
        return node && node->ImageIndex() == kImageOnline;
    };
    auto single = std::make_unique<TEncoderTab>(form.PageControl1);
    single->IsOnline = isOnline;
    form.AdoptBuiltInTab(std::move(single), { kTreeTypeEncoder });
    auto fourInOne = std::make_unique<TEncoder4in1Tab>(form.PageControl1);
    fourInOne->IsOnline = isOnline;
    form.AdoptBuiltInTab(std::move(fourInOne), { kTreeTypeEncoder4in1 });
}
