#pragma once
// The list frame shape that the transparent-transmission and backup-program editors share:
// a read-only list whose rows each own one entry, Add, Delete, Modify and Clear of its own,
// and Get and Set for the host to bind to its exchange.
#include <QFrame>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TEntryListFrame : public QFrame {
    Q_OBJECT

public:
    QTreeWidget* lvTransparentTransmit = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnModify = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnGetTransparentTransmitTable = nullptr;
    QPushButton* btnSetTransparentTransmitTable = nullptr;

    virtual void btnAddClick() = 0;
    virtual void btnModifyClick() = 0;
    // Deleting a row frees its entry.
    void btnDelClick();
    void btnClearClick();

    // Captions of the six buttons from the interface text table.
    void LocaliseButtons();

protected:
    TEntryListFrame(QWidget* owner, const char* name, int columns);
};
