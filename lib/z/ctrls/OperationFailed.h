#pragma once
// The one way a page or an editor tells the operator that an exchange with a device failed
// (no reply, a reply that does not echo the command, a reply too short, a table that does
// not decode): the interface text "Operation failed", information icon, OK button.
#include <QString>

class QWidget;

void ShowOperationFailed(QWidget* page);

// The text the operator reads when a write would carry bytes, a choice or a box no read of
// the device shown gave, and nothing is sent: one text for every such refusal.
inline QString ReadTheDeviceFirstText() { return QStringLiteral("Read the device first."); }
// Shows that refusal in its box (information icon, OK button) on the window of `page`.
void SayReadTheDeviceFirst(QWidget* page);
