#pragma once
// What the NIT editor suites share: English captions, a fake device selected in the tree,
// the answered dialogs, and typing into an edit.
#include "CableNitFrame/NITQamFrame.h"
#include "support/PageInput.h"
#include "NITFrame/NitFrameCommon.h"
#include "devsim/FakeDevice.h"
#include "message_icons.h"
#include "support/DialogSeams.h"
#include "support/OperatorClick.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <utility>

class NitFixture : public ::testing::Test {
protected:
    NitFixture()
        : selected(0x44, dev.Ip(), dev.Port())
    {
        SetLanguage(kLangEnglish);
        m_oldProvider = SetSelectedDeviceProvider(&selected);
    }
    ~NitFixture() override { SetSelectedDeviceProvider(m_oldProvider); }

    devsim::FakeDevice dev;
    FixedSelectedDevice selected;
    DialogSeams seams;

private:
    ISelectedDevice* m_oldProvider = nullptr;
};

// Types the characters one key press each, as the operator would.
inline void TypeKeys(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                        : c.isDigit() ? Qt::Key_0 + (c.unicode() - '0')
                                      : int(c.unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// The editor in a page area as the main window holds a page: a scroll area that takes the
// focus, so a click on a button that takes none hands the focus to it, as on the window.
// Shown for the scope's time; the editor is given back to the test at its end.
class InPageArea {
public:
    explicit InPageArea(QWidget* editor)
    {
        m_area.setObjectName("pageArea");
        m_area.setFocusPolicy(Qt::StrongFocus);
        m_area.setWidgetResizable(true);
        m_area.setWidget(editor);
        m_area.resize(1000, 700);
        m_area.show();
    }
    ~InPageArea() { m_area.takeWidget(); }
    InPageArea(const InPageArea&) = delete;
    InPageArea& operator=(const InPageArea&) = delete;

private:
    QScrollArea m_area;
};

// The operator clicks a row of one of the editor's lists (its window shown).
inline void ClickRow(QTreeWidget* list, int row)
{
    list->window()->show();
    ASSERT_NE(list->topLevelItem(row), nullptr) << row;
    OperatorClickItem(list, list->topLevelItem(row));
}

// What the operator reads when a network field or the channel, which only the operator
// gives, is missing.
inline const QString kNetworkIdWanted = QStringLiteral("network ID: nothing is entered. Enter a value.");
inline const QString kNetworkNameWanted = QStringLiteral("Network Name: nothing is entered. Enter a value.");
inline const QString kChannelWanted =
    QStringLiteral("To A Channel / To B Channel: nothing is chosen. Choose a value.");

// The operator types the network id and name of an editor over what its edits show.
inline void TypeNetwork(TNitEditorBase& editor, const QString& id, const QString& name)
{
    TypeOver(editor.edtNetworkId, id);
    TypeOver(editor.edtNetworkName, name);
}

// The operator types the version of the cable editor over what its edit shows.
inline void TypeVersion(TfmQamNIT& editor, const QString& version)
{
    TypeOver(editor.edtD43Version_number, version);
}
