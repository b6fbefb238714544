#pragma once
// A page shows one device. When the device it shows changes, nothing it showed of the
// previous one may stay on it: a value left in an edit would be the next write's, and a
// list left standing would be read as this device's. So the page goes back to the look it
// had as made, before any device was read into it: every edit, list choice, check and radio
// box, slider, spin box, label, progress bar and table cell as it stood then. The page's
// handlers do not run for it (the controls' signals are held): nothing is sent, and the
// operator reads the new device with the page's own reads.
//
// A control that shows no device's data (a program setting, a file name, a time-out) is
// marked with KeepAcrossDevices and left alone, with everything inside it.
//
// Lists, tables and trees keep the items they had as made, with their texts as made; items a
// read added are taken off. Tabs and controls a read hid or showed are as made again. A
// control that holds more than its children show (an address edit keeping its fields, a
// view whose nodes its page's records point into) goes back itself, through
// NotReadControl::ShowNotRead. A control a read made anew in place of one made with the page
// (the same name at the same place) takes the look of the one it replaced.
#include <QWidget>

// Takes the look of `root` and everything inside it as it stands now: the look before any
// device. A later call replaces it.
void KeepNotReadLook(QWidget* root);
// True when `root` has a look kept.
bool HasNotReadLook(const QWidget* root);
// Puts `root` back to the look kept (nothing when none was kept). Controls made since are
// emptied: edits cleared, boxes unchecked.
void ShowNotRead(QWidget* root);

// The control (and everything inside it) shows no device's data.
void KeepAcrossDevices(QWidget* control);

// A control that shows no device by itself: emptied with what it holds beside its children.
class NotReadControl {
public:
    virtual ~NotReadControl() = default;
    virtual void ShowNotRead() = 0;
};
