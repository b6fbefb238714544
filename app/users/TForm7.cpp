#include "users/TForm7.h"

#include "log/TLogFile.h"
#include "log/UnwrittenFile.h"
#include "platform/gui/Dialogs.h"
#include "settings/RegistrySettings.h"
#include "tree/TextField.h"
#include "z/ctrls/Validators.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

const char kSkyBlueEditStyle[] = "QLineEdit:disabled, QComboBox:disabled { background-color: #A6CAF0; }"
                                 "QLineEdit:enabled, QComboBox:enabled { background-color: white; }";

namespace {
const char kUserFileName[] = "Info1.bin";
const char kBuiltInUser[] = "admin";
}

QByteArray TypablePasswordBytes(const QString& text)
{
    QString typable = text.left(kPasswordEditMax);
    if (typable.size() < text.size() && typable.back().isHighSurrogate())
        typable.chop(1);
    return Utf8Prefix(typable, kUserTextMax);
}

void BindNoCopyOrCut(QWidget* edit)
{
    BindKeyPress(edit, [](QObject*, char& key) {
        if (key == 3 || key == 24)
            key = 0;
    });
}

TForm7::TForm7(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("User Sign In"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setMaxLength(kPasswordEditMax);
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { background-color: white; } "
                                        "QLineEdit:focus { background-color: #A6CAF0; }"));
    BindNoCopyOrCut(Edit1);
    CheckBox1 = new QCheckBox(QStringLiteral("Auto Register "), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label1 = new QLabel(QStringLiteral("UserName:    "), this);
    Label2 = new QLabel(QStringLiteral("PassWord    "), this);

    Label1->setBuddy(ComboBox1);
    Label2->setBuddy(Edit1);
    // The buttons carry their text beside the picture, so that screen readers and the
    // keyboard find them; the pictures come with the first showing. Enter in the password
    // edit signs in, so no button is a default.
    BitBtn1 = new QPushButton(UiTextTable[UT_Ok], this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(UiTextTable[UT_Cancel], this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : { BitBtn1, BitBtn2 }) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(CheckBox1, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // A typed name is never matched against the user names: without a completer, and with
    // the list's own lookup of the typed text (when typing ends with Enter or the focus
    // leaves) cut off, typing leaves no entry chosen until the operator picks one.
    ComboBox1->setCompleter(nullptr);
    disconnect(ComboBox1->lineEdit(), &QLineEdit::editingFinished, ComboBox1, nullptr);
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this] { m_typedName = true; });
    connect(ComboBox1, &QComboBox::activated, this, &TForm7::ComboBox1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm7::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm7::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm7::BitBtn2Click);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm7::CheckBox1Click);
    FormCreate();
}

void TForm7::TakeSelectedUser(int index)
{
    SetCurrentUser(SlotBytes(Users.Names[index]), SlotBytes(Users.Passwords[index]));
    Authority = LevelText(Users.Levels[index]);
}

void TForm7::SetCurrentUser(const QByteArray& name, const QByteArray& password)
{
    m_nameBytes = name;
    m_passwordBytes = password;
    UserName = StoredText(name);
    Password = StoredText(password);
}

bool TForm7::IsCurrentUser(const QString& name, const QString& password) const
{
    return SameStoredText(m_nameBytes, name) && SameStoredText(m_passwordBytes, password);
}

void TForm7::FormCreate()
{
    m_typedName = false;
    ComboBox1->clear();
    UserFilePath = QDir::current().filePath(QString::fromLatin1(kUserFileName));
    m_unreadable = TUnreadableFile {};
    bool whole = false;
    QString notAsWritten;
    const bool opened = ReadUserFile(UserFilePath, Users, &whole, &notAsWritten);
    // Only a file that is not there at all, or one holding a whole and plausible table, is
    // taken as it reads: the users of any other one would be lost with the first sign-in's
    // write.
    if (opened ? !whole : QFileInfo::exists(UserFilePath)) {
        m_unreadable.KeepAside(QStringLiteral("The user file"), UserFilePath, notAsWritten);
        ShowMessage(this, m_unreadable.Report(), QString(), MsgIcon::Warning);
        // What a damaged file says of who signs in is no longer its word: the last user may
        // be lost (the first one then stands in its place) or garbage. Whoever signs in from
        // it types a password, now and, through the file written from it, at the next start.
        // Only the users it still holds whole are offered.
        Users.AutoSignIn = 0;
        DropImplausibleUsers(Users);
    }
    if (Users.Count == 0) {
        // No file, a record without users or a file cut short before its user count is a
        // missing file: nothing of it is used.
        Users = UserInfoRecord {};
        SetSlotBytes(Users.Names[0], kBuiltInUser);
        // The password is what the form lets the operator type of the setting.
        const QString setting = ReadBuiltInPassword();
        const QByteArray typable = TypablePasswordBytes(setting);
        SetSlotBytes(Users.Passwords[0], typable);
        const qsizetype counted = StoredText(typable).size();
        if (counted < setting.size())
            ShowMessage(this,
                        QStringLiteral("Setting \"BuiltInPassword\" is longer than the sign-in form's password "
                                       "field takes (%1 characters, at most %2 bytes); only its first %3 characters "
                                       "count as the password of \"%4\".")
                            .arg(kPasswordEditMax)
                            .arg(kUserTextMax)
                            .arg(counted)
                            .arg(QLatin1String(kBuiltInUser)),
                        QString(), MsgIcon::Warning);
        Users.Levels[0] = kLevelAdmin;
        Users.Count = 1;
        Users.Selected = 0;
    } else if (!m_unreadable.KeptAsidePath().isEmpty()) {
        // The users a file kept aside still held go into a new file at once, so that the
        // next start finds them also when no sign-in writes it (a Cancel).
        SaveUsers(this);
    }
    for (int i = 0; i < Users.Count; ++i)
        ComboBox1->addItem(SlotText(Users.Names[i]));
    ComboBox1->setCurrentIndex(Users.Selected);
    TakeSelectedUser(Users.Selected);
    if (Users.AutoSignIn == 1)
        SignedIn = 1;
}

void TForm7::ComboBox1Click(int index)
{
    m_typedName = false;
    SetCurrentUser(QByteArray(), QByteArray());
    if (index < 0 || index >= Users.Count)
        return;
    Users.Selected = uint8_t(index);
    TakeSelectedUser(index);
}

void TForm7::BitBtn1Click()
{
    // A name typed into the list leaves no entry chosen and is never matched.
    const int entry = m_typedName ? -1 : ComboBox1->currentIndex();
    if (entry >= 0 && IsCurrentUser(ComboBox1->itemText(entry), Edit1->text())) {
        SignedIn = 1;
        accept();
        SaveUsers();
        return;
    }
    ShowMessage(this, QStringLiteral("UserName/PassWord Error"), QString(), MsgIcon::Error, MsgButtons::Ok);
    Edit1->clear();
    SignedIn = 0;
}

void TForm7::BitBtn2Click()
{
    SignedIn = 0;
    reject();
}

void TForm7::CheckBox1Click(bool checked)
{
    Users.AutoSignIn = checked ? 1 : 0;
}

bool TForm7::SaveUsers(QWidget* parent)
{
    FileToKeep file;
    file.what = QStringLiteral("The user file");
    file.path = UserFilePath;
    file.filter = QStringLiteral("User file (*.bin);;All files (*)");
    file.dropChoice = QStringLiteral("Do Not Save");
    file.dropConsequence = QStringLiteral("the users, their passwords, the automatic sign-in and the last user hold "
                                          "for this run only, and the next start reads the file as it is now");
    file.write = [this](const QString& path, QString* reason) {
        if (m_unreadable.LeftInPlaceAt(path)) {
            if (reason)
                *reason = TUnreadableFile::RefusedWrite(QStringLiteral("the users"));
            return false;
        }
        return WriteUserFile(path, Users, reason);
    };
    file.log = [this](const QString& line) {
        if (Log)
            Log(line);
        else
            WriteProgramLogLine(line);
    };
    return KeepFile(parent, file) != FileKept::Dropped;
}

QString TForm7::StatusPanelText(int panel) const
{
    switch (panel) {
    case 0: return UiTextTable[UT_UserName] + QStringLiteral(": ") + UserName;
    case 1: return UiTextTable[UT_UsersAuthority] + QStringLiteral(": ") + Authority;
    case 2: return UiTextTable[UT_AutoRegister] + QStringLiteral(": ") + UiTextTable[Users.AutoSignIn == 1 ? UT_Yes : UT_No];
    default: return QString();
    }
}

void TForm7::setVisible(bool visible)
{
    // The style draws the standard pictures at a cost the start pays for nothing when the
    // user signs in automatically and the form is never shown. Made here, before the form
    // is laid out for its first showing, the buttons are sized with them.
    if (visible && BitBtn1->icon().isNull()) {
        BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
        BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    }
    QDialog::setVisible(visible);
}

void TForm7::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Edit1->setFocus();
}
