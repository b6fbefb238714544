/*
 * Builds a constant table that describes, for each tree type with a row, where its text comes from
 * and which steps its selection takes. Small helpers fill in a row's fields for each source of
 * text, and the lookup scans the table by tree type. A type that is not found gives null; a
 * separate row, kept outside the table, describes the registered pages for that case. Nothing here
 * carries out a step: the rows are only data.
 */
#include "mainwindow/SelectionKinds.h"

#include "z/devnode.h"
#include "z/devtypes.h"
#include "z/uitext.h"

#include <algorithm>
#include <iterator>

namespace {

using enum SelectStep;

// A kind whose text is the texts table's entry, the type's own name, or a text as it stands.
SelectionKind Ui(int type, int text, std::initializer_list<SelectStep> steps)
{
    // Fields go by position: type, text source, table entry, literal, steps. The entry is -1 or
    // the literal null where the source does not use it.
    return { type, KindText::UiText, text, nullptr, steps };
}
SelectionKind Named(int type, std::initializer_list<SelectStep> steps)
{
    return { type, KindText::TypeName, -1, nullptr, steps };
}
SelectionKind Literal(int type, const char* text, std::initializer_list<SelectStep> steps)
{
    // Only the pointer is kept, so the text must outlive the table; the rows pass string literals.
    return { type, KindText::Literal, -1, text, steps };
}
SelectionKind Page(int type, std::initializer_list<SelectStep> steps)
{
    return { type, KindText::PageTab, -1, nullptr, steps };
}

// The order inside a row matters: ShowPage stands before GivePage and ActivatePage, which work on
// the page it shows. Type 14, for example, has no row, so its lookup gives null and the registered
// page's row applies.
const SelectionKind kKinds[] = {
    Ui(1, UT_KindEncoder,
       { IpCaption, TypeText, ShowTab, EncoderBar, RemoteLoad, EncoderMenus, NoRestart, HideReadSave, TabPart, Refresh }),
    Ui(2, UT_KindMultiplexer,
       { IpCaption, ShowTab, TypeText, MultiplexerBar, RemoteLoad, MultiplexerMenus, NoRestart, ShowReadSave, TallTree,
         StopPolling, TabPart, VersionIfOnline, TreeEnabled }),
    // The QAM modulator's tab sets its own text and the rest of its toolbar.
    Ui(3, UT_KindQamModulator, { IpCaption, NoAdding, HideReadSave, StopPolling, ShowQamTab, TabPart }),
    Literal(4, "QPSK", { IpCaption, TypeText, ShowTab, DeviceButtonsIfOnline, VersionIfOnline, TabPart }),
    Ui(5, UT_KindDs3NetworkAdapter,
       { IpCaption, TypeText, ShowTab, PlainBar, RemoteLoad, HideReadSave, PlainMenus, NoRestart, TallTree, StopPolling,
         TabPart }),
    Ui(6, UT_KindQpskToQamAdapter,
       { IpCaption, TypeText, ShowTab, PlainBar, RemoteLoad, HideReadSave, PlainMenus, NoRestart, TallTree, StopPolling,
         TabPart }),
    Literal(7, "DVB-T Modulator", { IpCaption, TypeText }),
    Named(8, { IpCaption, ShowTab, PlainBar, RemoteLoad, PlainMenus, Restart, HideReadSave, TallTree, TypeText,
               TabCaption, StopPolling, TabPart }),
    Ui(9, UT_Kind4In1Encoder,
       { IpCaption, TypeText, ShowTab, EncoderBar, RemoteLoad, EncoderMenus, HideReadSave, NoRestart, StopPolling, TabPart,
         Version }),
    // The analog modulator: its page, on the serial line.
    Page(10, { IpCaption, DeviceButtons, TypeText, ShowPage, VersionIfOnline, GivePage, ActivatePage, PageIsActive }),
    Named(11, { IpCaption, TypeText, TabCaption, Restart, MultiplexerBar, RemoteLoad, MultiplexerMenus, HideReadSave,
                TallTree, StopPolling, TreeEnabled, ShowTab, TabPart, VersionIfOnline }),
    Ui(12, UT_KindMultiplexerTeleText,
       { IpCaption, ShowTab, TypeText, MultiplexerBar, RemoteLoad, MultiplexerMenus, Restart, HideReadSave, TallTree,
         StopPolling, TabPart, TreeEnabled }),
    Literal(13, "Super Encoder", { TypeText, TabPart, VersionIfOnline, DeviceButtonsAsOnline, ShowTab }),
    { 15, KindText::TypeName, -1, nullptr,
      { Restart, MultiplexerBar, RemoteLoad, MultiplexerMenus, HideReadSave, TallTree, StopPolling, TreeEnabled, ShowTab,
        TabPart, VersionIfOnline } },
    // The two pages the window keeps itself: activated, but not the page it deactivates.
    Ui(16, UT_KindTransmux, { TypeText, ShowPage, GivePage, VersionIfOnline, ActivatePage, DeviceButtons }),
    Ui(17, UT_KindE1Adapter, { TypeText, ShowPage, GivePage, VersionIfOnline, ActivatePage, NoRemoteSave, NoRestart }),
    Ui(kFreqPointType, UT_FreqPoint,
       { IpCaption, TypeText, FreqPointBar, NoRestart, HideReadSave, StopPolling, ShowFreqPoint }),
};

// Every other type: the page registered for it.
const SelectionKind kRegisteredPage =
    Page(-1, { DeviceButtons, TypeText, ShowPage, VersionIfOnline, GivePage, ActivatePage, PageIsActive });

} // namespace

std::span<const SelectionKind> SelectionKinds()
{
    // A view of the static table, valid until the program ends; the row for registered pages is
    // not in it.
    return kKinds;
}

const SelectionKind* SelectionKindOf(int treeType)
{
    // The first match wins, so a second row for the same type would never be found.
    const auto* k = std::find_if(std::begin(kKinds), std::end(kKinds),
                                 [treeType](const SelectionKind& kind) { return kind.treeType == treeType; });
    return k == std::end(kKinds) ? nullptr : k;
}

const SelectionKind& RegisteredPageKind()
{
    // Its treeType is -1, so the type actually selected has to come from the caller and not from
    // this row.
    return kRegisteredPage;
}
