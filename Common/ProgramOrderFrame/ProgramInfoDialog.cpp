/*
 * Shows one program record as a table of text rows, lets the operator change the type and value
 * texts, and writes the accepted texts back into the record. The rows carry no key: filling and
 * reading back agree on row order alone, so a row added or moved in one must be added or moved in
 * the other. Until OK the edits live only in the widgets. The record itself changes in one
 * assignment, after every text has converted.
 */
#include "ProgramOrderFrame/ProgramInfoDialog.h"

#include "platform/gui/Dialogs.h"
#include "platform/gui/EditWidth.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/uitext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>


TAboutBox13::TAboutBox13(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("AboutBox13");
    lvPrgInfo = Named(new QTreeWidget(this), "lvPrgInfo");
    lvPrgInfo->setColumnCount(3);
    lvPrgInfo->setRootIsDecorated(false);
    lvPrgInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPrgInfo->setSelectionMode(QAbstractItemView::SingleSelection);
    lvPrgInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPrgInfo->setStyleSheet("QTreeView::item { border: 1px solid #d0d0d0; }"); // grid lines

    GroupBox1 = Named(new QGroupBox(this), "GroupBox1");
    lblDesc = Named(new QLabel(GroupBox1), "lblDesc");
    lblType = Named(new QLabel(GroupBox1), "lblType");
    lblValue = Named(new QLabel(GroupBox1), "lblValue");
    edtType = Named(new QLineEdit(GroupBox1), "edtType");
    edtValue = Named(new QLineEdit(GroupBox1), "edtValue");
    // Types and values are written with four hexadecimal digits; the names in the value
    // column are as long as the operator made them.
    SetWidestText(edtType, HexDigitRuns(4));
    SetWidestText(edtValue, HexDigitRuns(4));
    BitBtn3 = Named(new QPushButton(GroupBox1), "BitBtn3");
    BitBtn1 = Named(new QPushButton(this), "BitBtn1");
    BitBtn2 = Named(new QPushButton(this), "BitBtn2");

    // The description label shows the chosen row's caption, so it names no edit.
    lblType->setBuddy(edtType);
    lblValue->setBuddy(edtValue);

    auto* group = new QGridLayout(GroupBox1);
    group->addWidget(lblDesc, 0, 0, 1, 3);
    group->addWidget(lblType, 1, 0);
    group->addWidget(edtType, 1, 1);
    group->addWidget(lblValue, 2, 0);
    group->addWidget(edtValue, 2, 1);
    group->addWidget(BitBtn3, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvPrgInfo);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    connect(lvPrgInfo, &QTreeWidget::itemClicked, this, [this] { lvPrgInfoClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, &TAboutBox13::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Captions are set here too, so the dialog has its texts before it is first shown.
    FormShow();
}

void TAboutBox13::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// Sets captions only; rows and edits keep their contents. The description label goes back to its
// general caption until a row is clicked.
void TAboutBox13::FormShow()
{
    setWindowTitle(UiTextTable[UT_Modify]);
    BitBtn3->setText(UiTextTable[UT_Modify]);
    BitBtn1->setText(UiTextTable[UT_Confirm]);
    BitBtn2->setText(UiTextTable[UT_Cancel]);
    lblDesc->setText(UiTextTable[UT_Description]);
    lblType->setText(UiTextTable[UT_Type]);
    lblValue->setText(UiTextTable[UT_ValueHex]);
    lvPrgInfo->setHeaderLabels({ UiTextTable[UT_Description], UiTextTable[UT_Type], UiTextTable[UT_ValueHex] });
    lvPrgInfo->setAccessibleName(LangText("节目信息", "Program Information"));
}

// Passing the list as parent appends the row and gives the list ownership, so a later clear
// deletes it.
QTreeWidgetItem* TAboutBox13::AddRow(const QString& description, const QString& type, const QString& value)
{
    return new QTreeWidgetItem(lvPrgInfo, QStringList { description, type, value });
}

void TAboutBox13::lvPrgInfoClick()
{
    const QTreeWidgetItem* row = FirstSelectedRow(lvPrgInfo);
    if (!row)
        return;
    edtType->setText(row->text(1));
    edtValue->setText(row->text(2));
    lblDesc->setText(row->text(0));
}

// The texts go into the row unchecked and the record is not touched; a text that is no number is
// found only when the rows are read back after OK.
void TAboutBox13::BitBtn3Click()
{
    QTreeWidgetItem* row = FirstSelectedRow(lvPrgInfo);
    if (!row)
        return;
    row->setText(1, edtType->text());
    row->setText(2, edtValue->text());
}

// --- a program record as rows ----------------------------------------------------------

namespace {

// The precision is a minimum, not a width limit: 0x1F gives "001F" and 0x12345 gives "12345".
QString Hex(unsigned value)
{
    return QString::asprintf("%.4X", value);
}

// The record's own count is capped at the array size, so a larger count cannot lead the loops past
// the stream arrays. Filling and reading both use this cap, which keeps their row totals equal.
int StreamRows(const PrgInfo& record)
{
    return std::min<int>(record.StreamCount, kMaxStreams);
}

int EcmRows(const PrgInfo& record)
{
    return std::min<int>(record.EcmCount, kMaxEcmPids);
}

// Zero-filled field that keeps at most `room` bytes of the text and a terminator.
void PutText(char* field, int fieldSize, const QString& text, int room)
{
    // The text is cut twice because room counts bytes, while a character may take several. With
    // room 4, four two-byte characters pass the first cut, become eight bytes and are cut to four.
    const QByteArray bytes = text.left(room).toLocal8Bit().left(room);
    // Clearing the whole field removes the tail of a longer old text and supplies the terminator,
    // provided room is smaller than fieldSize.
    std::memset(field, 0, size_t(fieldSize));
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

} // namespace

// Rows 0 to 4 are fixed, the provider takes row 5 when asked for, then come streams and ECM PIDs.
// With provider, two streams and one ECM PID there are nine rows: streams at 6 and 7, the ECM PID
// at 8.
void FillProgramInfoRows(TAboutBox13* dialog, const PrgInfo& record, bool withProvider)
{
    dialog->lvPrgInfo->clear();
    dialog->AddRow(UiTextTable[UT_ProgramName], QString(), PrgName(record));
    dialog->AddRow(UiTextTable[UT_ProgramNum], QString(), Hex(record.ProgramNumber));
    dialog->AddRow(QStringLiteral("PmtPid"), QString(), Hex(record.PmtPid));
    dialog->AddRow(QStringLiteral("PcrPid"), QString(), Hex(record.PcrPid));
    dialog->AddRow(QStringLiteral("service type"), QString(), Hex(record.ServiceType));
    if (withProvider)
        dialog->AddRow(QStringLiteral("service provider"), QString(), PrgProvider(record));
    // Only stream rows fill the type column, and the type is read back from there; the caption is
    // not read and stays as filled when the type is edited.
    for (int s = 0; s < StreamRows(record); ++s)
        dialog->AddRow(QString::fromStdString(StreamTypeText(record.StreamType[s])), Hex(record.StreamType[s]),
                       Hex(record.StreamPid[s]));
    for (int e = 0; e < EcmRows(record); ++e)
        dialog->AddRow(QStringLiteral("ECM PID"), QString(), Hex(record.EcmPid[e]));
}

bool ReadProgramInfoRows(TAboutBox13* dialog, PrgInfo& record, bool withProvider)
{
    QTreeWidget* rows = dialog->lvPrgInfo;
    const int fixed = withProvider ? 6 : 5;
    // The lambdas below use the item pointer unchecked, and Qt returns null for a row outside the
    // list, so the total must match before any row is read. A different withProvider than at
    // filling also fails here.
    if (rows->topLevelItemCount() != fixed + StreamRows(record) + EcmRows(record))
        return false;
    auto type = [rows](int row) { return rows->topLevelItem(row)->text(1); };
    auto value = [rows](int row) { return rows->topLevelItem(row)->text(2); };

    // Everything is converted before the record changes, so a bad text leaves it whole.
    PrgInfo work = record;
    try {
        PutText(work.Name, sizeof work.Name, value(0), kMaxNameChars);
        // A value the operator emptied is no number: never a 0 they did not type.
        work.ProgramNumber = uint32_t(HexFieldToInt(value(1)));
        work.PmtPid = uint16_t(HexFieldToInt(value(2)));
        work.PcrPid = uint16_t(HexFieldToInt(value(3)));
        work.ServiceType = uint8_t(HexFieldToInt(value(4)));
        // A running index from here on: the provider, if present, moves it to 6, and each stream
        // and ECM PID moves it one further.
        int row = 5;
        if (withProvider)
            PutText(work.ServiceProvider, sizeof work.ServiceProvider, value(row++), kMaxProviderChars);
        for (int s = 0; s < StreamRows(record); ++s, ++row) {
            work.StreamType[s] = uint8_t(HexFieldToInt(type(row)));
            work.StreamPid[s] = uint16_t(HexFieldToInt(value(row)));
        }
        for (int e = 0; e < EcmRows(record); ++e, ++row)
            work.EcmPid[e] = uint16_t(HexFieldToInt(value(row)));
    } catch (const EConvertError& error) {
        ShowConvertError(dialog, error);
        return false;
    }
    // Counts and other fields without a row come through unchanged, since work began as a copy of
    // the record.
    record = work;
    return true;
}

// The local dialog still holds its rows after the modal loop ends, so they can be read then.
// Cancel and a failed read both give 0, and both leave the record as it was.
int EditProgramInfoRows(PrgInfo& record, bool withProvider)
{
    TAboutBox13 dialog;
    FillProgramInfoRows(&dialog, record, withProvider);
    if (ExecModal(&dialog) != QDialog::Accepted)
        return 0;
    return ReadProgramInfoRows(&dialog, record, withProvider) ? 1 : 0;
}

int EditProgramInfoEx(PrgInfo& record)
{
    return EditProgramInfoRows(record, true);
}
