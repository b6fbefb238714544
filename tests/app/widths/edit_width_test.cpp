// Every edit of every device page, built-in tab and dialog shows the widest value it takes
// whole. A page names that value where it builds the edit (SetWidestText); the check types
// it in, lays the page out at the size the window gives it and sees whether the edit had
// to scroll. An edit that names nothing must be one whose text the operator chooses freely
// (a name, a password, a description) and be listed as such below, so a new numeric edit
// without its widest value fails here.
#include "app/mainwindow/MainWindowFixture.h"

#include "platform/gui/EditWidth.h"
#include "support/EditRoom.h"

#include "AccessCriteria/AcTableDialogs.h"
#include "CA_SectionForm/CA_SectionForm.h"
#include "EditDescForm/EditDescForm.h"
#include "ModifyCa/ModifyCaForm.h"
#include "NitEntryDialog/NitEditingForm.h"
#include "NitOperateDialog/NitOperateDialog.h"
#include "OutputProgramDialog/OutputProgramDialog.h"
#include "Partial/AnalogModulator/AnalogModulatorFrame.h"
#include "Partial/Ds3QamModulator/Ds3QamModulatorFrame.h"
#include "PmtSecForm/PmtSecForm.h"
#include "PrgEditing/TfrmPrgEditing.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "Progress/Progress.h"
#include "SparePrograms/SparePrgFrame.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "dialogs/DeviceDialogs.h"
#include "dialogs/TAboutBox5.h"
#include "dialogs/TAboutBox8.h"
#include "dialogs/TfrmOptions.h"
#include "mainwindow/BuiltInTab.h"
#include "users/TAboutBox12.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QIntValidator>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace mwtest {
namespace {

// Rows of edits by the sheets or dialogs that hold them, as "<sheet or dialog>/<edit>".
struct EditRows {
    std::vector<const char*> hosts;
    std::vector<const char*> edits;
};

std::set<QString> Keys(std::initializer_list<EditRows> rows)
{
    std::set<QString> keys;
    for (const EditRows& row : rows)
        for (const char* host : row.hosts)
            for (const char* edit : row.edits)
                keys.insert(QString::fromLatin1(host) + QStringLiteral("/") + QString::fromLatin1(edit));
    return keys;
}

// The pages that carry the NIT editor.
const std::vector<const char*> kNitHosts = { "Tab16",    "Tab83",    "TabDev17",    "TabDev69", "TabDev79", "TabDev85",
                                             "TabDev88", "TabDev60", "tabEnAndMul", "tabMul_4Out", "tabQam", "tabQpsk" };
// The pages that carry the program order editor.
const std::vector<const char*> kProgramOrderHosts = { "Tab16", "TabDev17", "TabDev85", "tabQam" };

// Edits whose text the operator chooses, whose length is the operator's too.
const std::set<QString> kFreeText = Keys({
    // passwords, user and device names, the program's title and logo file
    { { "Tab14" }, { "edtPassword" } },
    { { "TForm7" }, { "Edit1" } },
    { { "TAboutBox12" }, { "Edit1", "Edit2", "Edit3", "Edit4", "Edit5" } },
    { { "TfrmOptions" }, { "edtSoftTitle", "edtSoftImgFilename" } },
    { { "TAboutBox" }, { "edtFreqPoint" } },
    { { "TAboutBox1", "TAboutBox2" }, { "Edit1" } },
    // program and provider names
    { { "Tab21", "TabDev57", "TabDev61", "TabDev62", "TabDev66", "TabDev71", "TabDev73", "TabDev77", "TabDev87" },
      { "edtprogram_name", "edtprovider_name" } },
    { { "tabEncoder" }, { "Edit9", "Edit10" } },
    { { "tabEncoder4in1_Ch1" }, { "Edit182", "Edit183" } },
    { { "tabEncoder4in1_Ch2" }, { "Edit216", "Edit217" } },
    { { "tabEncoder4in1_Ch3" }, { "Edit250", "Edit251" } },
    { { "tabEncoder4in1_Ch4" }, { "Edit284", "Edit285" } },
    { { "tabEnAndMul" }, { "edtProgramName", "edtProvider" } },
    { { "TAboutBox3", "TfrmPrgEditing", "tabMux" }, { "edtPrgName" } },
    { { "TabDev70", "tabStandAloneScramble" }, { "Edit45" } },
    // network names and descriptor contents of the NIT editors, access criteria and
    // private data: byte strings as long as the operator makes them
    { kNitHosts, { "edtNetworkName", "edtDescriptor_Content" } },
    { { "tabMux" }, { "Edit314" } },
    { { "tabMulTelet" }, { "Edit120", "Edit121" } },
    { { "TAboutBox11" }, { "Edit2", "Edit3" } },
    { { "TfrmEditDesc" }, { "edtPrivateDataByte" } },
    // one entry for values of every kind: names, numbers, descriptor bytes
    { { "TAboutBox7" }, { "Edit1" } },
    { { "tabQam" }, { "edtValue" } },
});

// Edits of pages whose widest values come with another change: skipped until then. An
// entry whose edit names its widest value, or that names no edit at all, fails below.
const std::set<QString> kPending = {};

// One edit as the check meets it.
struct Edit {
    QString key;       // "<sheet or dialog>/<edit>"
    QLineEdit* edit;
    QString widest;    // empty: none named
};

QString LeafName(QLineEdit* edit)
{
    if (!edit->objectName().isEmpty())
        return edit->objectName();
    // An unnamed edit goes by the nearest named widget above it.
    for (QWidget* w = edit->parentWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            return w->objectName() + QStringLiteral(".") + QString::fromLatin1(edit->metaObject()->className());
    return QString::fromLatin1(edit->metaObject()->className());
}

// The edits the operator types into: those inside spin boxes and combo boxes belong to
// their box, which sizes itself.
std::vector<Edit> EditsOf(QWidget* top, const QString& topName)
{
    std::vector<Edit> edits;
    for (QLineEdit* edit : top->findChildren<QLineEdit*>()) {
        QWidget* parent = edit->parentWidget();
        if (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent))
            continue;
        edits.push_back({ topName + QStringLiteral("/") + LeafName(edit), edit, WidestText(edit) });
    }
    return edits;
}

// Brings the edit's tab (and every tab above it inside `top`) to the front, so the
// layouts give it the room it has when the operator sees it.
void BringForward(QWidget* edit, QWidget* top)
{
    std::vector<std::pair<QStackedWidget*, QWidget*>> chain;
    QWidget* child = edit;
    for (QWidget* w = edit->parentWidget(); w && child != top; child = w, w = w->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(w))
            chain.emplace_back(stack, child);
    bool moved = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (it->first->currentWidget() != it->second) {
            it->first->setCurrentWidget(it->second);
            moved = true;
        }
    if (moved)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QImage Picture(QLineEdit* edit) { return edit->grab().toImage(); }

// What the operator sees of `text` with the cursor behind its last character and in front
// of its first: the same picture unless the edit had to scroll. An edit with a character
// and more to spare is not drawn, which keeps the check quick.
bool ShowsWhole(QLineEdit* edit, const QString& text)
{
    const QFontMetrics metrics = edit->fontMetrics();
    const int overhang = std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
    if (metrics.horizontalAdvance(text) + 1 + 2 * overhang + metrics.averageCharWidth() <= TextRoom(edit))
        return true;
    // The page's own reactions to a change of text are no part of what the edit shows.
    const QSignalBlocker quiet(edit);
    // A focused edit draws its cursor, which moves with it.
    edit->clearFocus();
    const QString before = edit->text();
    const int maxLength = edit->maxLength();
    edit->setMaxLength(std::max(maxLength, int(text.size())));
    edit->setText(text);
    edit->setCursorPosition(int(text.size()));
    const QImage atEnd = Picture(edit);
    edit->setCursorPosition(0);
    const QImage atStart = Picture(edit);
    edit->setText(before);
    edit->setMaxLength(maxLength);
    return atEnd == atStart;
}

// What the edit itself tells of the values it takes, for the message.
QString Hints(const QLineEdit* edit)
{
    QStringList hints;
    if (const auto* numbers = qobject_cast<const QIntValidator*>(edit->validator()))
        hints << QStringLiteral("takes %1..%2").arg(numbers->bottom()).arg(numbers->top());
    else if (const auto* reals = qobject_cast<const QDoubleValidator*>(edit->validator()))
        hints << QStringLiteral("takes %1..%2").arg(reals->bottom()).arg(reals->top());
    else if (const auto* pattern = qobject_cast<const QRegularExpressionValidator*>(edit->validator()))
        hints << QStringLiteral("pattern %1").arg(pattern->regularExpression().pattern());
    if (edit->maxLength() < 32767)
        hints << QStringLiteral("at most %1 characters").arg(edit->maxLength());
    if (edit->isReadOnly())
        hints << QStringLiteral("read-only");
    hints << QStringLiteral("text \"%1\", %2 px wide").arg(edit->text()).arg(edit->width());
    return hints.join(QStringLiteral(", "));
}

class EditWidths : public EveryPageWindow {
protected:
    void SetUp() override
    {
        EveryPageWindow::SetUp();
        // The window is started with no pages of its own; the check builds each page the
        // way the window does, on the window's page control.
        inlinePages = InlinePageFactories();
        builtInTabs = BuiltInTabFactories();
        InlinePageFactories() = TInlinePageFactories {};
        BuiltInTabFactories() = TBuiltInTabFactories {};
        Start();
    }

    // Every device page and built-in tab on the window's page control, by sheet name.
    std::vector<std::pair<QString, QWidget*>> BuildPages()
    {
        std::vector<std::pair<QString, QWidget*>> sheets;
        const TFrameHost host { form->PageControl1, &form->ImageList2, &pages };
        const auto add = [&](TDevFrameFactory factory, const QString& name) {
            TfmDev* page = nullptr;
            QWidget* sheet = nullptr;
            if (!factory)
                return;
            const bool made = CreateFrameTab(name, &page, &sheet, host, factory);
            EXPECT_TRUE(made) << name.toStdString();
            if (!made)
                return;
            sheet->setObjectName(name);
            sheets.emplace_back(name, sheet);
        };
        const std::pair<TDevFrameFactory TInlinePageFactories::*, const char*> inlineRows[] = {
            { &TInlinePageFactories::AnalogModulator, "Tab10" },
            { &TInlinePageFactories::TsOverIp, "Tab14" },
            { &TInlinePageFactories::E1Adapter, "Tab17" },
            { &TInlinePageFactories::QpskToTransMux, "Tab16" },
            { &TInlinePageFactories::DvbtEuro, "Tab83" },
            { &TInlinePageFactories::DvbtChina, "Tab84" },
            { &TInlinePageFactories::SfnAdapter, "Tab85" },
            { &TInlinePageFactories::IpEncoder, "Tab21" },
            // Filed under their type like the registered pages: 87, 23, 89, 96 and 97.
            { &TInlinePageFactories::New4In1Encoder, "TabDev57" },
            { &TInlinePageFactories::Ds3QamModulator, "TabDev17" },
            { &TInlinePageFactories::IpDecoder, "TabDev59" },
            { &TInlinePageFactories::Mul12In2Out, "TabDev60" },
            { &TInlinePageFactories::HighDefinitionEncoder, "TabDev61" },
        };
        for (const auto& [slot, name] : inlineRows) {
            EXPECT_TRUE(inlinePages.*slot) << name;
            add(inlinePages.*slot, QString::fromLatin1(name));
        }
        TDevInfos& infos = GetDevInfos();
        for (int i = 0; i < infos.GetCount(); ++i) {
            const DevInfoEntry* entry = infos.GetItem(i);
            if (entry->Factory == CreateJournalPage<kTypeA> || entry->Factory == CreateJournalPage<kTypeB>
                || entry->Factory == CreateJournalPage<kTypeUndo>)
                continue;
            add(entry->Factory,
                QStringLiteral("TabDev") + QStringLiteral("%1").arg(entry->Type, 2, 16, QLatin1Char('0')).toUpper());
        }
        const TBuiltInTabFactory tabFactories[] = {
            builtInTabs.Encoder, builtInTabs.Multiplexer, builtInTabs.Qam, builtInTabs.Qpsk,
            builtInTabs.Ds3Adaptor, builtInTabs.QpskToQam, builtInTabs.Scrambler, builtInTabs.TwoOutputMux,
            builtInTabs.TeletextMux, builtInTabs.EncoderMux,
        };
        std::set<QWidget*> seen;
        for (TBuiltInTabFactory factory : tabFactories) {
            EXPECT_TRUE(factory);
            if (factory)
                factory(*form);
        }
        for (int type = 0; type < 256; ++type)
            if (TBuiltInTab* tab = form->BuiltInTab(type))
                for (QWidget* sheet : tab->Sheets())
                    if (seen.insert(sheet).second)
                        sheets.emplace_back(sheet->objectName(), sheet);
        return sheets;
    }

    // Checks every edit of `top`, which is laid out already; `shown` brings an edit's
    // part of it to the front.
    void CheckEdits(QWidget* top, const QString& topName, const std::function<void(QLineEdit*)>& shown)
    {
        for (const Edit& e : EditsOf(top, topName)) {
            met.insert(e.key);
            if (countOnly)
                continue;
            if (e.widest.isEmpty()) {
                if (kPending.count(e.key))
                    continue;
                EXPECT_TRUE(kFreeText.count(e.key)) << e.key.toStdString() << ": names no widest value ("
                                                    << Hints(e.edit).toStdString() << ")";
                continue;
            }
            EXPECT_FALSE(kPending.count(e.key)) << e.key.toStdString() << ": names its widest value, still pending";
            shown(e.edit);
            // An edit hidden for this kind of device gets the least room its layout grants.
            if (!e.edit->isVisibleTo(top))
                e.edit->resize(std::max(e.edit->minimumWidth(), e.edit->minimumSizeHint().width()), e.edit->height());
            EXPECT_TRUE(ShowsWhole(e.edit, e.widest))
                << e.key.toStdString() << ": \"" << e.widest.toStdString() << "\" is "
                << e.edit->fontMetrics().horizontalAdvance(e.widest) << " px wide, the edit has room for "
                << TextRoom(e.edit) << " px (" << e.edit->width() << " px wide)";
            ++checked;
        }
    }

    void CheckPages()
    {
        const auto sheets = BuildPages();
        form->show();
        for (const auto& [name, sheet] : sheets) {
            QTabWidget* control = form->PageControl1;
            const int index = control->indexOf(sheet);
            ASSERT_GE(index, 0) << name.toStdString();
            control->setTabVisible(index, true);
            control->setCurrentIndex(index);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            CheckEdits(sheet, name, [sheet](QLineEdit* edit) { BringForward(edit, sheet); });
        }
    }

    // The dialogs, each at the size it opens with.
    void CheckDialogs()
    {
        const std::pair<const char*, std::function<QDialog*(QWidget*)>> dialogs[] = {
            { "TAboutBox3", [](QWidget* p) { return new TAboutBox3(p); } },
            { "TfrmDs3QamMulPidPass", [](QWidget* p) { return new TfrmDs3QamMulPidPass(p); } },
            { "TAboutBox7", [](QWidget* p) { return new TAboutBox7(p); } },
            { "TAboutBox6", [](QWidget* p) { return new TAboutBox6(p); } },
            { "TfmSparePrgItem", [](QWidget* p) { return new TfmSparePrgItem(p); } },
            { "TfrmMoodifyCA", [](QWidget* p) { return new TfrmMoodifyCA(p); } },
            { "TAboutBox11", [](QWidget* p) { return new TAboutBox11(p); } },
            { "TAboutBox10", [](QWidget* p) { return new TAboutBox10(p); } },
            { "TfrmTransparentTransmit", [](QWidget* p) { return new TfrmTransparentTransmit(p); } },
            { "TfrmTransparentTransmit2", [](QWidget* p) { return new TfrmTransparentTransmit2(p); } },
            { "TAboutBox4", [](QWidget* p) { return new TAboutBox4(p); } },
            { "TfrmEditDesc", [](QWidget* p) { return new TfrmEditDesc(p); } },
            { "TfrmCA_SectionForm", [](QWidget* p) { return new TfrmCA_SectionForm(p); } },
            { "TfrmPmtSec", [](QWidget* p) { return new TfrmPmtSec(p); } },
            { "TfrmNitEditing", [](QWidget* p) { return new TfrmNitEditing(p); } },
            { "TfrmProgress", [](QWidget* p) { return new TfrmProgress(p); } },
            { "TAboutBox13", [](QWidget* p) { return new TAboutBox13(p); } },
            { "TfrmPrgEditing", [](QWidget* p) { return new TfrmPrgEditing(p); } },
            { "TfrmOptions", [](QWidget* p) { return new TfrmOptions(p); } },
            { "TAboutBox5", [](QWidget* p) { return new TAboutBox5(p); } },
            { "TAboutBox8", [](QWidget* p) { return new TAboutBox8(p); } },
            { "TAboutBox1", [](QWidget* p) { return new TAboutBox1(p); } },
            { "TAboutBox2", [](QWidget* p) { return new TAboutBox2(p); } },
            { "TAboutBox", [](QWidget* p) { return new TAboutBox(p); } },
            { "TfrmModifIp", [](QWidget* p) { return new TfrmModifIp(p); } },
            { "TForm7", [](QWidget* p) { return new TForm7(p); } },
            { "TAboutBox12", [this](QWidget* p) { return new TAboutBox12(signIn.get(), p); } },
        };
        for (const auto& [name, make] : dialogs) {
            std::unique_ptr<QDialog> dialog(make(form.get()));
            dialog->show();
            QCoreApplication::processEvents();
            QDialog* top = dialog.get();
            CheckEdits(top, QString::fromLatin1(name), [top](QLineEdit* edit) { BringForward(edit, top); });
            dialog->close();
        }
    }

    TInlinePageFactories inlinePages;
    TBuiltInTabFactories builtInTabs;
    TFrameTable pages;
    std::set<QString> met;
    int checked = 0;
    bool countOnly = false;  // only note which edits there are
};

TEST_F(EditWidths, EveryPageShowsTheWidestValueOfEachEditWhole)
{
    CheckPages();
    EXPECT_GT(checked, 0);
}

TEST_F(EditWidths, EveryDialogShowsTheWidestValueOfEachEditWhole)
{
    CheckDialogs();
    EXPECT_GT(checked, 0);
}

// A listed edit that no page or dialog has any more is a stale row.
TEST_F(EditWidths, EveryListedEditExists)
{
    countOnly = true;
    CheckPages();
    CheckDialogs();
    for (const std::set<QString>* table : { &kFreeText, &kPending })
        for (const QString& key : *table)
            EXPECT_TRUE(met.count(key)) << key.toStdString() << ": no such edit";
}

} // namespace
} // namespace mwtest
