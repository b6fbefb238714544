#pragma once
// What the NIT editor frame and the cable NIT editor share: the rows of their lists, the
// network header edits and the NIT file on disk. Their texts convert with the class
// library's conversions (z/ctrls/Convert.h), which raise EConvertError with the text the
// operator is shown.
#include "NitEntryDialog/NitEditingForm.h"
#include "z/ctrls/Convert.h"
#include "z/nit.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TfrmNitEditing;

// Texts of the sections and files are 8-bit, one byte per character (Latin-1), so the
// bytes that a file or a device gave are shown one character each and go back byte for
// byte. The longest text a length byte counts.
constexpr int kNitMaxTextLength = 255;
QString NitTextOf(const std::string& bytes);
// The bytes of a text for a field of the NIT (`field` names it to the operator). False,
// after the operator was told why, when a character has no byte (outside Latin-1: never
// written as '?') or the text is longer than maxLength characters.
bool NitBytesOrShow(QWidget* parent, const QString& field, const QString& text, int maxLength, std::string* bytes);
// False, after the operator was told why, when a descriptor under a delivery system tag
// (0x43, 0x44) carries fewer bytes than its values take: such a descriptor could be sent
// but never read back.
bool NitDescriptorFitsOrShow(QWidget* parent, int tag, size_t dataLength);

// Rows of the lists: caption "0x" TS id, then "0x" original network id, frequency,
// symbol rate and the name of the modulation (cable) or polarization (satellite).
NitCableEntry CableEntryOfRow(const QTreeWidgetItem* row);
NitSatelliteEntry SatelliteEntryOfRow(const QTreeWidgetItem* row);
void AddCableRow(QTreeWidget* list, const NitCableEntry& entry);
void AddSatelliteRow(QTreeWidget* list, const NitSatelliteEntry& entry);
// The row takes the dialog's texts as they stand.
void FillRowFromDialog(QTreeWidgetItem* row, const TfrmNitEditing* dialog, bool satellite);
// The dialog's edits and list selection take the row's texts.
void LoadDialogFromRow(TfrmNitEditing* dialog, const QTreeWidgetItem* row, bool satellite);
// A list view of the editors: five columns, whole rows, several selectable, read-only.
void SetupNitList(QTreeWidget* list, const char* name);

// The header edits of an editor frame.
struct NitHeaderEdits {
    QLineEdit* networkId;
    QLineEdit* networkName;
    QLineEdit* descriptorTag;
    QLineEdit* descriptorContent;
};
uint16_t NetworkIdOf(const NitHeaderEdits& edits);
// A file's header shown in the edits.
void ShowNitHeader(const NitHeaderEdits& edits, const NitContent& content);

// Save and Read of the editors: the file dialog, then the whole file. The old file stays
// as it was when writing fails; a file that is not a NIT file changes nothing, silently;
// a damaged one changes nothing and says so. True when `content` was read.
bool SaveNitFileAs(QWidget* parent, const NitContent& content, bool withSatellite);
bool OpenNitFile(QWidget* parent, bool withSatellite, NitContent* content);

// A button of the editors. It takes no focus: a click on it hands the focus to the nearest
// container that takes one (the main window's page area), so a command that acts on the list
// the operator chose asks the editor's choice (TFocusedChoice), never the focus.
QPushButton* NitButton(QWidget* parent, const char* name);

// What the network edits show as the editors make them: no network of any device.
inline constexpr const char* kNitMadeNetworkId = "1";
inline constexpr const char* kNitMadeNetworkName = "DTV";
// The most characters the operator types into the private descriptor's content edit.
constexpr int kNitMaxDescriptorText = 128;

// The controls and commands that the NIT editor frame and the cable NIT editor have in
// common: the network header with its private descriptor, the cable list, the list
// commands and the file commands. Each frame adds its own controls, its section and its
// captions.
class TNitEditorBase : public QWidget {
    Q_OBJECT

public:
    QGroupBox* gbNitParameters;
    QLabel* lblNetworkId;
    QLineEdit* edtNetworkId;
    QLabel* lblNetworkName;
    QLineEdit* edtNetworkName;
    QCheckBox* chkDesc;
    QLabel* lblDescriptor_tag;
    QLineEdit* edtDescriptor_tag;
    QLabel* lblDescriptor_Content;
    QLineEdit* edtDescriptor_Content;
    QCheckBox* cbReplaceNitTable;
    QTreeWidget* lvCable;
    QGroupBox* gbButtons;
    QPushButton* btnQam_Add;
    QPushButton* btnModify;
    QPushButton* btnDel;
    QPushButton* btnClear;
    QPushButton* btnRead;
    QPushButton* btnSend;

    void btnQam_AddClick();
    void chkDescClick();
    void FillCableRow(QTreeWidgetItem* row);

    // The network id and name stand for nothing as the frame makes them: they count once the
    // operator typed them or a NIT file the operator opened filled them, since the page showed
    // its device. No read of the device ever fills them, so the operator is asked for the
    // first that does not count by its field's name ("network ID: nothing is entered. Enter a
    // value."), as for a network id typed away to nothing; then false and nothing may be sent.
    // Every build of a section for a device asks it first.
    bool HeaderGivenOrRefuse();

protected:
    // saveName: the object name of the frame's save button.
    TNitEditorBase(QWidget* parent, const char* frameName, const char* saveName);

    // The captions both frames have.
    void LocaliseCommon();
    NitHeaderEdits HeaderEdits() const;
    // Network id, name and private descriptor; false after the operator was told why (a
    // conversion error, a text the NIT cannot hold). For a section, the header must have been
    // given (HeaderGivenOrRefuse), a non-zero private tag first completes an odd content text
    // in the edit itself, and a descriptor too short for its tag is refused.
    bool ReadHeader(NitContent* content, bool forSection);
    void ReadCableRows(NitContent* content) const;
    // Header and cable rows of a file; the rows are appended. The header counts as given.
    void ShowFileContent(const NitContent& content);
    // Shows the entry dialog for a new row of the list; the row is appended on OK.
    void AddRow(QTreeWidget* list, bool satellite);
    // Shows the entry dialog filled from the row; the row takes its texts on OK.
    void ModifyRow(QTreeWidgetItem* row, bool satellite);
    // The save button's command: everything converted first, so that a bad text leaves
    // an old file whole, then the file dialog and the file.
    void SaveToFile(bool withSatellite);
    // The section of the controls with that version into out (1024 bytes): its length,
    // or -1 when a text does not convert or cannot be written, or the section is too large
    // (the operator has been told).
    int BuildFromControls(int version, uint8_t* out);
    // The packets of a section that buildSection writes (1024 bytes), -1 when it fails.
    template <typename Build>
    int PacketsOf(Build buildSection, uint8_t* out)
    {
        uint8_t section[kMaxSectionBytes];
        const int n = buildSection(section);
        return n < 0 ? -1 : NitSectionToPackets(section, n, out, kNitMaxPacketBytes);
    }

    QPushButton* m_save;
    QGridLayout* m_params;
    QHBoxLayout* m_buttons;
    QVBoxLayout* m_page;

private:
    virtual void ReadRows(NitContent* content) const = 0;
};
