#pragma once
// Widget pieces both multiplexer tabs build and use the same way: their pages, button rows
// and list time-out edit, the program trees with their "Layer" radios, the NIT list view
// edited through the NIT Operate dialog, and its "Replace NIT" lock, the PID list. The tabs
// keep the controls; these make and fill them.
#include "DEVFRAME/DeviceTimeouts.h"
#include "Multiplexer/MuxNit.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include <QStringList>

class QBoxLayout;
class TBitRateChart;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// A tab's sheet (`tabName`, shown as `tabCaption`) on the window's page control, with its
// own page control (`pagesName`) holding the pages in the order given: each `sheet` named
// `name`, shown as `caption`.
struct MuxPage {
    QWidget** sheet;
    const char* name;
    const char* caption;
};
QTabWidget* NewMuxPages(QTabWidget* pageControl1, QWidget** tab, const char* tabName, const QString& tabCaption,
                        const char* pagesName, std::initializer_list<MuxPage> pages);

// Buttons made on `parent` and added to `layout` in the order given: each `button` named
// `name`, showing `text`.
struct MuxButton {
    QPushButton** button;
    const char* name;
    const char* text;
};
void AddMuxButtons(QWidget* parent, QBoxLayout* layout, std::initializer_list<MuxButton> buttons);

// The "Time Out(Second)  " label and edit of a channel page's button column, the edit
// showing the list wait `timeout` in seconds, then the column's stretch.
QLineEdit* AddMuxTimeoutEdit(QWidget* page, QBoxLayout* column, const char* labelName, const char* editName,
                             DeviceTimeout timeout);

// The programs under the channel nodes "CH1" to "CH<channels>" of a program tree go.
void ClearChannelNodes(QTreeWidget* tree, int channels);

// A program tree: one root (`rootText`, also the tree's accessible name) with the channel
// nodes "CH1" to "CH<channels>", image 3, no header, not editable.
QTreeWidget* NewProgramTree(QWidget* parent, const char* name, const QString& rootText, int channels);

// "Layer1": the channels show, their programs do not; "Layer2": the programs show, their
// details do not; "Layer3": the whole tree. Acts on the first eight channels of the root.
void ShowProgramTreeLayer(QTreeWidget* tree, int layer, int channels);
// The box of the three "Layer" radios of a tree: radios[i] gets "Layer<i+1>" and names[i];
// a click calls clicked(i + 1). "Layer1" starts checked.
QGroupBox* NewLayerRadios(QWidget* parent, const std::array<QRadioButton**, 3>& radios,
                          const std::array<const char*, 3>& names, const std::function<void(int layer)>& clicked);

// The "Stream", "TS_ID" and "SDT" groups of a Remote Setting page, added to `layout` in
// that order: the rate edit ("54.000", 7 characters) with "Mbps", the TS id edit ("0", 5
// characters), the SDT radios ("Enable" checked) and a "Read" and a "Setting" button each.
// The texts and names that differ between the tabs:
struct MuxStreamGroupTexts {
    QString StreamTitle;
    QString RateLabel;
    QString TsIdLabel;
    QString SdtOn;
    const char* RateLabelName;
    const char* TsIdLabelName;
    // rate edit, Read, Setting; TS id edit, Read, Setting; SDT on, off, Read, Setting
    std::array<const char*, 10> Names;
};
struct MuxStreamGroupControls {
    QLineEdit** Rate;
    QPushButton** RateRead;
    QPushButton** RateSet;
    QLineEdit** TsId;
    QPushButton** TsIdRead;
    QPushButton** TsIdSet;
    QRadioButton** SdtOn;
    QRadioButton** SdtOff;
    QPushButton** SdtRead;
    QPushButton** SdtSet;
};
void AddMuxStreamGroups(QWidget* page, QBoxLayout* layout, const MuxStreamGroupTexts& texts,
                        const MuxStreamGroupControls& controls);

// A Realtime Monitor page: the read-only program count, rate and highest rate (`names`,
// `labels` their accessible names) over the rate chart, registered as the monitor's display
// of the multiplexer (`multiplexer`) or of the teletext multiplexer, polled in the name of
// `tab`.
void BuildMuxMonitorPage(QWidget* page, QWidget* tab, bool multiplexer, const std::array<QLineEdit**, 3>& edits,
                         const std::array<const char*, 3>& names, const std::array<QString, 3>& labels,
                         TBitRateChart** chart, const char* chartName);

// The "NIT Parameters" group: the network id edit ("1") and the network name edit ("DTV")
// under their labels "Net_ID  " and "Descriptor   "; `names` are the two edits' and the two
// labels' names. What the two edits are made with stands for no network: they count once
// the operator typed them since the tab showed its device, or a list file the operator
// opened filled them (ShowMuxNitParamsOfFile).
QGroupBox* NewMuxNitParams(QWidget* page, const std::array<const char*, 4>& names, QLineEdit** netId,
                           QLineEdit** netName);
// Asked by a NIT Send before it takes the two edits: true when both count; otherwise the
// operator is asked for the value of the first that does not, by its label, and nothing
// may be sent.
bool MuxNitParamsGivenOrAsk(const QLineEdit* netId, const QLineEdit* netName);
// A list file the operator opened gives the network: shown in the two edits, which count
// from then on for the device the tab shows.
void ShowMuxNitParamsOfFile(QLineEdit* netId, QLineEdit* netName, const QString& id, const QString& name);

// A NIT list view: report style, whole rows, several selectable, read-only; `headers` are
// the caption's column and the four lines' columns.
QTreeWidget* NewMuxNitList(QWidget* parent, const char* name, const QStringList& headers);
// A NIT list view's rows: caption in column 0, the lines in the columns after it; the lines
// themselves ride with the row, so a list read from a file goes back as it came.
QList<MuxNitRow> MuxNitRowsOf(const QTreeWidget* list);
void AddMuxNitRow(QTreeWidget* list, const MuxNitRow& row);
// "Add": the NIT Operate dialog starts with the next row's number, `netId`, 100 MHz, 6.875
// Msymbol/s and 64QAM; a confirmed row with all four texts joins the list, a confirmed row
// that lacks one shows `incomplete`. True when a row was added.
bool AddMuxNitRowByDialog(QWidget* owner, QTreeWidget* list, const QString& netId, const QString& incomplete);
// "Edit": the first selected row in the dialog ("Please Confirm Program Number" without
// one); a confirmed row with all four texts replaces it, else "Please Input value". True
// when the row changed.
bool EditMuxNitRowByDialog(QWidget* owner, QTreeWidget* list);
// "Delete": the first selected row goes (`none` shown when there is none). True when it went.
bool DeleteMuxNitRow(QWidget* owner, QTreeWidget* list, const QString& none);
// "Replace NIT": the editing buttons and the list follow `on`; grid lines stand for an
// editable list, the button-face colour for a locked one.
void LockMuxNitList(QTreeWidget* list, std::initializer_list<QPushButton*> buttons, bool on);
// An edit or list in the window colour when `on`, else in the button-face colour.
void SetEditColour(QWidget* edit, bool on);

// A PID list view: report style, whole rows, read-only; `headers` the channel's, old PID's
// and new PID's columns.
QTreeWidget* NewMuxPidList(QWidget* parent, const char* name, const QStringList& headers, const QString& accessible);
// A PID as a PID list shows it: "0x" and four hexadecimal digits.
QString MuxPidText(uint16_t pid);
// A row of a PID list: channel, old PID, new PID.
void AddMuxPidRow(QTreeWidget* list, const QString& channel, const QString& oldPid, const QString& newPid);
