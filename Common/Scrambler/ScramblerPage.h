#pragma once
// What the two scrambler pages (the page of type 0x70 and the stand-alone scrambler's tab)
// build and show alike: the row of buttons, the lamps of the program panel, the page's
// arrangement, the progress dialog of Refresh and Parse Prg, the status, the program list
// read and the tree's popup menu.
#include "Scrambler/ScramblerRecord.h"

#include <initializer_list>
#include <optional>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QPoint;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TYesNoShape;

// The hidden label the progress dialog is placed at, the time-out and the buttons.
QHBoxLayout* ScramblerTopRow(QLabel* hidden, QLabel* timeoutLabel, QLineEdit* timeout,
                             std::initializer_list<QPushButton*> buttons);

// The link lamps of the channel whose page is visible, and their captions.
struct ScramblerLamps {
    TYesNoShape* Ecmg = nullptr;
    TYesNoShape* Emmg = nullptr;
    QLabel* EcmgLabel = nullptr;
    QLabel* EmmgLabel = nullptr;
};
QHBoxLayout* ScramblerLampRow(const ScramblerLamps& lamps);
// The input rate on the tree's root and the lamps of channel 1..4 (another channel: the
// lamps stay); without a status both lamps turn red and the rate stays.
void ShowScramblerStatus(const ScramblerLamps& lamps, QTreeWidgetItem* root, const std::optional<D70Status>& status,
                         int channel);

// The top row above; the basic properties, the channel pages and the program panel (left)
// beside the program tree.
void LayOutScramblerPage(QWidget* page, QLayout* top, std::initializer_list<QWidget*> left, QTreeWidget* tree);

// The console's progress dialog placed at `at`, with the bar and the time-out of Refresh
// and Parse Prg.
void PrepareScramblerProgress(QWidget* at, int parseTimeoutMs);

// The programs of a list read when it came whole; a reply out of its bounds shows the
// failure on page unless the caller reads quietly (or tells failures itself); silence and
// an empty list say nothing.
std::optional<std::vector<D70ProgramRecord>> ScramblerProgramsOf(QWidget* page, const PacketRunRead& read,
                                                                 bool reportFailure = true);

// The tree's popup at the mouse: "Edit CAT" always, "Edit PMT" below the root only; no
// popup without a selected node.
void PopUpScramblerMenu(QTreeWidget* tree, QMenu* menu, QAction* cat, QAction* pmt, const QPoint& position);
