#pragma once
// The dialog in which one CA descriptor is typed, and what the CAT and PMT editors share:
// their form (a tree of the section with descriptor buttons) and the rows that show one
// CA descriptor.
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTreeWidget;
class QTreeWidgetItem;

// A CA descriptor's private data as text: two hexadecimal digits per byte, at most the
// 251 bytes its length byte can count.
constexpr int kMaxPrivateDataDigits = 502;

// The fields of one CA descriptor as the editors hand them to the dialog and back.
struct TDescFields {
    int Tag = 9;
    int SystemId = 0;
    int Pid = 0;
    QString PrivateText; // hexadecimal digit pairs
};

class TfrmEditDesc : public QDialog {
    Q_OBJECT

public:
    explicit TfrmEditDesc(QWidget* parent = nullptr);

    QLabel* lblDescriptor_tag;
    QLabel* lblDescriptor_length;
    QLabel* lblCA_system_ID;
    QLabel* lblCA_PID;
    QLabel* lblPrivateDataByte;
    QLineEdit* edtDescriptor_tag;
    QLineEdit* edtDescriptor_length;
    QLineEdit* edtCA_system_ID;
    QLineEdit* edtCA_PID;
    QLineEdit* edtPrivateDataByte;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void FormCreate();
    void btnOkClick();
    // Key filter of the tag, CA system ID and CA PID edits.
    void edtCA_PIDKeyPress(QObject* sender, char& key);
    void edtPrivateDataByteKeyPress(QObject* sender, char& key);
    // The length edit follows the private data: its bytes (rounded up) plus 4.
    void edtPrivateDataByteKeyUp();

    // Shows the dialog for an existing descriptor (tag, CA system ID and CA PID in
    // hexadecimal, length in decimal) or, with null, for a new one (tag "9", the rest
    // empty). True and the fields read back when the operator confirmed and every number
    // converts; a text that does not convert is shown as the conversion error, and then
    // false: the caller changes nothing.
    bool Edit(TDescFields* fields, bool isNew);
};

// The one descriptor dialog of the program, shared by the CAT and PMT editors (made on
// first use, lives until the program ends).
extern TfrmEditDesc* frmEditDesc;
TfrmEditDesc* EditDescForm();

// The five rows under a descriptor node: tag, length, CA system ID, CA PID, private data.
QStringList CaDescriptorRows(int tag, int length, int systemId, int pid, const QString& privateText);
// "name:0x%X" with the value's bits as upper-case digits without leading zeros.
QString HexRow(const char* name, int value);

// The form of the CAT and PMT editors: the section as a tree, descriptor buttons, OK and
// Cancel. The editors fill the tree when the form is shown.
class TSectionEditorForm : public QDialog {
    Q_OBJECT

public:
    QTreeWidget* tvCat;
    QPushButton* btnAddDes;
    QPushButton* btnDel;
    QPushButton* btnEditDesc;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    virtual void FormShow() = 0;
    // Delete and Edit are offered only while a descriptor node is selected.
    void tvCatChange();
    virtual void btnAddDesClick() = 0;
    virtual void btnDelClick() = 0;
    virtual void btnEditDescClick() = 0;

protected:
    explicit TSectionEditorForm(QWidget* parent);
    void SetCaptions(const QString& title);
    virtual bool IsDescriptorNode(const QTreeWidgetItem* item) const = 0;
    // OK closes with the OK result; an editor may rebuild its model first.
    virtual void OkPressed();
    void showEvent(QShowEvent* event) override;
};
