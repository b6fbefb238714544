/*
 * Builds the "NIT Operate" dialog, which edits one row as plain text, and reports the outcome
 * through the state of its OK button. AboutBox4Form creates the single instance on first use.
 * Typed characters go through NitNumberKeyFilter, with a decimal point allowed only in the
 * frequency and symbol rate. The texts stay in the widgets after closing, so the host reads them
 * from there and must refill them before the next use.
 */
#include "NitOperateDialog/NitOperateDialog.h"

#include "platform/gui/EditWidth.h"
#include "NitEntryDialog/NitEditingForm.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/Validators.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

TAboutBox4* AboutBox4 = nullptr;

TAboutBox4* AboutBox4Form()
{
    // Made without a parent and kept in the global, so texts and button state carry over from one
    // use to the next.
    if (!AboutBox4)
        AboutBox4 = new TAboutBox4();
    return AboutBox4;
}

TAboutBox4::TAboutBox4(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox4"));
    setWindowTitle(QStringLiteral("NIT Operate"));
    // Works on a copy of the current palette, so that only the window colour changes and the other
    // roles stay as they were.
    QPalette sky = palette();
    sky.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));
    setPalette(sky);
    setAutoFillBackground(true);

    Label1 = Named(new QLabel(QStringLiteral("TS_Stream_ID    "), this), "Label1");
    Edit1 = Named(new QLineEdit(this), "Edit1");
    Label2 = Named(new QLabel(QStringLiteral("Org_Net_ID   "), this), "Label2");
    Edit2 = Named(new QLineEdit(this), "Edit2");
    Label3 = Named(new QLabel(QStringLiteral("RF Frequency    "), this), "Label3");
    Edit3 = Named(new QLineEdit(QStringLiteral("100"), this), "Edit3");
    Label4 = Named(new QLabel(QStringLiteral("MHz"), this), "Label4");
    Label5 = Named(new QLabel(QStringLiteral("Symbol_Rate    "), this), "Label5");
    Edit4 = Named(new QLineEdit(QStringLiteral("6.875"), this), "Edit4");
    Label6 = Named(new QLabel(QStringLiteral("MBound"), this), "Label6");
    Label7 = Named(new QLabel(QStringLiteral("Parameters    "), this), "Label7");
    // The IDs in decimal; frequency and symbol rate as a cable delivery descriptor holds
    // them (four whole and four decimal digits of MHz, three and four of Msym/s).
    const std::pair<QLineEdit*, const char*> widest[] = {
        { Edit1, "65535" }, { Edit2, "65535" }, { Edit3, "9999.9999" }, { Edit4, "999.9999" },
    };
    for (const auto& [edit, text] : widest)
        SetWidestText(edit, QString::fromLatin1(text));
    ComboBox1 = Named(new QComboBox(this), "ComboBox1");
    // Names are written without a space, unlike those in CableModulationTable, so ValueOfName
    // would return -1 for "16QAM" with that table.
    ComboBox1->addItems({ QStringLiteral("QPSK"), QStringLiteral("16QAM"), QStringLiteral("32QAM"),
                          QStringLiteral("64QAM"), QStringLiteral("128QAM"), QStringLiteral("256QAM") });
    // Counting from 0, index 3 is "64QAM". Adding a name before it would change the preselected
    // modulation.
    ComboBox1->setCurrentIndex(3);
    BitBtn1 = Named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn2 = Named(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn2");

    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Label3->setBuddy(Edit3);
    Label5->setBuddy(Edit4);
    Label7->setBuddy(ComboBox1);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Edit3, 2, 1);
    grid->addWidget(Label4, 2, 2);
    grid->addWidget(Label5, 3, 0);
    grid->addWidget(Edit4, 3, 1);
    grid->addWidget(Label6, 3, 2);
    grid->addWidget(Label7, 4, 0);
    grid->addWidget(ComboBox1, 4, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 5, 0, 1, 3);
    // The layout fixes the window to its size hint, so the operator cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    BindKeyPress(Edit1, [this](QObject* sender, char& key) { Edit1KeyPress(sender, key); });
    BindKeyPress(Edit2, [this](QObject* sender, char& key) { Edit2KeyPress(sender, key); });
    BindKeyPress(Edit3, [this](QObject* sender, char& key) { Edit3KeyPress(sender, key); });
    BindKeyPress(Edit4, [this](QObject* sender, char& key) { Edit4KeyPress(sender, key); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

// Nothing in this class enables the button again. A host that skips this before the next showing
// gets a dialog that cannot be confirmed and that looks confirmed even after a cancel.
void TAboutBox4::BitBtn1Click()
{
    // The host learns of the confirmation from the disabled button.
    accept();
    BitBtn1->setEnabled(false);
}

// Leaves BitBtn1 as it was, which is how the host tells a cancel from a confirmation.
void TAboutBox4::BitBtn2Click()
{
    reject();
}

// IDs are whole numbers, so the point is refused here, while Edit3 and Edit4 let it pass.
void TAboutBox4::Edit1KeyPress(QObject*, char& key)
{
    NitNumberKeyFilter(key, false);
}

void TAboutBox4::Edit2KeyPress(QObject*, char& key)
{
    NitNumberKeyFilter(key, false);
}

void TAboutBox4::Edit3KeyPress(QObject*, char& key)
{
    NitNumberKeyFilter(key, true);
}

void TAboutBox4::Edit4KeyPress(QObject*, char& key)
{
    NitNumberKeyFilter(key, true);
}
