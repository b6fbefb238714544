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
// Tree and list views that had no items as made are emptied; a view that owns more than its
// items (nodes that its page's records point into) empties itself through
// NotReadView::ShowNotRead. Rows a table gained since are taken off.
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

// A view whose items are held elsewhere too empties itself, items and holders together.
class NotReadView {
public:
    virtual ~NotReadView() = default;
    virtual void ShowNotRead() = 0;
};
