#pragma once
// A page shows one device. When the device it shows changes, nothing it showed of the
// previous one may stay on it: a value left in an edit would be the next write's, and a
// list left standing would be read as this device's. So the page goes back to the look it
// had as made, before any device was read into it: every edit, list choice, check and radio
// box, slider, spin box, label, progress bar and table cell as it stood then, each enabled
// or disabled as it was then. The page's
// handlers do not run for it (the controls' signals are held): nothing is sent, and the
// operator reads the new device with the page's own reads.
//
// A control that shows no device's data (a program setting, a file name, a time-out) is
// marked with KeepAcrossDevices and left alone, with everything inside it.
//
// Lists, tables and trees keep the items they had as made, with their texts as made and each
// item expanded or folded as made; items a read added are taken off. Tabs and controls a read
// hid or showed are as made again. A control that holds more than its children show (an
// address edit keeping its fields, a view whose nodes its page's records point into) goes
// back itself, with everything inside it, through NotReadControl::ShowNotRead. A control a
// read made anew in place of one made with the page (the same name at the same place) takes
// the look of the one it replaced.
//
// A control a page makes after its look was kept (a sheet made when first shown, a card made
// when a read says how many) is taken into the look by the framework, with everything inside
// it, as it stands when the page next asks which device it shows (ShownDeviceOf), or at the
// latest once the event that made it has been handled, ahead of any reply waiting: a page
// shows what it holds for a device only after asking which device it shows, so the control
// is taken as made, and a device never read then looks the same whether the page met it
// first or after another. A page therefore asks before it puts a value of its device into a
// control it has just made. A dialog the page opens is no part of its look: its edits and
// boxes are emptied whenever the page goes back.
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>

// The device a page (or a built-in tab's sheet) shows: its address and port as the window
// gave them, its kind, and which showing of the page it is. The page's showing counts up each
// time the page is put back to its not-read look, so a value held with one showing is never
// taken for a later one, not even one of the same device met again. (The window counts its
// selections apart: NewWindowShowing.)
struct ShownDevice {
    std::string ip;
    int port = 0;
    int type = 0;
    std::uint64_t showing = 0;
    friend bool operator==(const ShownDevice&, const ShownDevice&) = default;
    // The same address, port and kind, whatever the showing.
    bool SameDevice(const ShownDevice& other) const
    {
        return ip == other.ip && port == other.port && type == other.type;
    }
};

// `root` shows `device` from now on. The first device it shows keeps the look the page has
// then as its look before any device (KeepNotReadLook); a change of device after puts that
// look back (ShowNotRead), and so does the same device met again after the window's selection
// moved (NewWindowShowing). Returns true when the page goes back to its not-read look or
// shows its first device.
bool ShowDevice(QWidget* root, const ShownDevice& device);
// The window shows something else from now on (its selection counts up): its selection moved
// to another node, or the node shown was deleted, added again or given another address.
// Every page that shows a device again after this is met again, whatever it showed last and
// whatever was shown between (a device of another kind leaves the pages of this kind alone).
void NewWindowShowing();
// The device the page of `w` shows: of the nearest of `w` and its parents that was given one
// by ShowDevice, with its current showing. Nothing (an empty address) before any. Controls
// made since their page's look was kept are taken into it first (on the user-interface
// thread).
ShownDevice ShownDeviceOf(const QObject* w);

// A value a page holds for the device it shows, behind its controls (a record read, a mark
// of a read, a list kept, a maximum seen, a channel chosen). It registers with its owner as
// it is made, and whenever the page of the owner is put back to its not-read look, the
// framework forgets it (ForgetDevice): no page has to remember to.
class HeldForDevice {
public:
    // owner: the page, or a control inside it. Nothing registers for a null owner.
    explicit HeldForDevice(QObject* owner);
    virtual ~HeldForDevice();
    HeldForDevice(const HeldForDevice&) = delete;
    HeldForDevice& operator=(const HeldForDevice&) = delete;

    // Forgets every value held by `root` and anything inside it.
    friend void ForgetHeldValues(QObject* root);

protected:
    // Back to what the value was as made: nothing of any device.
    virtual void ForgetDevice() = 0;

private:
    QPointer<QObject> m_registry;
};
void ForgetHeldValues(QObject* root);

// Takes the look of `root` and everything inside it as it stands now: the look before any
// device. A later call replaces it. Controls made inside `root` afterwards are taken into it
// by themselves (see the top of this file), into the look of each page around them that
// keeps one.
void KeepNotReadLook(QWidget* root);
// True when `root` has a look kept.
bool HasNotReadLook(const QWidget* root);
// Puts `root` back to the look kept (nothing when none was kept); controls made since are
// taken into it first, as they stand. The edits and boxes of a dialog the page opened are
// emptied. Every value held for the device inside it (HeldForDevice) is forgotten, and what
// `root` shows counts as a new showing.
void ShowNotRead(QWidget* root);

// The control (and everything inside it) shows no device's data.
void KeepAcrossDevices(QWidget* control);

// A control that shows no device by itself: emptied with what it holds beside its children.
// What is made inside it after the page's look goes back with it, through ShowNotRead here,
// not through the page's look.
class NotReadControl {
public:
    virtual ~NotReadControl() = default;
    virtual void ShowNotRead() = 0;
};
