#pragma once
// What the NIT editor suites share: English captions, a fake device selected in the tree,
// the answered dialogs, and typing into an edit.
#include "CableNitFrame/NITQamFrame.h"
#include "support/PageInput.h"
#include "NITFrame/NitFrameCommon.h"
#include "devsim/FakeDevice.h"
#include "message_icons.h"
#include "support/DialogSeams.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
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

// Gives the widget the keyboard focus of its window.
inline void FocusOn(QWidget* w)
{
    w->window()->show();
    w->setFocus(Qt::MouseFocusReason);
}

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
