/*
 * Lays out the dialog's widgets on a fixed two-column grid and runs its few rules: which keys the
 * number edits take, when the extra audio rows show, and what OK demands. The constructor makes
 * all labels, edits and buttons first, since the buddy links, key filters and the texts set by
 * FormCreate need them to exist. On OK, CheckPid rewrites the PMT and PCR edits in padded form
 * before the dialog closes. The values stay in the edits; the outcome is told by Confirmed and the
 * QDialog result.
 */
#include "OutputProgramDialog/OutputProgramDialog.h"

#include "platform/gui/EditWidth.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/Validators.h"
#include "z/trace.h"
#include "z/uitext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace {

// The grid in pixels: in a column at x the label runs from x + 5 to x + 110 and the edit from
// there to x + 205. The first column thus ends at 205, before the second starts at 215, and the
// second ends at 420, inside the width of 430. Widening a label or an edit means moving kColumn2
// and kWidth too.
constexpr int kWidth = 430;
constexpr int kRow = 25;
constexpr int kLabelWidth = 105;
constexpr int kEditWidth = 95;
constexpr int kColumn2 = 215;

QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, int column, int top)
{
    auto* label = Named(new QLabel(text, parent), name);
    label->setGeometry(column + 5, top, kLabelWidth, kRow - 3);
    return label;
}

// The edit starts where PlaceLabel's label of the same column ends, so both helpers must be given
// the same column and top. A maxLength of 0 leaves Qt's own default limit in place.
QLineEdit* PlaceEdit(QWidget* parent, const char* name, int column, int top, int maxLength = 0)
{
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setGeometry(column + 5 + kLabelWidth, top, kEditWidth, kRow - 3);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

TAboutBox3::TAboutBox3(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("AboutBox3");
    const int top = 10;
    lblPrgName = PlaceLabel(this, "lblPrgName", QString(), 0, top);
    edtPrgName = PlaceEdit(this, "edtPrgName", 0, top);
    lblPrgNumber = PlaceLabel(this, "lblPrgNumber", QString(), kColumn2, top);
    edtPrgNum = PlaceEdit(this, "edtPrgNum", kColumn2, top);
    lblPmt_Pid = PlaceLabel(this, "lblPmt_Pid", QStringLiteral("PMT_PID:0x   "), 0, top + kRow);
    edtPmt_Pid = PlaceEdit(this, "edtPmt_Pid", 0, top + kRow, 4);
    lblPcr_Pid = PlaceLabel(this, "lblPcr_Pid", QStringLiteral("PCR_PID:0x   "), kColumn2, top + kRow);
    edtPcr_Pid = PlaceEdit(this, "edtPcr_Pid", kColumn2, top + kRow, 4);
    lblVideoPID = PlaceLabel(this, "lblVideoPID", QString(), 0, top + 2 * kRow);
    edtVideoPid = PlaceEdit(this, "edtVideoPid", 0, top + 2 * kRow, 4);
    lblAudioPid1 = PlaceLabel(this, "lblAudioPid1", QString(), kColumn2, top + 2 * kRow);
    edtAudio1Pid = PlaceEdit(this, "edtAudio1Pid", kColumn2, top + 2 * kRow, 4);
    lblAudioPid5 = PlaceLabel(this, "lblAudioPid5", QString(), 0, top + 3 * kRow);
    edtAudio5Pid = PlaceEdit(this, "edtAudio5Pid", 0, top + 3 * kRow);
    lblAudioPid6 = PlaceLabel(this, "lblAudioPid6", QString(), kColumn2, top + 3 * kRow);
    edtAudio6Pid = PlaceEdit(this, "edtAudio6Pid", kColumn2, top + 3 * kRow);
    lblAudioPid7 = PlaceLabel(this, "lblAudioPid7", QString(), 0, top + 4 * kRow);
    edtAudio7Pid = PlaceEdit(this, "edtAudio7Pid", 0, top + 4 * kRow);
    lblEcm1Pid = PlaceLabel(this, "lblEcm1Pid", QStringLiteral("ECM1 PID:0x   "), 0, top + 5 * kRow);
    edtEcm1Pid = PlaceEdit(this, "edtEcm1Pid", 0, top + 5 * kRow);
    lblEcm2Pid = PlaceLabel(this, "lblEcm2Pid", QStringLiteral("ECM2 PID:0x   "), kColumn2, top + 5 * kRow);
    edtEcm2Pid = PlaceEdit(this, "edtEcm2Pid", kColumn2, top + 5 * kRow);
    // The extra audio PIDs, below the buttons' compact place; shown by Display All.
    const int extra = kCompactButtonTop + 10;
    lblAudioPid2 = PlaceLabel(this, "lblAudioPid2", QString(), 0, extra);
    edtAudio2Pid = PlaceEdit(this, "edtAudio2Pid", 0, extra, 4);
    lblAudioPid3 = PlaceLabel(this, "lblAudioPid3", QString(), 0, extra + kRow);
    edtAudio3Pid = PlaceEdit(this, "edtAudio3Pid", 0, extra + kRow);
    lblAudioPid4 = PlaceLabel(this, "lblAudioPid4", QString(), 0, extra + 2 * kRow);
    edtAudio4Pid = PlaceEdit(this, "edtAudio4Pid", 0, extra + 2 * kRow);
    // Hidden from the start because the first of these rows, at 185, lies under the buttons'
    // compact place (175 to 203), and the last ends at 257, below the compact height of 250. The
    // list's type is spelled out since labels and edits mixed together would not deduce one
    // element type.
    for (QWidget* w : std::initializer_list<QWidget*> { lblAudioPid2, edtAudio2Pid, lblAudioPid3, edtAudio3Pid,
                                                        lblAudioPid4, edtAudio4Pid })
        w->hide();

    const std::pair<QLabel*, QLineEdit*> labelled[] = {
        { lblPrgName, edtPrgName },     { lblPrgNumber, edtPrgNum },    { lblPmt_Pid, edtPmt_Pid },
        { lblPcr_Pid, edtPcr_Pid },     { lblVideoPID, edtVideoPid },   { lblAudioPid1, edtAudio1Pid },
        { lblAudioPid2, edtAudio2Pid }, { lblAudioPid3, edtAudio3Pid }, { lblAudioPid4, edtAudio4Pid },
        { lblAudioPid5, edtAudio5Pid }, { lblAudioPid6, edtAudio6Pid }, { lblAudioPid7, edtAudio7Pid },
        { lblEcm1Pid, edtEcm1Pid },     { lblEcm2Pid, edtEcm2Pid },
    };
    // The buddy link ties each label to its edit, for a label's shortcut key and for assistive
    // tools.
    for (const auto& [label, edit] : labelled)
        label->setBuddy(edit);

    btnOK = Named(new QPushButton(this), "btnOK");
    // As the default button, OK is also pressed by Enter while an edit has the focus.
    btnOK->setDefault(true);
    btnCancel = Named(new QPushButton(this), "btnCancel");
    btnDisplayAll = Named(new QPushButton(this), "btnDisplayAll");
    resize(kWidth, kCompactHeight);
    // The buttons get their geometry only here and in btnDisplayAllClick, so their place always
    // goes together with the dialog's height.
    SetButtonTop(kCompactButtonTop);

    // Every edit but the program name gets the hexadecimal key filter; a new number edit has to be
    // added to this list by hand.
    for (QLineEdit* e : { edtPrgNum, edtPmt_Pid, edtPcr_Pid, edtVideoPid, edtAudio1Pid, edtAudio2Pid, edtAudio3Pid,
                          edtAudio4Pid, edtAudio5Pid, edtAudio6Pid, edtAudio7Pid, edtEcm1Pid, edtEcm2Pid })
        BindKeyPress(e, &TAboutBox3::HexKeyPress);
    // The program number is 16 bits wide, a PID 13 bits, hence FFFF here and 1FFF for the PID
    // edits below.
    SetWidestText(edtPrgNum, QStringLiteral("FFFF"));
    for (QLineEdit* e : { edtPmt_Pid, edtPcr_Pid, edtVideoPid, edtAudio1Pid, edtAudio2Pid, edtAudio3Pid, edtAudio4Pid,
                          edtAudio5Pid, edtAudio6Pid, edtAudio7Pid, edtEcm1Pid, edtEcm2Pid })
        SetWidestText(e, QStringLiteral("1FFF"));
    connect(btnOK, &QPushButton::clicked, this, &TAboutBox3::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TAboutBox3::btnCancelClick);
    connect(btnDisplayAll, &QPushButton::clicked, this, &TAboutBox3::btnDisplayAllClick);
    FormCreate();
}

// Sets the texts taken from the UiTextTable and those shared by several widgets. The PMT, PCR and
// ECM labels are not touched and keep the text given in the constructor.
void TAboutBox3::FormCreate()
{
    setWindowTitle(UiTextTable[UT_ModifyProgram]);
    lblPrgName->setText(UiTextTable[UT_ProgramName]);
    lblPrgNumber->setText(UiTextTable[UT_ProgramNum]);
    lblVideoPID->setText(UiTextTable[UT_VideoPidHex]);
    btnCancel->setText(UiTextTable[UT_Cancel]);
    btnOK->setText(UiTextTable[UT_Ok]);
    for (QLabel* l : { lblAudioPid1, lblAudioPid2, lblAudioPid3, lblAudioPid4, lblAudioPid5, lblAudioPid6,
                       lblAudioPid7 })
        l->setText(QStringLiteral("Audio PID:0x"));
    // The seven audio labels read alike: each edit carries its number as its own name.
    int number = 1;
    for (QLineEdit* e : { edtAudio1Pid, edtAudio2Pid, edtAudio3Pid, edtAudio4Pid, edtAudio5Pid, edtAudio6Pid,
                          edtAudio7Pid })
        e->setAccessibleName(QStringLiteral("Audio PID %1:0x").arg(number++));
    btnDisplayAll->setText(QStringLiteral("Display All"));
}

// Moves the three buttons as one row, placed from the right edge of kWidth: 80 wide with 10
// between them, so OK starts at 160, Cancel at 250 and Display All at 340.
void TAboutBox3::SetButtonTop(int top)
{
    btnOK->setGeometry(kWidth - 270, top, 80, 28);
    btnCancel->setGeometry(kWidth - 180, top, 80, 28);
    btnDisplayAll->setGeometry(kWidth - 90, top, 80, 28);
}

void TAboutBox3::HexKeyPress(QObject*, char& key)
{
    constexpr char kBackspace = 8;
    constexpr char kCtrlC = 3;
    constexpr char kCtrlV = 22;
    // Control keys arrive as character codes, so backspace, copy and paste must be let through by
    // name. Setting key to 0 is what swallows the press.
    if (HexDigitValue(key) < 0 && key != kBackspace && key != kCtrlC && key != kCtrlV)
        key = 0;
}

void TAboutBox3::btnDisplayAllClick()
{
    // One of the six widgets stands for all, as they are shown and hidden together. isHidden tells
    // the widget's own state, whereas isVisible would also depend on the dialog being on screen.
    const bool show = edtAudio3Pid->isHidden();
    for (QWidget* w : std::initializer_list<QWidget*> { lblAudioPid2, edtAudio2Pid, lblAudioPid3, edtAudio3Pid,
                                                        lblAudioPid4, edtAudio4Pid })
        w->setVisible(show);
    // Height and button place change together: opened, the rows end at 257 and the buttons move
    // down to 300, clear of them. Hiding the rows leaves their text in the edits.
    resize(width(), show ? kFullHeight : kCompactHeight);
    SetButtonTop(show ? kFullButtonTop : kCompactButtonTop);
}

bool TAboutBox3::CheckPid(QLineEdit* edit, const QString& emptyMessage, const QString& zeroMessage)
{
    const QString text = edit->text();
    if (text.isEmpty()) {
        ShowMessage(this, emptyMessage);
        return false;
    }
    // Padding makes every spelling of zero compare equal below: "0" and "00" both become "0000",
    // while "64" becomes "0064". Text of four or more characters is left as it is.
    const QString padded = text.rightJustified(4, QLatin1Char('0'));
    // Written back before the zero check, so a refused 0 stays in the edit as "0000".
    edit->setText(padded);
    if (padded == QLatin1String("0000")) {
        ShowMessage(this, zeroMessage);
        return false;
    }
    return true;
}

void TAboutBox3::btnOKClick()
{
    // Both checks run before the result is looked at, so the operator gets the messages for both
    // PIDs at once and both edits are padded. Joining the calls with && would skip the second
    // after a failure.
    const bool pmt = CheckPid(edtPmt_Pid, QStringLiteral("PmdPid值不能为空"), QStringLiteral("PmdPid值不能为0"));
    const bool pcr = CheckPid(edtPcr_Pid, QStringLiteral("PcrPid值不能为空"), QStringLiteral("PcrPid值不能为0"));
    if (!pmt || !pcr)
        return;
    // Set before accept() so that it is already valid when the dialog finishes. A failed check
    // returns earlier, leaving the dialog open and Confirmed as it was.
    Confirmed = 1;
    accept();
}

void TAboutBox3::btnCancelClick()
{
    // Clears a 1 that an earlier OK on the same dialog object may have left.
    Confirmed = 0;
    reject();
}
