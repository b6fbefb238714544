#pragma once
// Dialogs of the device tree: Add Equipment, Edit Equipment, Add Freq Point and Modif Ip.
// Each is made once and kept; the tree commands preset the controls, show the dialog
// through ExecModal and read the controls afterwards.
//
// Add Equipment and Edit Equipment tell their caller that the entry was accepted by
// disabling the name edit before they close: a disabled Edit1 means accepted, an enabled
// one cancelled; the caller enables it again before the next use.
#include <QDialog>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TIPEdit;

constexpr int kAnalogModulatorType = 10; // addressed by an SMC number, not by IP

// What Add Equipment and Edit Equipment share: the controls and the address check.
class TEquipmentDialog : public QDialog {
    Q_OBJECT

public:
    QLabel* lblType = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblIpAddr = nullptr;
    QLabel* lblPort = nullptr;
    QComboBox* ComboBox1 = nullptr; // kinds, sorted; each entry's object is its type code
    QLineEdit* Edit1 = nullptr;     // name
    QLineEdit* Edit2 = nullptr;     // dotted IPv4 address, or the analog modulator's SMC number
    QLineEdit* edtPort = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    // Type code of the chosen kind (0 when the list is empty).
    int SelectedType() const;
    // Fills the kind list from the offered device types.
    void FormCreate();
    // Keeps digits, '.', backspace, Ctrl+V and Ctrl+C.
    static void Edit2KeyPress(QObject* sender, char& key);
    // OK: checks the entry; when it passes, disables Edit1 and closes accepted.
    void btnOkClick();

protected:
    TEquipmentDialog(QWidget* parent, const QString& caption, bool editing);
    // Analog modulator: the address label reads "SMC ADDRESS", else "IP Address".
    void SetAddressLabel(int type);

private:
    bool AddressAccepted();
    // The address handed to the tree fits its record (18 bytes). The name is left as it
    // was typed: the tree command refuses one that its record cannot hold, and keeps an
    // unchanged name of an older file byte for byte.
    void FitAddressToRecord();

    const bool m_editing;
};

// Add Equipment.
class TAboutBox1 : public TEquipmentDialog {
    Q_OBJECT

public:
    explicit TAboutBox1(QWidget* parent = nullptr);
    // The kind changed: address label (and the main window's "IP Address" row caption),
    // port edit enabled except for the analog modulator, port 1000 for types 1 and 9,
    // 2007 for every other type.
    void ComboBox1Change();

    // Sets the caption of the "IP Address" row of the main window's device information list.
    std::function<void(const QString& caption)> OnAddressCaption;
};

// Edit Equipment.
class TAboutBox2 : public TEquipmentDialog {
    Q_OBJECT

public:
    explicit TAboutBox2(QWidget* parent = nullptr);
    // The kind changed: only the address label follows it.
    void ComboBox1Change();
};

// Add Freq Point. The name stays in the edit between uses.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* edtFreqPoint = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // Cancel

    void BitBtn1Click();
    // Empties the name and closes cancelled.
    void BitBtn2Click();
};

// Modif Ip: tells a device to take another IPv4 address.
class TfrmModifIp : public QDialog {
    Q_OBJECT

public:
    explicit TfrmModifIp(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    TIPEdit* edtOldIp = nullptr; // on Panel1
    TIPEdit* edtNewIp = nullptr; // on Panel2
    QLineEdit* edtPort = nullptr;
    QPushButton* btnModify = nullptr;

    void FormCreate();
    // Sends 47 16 and the new address (least significant byte first) to the old address;
    // an acknowledgement moves the new address into the old-address edit. No answer, or
    // one that does not acknowledge, is the one failure message.
    void btnModifyClick();
};
