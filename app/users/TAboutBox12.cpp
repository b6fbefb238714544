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

namespace {
QLineEdit* NewEdit(QWidget* parent, const char* name, bool masked)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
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
    b->setAutoDefault(false);
    return b;
}

int LevelIndex(const QString& levelText)
{
    return levelText == QLatin1String("1") ? 1 : 0;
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

    connect(CheckBox1, &QCheckBox::toggled, this, &TAboutBox12::CheckBox1Click);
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
    if (SetStatusPanel)
        SetStatusPanel(panel, text);
}

void TAboutBox12::ResetDialog()
{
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
        const QSignalBlocker block(CheckBox2);
        CheckBox2->setChecked(users.AutoSignIn == 1);
    }
    for (int i = 0; i < users.Count; ++i) {
        ComboBox1->addItem(SlotText(users.Names[i]));
        ComboBox2->addItem(SlotText(users.Passwords[i]));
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
    return Edit5->text() == m_form->UserName && Edit2->text() == m_form->Password;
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
    ComboBox3->setCurrentIndex(LevelIndex(ComboBox4->itemText(index)));
    ComboBox2->setCurrentIndex(index);
    const bool firstAdmin = index == 0;
    ComboBox3->setEnabled(!firstAdmin);
    BitBtn5->setEnabled(!firstAdmin);
    if (firstAdmin) {
        ComboBox3->setCurrentIndex(1);
        ComboBox4->setItemText(0, QStringLiteral("1"));
    }
}

bool TAboutBox12::NewPassword(int k, QString& password)
{
    const bool keep = Edit3->text().isEmpty() && Edit4->text().isEmpty() && k >= 0;
    if (Edit1->text().isEmpty() || (!keep && (Edit3->text().isEmpty() || Edit4->text().isEmpty()))) {
        ShowMessage(this, QStringLiteral("Please Input Complete Parameters"));
        return false;
    }
    if (Edit3->text() != Edit4->text()) {
        ShowMessage(this, QStringLiteral("Input Password Mismatch"));
        return false;
    }
    password = keep ? ComboBox2->itemText(k) : Edit3->text();
    return true;
}

void TAboutBox12::BitBtn3Click()
{
    QString password;
    if (!NewPassword(-1, password))
        return;
    if (ComboBox1->count() >= kMaxUsers) {
        ShowMessage(this, QStringLiteral("The user list is full (%1 users)").arg(kMaxUsers));
        return;
    }
    ComboBox1->addItem(Edit1->text());
    ComboBox2->addItem(password);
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
    QString password;
    if (!NewPassword(k, password))
        return;
    ComboBox1->setItemText(k, Edit1->text());
    ComboBox2->setItemText(k, password);
    ComboBox4->setItemText(k, QString::number(ComboBox3->currentIndex()));
    for (QComboBox* c : { ComboBox1, ComboBox2, ComboBox4 })
        c->setCurrentIndex(k);
    if (k == CurrentUser()) {
        Edit5->setText(Edit1->text());
        Edit2->setText(password);
        m_form->UserName = Edit1->text();
        m_form->Password = password;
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
    if (k <= 0)  // the first administrator stays
        return;
    if (k < CurrentUser())
        --m_form->Users.Selected;
    for (QComboBox* c : { ComboBox1, ComboBox2, ComboBox4 })
        c->removeItem(k);
    ComboBox1->setFocus();
    for (QLineEdit* e : { Edit1, Edit3, Edit4 })
        e->clear();
}

void TAboutBox12::CheckBox2Click(bool checked)
{
    if (!checked)
        m_form->Users.AutoSignIn = 0;
    else if (PasswordTest())
        m_form->Users.AutoSignIn = 1;
}

void TAboutBox12::BitBtn1Click()
{
    UserInfoRecord& users = m_form->Users;
    if (CheckBox1->isChecked() && PasswordTest()) {
        users.Count = uint8_t(std::min(ComboBox1->count(), kMaxUsers));
        for (int i = 0; i < users.Count; ++i) {
            SetSlotText(users.Passwords[i], ComboBox2->itemText(i));
            SetSlotText(users.Names[i], ComboBox1->itemText(i));
            users.Levels[i] = uint8_t(ComboBox4->itemText(i).toInt());
        }
        Status(0, QStringLiteral(" User Name  ") + Edit5->text());
        Status(1, ComboBox4->itemText(CurrentUser()) == QLatin1String("1") ? QStringLiteral("User's Authority  Admin ")
                                                                         : QStringLiteral("User's Authority  Operator"));
    }
    m_form->SaveUsers();
    Status(2, users.AutoSignIn == 1 ? QStringLiteral("Auto Register  Yes") : QStringLiteral("Auto Register  No"));
    accept();
}
