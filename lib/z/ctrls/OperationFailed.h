#pragma once
// The one way a page or an editor tells the operator that an exchange with a device failed
// (no reply, a reply that does not echo the command, a reply too short, a table that does
// not decode): the interface text "Operation failed", information icon, OK button.
class QWidget;

void ShowOperationFailed(QWidget* page);
