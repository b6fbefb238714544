/*
 * Moves a NIT between the forms it takes: the texts in the controls, a NitContent, the bytes of a
 * file, and a section for the device. Saving and building share one path: ReadHeader converts the
 * header edits, the derived frame's ReadRows converts the list rows, and the filled NitContent
 * goes to the file encoder or the section builder. Opening runs the other way, from OpenNitFile to
 * ShowFileContent. List rows hold plain texts that are converted at save or build time, so a bad
 * text shows up there as a std::invalid_argument, which SaveToFile and BuildFromControls catch and
 * show.
 */
#include "NITFrame/NitFrameCommon.h"

#include "platform/gui/EditWidth.h"
#include "NitEntryDialog/NitEditingForm.h"
#include "platform/core/ReplaceFile.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ShownDevice.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/Validators.h"
#include "z/program.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {
// Both file dialogs use this filter; the ".bin" that SaveNitFileAs appends has to agree with it.
const QString kFileFilter = QStringLiteral("数据文件 (*.bin)");

// Digits are upper case and not padded: 31 gives "0x1F". The prefix stays outside toUpper()
// because it must remain two fixed characters, which LoadDialogFromRow cuts off again.
QString HexText(unsigned value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}
}

// The length is passed explicitly, so a zero byte inside the text does not end it. Each byte
// becomes the character of the same code, which is what lets NitBytesOrShow turn the text back
// into the same bytes.
QString NitTextOf(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// Leaves *bytes untouched when it returns false. The character test comes before the length test,
// so a text that fails both is reported for its character.
bool NitBytesOrShow(QWidget* parent, const QString& field, const QString& text, int maxLength, std::string* bytes)
{
    const auto unwritable = std::find_if(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
    if (unwritable != text.end()) {
        // A character outside the BMP is two QChars: name all of it.
        const qsizetype at = unwritable - text.begin();
        const QString character = text.mid(at, unwritable->isHighSurrogate() ? 2 : 1);
        ShowMessage(parent,
                    LangText("%1：“%2”无法写入 NIT。NIT 的文字每个字符占一个字节，只能使用 Latin-1 字符。",
                             "%1: \"%2\" cannot be written into the NIT. Its texts hold one byte per character: "
                             "Latin-1 characters only.")
                        .arg(field.trimmed(), character),
                    QString(), MsgIcon::Error);
        return false;
    }
    if (text.size() > maxLength) {
        ShowMessage(parent,
                    LangText("%1：NIT 中最多写入 %2 个字符，现有 %3 个。",
                             "%1: the NIT holds at most %2 characters here, not %3.")
                        .arg(field.trimmed())
                        .arg(maxLength)
                        .arg(text.size()),
                    QString(), MsgIcon::Error);
        return false;
    }
    // Past the first test no character is above 0xFF, so toLatin1() substitutes nothing and yields
    // exactly one byte per character; the length checked above is therefore the byte count.
    const QByteArray latin1 = text.toLatin1();
    bytes->assign(latin1.constData(), size_t(latin1.size()));
    return true;
}

// dataLength counts the descriptor's data in bytes, not hexadecimal digits, and leaves out the tag
// and length bytes.
bool NitDescriptorFitsOrShow(QWidget* parent, int tag, size_t dataLength)
{
    if (!NitDescriptorTooShort(tag, dataLength))
        return true;
    // The constant covers the whole descriptor; the 2 taken off are its tag and length bytes. The
    // message gives the need in digits as well, two for each byte.
    const int needed = kNitDeliveryDescriptorBytes - 2;
    ShowMessage(parent,
                LangText("标签 0x%1 是传送系统描述符，需要 %2 个字节（%3 个十六进制数字），现有 %4 个字节。",
                         "Tag 0x%1 is a delivery system descriptor: it needs %2 bytes (%3 hexadecimal digits), "
                         "not %4. Type them all, or choose another tag.")
                    .arg(QString::number(tag, 16).toUpper().rightJustified(2, QLatin1Char('0')))
                    .arg(needed)
                    .arg(2 * needed)
                    .arg(dataLength),
                QString(), MsgIcon::Error);
    return false;
}

namespace {
// A row's texts converted; `last` is the field that takes the value of the last column's
// name in `table` (0xFF when it is not there).
template <typename Entry>
Entry EntryOfRow(const QTreeWidgetItem* row, const TNameValue* table, int count, uint8_t Entry::*last)
{
    // Column 3 is the symbol rate and column 4 the name, the order AddRowOf and FillRowFromDialog
    // write. The member pointer `last` lets the cable and satellite entries share this code
    // although their last field differs. A text that does not convert throws, and the exception
    // passes through to whoever reads the rows.
    Entry e;
    e.transport_stream_id = uint16_t(StrToInt(row->text(0)));
    e.original_network_id = uint16_t(StrToInt(row->text(1)));
    e.frequency = StrToFloat(row->text(2));
    e.*last = uint8_t(ValueOfName(row->text(4), table, count));
    e.symbol_rate = StrToFloat(row->text(3));
    return e;
}

template <typename Entry>
void AddRowOf(QTreeWidget* list, const Entry& e, const TNameValue* table, int count, uint8_t Entry::*last)
{
    // Giving the list as parent appends the item as the last top-level row and hands its ownership
    // to the list, so nothing here deletes it.
    new QTreeWidgetItem(list, { HexText(e.transport_stream_id), HexText(e.original_network_id),
                                FloatText(e.frequency), FloatText(e.symbol_rate), NameOfValue(e.*last, table, count) });
}
}

NitCableEntry CableEntryOfRow(const QTreeWidgetItem* row)
{
    return EntryOfRow(row, CableModulationTable, TableCount(CableModulationTable), &NitCableEntry::modulation);
}

NitSatelliteEntry SatelliteEntryOfRow(const QTreeWidgetItem* row)
{
    return EntryOfRow(row, PolarizationTable, TableCount(PolarizationTable), &NitSatelliteEntry::polarization);
}

void AddCableRow(QTreeWidget* list, const NitCableEntry& e)
{
    AddRowOf(list, e, CableModulationTable, TableCount(CableModulationTable), &NitCableEntry::modulation);
}

void AddSatelliteRow(QTreeWidget* list, const NitSatelliteEntry& e)
{
    AddRowOf(list, e, PolarizationTable, TableCount(PolarizationTable), &NitSatelliteEntry::polarization);
}

// The dialog's id edits hold hexadecimal digits without a prefix. The "0x" put in front makes
// StrToInt read them as hexadecimal later: "10" becomes "0x10", which is 16 and not 10. Nothing is
// converted or checked here.
void FillRowFromDialog(QTreeWidgetItem* row, const TfrmNitEditing* d, bool satellite)
{
    row->setText(0, QStringLiteral("0x") + d->edtTs_Id->text());
    row->setText(1, QStringLiteral("0x") + d->edtOriginal_Network_Id->text());
    row->setText(2, d->edtFreq->text());
    row->setText(3, d->edtSymbol_rate->text());
    row->setText(4, (satellite ? d->cbPolarization : d->cbModu)->currentText());
}

// Reverses FillRowFromDialog: mid(2) drops the "0x" that it adds, so a row edited repeatedly does
// not collect prefixes.
void LoadDialogFromRow(TfrmNitEditing* d, const QTreeWidgetItem* row, bool satellite)
{
    d->edtTs_Id->setText(row->text(0).mid(2));
    d->edtOriginal_Network_Id->setText(row->text(1).mid(2));
    d->edtFreq->setText(row->text(2));
    d->edtSymbol_rate->setText(row->text(3));
    QComboBox* combo = satellite ? d->cbPolarization : d->cbModu;
    // findText gives -1 for a name the combo does not list, and the combo then shows no selection
    // instead of keeping that of an earlier row.
    combo->setCurrentIndex(combo->findText(row->text(4), Qt::MatchExactly));
}

void SetupNitList(QTreeWidget* list, const char* name)
{
    Named(list, name);
    list->setColumnCount(5);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
}

// Throws when the text is not a number, so call it inside a try block, as ReadHeader does.
uint16_t NetworkIdOf(const NitHeaderEdits& edits)
{
    return uint16_t(StrToInt(edits.networkId->text()));
}

// The network id is shown in decimal but the tag in hexadecimal without a prefix, matching how
// ReadHeader converts them: tag 95 appears as "5F" and is read back with HexStrToInt.
void ShowNitHeader(const NitHeaderEdits& edits, const NitContent& content)
{
    edits.networkId->setText(QString::number(content.networkId));
    edits.networkName->setText(NitTextOf(content.networkName));
    edits.descriptorTag->setText(QString::number(content.privateTag, 16).toUpper());
    const QString text = NitTextOf(content.privateText);
    // A file may hold more than can be typed; all of it is shown.
    edits.descriptorContent->setMaxLength(std::max(edits.descriptorContent->maxLength(), int(text.size())));
    // The limit has to be raised before this call, because QLineEdit cuts a text to its maximum
    // length. With 200 characters from a file, the limit goes from 128 to 200; a shorter text
    // never lowers it.
    edits.descriptorContent->setText(text);
}

// False covers both a cancelled dialog, which is silent, and a failed write, which has been
// reported, so a caller need not show anything more.
bool SaveNitFileAs(QWidget* parent, const NitContent& content, bool withSatellite)
{
    QString path = GetSaveFileName(parent, QStringLiteral("保存文件"), kFileFilter);
    if (path.isEmpty())
        return false;
    // A name typed without an extension gets one: "net" becomes "net.bin", while "net.dat" is
    // kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".bin");
    const std::vector<uint8_t> bytes = EncodeNitFile(content, withSatellite);
    // fromRawData wraps the vector's memory without copying it, so `bytes` must stay alive and
    // unchanged until the write has returned.
    if (!WriteFileReplacing(path, QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                          qsizetype(bytes.size())))) {
        ShowMessage(parent, QStringLiteral("Cannot create file \"%1\".").arg(path), QString(), MsgIcon::Error);
        return false;
    }
    return true;
}

bool OpenNitFile(QWidget* parent, bool withSatellite, NitContent* content)
{
    const QString path = GetOpenFileName(parent, QStringLiteral("打开文件"), kFileFilter);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(parent, QStringLiteral("Cannot open file \"%1\".").arg(path), QString(), MsgIcon::Error);
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Ok and NotNitFile return from inside the switch; Damaged alone breaks out to the message
    // below. Use *content only after true.
    switch (DecodeNitFile(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), withSatellite,
                          content)) {
    case NitFileStatus::Ok:
        return true;
    case NitFileStatus::NotNitFile:
        return false;
    case NitFileStatus::Damaged:
        break;
    }
    ShowMessage(parent, UiTextTable[UT_FileOpenFail], QString(), MsgIcon::Error);
    return false;
}

QPushButton* NitButton(QWidget* parent, const char* name)
{
    auto* b = Named(new QPushButton(parent), name);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Controls are children of the frame or of its group boxes, so Qt deletes them with the frame.
// Just chkDesc and btnQam_Add are connected here; the remaining buttons and cbReplaceNitTable are
// left for the derived frame to connect.
TNitEditorBase::TNitEditorBase(QWidget* parent, const char* frameName, const char* saveName)
    : QWidget(parent)
{
    setObjectName(QLatin1String(frameName));
    gbNitParameters = Named(new QGroupBox(this), "gbNitParameters");
    lblNetworkId = Named(new QLabel(gbNitParameters), "lblNetworkId");
    edtNetworkId = Named(new QLineEdit(QLatin1String(kNitMadeNetworkId), gbNitParameters), "edtNetworkId");
    lblNetworkName = Named(new QLabel(gbNitParameters), "lblNetworkName");
    edtNetworkName = Named(new QLineEdit(QLatin1String(kNitMadeNetworkName), gbNitParameters), "edtNetworkName");
    chkDesc = Named(new QCheckBox(gbNitParameters), "chkDesc");
    lblDescriptor_tag = Named(new QLabel(gbNitParameters), "lblDescriptor_tag");
    edtDescriptor_tag = Named(new QLineEdit(gbNitParameters), "edtDescriptor_tag");
    edtDescriptor_tag->setMaxLength(2);
    SetWidestText(edtDescriptor_tag, QStringLiteral("FF"));
    SetWidestText(edtNetworkId, QStringLiteral("65535"));
    // chkDescClick runs only when the box is toggled, so the disabled state that goes with an
    // unticked box is set by hand, here and for the content edit.
    edtDescriptor_tag->setEnabled(false);
    lblDescriptor_Content = Named(new QLabel(gbNitParameters), "lblDescriptor_Content");
    edtDescriptor_Content = Named(new QLineEdit(gbNitParameters), "edtDescriptor_Content");
    edtDescriptor_Content->setMaxLength(kNitMaxDescriptorText);
    edtDescriptor_Content->setEnabled(false);
    cbReplaceNitTable = Named(new QCheckBox(this), "cbReplaceNitTable");
    lvCable = new QTreeWidget(this);
    SetupNitList(lvCable, "lvCable");
    gbButtons = Named(new QGroupBox(this), "gbButtons");
    btnQam_Add = NitButton(gbButtons, "btnQam_Add");
    btnModify = NitButton(gbButtons, "btnModify");
    btnDel = NitButton(gbButtons, "btnDel");
    btnClear = NitButton(gbButtons, "btnClear");
    btnRead = NitButton(gbButtons, "btnRead");
    m_save = NitButton(gbButtons, saveName);
    btnSend = NitButton(gbButtons, "btnSend");

    // "1" and "DTV" are no network of any device: only the operator or a file gives one.
    for (QWidget* given : { edtNetworkId, edtNetworkName })
        HoldInputValue(given);

    lblNetworkId->setBuddy(edtNetworkId);
    lblNetworkName->setBuddy(edtNetworkName);
    lblDescriptor_tag->setBuddy(edtDescriptor_tag);
    lblDescriptor_Content->setBuddy(edtDescriptor_Content);

    // The layouts are kept in protected members so that a derived frame can place its own controls
    // among these.
    m_params = new QGridLayout(gbNitParameters);
    m_params->addWidget(lblNetworkId, 0, 0);
    m_params->addWidget(edtNetworkId, 0, 1);
    m_params->addWidget(lblNetworkName, 0, 2);
    m_params->addWidget(edtNetworkName, 0, 3);
    m_params->addWidget(chkDesc, 1, 0);
    m_params->addWidget(lblDescriptor_tag, 1, 1);
    m_params->addWidget(edtDescriptor_tag, 1, 2);
    m_params->addWidget(lblDescriptor_Content, 2, 0);
    m_params->addWidget(edtDescriptor_Content, 2, 1, 1, 3);
    m_buttons = new QHBoxLayout(gbButtons);
    for (QWidget* w : std::initializer_list<QWidget*> { btnQam_Add, btnModify, btnDel, btnClear, btnRead, m_save,
                                                        btnSend })
        m_buttons->addWidget(w);
    m_page = new QVBoxLayout(this);
    m_page->addWidget(gbNitParameters);
    m_page->addWidget(cbReplaceNitTable);
    m_page->addWidget(lvCable);
    m_page->addWidget(gbButtons);

    connect(chkDesc, &QCheckBox::toggled, this, [this] { chkDescClick(); });
    connect(btnQam_Add, &QPushButton::clicked, this, [this] { btnQam_AddClick(); });
    // Captioned from the start (the host captions it again in its language): a refusal names
    // each edit by the label beside it, whichever host holds the editor.
    LocaliseCommon();
}

// Texts are looked up at the time of the call, so a change of language takes effect when this runs
// again. It needs all the common controls to exist, hence its place at the end of the constructor.
void TNitEditorBase::LocaliseCommon()
{
    btnClear->setText(UiTextTable[UT_Clear]);
    btnDel->setText(UiTextTable[UT_Delete]);
    btnModify->setText(UiTextTable[UT_Modify]);
    btnQam_Add->setText(UiTextTable[UT_Add]);
    btnRead->setText(UiTextTable[UT_Read]);
    m_save->setText(UiTextTable[UT_Save]);
    btnSend->setText(UiTextTable[UT_Send]);
    cbReplaceNitTable->setText(UiTextTable[UT_ReplaceNit]);
    chkDesc->setText(UiTextTable[UT_PrivateDescription]);
    gbNitParameters->setTitle(UiTextTable[UT_NitParameters]);
    lblDescriptor_Content->setText(UiTextTable[UT_DescriptorInfo0x]);
    lblDescriptor_tag->setText(UiTextTable[UT_DescriptorTag0x]);
    lblNetworkId->setText(UiTextTable[UT_NetworkId]);
    lblNetworkName->setText(UiTextTable[UT_NetworkName]);
    // The captions follow the column order of the row functions: column 0 is the TS id and column
    // 4 the modulation name.
    lvCable->setHeaderLabels({ UiTextTable[UT_TsId], UiTextTable[UT_OriginalNetworkId], UiTextTable[UT_FrequencyMHz],
                               UiTextTable[UT_SymbolRate], UiTextTable[UT_Modulation] });
    lvCable->setAccessibleName(LangText("有线传送流", "Cable Transport Streams"));
}

NitHeaderEdits TNitEditorBase::HeaderEdits() const
{
    // Filled by position, in the order NitHeaderEdits declares its members. All four have the same
    // type, so a swapped pair would still compile.
    return { edtNetworkId, edtNetworkName, edtDescriptor_tag, edtDescriptor_Content };
}

bool TNitEditorBase::HeaderGivenOrRefuse()
{
    if (!EditsGivenOrAsk({ edtNetworkId, edtNetworkName }))
        return false;
    // Typed away to nothing is no network id either; an empty name is a name.
    if (!edtNetworkId->text().trimmed().isEmpty())
        return true;
    ShowMessage(edtNetworkId, OperatorEntryText(ChoiceFieldName(edtNetworkId)), QString(), MsgIcon::Error);
    return false;
}

// On false, *content may be partly filled and must be dropped. Saving to a file passes forSection
// false and so skips the given check, the completion of the private text and the length test; a
// header still as made can therefore be saved.
bool TNitEditorBase::ReadHeader(NitContent* content, bool forSection)
{
    if (forSection && !HeaderGivenOrRefuse())
        return false;
    try {
        content->networkId = NetworkIdOf(HeaderEdits());
        if (!NitBytesOrShow(this, UiTextTable[UT_NetworkName], edtNetworkName->text(), kNitMaxTextLength,
                            &content->networkName))
            return false;
        // The edit takes at most two characters, so the largest value, "FF", is 255 and fits the
        // byte.
        content->privateTag = uint8_t(HexStrToInt(edtDescriptor_tag->text()));
    } catch (const std::invalid_argument& e) {
        ShowConvertError(this, e);
        return false;
    }
    if (!NitBytesOrShow(this, UiTextTable[UT_PrivateDescription], edtDescriptor_Content->text(), kNitMaxTextLength,
                        &content->privateText))
        return false;
    // With tag 0 the content text is neither completed nor measured.
    if (!forSection || content->privateTag == 0)
        return true;
    if (CompleteNitPrivateText(content->privateText)) {
        // The operator sees the completed byte.
        const QString completed = NitTextOf(content->privateText);
        // Completion lengthens the text, possibly past the edit's limit: a file text of 201
        // characters set the limit to 201, and the completed 202 would be cut without this.
        edtDescriptor_Content->setMaxLength(std::max(edtDescriptor_Content->maxLength(), int(completed.size())));
        edtDescriptor_Content->setText(completed);
    }
    // Two hexadecimal digits make one byte, so 22 digits count as 11. The division is exact
    // because an odd text has just been completed.
    return NitDescriptorFitsOrShow(this, content->privateTag, content->privateText.size() / 2);
}

// Appends in list order. A row that does not convert throws and leaves the earlier rows in
// *content, so the callers discard the whole object.
void TNitEditorBase::ReadCableRows(NitContent* content) const
{
    for (int i = 0; i < lvCable->topLevelItemCount(); ++i)
        content->cable.push_back(CableEntryOfRow(lvCable->topLevelItem(i)));
}

// Existing rows stay, so a caller that wants just the file's rows empties lvCable first.
void TNitEditorBase::ShowFileContent(const NitContent& content)
{
    ShowNitHeader(HeaderEdits(), content);
    const ShownDevice shown = ShownDeviceOf(this);
    // These are the two edits HeaderGivenOrRefuse asks about. Marking them is what makes the
    // file's id and name count as given for the device now shown.
    for (QWidget* given : { edtNetworkId, edtNetworkName })
        MarkInputRead(given, shown);
    for (const NitCableEntry& e : content.cable)
        AddCableRow(lvCable, e);
}

void TNitEditorBase::AddRow(QTreeWidget* list, bool satellite)
{
    TfrmNitEditing* dialog = NitEditingForm();
    if (satellite)
        dialog->NitEditingForSatellite();
    else
        dialog->NitEditingForCable();
    dialog->LocaliseNitEditing();
    // The item is created after OK, so cancelling leaves no empty row behind.
    if (ExecModal(dialog) == QDialog::Accepted)
        FillRowFromDialog(new QTreeWidgetItem(list), dialog, satellite);
}

// `row` must not be null, and `satellite` must match the list it belongs to, since it picks the
// combo in which column 4 is looked up. The row is written after OK only; cancelling keeps its
// texts.
void TNitEditorBase::ModifyRow(QTreeWidgetItem* row, bool satellite)
{
    TfrmNitEditing* dialog = NitEditingForm();
    if (satellite)
        dialog->NitEditingForSatellite();
    else
        dialog->NitEditingForCable();
    LoadDialogFromRow(dialog, row, satellite);
    if (ExecModal(dialog) == QDialog::Accepted)
        FillRowFromDialog(row, dialog, satellite);
}

void TNitEditorBase::btnQam_AddClick()
{
    AddRow(lvCable, false);
}

// Shows no dialog: the row takes whatever texts the entry dialog holds at that moment.
void TNitEditorBase::FillCableRow(QTreeWidgetItem* row)
{
    FillRowFromDialog(row, NitEditingForm(), false);
}

// The box only enables the two edits. ReadHeader reads them whether or not it is ticked, so
// unticking it does not drop the descriptor.
void TNitEditorBase::chkDescClick()
{
    edtDescriptor_tag->setEnabled(chkDesc->isChecked());
    edtDescriptor_Content->setEnabled(chkDesc->isChecked());
}

void TNitEditorBase::SaveToFile(bool withSatellite)
{
    NitContent content;
    if (!ReadHeader(&content, false))
        return;
    // ReadRows is the derived frame's, which decides which lists are read. Its exceptions are
    // caught here because they must not escape through a Qt signal handler.
    try {
        ReadRows(&content);
    } catch (const std::invalid_argument& e) {
        ShowConvertError(this, e);
        return;
    }
    // The result can be ignored: a failure has already been shown, and a cancelled dialog needs no
    // message.
    SaveNitFileAs(this, content, withSatellite);
}

// `out` must have room for kMaxSectionBytes. The version is written as the caller gives it; no
// counter is advanced here.
int TNitEditorBase::BuildFromControls(int version, uint8_t* out)
{
    NitContent content;
    if (!ReadHeader(&content, true))
        return -1;
    try {
        ReadRows(&content);
    } catch (const std::invalid_argument& e) {
        ShowConvertError(this, e);
        return -1;
    }
    const int n = BuildNitSectionBytes(content, version, out, kMaxSectionBytes);
    // The returns above have already told the operator why, so this general message is kept for a
    // failure of the section builder itself, and each failure is reported once.
    if (n < 0)
        ShowOperationFailed(this);
    return n;
}
