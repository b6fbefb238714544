// A page's sheets stand in the order the page made them, whatever kinds were shown before
// and so made before it; and every sheet stands where it would stand had all been made at
// start, whichever order the kinds were first selected in.
#include "support/EveryKindWindow.h"

#include "platform/gui/DeviceCall.h"
#include "support/PostInput.h"

#include <QTabWidget>

#include <algorithm>
#include <ostream>
#include <vector>

namespace mwtest {
namespace {

using everykind::Describe;
using everykind::kKinds;

constexpr int kEncoder4in1Type = 9;
constexpr int kSingleOutputMuxType = 2;

class SheetOrder : public EveryKindWindow {
protected:
    size_t IndexOfType(int treeType) const
    {
        for (size_t i = 0; i < std::size(kKinds); ++i)
            if (kKinds[i].treeType == treeType)
                return i;
        return std::size(kKinds);
    }

    // Selects the device of the type and waits until its page shows and nothing it asked
    // of its device is still in flight.
    void Select(int treeType)
    {
        const size_t i = IndexOfType(treeType);
        ASSERT_LT(i, std::size(kKinds)) << "tree type " << treeType;
        Click(Node(i));
        ASSERT_TRUE(RunUntil([&] {
            return form->SelectedNode() == Node(i) && CurrentSheet()
                && CurrentSheet()->objectName().toStdString() == kKinds[i].sheet && !AnyDeviceCallInFlight();
        })) << Describe(kKinds[i]);
    }

    // The captions of the tabs shown, left to right.
    QStringList ShownTabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < form->PageControl1->count(); ++i)
            if (form->PageControl1->isTabVisible(i))
                texts << form->PageControl1->tabText(i);
        return texts;
    }

    // Every sheet the window holds, shown or not, left to right.
    QStringList AllSheets() const
    {
        QStringList names;
        for (int i = 0; i < form->PageControl1->count(); ++i)
            names << form->PageControl1->widget(i)->objectName();
        return names;
    }

    // The kinds given, each selected once in that order; then the sheets.
    QStringList SheetsAfterSelecting(const std::vector<int>& types)
    {
        for (int type : types) {
            Select(type);
            if (HasFatalFailure())
                return {};
        }
        return AllSheets();
    }
};

// The kinds shown before the 4in1 MPEG-2 Encoder, each case in a console of its own.
struct Before {
    const char* what;
    std::vector<int> types;
};

void PrintTo(const Before& before, std::ostream* out) { *out << before.what; }

class Encoder4in1SheetOrder : public SheetOrder, public ::testing::WithParamInterface<Before> {};

TEST_P(Encoder4in1SheetOrder, ShowsItsChannelSheetsInTheirOwnOrder)
{
    StartWithEveryKind();
    if (HasFatalFailure())
        return;
    for (int type : GetParam().types) {
        Select(type);
        if (HasFatalFailure())
            return;
    }
    Select(kEncoder4in1Type);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(ShownTabTexts(), (QStringList { DevTypeName(kEncoder4in1Type), "CH1", "CH2", "CH3  ", "CH4" }))
        << ShownTabTexts().join('|').toStdString();
}

std::vector<int> EveryOtherKind(bool reversed)
{
    std::vector<int> types;
    for (const auto& k : kKinds)
        if (k.treeType != kEncoder4in1Type)
            types.push_back(k.treeType);
    if (reversed)
        std::reverse(types.begin(), types.end());
    return types;
}

INSTANTIATE_TEST_SUITE_P(
    Shown, Encoder4in1SheetOrder,
    ::testing::Values(Before { "selected_first", {} },
                      Before { "after_a_single_output_multiplexer", { kSingleOutputMuxType } },
                      Before { "after_several_kinds", { kSingleOutputMuxType, 3, 4, 0x60, 12, 16, 0x17, 13 } },
                      Before { "after_every_other_kind", EveryOtherKind(false) },
                      Before { "after_every_other_kind_backwards", EveryOtherKind(true) }),
    [](const ::testing::TestParamInfo<Before>& info) { return std::string(info.param.what); });

// All kinds made, in the order of the table and backwards (the encoders last, after every
// kind whose sheets stand after theirs): the sheets stand alike.
TEST_F(SheetOrder, TheSheetsStandAlikeWhateverOrderTheKindsWereFirstSelectedIn)
{
    StartWithEveryKind();
    if (HasFatalFailure())
        return;
    std::vector<int> forwards = EveryOtherKind(false);
    forwards.push_back(kEncoder4in1Type);
    const QStringList all = SheetsAfterSelecting(forwards);
    if (HasFatalFailure())
        return;
    // A console of its own, as the next test would get it.
    Close();
    devices.clear();
    SetUp();

    StartWithEveryKind();
    if (HasFatalFailure())
        return;
    std::vector<int> backwards = EveryOtherKind(true);
    backwards.push_back(kEncoder4in1Type);
    const QStringList again = SheetsAfterSelecting(backwards);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(again, all) << again.join('|').toStdString() << "\n" << all.join('|').toStdString();
}

} // namespace
} // namespace mwtest
