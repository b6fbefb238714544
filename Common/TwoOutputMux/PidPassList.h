#pragma once
// The transparent-transmit list of the two-output multiplexer pages (type 0x47 and the
// twelve-input IP multiplexers): one row per PID passed through, its input channel, the
// outputs ("A", "B" or "A,B"), the old and the new PID. Each row keeps its PidPassItem, so
// the list gives back exactly what was read or typed. Add and Modify go through the
// transparent-transmit dialog; a row whose channel or PIDs have no place in a table is
// refused with a message and changes nothing.
#include "TwoOutputMux/Mux4OutRecord.h"

#include <QString>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TfrmTransparentTransmit;

// How a page writes a row's input channel.
enum class PidPassChannelForm {
    Hex,       // "0x000C" in the row, "000C" in the dialog, the dialog's text read as hexadecimal
    Decimal,   // "12" everywhere, read as a decimal integer
};

struct PidPassListStyle {
    int Channels;                 // input channels 1..Channels
    PidPassChannelForm Shown;     // the row's caption
    PidPassChannelForm Offered;   // what Modify puts into the dialog
    PidPassChannelForm Typed;     // how the dialog's text is read
    bool RangeLabel;              // the dialog shows "(1~Channels)"
};

class TPidPassList {
public:
    // owner: the page, over which the dialog and the messages show.
    TPidPassList(QTreeWidget* list, QWidget* owner, const PidPassListStyle& style);

    std::vector<PidPassItem> Items() const;
    // The rows become the items (the output text from the mask).
    void Show(const std::vector<PidPassItem>& items);
    // The dialog for a new row / for the selected row (none selected: nothing).
    void Add();
    void Modify();
    void DeleteSelected();
    void Clear();

private:
    QString ChannelText(int channel, PidPassChannelForm form) const;
    void ShowRow(QTreeWidgetItem* row, const PidPassItem& item, const QString& outputText) const;
    // The dialog's entry; false after the operator was told what is wrong.
    bool ItemFromDialog(TfrmTransparentTransmit* dialog, PidPassItem* item, QString* outputText) const;
    bool RunDialog(TfrmTransparentTransmit* dialog) const;

    QTreeWidget* m_list;
    QWidget* m_owner;
    PidPassListStyle m_style;
};
