/*
 * Runs the modal dialog that changes the users held by the sign-in form. UserSetting copies the
 * form's record into three lists kept row for row: names in ComboBox1, passwords in the hidden
 * ComboBox2 and levels as text in the hidden ComboBox4. Ticking CheckBox1 with the right password
 * unlocks the add, edit and delete buttons, which work on those lists. BitBtn1Click copies the
 * lists back into the record and has the form save it.
 */
#include "users/TAboutBox12.h"

#include "platform/gui/Dialogs.h"
#include "users/TForm7.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QVariant>

namespace {
QLineEdit* NewEdit(QWidget* parent, const char* name, bool masked)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Counts UTF-16 units, while a slot is limited in bytes, so TypeInto can still refuse a text
    // that this edit accepts.
    e->setMaxLength(16);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QComboBox* NewList(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so Enter in an edit would otherwise press one of
    // them. Here Enter confirms only from Edit4, through its own connection.
    b->setAutoDefault(false);
    return b;
}

// The rows of ComboBox3 double as level numbers: 0 is Operator, 1 is Admin. A text other than "1"
// counts as Operator.
int LevelIndex(const QString& levelText)
{
    return levelText == QLatin1String("1") ? 1 : 0;
}

// Entries of the working copy carry their whole slots, so that a user the operator does
// not change goes back into the file byte for byte, bytes behind the text included.
QVariant SlotData(const UserSlot& slot)
{
    return QVariant::fromValue(slot);
}

UserSlot EntrySlot(const QComboBox* list, int index)
{
    // A row outside the list, such as -1, gives an invalid QVariant and so an empty slot.
    const QVariant data = list->itemData(index);
    return data.canConvert<UserSlot>() ? data.value<UserSlot>() : UserSlot {};
}
}

TAboutBox12::TAboutBox12(TForm7* signIn, QWidget* parent)
    : QDialog(parent)
    , m_form(signIn)
{
    setObjectName(QStringLiteral("AboutBox12"));
    setWindowTitle(QStringLiteral("User Setting"));
    setStyleSheet(QString::fromLatin1(kSkyBlueEditStyle));
    Edit5 = NewEdit(this, "Edit5", false);
    Edit5->setReadOnly(true);
    Edit2 = NewEdit(this, "Edit2", true);
    CheckBox1 = new QCheckBox(QStringLiteral("Edit Information"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ComboBox1 = NewList(this, "ComboBox1");
    ComboBox3 = NewList(this, "ComboBox3");
    ComboBox3->addItems({ QStringLiteral("Operator"), QStringLiteral("Admin") });
    Edit1 = NewEdit(this, "Edit1", false);
    Edit3 = NewEdit(this, "Edit3", true);
    Edit4 = NewEdit(this, "Edit4", true);
    BitBtn3 = NewButton(this, "BitBtn3", "Add");
    BitBtn4 = NewButton(this, "BitBtn4", "Edit");
    BitBtn5 = NewButton(this, "BitBtn5", "Cancel");
    BitBtn1 = NewButton(this, "BitBtn1", "Confirm");
    BitBtn2 = NewButton(this, "BitBtn2", "Cancel");
    CheckBox2 = new QCheckBox(QStringLiteral("Auto Register "), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    ComboBox2 = NewList(this, "ComboBox2");
    ComboBox2->hide();
    ComboBox4 = NewList(this, "ComboBox4");
    ComboBox4->hide();
    for (QLineEdit* e : { Edit1, Edit2, Edit3, Edit4 })
        BindNoCopyOrCut(e);
    // Two edits share a label and the delete button is captioned "Cancel"; say what they do.
    Edit4->setAccessibleDescription(QStringLiteral("The new password once more"));
    BitBtn5->setAccessibleDescription(QStringLiteral("Deletes the chosen user"));

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("User Name     "), Edit5);
    top->addRow(QStringLiteral("Pass Word     "), Edit2);
    auto* group = new QFormLayout;
    group->addRow(CheckBox1);
    group->addRow(QStringLiteral("Choose User    "), ComboBox1);
    group->addRow(QStringLiteral("User Level     "), ComboBox3);
    group->addRow(QStringLiteral("New UserName    "), Edit1);
    group->addRow(QStringLiteral("New PassWord    "), Edit3);
    group->addRow(QStringLiteral("New PassWord    "), Edit4);
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(BitBtn3);
    groupButtons->addWidget(BitBtn4);
    groupButtons->addWidget(BitBtn5);
    group->addRow(groupButtons);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox2);
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(group);
    layout->addLayout(bottom);

    // toggled also fires when code changes the box. CheckBox1Click relies on that to undo a
    // refused tick, while ResetDialog has to block it.
    connect(CheckBox1, &QCheckBox::toggled, this, &TAboutBox12::CheckBox1Click);
    // activated fires only for a choice made by the operator, so the setCurrentIndex calls in the
    // handlers below do not run ComboBox1Click.
    connect(ComboBox1, &QComboBox::activated, this, &TAboutBox12::ComboBox1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TAboutBox12::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TAboutBox12::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TAboutBox12::BitBtn5Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &TAboutBox12::CheckBox2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox12::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit4, &QLineEdit::returnPressed, this, &TAboutBox12::BitBtn1Click);
}

int TAboutBox12::CurrentUser() const
{
    return m_form->Users.Selected;
}

void TAboutBox12::Status(int panel, const QString& text)
{
    // The callback is optional; without one the text is dropped.
    if (SetStatusPanel)
        SetStatusPanel(panel, text);
}

void TAboutBox12::ResetDialog()
{
    // Clearing the box below would otherwise run CheckBox1Click while the dialog is being reset.
    const QSignalBlocker block1(CheckBox1);
    for (QLineEdit* e : { Edit1, Edit3, Edit4, Edit2, Edit5 })
        e->clear();
    for (QComboBox* c : { ComboBox1, ComboBox2, ComboBox4 })
        c->clear();
    for (QWidget* w : { static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox3),
                        static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit3), static_cast<QWidget*>(Edit4),
                        static_cast<QWidget*>(BitBtn3), static_cast<QWidget*>(BitBtn4), static_cast<QWidget*>(BitBtn5) })
        w->setEnabled(false);
    CheckBox1->setChecked(false);
}

int TAboutBox12::UserSetting()
{
    ResetDialog();
    const UserInfoRecord& users = m_form->Users;
    {
        // The tick only shows what the record holds. With signals on, CheckBox2Click would take it
        // for the operator's choice.
        const QSignalBlocker block(CheckBox2);
        CheckBox2->setChecked(users.AutoSignIn == 1);
    }
    for (int i = 0; i < users.Count; ++i) {
        ComboBox1->addItem(SlotText(users.Names[i]), SlotData(users.Names[i]));
        // The password travels as item data and the item's text stays empty, so the list has no
        // readable copy of it.
        ComboBox2->addItem(QString(), SlotData(users.Passwords[i]));
        ComboBox4->addItem(QString::number(users.Levels[i]));
    }
    const int current = CurrentUser();
    Edit5->setText(SlotText(users.Names[current]));
    ComboBox1->setCurrentIndex(current);
    ComboBox2->setCurrentIndex(current);
    ComboBox3->setCurrentIndex(users.Levels[current] == kLevelAdmin ? 1 : 0);
    return ExecModal(this);
}

bool TAboutBox12::PasswordTest() const
{
    // Edit5 is read-only, so the operator can only vary the password. The form decides whether the
    // pair is that of the signed-in user.
    return m_form->IsCurrentUser(Edit5->text(), Edit2->text());
}

void TAboutBox12::CheckBox1Click(bool checked)
{
    if (checked && !PasswordTest()) {
        ShowMessage(this, QStringLiteral("UserName/PassWord Error"), QString(), MsgIcon::Error, MsgButtons::Ok);
        Edit2->setFocus();
        CheckBox1->setChecked(false);  // runs the cleared case
        return;
    }
    if (checked) {
        for (QWidget* w : { static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit3),
                            static_cast<QWidget*>(Edit4), static_cast<QWidget*>(BitBtn4) })
            w->setEnabled(true);
        Edit1->setText(ComboBox1->currentText());
        Edit3->clear();
        Edit4->clear();
        // Everyone who passes the test may edit their own entry; choosing another user or adding
        // one takes an administrator. For an operator ComboBox1 and ComboBox3 stay disabled, so
        // BitBtn4Click works on the row that UserSetting selected and keeps its level.
        if (m_form->Users.Levels[CurrentUser()] == kLevelAdmin) {
            ComboBox1->setEnabled(true);
            BitBtn3->setEnabled(true);
            ComboBox3->setEnabled(CurrentUser() != 0);
            BitBtn5->setEnabled(CurrentUser() != 0);
        }
        return;
    }
    for (QLineEdit* e : { Edit1, Edit3, Edit4 }) {
        e->clear();
        e->setEnabled(false);
    }
    for (QWidget* w : { static_cast<QWidget*>(BitBtn3), static_cast<QWidget*>(BitBtn4),
                        static_cast<QWidget*>(BitBtn5), static_cast<QWidget*>(ComboBox1),
                        static_cast<QWidget*>(ComboBox3) })
        w->setEnabled(false);
}

void TAboutBox12::ComboBox1Click(int index)
{
    if (index < 0 || index >= ComboBox1->count())
        return;
    Edit1->setText(ComboBox1->itemText(index));
    Edit3->clear();
    Edit4->clear();
    // The level comes from the hidden list and not from the record, because an edit made since the
    // dialog opened is only in the list.
    ComboBox3->setCurrentIndex(LevelIndex(ComboBox4->itemText(index)));
    ComboBox2->setCurrentIndex(index);
    // Row 0 is the first administrator, who can be neither deleted nor made an operator. If its
    // stored level were 0, choosing the row would set the working copy to "1".
    const bool firstAdmin = index == 0;
    ComboBox3->setEnabled(!firstAdmin);
    BitBtn5->setEnabled(!firstAdmin);
    if (firstAdmin) {
        ComboBox3->setCurrentIndex(1);
        ComboBox4->setItemText(0, QStringLiteral("1"));
    }
}

bool TAboutBox12::TypeInto(UserSlot& slot, const QString& text, const QString& what)
{
    // An unchanged text must not be stored again: the slot keeps its encoding and the bytes behind
    // its text.
    if (SlotMatches(slot, text))
        return true;
    // The codec is taken from the bytes already in the slot, so a changed text is written in the
    // encoding the entry has. Characters outside it are refused, not replaced.
    switch (StoreSlotText(slot, text, CodecOf(SlotBytes(slot)))) {
    case SlotStore::Stored:
        return true;
    case SlotStore::TooLong:
        ShowMessage(this, QStringLiteral("%1 is too long: the user file keeps at most %2 bytes").arg(what).arg(kUserTextMax));
        return false;
    case SlotStore::NotInCodec:
        ShowMessage(this, QStringLiteral("%1 holds characters that this user's entry in the user file cannot keep").arg(what));
        return false;
    }
    return false;
}

bool TAboutBox12::TypedEntry(int k, UserSlot& name, UserSlot& password)
{
    // With k >= 0, two empty password edits mean that the password stays. Editing row 2 with only
    // a name typed is accepted, while the same input for a new user (k = -1) is incomplete. One
    // filled password edit alone is incomplete in both cases.
    const bool keep = Edit3->text().isEmpty() && Edit4->text().isEmpty() && k >= 0;
    if (Edit1->text().isEmpty() || (!keep && (Edit3->text().isEmpty() || Edit4->text().isEmpty()))) {
        ShowMessage(this, QStringLiteral("Please Input Complete Parameters"));
        return false;
    }
    if (Edit3->text() != Edit4->text()) {
        ShowMessage(this, QStringLiteral("Input Password Mismatch"));
        return false;
    }
    // Starting from the stored slots lets TypeInto recognise unchanged text; a new user starts
    // from empty ones. A refusal below can leave name already changed, so callers use the two
    // slots only when the result is true.
    name = k >= 0 ? EntrySlot(ComboBox1, k) : UserSlot {};
    password = k >= 0 ? EntrySlot(ComboBox2, k) : UserSlot {};
    // The name is tried first and a refusal stops there, so the operator gets one message at a
    // time.
    return TypeInto(name, Edit1->text(), QStringLiteral("The user name"))
        && (keep || TypeInto(password, Edit3->text(), QStringLiteral("The password")));
}

void TAboutBox12::BitBtn3Click()
{
    UserSlot name, password;
    if (!TypedEntry(-1, name, password))
        return;
    // Keeps the lists within kMaxUsers, the limit BitBtn1Click applies when it copies them to the
    // record.
    if (ComboBox1->count() >= kMaxUsers) {
        ShowMessage(this, QStringLiteral("The user list is full (%1 users)").arg(kMaxUsers));
        return;
    }
    ComboBox1->addItem(SlotText(name), SlotData(name));
    ComboBox2->addItem(QString(), SlotData(password));
    ComboBox4->addItem(QString::number(ComboBox3->currentIndex()));
    for (QComboBox* c : { ComboBox1, ComboBox2, ComboBox4 })
        c->setCurrentIndex(c->count() - 1);
    ComboBox1->setFocus();
}

void TAboutBox12::BitBtn4Click()
{
    const int k = ComboBox1->currentIndex();
    if (k < 0)
        return;
    UserSlot name, password;
    if (!TypedEntry(k, name, password))
        return;
    // Text and data are set together: ComboBox1Click reads the text back into Edit1, while the
    // data is what goes into the record.
    ComboBox1->setItemText(k, SlotText(name));
    ComboBox1->setItemData(k, SlotData(name));
    ComboBox2->setItemData(k, SlotData(password));
    ComboBox4->setItemText(k, QString::number(ComboBox3->currentIndex()));
    for (QComboBox* c : { ComboBox1, ComboBox2, ComboBox4 })
        c->setCurrentIndex(k);
    // PasswordTest hands Edit5 and Edit2 to the form, so both are refilled once the form has the
    // new name and password. BitBtn1Click repeats that test before it copies the lists.
    if (k == CurrentUser()) {
        m_form->SetCurrentUser(SlotBytes(name), SlotBytes(password));
        Edit5->setText(m_form->UserName);
        Edit2->setText(m_form->Password);
    }
}

void TAboutBox12::BitBtn5Click()
{
    if (ComboBox1->count() == 0) {
        ShowMessage(this, QStringLiteral("Data Null"));
        return;
    }
    const int k = ComboBox1->currentIndex();
    if (k == CurrentUser()) {
        ShowMessage(this, QStringLiteral("The User ID Is In Use"));
        return;
    }
    // Also covers -1, when no row is chosen.
    if (k <= 0)  // the first administrator stays
        return;
    if (k < CurrentUser())
        --m_form->Users.Selected;
    // The same row leaves all three lists; otherwise later names would be paired with another
    // user's password and level.
    for (QComboBox* c : { ComboBox1, ComboBox2, ComboBox4 })
        c->removeItem(k);
    ComboBox1->setFocus();
    for (QLineEdit* e : { Edit1, Edit3, Edit4 })
        e->clear();
}

void TAboutBox12::CheckBox2Click(bool checked)
{
    // Switching the flag off needs no password; it is set only when PasswordTest passes.
    if (!checked)
        m_form->Users.AutoSignIn = 0;
    else if (PasswordTest())
        m_form->Users.AutoSignIn = 1;
}

void TAboutBox12::BitBtn1Click()
{
    UserInfoRecord& users = m_form->Users;
    // Without the tick and the right password the lists are ignored, but SaveUsers below still
    // runs, so a changed AutoSignIn flag is saved either way.
    if (CheckBox1->isChecked() && PasswordTest()) {
        // Count is a single byte and bounds the loop over the record's arrays, so it is capped
        // before the cast.
        users.Count = uint8_t(std::min(ComboBox1->count(), kMaxUsers));
        for (int i = 0; i < users.Count; ++i) {
            users.Passwords[i] = EntrySlot(ComboBox2, i);
            users.Names[i] = EntrySlot(ComboBox1, i);
            users.Levels[i] = uint8_t(ComboBox4->itemText(i).toInt());
        }
        Status(0, QStringLiteral(" User Name  ") + Edit5->text());
        Status(1, ComboBox4->itemText(CurrentUser()) == QLatin1String("1") ? QStringLiteral("User's Authority  Admin ")
                                                                         : QStringLiteral("User's Authority  Operator"));
    }
    m_form->SaveUsers(this);
    // Reports the flag in the record, not the state of CheckBox2.
    Status(2, users.AutoSignIn == 1 ? QStringLiteral("Auto Register  Yes") : QStringLiteral("Auto Register  No"));
    accept();
}
