/*
 * Lets the operator list, add, change, delete, load and save access-criteria rows in one dialog,
 * and edit a single row in another. The tree widget itself stores the rows: handlers copy a row
 * out with RowOf, work on the copy and put it back with SetRow or AddRow. EditEntry fills the
 * second dialog, runs it modally and learns the outcome from the state of a button, not from the
 * dialog's result code. The rows belong to one page in one device showing, so a page calls
 * TakeRowsFor before it uses the list.
 */
#include "AccessCriteria/AcTableDialogs.h"

#include "platform/gui/EditWidth.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/Validators.h"
#include "z/uitext.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Both are null until CreateAcTableDialogs has run; EditEntry calls it again before it touches
// AboutBox11.
TAboutBox10* AboutBox10 = nullptr;
TAboutBox11* AboutBox11 = nullptr;

namespace {

const QString kCaption = QStringLiteral("AC Table");
const QString kFileFilter = QStringLiteral("All Files (*)");
// The AC data's length byte holds at most 255 bytes, that is 510 digits.
constexpr int kMaxAcDataDigits = 2 * kAcMaxTextLength;
constexpr int kMaxAcIndexChars = 20;

} // namespace

// The parent matters only for a dialog made by this very call; one that exists already keeps the
// parent it has.
void CreateAcTableDialogs(QWidget* parent)
{
    // The table dialog opens the entry dialog, so that one comes first.
    if (!AboutBox11)
        AboutBox11 = new TAboutBox11(parent);
    if (!AboutBox10)
        AboutBox10 = new TAboutBox10(parent);
}

// --- TAboutBox11: one entry --------------------------------------------------------

TAboutBox11::TAboutBox11(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox11"));
    Label1 = new QLabel(QStringLiteral("Number:"), this);
    Label2 = new QLabel(QStringLiteral("AC Index"), this);
    Label3 = new QLabel(QStringLiteral("AC Data(0x)"), this);
    Label4 = new QLabel(QStringLiteral("0x"), this);
    Edit1 = Named(new QLineEdit(this), "Edit1");
    Edit1->setReadOnly(true);
    Edit1->setEnabled(false);
    Edit2 = Named(new QLineEdit(this), "Edit2");
    Edit2->setMaxLength(kMaxAcIndexChars);
    Edit3 = Named(new QLineEdit(this), "Edit3");
    Edit3->setMaxLength(kMaxAcDataDigits);
    // The table area holds fewer than ten thousand rows.
    SetWidestText(Edit1, QStringLiteral("9999"));
    BitBtn1 = Named(new QPushButton(this), "BitBtn1");
    BitBtn2 = Named(new QPushButton(this), "BitBtn2");
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Label3->setBuddy(Edit3);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit2, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Label4, 2, 1);
    grid->addWidget(Edit3, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 3, 0, 1, 3);

    // OK goes through the checks in BitBtn1Click, while Cancel is tied straight to reject and so
    // leaves BitBtn1 enabled, which EditEntry reads as not confirmed.
    connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox11::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit3, &QLineEdit::textChanged, this, &TAboutBox11::Edit3Change);
    BindKeyPress(Edit3, [this](QObject* sender, char& key) { Edit3KeyPress(sender, key); });
    FormCreate();
}

// The captions are taken from UiTextTable at the moment of the call, which the constructor makes
// once; a later change in that table needs another call to show.
void TAboutBox11::FormCreate()
{
    setWindowTitle(kCaption);
    BitBtn1->setText(UiTextTable[UT_Ok]);
    BitBtn2->setText(UiTextTable[UT_Cancel]);
}

// The checks run in order and the first that fails shows its message and returns, with the dialog
// still open and BitBtn1 still enabled for another try.
void TAboutBox11::BitBtn1Click()
{
    if (Edit2->text().isEmpty() || Edit3->text().isEmpty()) {
        ShowMessage(this, QStringLiteral("Please Input Value"), QString(), MsgIcon::Warning);
        return;
    }
    // Two digits make one byte: "0ABC" gives two bytes, while "ABC" would leave half a byte over.
    if (Edit3->text().size() % 2 != 0) {
        ShowMessage(this, QStringLiteral("The Length Of Data Can Not Be Odd"), QString(), MsgIcon::Warning);
        return;
    }
    // The device and the table file keep one byte a character; nothing is replaced by '?'.
    if (!IsOneByteText(Edit2->text())) {
        ShowMessage(this, QStringLiteral("The AC Index holds characters that cannot be stored"), QString(),
                    MsgIcon::Warning);
        return;
    }
    // The button is disabled in the same handler that accepts, so EditEntry finds it disabled once
    // ExecModal has returned.
    accept();
    BitBtn1->setEnabled(false);
}

void TAboutBox11::Edit3KeyPress(QObject*, char& key)
{
    if (!KeyInSet(key, kKeysHex | kKeysClipboard))
        key = 0;
}

// Takes line breaks out of the text, so "01\r\n02" becomes "0102". A break must not stay in the
// data: the file format separates index and data by one, and CheckAcRowForFile refuses such a row.
void TAboutBox11::Edit3Change()
{
    QString text = Edit3->text();
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    // setText raises textChanged again and enters this method a second time; that pass finds no
    // break and returns at the top, which ends the recursion.
    Edit3->setText(text);
}

// --- TAboutBox10: the table --------------------------------------------------------

TAboutBox10::TAboutBox10(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox10"));
    ListView1 = Named(new QTreeWidget(this), "ListView1");
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels({ QStringLiteral("Number"), QStringLiteral("AC Index"),
                                 QStringLiteral("Acess Criteria Data") });
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With single selection, FirstSelectedRow has one row at most to find, which is what Edit and
    // Delete work on.
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be typed into directly, so the operator's changes pass the checks of the entry
    // dialog.
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->setStretchLastSection(true);
    // No label stands in front of the list: it is named after the table it shows.
    ListView1->setAccessibleName(kCaption);

    btnConfirm = Named(new QPushButton(this), "btnConfirm");
    btnCancel = Named(new QPushButton(this), "btnCancel");
    GroupBox1 = Named(new QGroupBox(this), "GroupBox1");
    btnAdd = Named(new QPushButton(GroupBox1), "btnAdd");
    btnEdit = Named(new QPushButton(GroupBox1), "btnEdit");
    btnDelete = Named(new QPushButton(GroupBox1), "btnDelete");
    btnOpen = Named(new QPushButton(GroupBox1), "btnOpen");
    btnSave = Named(new QPushButton(GroupBox1), "btnSave");

    auto* group = new QVBoxLayout(GroupBox1);
    for (QPushButton* b : { btnAdd, btnEdit, btnDelete, btnOpen, btnSave })
        group->addWidget(b);
    group->addStretch();
    auto* side = new QVBoxLayout;
    side->addWidget(GroupBox1);
    side->addWidget(btnConfirm);
    side->addWidget(btnCancel);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ListView1, 1);
    layout->addLayout(side);

    connect(btnConfirm, &QPushButton::clicked, this, &TAboutBox10::btnConfirmClick);
    // Cancel closes the dialog but undoes nothing: additions, edits and deletions are made in the
    // list at once and stay there.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, &TAboutBox10::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TAboutBox10::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TAboutBox10::btnDeleteClick);
    connect(btnOpen, &QPushButton::clicked, this, &TAboutBox10::btnOpenClick);
    connect(btnSave, &QPushButton::clicked, this, &TAboutBox10::btnSaveClick);
    FormCreate();
}

void TAboutBox10::FormCreate()
{
    setWindowTitle(kCaption);
    btnConfirm->setText(UiTextTable[UT_Confirm]);
    btnCancel->setText(UiTextTable[UT_Cancel]);
    btnAdd->setText(UiTextTable[UT_Add]);
    btnEdit->setText(UiTextTable[UT_Edit]);
    btnDelete->setText(UiTextTable[UT_Delete]);
    btnOpen->setText(UiTextTable[UT_Open]);
    btnSave->setText(UiTextTable[UT_Save]);
}

int TAboutBox10::RowCount() const
{
    return ListView1->topLevelItemCount();
}

// Column order is number, index, data; SetRow writes the same order and both must change together.
AcTableEntry TAboutBox10::RowOf(const QTreeWidgetItem* item) const
{
    return AcTableEntry { item->text(0), item->text(1), item->text(2) };
}

void TAboutBox10::SetRow(QTreeWidgetItem* item, const AcTableEntry& row)
{
    item->setText(0, row.Number);
    item->setText(1, row.AcIndex);
    item->setText(2, row.AcData);
}

// Returns copies in list order, so later changes to the list do not reach the result.
AcTableRows TAboutBox10::Rows() const
{
    AcTableRows rows;
    rows.reserve(size_t(RowCount()));
    for (int i = 0; i < RowCount(); ++i)
        rows.push_back(RowOf(ListView1->topLevelItem(i)));
    return rows;
}

void TAboutBox10::AddRow(const AcTableEntry& row)
{
    // An item constructed with the tree widget as parent is appended at the end and owned by the
    // widget, so nothing here has to free it.
    SetRow(new QTreeWidgetItem(ListView1), row);
}

// Drops the rows alone. RowsRead and LegacyImage stay, which is why Open and Delete can use it on
// a table that is still the one read from the device; a change of owner needs EmptyRows.
void TAboutBox10::ClearRows()
{
    ListView1->clear();
}

void TAboutBox10::EmptyRows()
{
    ClearRows();
    RowsRead.TakeUnread();
    LegacyImage.clear();
}

// A null page owns nothing, even while m_rowsPage is null too. Because m_rowsPage is a QPointer it
// turns null when its page is destroyed, so a new page at the same address is not taken for the
// old one.
bool TAboutBox10::RowsAreOf(const QObject* page, const ShownDevice& showing) const
{
    return page && m_rowsPage == page && m_rowsShowing == showing;
}

void TAboutBox10::TakeRowsFor(const QObject* page, const ShownDevice& showing)
{
    // The same page in the same showing keeps its rows, edits included; without this return each
    // opening would empty the list.
    if (RowsAreOf(page, showing))
        return;
    EmptyRows();
    m_rowsPage = page;
    m_rowsShowing = showing;
}

void TAboutBox10::ForgetRowsOf(const QObject* page)
{
    if (!page || m_rowsPage != page)
        return;
    EmptyRows();
    m_rowsPage = nullptr;
    m_rowsShowing = ShownDevice();
}

void TAboutBox10::btnConfirmClick()
{
    // Two entries with the same index and data would give programs two positions for one
    // access criterion; every pair is looked at, the newest rows first.
    for (int i = RowCount() - 1; i > 0; --i) {
        const AcTableEntry later = RowOf(ListView1->topLevelItem(i));
        for (int j = 0; j < i; ++j) {
            QTreeWidgetItem* earlier = ListView1->topLevelItem(j);
            // The comparison text leaves out the number, since two rows differ in that even when
            // index and data are the same.
            if (AcSubItemText(RowOf(earlier)) != AcSubItemText(later))
                continue;
            ShowMessage(this, QStringLiteral("AC Data basic property"), QString(), MsgIcon::Warning);
            ListView1->setFocus();
            ListView1->setCurrentItem(earlier);
            earlier->setSelected(true);
            return;
        }
    }
    accept();
    // The explicit hide is the sign of confirmation: ConfirmAcTable asks isHidden, which stays
    // false for a button that is merely out of sight because its dialog closed. The caller must
    // show the button again before the next opening.
    btnConfirm->hide();
}

bool TAboutBox10::EditEntry(AcTableEntry* row)
{
    CreateAcTableDialogs(parentWidget());
    AboutBox11->Edit1->setText(row->Number);
    AboutBox11->Edit2->setText(row->AcIndex);
    AboutBox11->Edit3->setText(row->AcData);
    // Has to come before ExecModal: the last confirmation left the button disabled, so the
    // operator could not press it and the test below would take a cancelled entry for a confirmed
    // one.
    AboutBox11->BitBtn1->setEnabled(true);
    ExecModal(AboutBox11);
    // Still enabled means cancelled or closed, and the caller's row is left as it was.
    if (AboutBox11->BitBtn1->isEnabled())
        return false;
    row->Number = AboutBox11->Edit1->text();
    row->AcIndex = AboutBox11->Edit2->text();
    row->AcData = AboutBox11->Edit3->text();
    return true;
}

// Rows are numbered from 0, so the count is the next free number: with rows 0, 1 and 2 the new one
// gets "3" and goes to the end.
void TAboutBox10::btnAddClick()
{
    AcTableEntry row { QString::number(RowCount()), QString(), QString() };
    if (!EditEntry(&row))
        return;
    row.Number = QString::number(RowCount());
    AddRow(row);
}

void TAboutBox10::btnEditClick()
{
    QTreeWidgetItem* item = FirstSelectedRow(ListView1);
    if (!item) {
        if (RowCount() == 0) {
            ShowMessage(this, QStringLiteral("Data Null"), QString(), MsgIcon::Warning);
            return;
        }
        // Without a selection the last row is edited, and it is selected first so that the
        // operator sees which one it is.
        item = ListView1->topLevelItem(RowCount() - 1);
        ListView1->setFocus();
        ListView1->setCurrentItem(item);
        item->setSelected(true);
    }
    // The dialog works on a copy; the list item changes only after confirmation.
    AcTableEntry row = RowOf(item);
    if (EditEntry(&row))
        SetRow(item, row);
}

// Deletes the selected row, or the whole table when no row is selected.
void TAboutBox10::btnDeleteClick()
{
    if (RowCount() == 0) {
        ShowMessage(this, QStringLiteral("Data Null"), QString(), MsgIcon::Information);
        return;
    }
    QTreeWidgetItem* item = FirstSelectedRow(ListView1);
    if (!item) {
        ClearRows();
        return;
    }
    // Deleting a QTreeWidgetItem also takes it out of its tree, so RowCount is already one lower
    // in the loop below.
    delete item;
    // Closes the gap in the numbers: after row 1 of 0, 1, 2 is gone, 0 and 2 become 0 and 1.
    // ParseAcTableBlock ends a table at the first number that does not follow the one before.
    for (int i = 0; i < RowCount(); ++i)
        ListView1->topLevelItem(i)->setText(0, QString::number(i));
}

// Every row is checked before a path is asked for, so a refused row leaves no file touched.
void TAboutBox10::btnSaveClick()
{
    if (RowCount() == 0) {
        ShowMessage(this, QStringLiteral("No Data To Save"), QString(), MsgIcon::None);
        return;
    }
    const AcTableRows rows = Rows();
    // A row the file would give back changed is not saved at all, so a table file always
    // opens as the table that was saved.
    for (const AcTableEntry& row : rows) {
        QString why;
        switch (CheckAcRowForFile(row)) {
        case AcRowFileProblem::None:
            // Goes on with the next row of the for loop; the other cases break out of the switch
            // and reach the message below it.
            continue;
        case AcRowFileProblem::IndexLineBreak:
            why = QStringLiteral("its AC Index holds a line break");
            break;
        case AcRowFileProblem::DataLineBreak:
            why = QStringLiteral("its AC Data holds a line break");
            break;
        case AcRowFileProblem::NotOneByte:
            why = QStringLiteral("it holds characters that cannot be stored");
            break;
        }
        ShowMessage(this, QStringLiteral("Row %1 cannot be saved: %2. Nothing was saved.").arg(row.Number, why),
                    QString(), MsgIcon::Warning);
        return;
    }
    const QString path = GetSaveFileName(this, QString(), kFileFilter, QDir::currentPath());
    if (path.isEmpty())
        return;
    if (!SaveAcTableFile(path, rows))
        ShowMessage(this, QStringLiteral("Save File Error"), QString(), MsgIcon::Information);
}

void TAboutBox10::btnOpenClick()
{
    const QString path = GetOpenFileName(this, QString(), kFileFilter, QDir::currentPath());
    if (path.isEmpty())
        return;
    // A cancelled file dialog has returned by now with the rows intact. From here on the old rows
    // are gone, even when the load fails.
    ClearRows();
    AcTableRows rows;
    // LegacyImage changes only when the file is taken as the older image; a file with the
    // signature leaves the previous image in place.
    const AcFileResult result = LoadAcTableFile(path, &rows, &LegacyImage);
    for (const AcTableEntry& row : rows)
        AddRow(row);
    // The failure results come back before any row is decoded, so the list is empty behind each of
    // these messages.
    switch (result) {
    case AcFileResult::Ok:
        break;
    case AcFileResult::OpenError:
        ShowMessage(this, QStringLiteral("Open File Error"), QString(), MsgIcon::Information);
        break;
    case AcFileResult::FileError:
        ShowMessage(this, QStringLiteral("File Error"), QString(), MsgIcon::None);
        break;
    case AcFileResult::FileTypeError:
        ShowMessage(this, QStringLiteral("File Type Error"), QString(), MsgIcon::None);
        break;
    }
}
