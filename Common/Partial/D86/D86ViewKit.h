#pragma once
// Pieces the card views of the IP QAM modulator share.
#include "Partial/D86/D86Record.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/Named.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>

// A rate of a status table (kbit/s) as the views show it: "38.5Mbps".
inline QString D86RateText(uint32_t kbits) { return ShowUnits(kbits, kD86RateScale) + QStringLiteral("Mbps"); }

// The address the edit shows, exactly as its fields show it (a read's unicast address in
// a multicast edit goes back as read). An edit with a field left empty holds no address:
// the operator reads the field's own error and false comes back, *value unchanged.
inline bool D86ShownAddressOrShow(const TIPEdit* edit, uint32_t* value)
{
    if (!edit->IsWhole()) {
        ShowMessage(const_cast<TIPEdit*>(edit), edit->NotWholeText(), QString(), MsgIcon::Error);
        return false;
    }
    *value = edit->GetIP();
    return true;
}

// The view's Get and Set buttons, at the right of the row they return, wired to its
// btnGetClick and btnSetClick.
template <typename View>
QHBoxLayout* D86GetSetButtons(View* view)
{
    view->btnGet = Named(new QPushButton(QStringLiteral("Get"), view), "btnGet");
    view->btnSet = Named(new QPushButton(QStringLiteral("Set"), view), "btnSet");
    QObject::connect(view->btnGet, &QPushButton::clicked, view, &View::btnGetClick);
    QObject::connect(view->btnSet, &QPushButton::clicked, view, &View::btnSetClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(view->btnGet);
    buttons->addWidget(view->btnSet);
    return buttons;
}
