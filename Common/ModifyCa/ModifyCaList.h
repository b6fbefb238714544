#pragma once
// A channel's CA list in the pages: shown as rows (caption EMM PID, first sub-item CA system
// ID, both as four hexadecimal digits), edited in the Modify CA dialog and sent to the device.
#include "z/program.h"
#include "z/requests.h"

#include <cstdint>

class QTreeWidget;

// Empties the list view and adds one row per entry.
void ShowCaEmmList(const CaEmmList& ca, QTreeWidget* listView);

// Does nothing for channel 0. Otherwise the Modify CA dialog edits a copy of the list view's
// rows; on OK the rows are read as hexadecimal, become the CA list and are sent to the peer
// with SendCaList(b0, b1, b2, channel) on a worker while the window keeps painting
// (DeviceCall, owned by the list view). Once the device took the list, it becomes ca and the
// list view shows the dialog's rows.
// 1 sent, 0 nothing to do (channel 0 or cancelled), -1 nothing changed: a text that is no
// number, an empty one included (its conversion error is shown, nothing is sent), or the
// list did not reach the device (more rows than a CA list block holds, no reply, or a reply
// that does not echo the command: the failure message is shown once). ca and the list view
// then stay as they were. No conversion error passes to the caller.
int ModifyCaList(uint8_t b0, uint8_t b1, uint8_t b2, const Peer& peer, int channel, QTreeWidget* listView,
                 CaEmmList& ca);
