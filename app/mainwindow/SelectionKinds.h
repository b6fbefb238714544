#pragma once
// What selecting a device of each kind shows and starts, one row per tree type: the text of
// the "Equipment Type" row, what the window shows (one of its own tabs, a device page, the
// frequency point's tab), how the toolbar and menus are set for it, and what the selection
// sets going (the tab's own part, the window's Refresh, the version query), in the order
// the row lists them. The window follows the row of the type it selected; a type without a
// row shows the page registered for it, if any. The window suites that run through every
// kind read the same rows.
#include <cstdint>
#include <span>
#include <vector>

// One step of a selection, as the operators know the window's groups of controls.
enum class SelectStep : std::uint8_t {
    IpCaption,         // the information list's first row is captioned "IP Address"
    TypeText,          // the "Equipment Type" row shows the kind's text
    ShowTab,           // the window's own tab of the kind becomes the page shown
    ShowQamTab,        // the QAM modulator's tab, with its own part of the toolbar
    ShowFreqPoint,     // the frequency point's tab
    ShowPage,          // the kind's device page is shown (no page: the page steps are skipped)
    GivePage,          // ... given the device and the window to report through
    ActivatePage,      // ... activated (it then polls while shown)
    PageIsActive,      // ... and is the page the window deactivates at the next selection
    TabPart,           // the tab's own part of the selection (its reads, its lists)
    Refresh,           // the window's Refresh, as if pressed
    Version,           // the device is asked for its version
    VersionIfOnline,   // ... when the status thread lists it online
    // Toolbar and menus.
    EncoderBar,        // Refresh and Confirm shown, Factory Setting and Remote Save enabled
    MultiplexerBar,    // Refresh and Confirm hidden, Factory Setting and Remote Save enabled
    PlainBar,          // Refresh and Confirm hidden, Factory Setting disabled, Remote Save enabled
    EncoderMenus,      // Open, Save, Save As and menu Factory Setting enabled, adding disabled
    MultiplexerMenus,  // Open, Save and menu Factory Setting enabled, Save As and adding disabled
    PlainMenus,        // Open and Save enabled, Save As, menu Factory Setting and adding disabled
    NoAdding,          // adding frequency points and devices disabled
    FreqPointBar,      // the information rows emptied; only adding and removing enabled
    RemoteLoad,        // Remote Load enabled
    Restart,           // Restart enabled
    NoRestart,         // Restart disabled
    NoRemoteSave,      // Remote Save and Factory Setting disabled
    DeviceButtons,     // Remote Save, Factory Setting and Restart enabled
    DeviceButtonsIfOnline,  // ... enabled when online, left as they are otherwise
    DeviceButtonsAsOnline,  // ... enabled when online, disabled otherwise
    ShowReadSave,      // the menu's Read Data and Save Data shown
    HideReadSave,      // ... hidden
    TallTree,          // the device tree drawn tall
    TreeEnabled,       // the device tree takes input
    StopPolling,       // the tabs' background polling stops
    TabCaption,        // the tab's caption is the kind's type name
};

// Where the "Equipment Type" text comes from.
enum class KindText : std::uint8_t {
    UiText,    // the texts table's entry `uiText`
    Literal,   // `literal`, as it stands
    TypeName,  // the type's name in the device type table
    PageTab,   // the caption of the page's tab
};

struct SelectionKind {
    int treeType;
    KindText textFrom;
    int uiText;           // KindText::UiText
    const char* literal;  // KindText::Literal
    std::vector<SelectStep> steps;
};

// Every row, in tree type order; the row of a type (null when it has none).
std::span<const SelectionKind> SelectionKinds();
const SelectionKind* SelectionKindOf(int treeType);
// The row followed for a type that has none of its own: the page registered for it.
const SelectionKind& RegisteredPageKind();
