#pragma once
// The main window's own device tabs (the older device types: encoder, multiplexer, QAM,
// QPSK, DS3, QPSK-to-QAM, scrambler, 4-in-1 encoder, four-output multiplexer, teletext
// multiplexer, encoder-multiplexer) join the window through this interface: the window
// keeps the toolbar, the device information list and the generic commands, and hands the
// tab of the selected tree type its own part of each command. A tree type without a tab
// shows no page; its commands do only the window's part.
//
// A tab puts its sheets on TForm1::PageControl1 itself and is handed to
// TForm1::AddBuiltInTab for each tree type it shows (one tab may serve several types).
//
// The window calls every hook on the user-interface thread, after its own exchange of the
// command has ended. A hook that talks to the device runs that exchange through DeviceCall
// (platform/gui/DeviceCall.h) in the name of its sheet, with the address copied into the
// work; the window's own exchanges for the tab's device are made in the name of the sheet
// shown, so a tab's poll timer skips its turn while DeviceCallInFlight(sheet) holds.
#include <QList>
#include <cstdint>
#include <QString>

class QWidget;
class DTV_DEV_GUI;
enum class TLampColor;

class TBuiltInTab {
public:
    virtual ~TBuiltInTab() = default;

    // The sheets shown for the tab's devices; the first becomes the active page.
    virtual QList<QWidget*> Sheets() const = 0;

    // The type's own part of the device selection, after the window set its toolbar and
    // made the sheets visible (and, for the QAM modulator, read the version).
    virtual void DeviceSelected(const QString& ip, int port, bool online) = 0;
    // Any device is about to be shown: live displays that belong to the previous device stop.
    virtual void SelectionChanging() {}

    // Remote Load: before the device is asked to reload, and after it answered.
    virtual void BeforeRemoteLoad() {}
    virtual void AfterRemoteLoad() {}
    // Factory Setting: after the window sent the factory command and waited, or in its
    // place for the types that reset otherwise (encoder, QPSK modulator).
    virtual void FactorySetting() {}

    // Local Save / Local Load.
    enum class ConfigFiles {
        None,        // nothing to save or load
        MainDialog,  // the window asks for the file and passes it
        OwnDialog,   // the tab asks for its file itself (the file name passed is empty)
    };
    virtual ConfigFiles ConfigFileKind() const { return ConfigFiles::None; }
    virtual void SaveConfig(const QString& fileName) {}
    virtual void LoadConfig(const QString& fileName) {}

    // The window's "Refresh" (BitBtn1) and "Confirm" (BitBtn2) below the tabs, shown for
    // the encoder types.
    // False when the read did not come whole (the window says so when the operator pressed it).
    virtual bool RefreshClick() { return true; }
    virtual void ConfirmClick() {}

    // One of the tab's sheets became, or stopped being, the active page.
    virtual void SheetShown(QWidget* sheet) {}
    virtual void SheetHidden(QWidget* sheet) {}

    // The window's first showing, and its close.
    virtual void FormShow() {}
    virtual void FormClose() {}
    // Background polling of the tab (the scrambler's status poll) is asked to stop: on
    // every selection of another kind of device and at close.
    virtual void StopPolling() {}

    // The tab's part of the status thread's findings, on the user-interface thread: the
    // page told when its device comes or goes (QPSK modulator, encoder-multiplexer), the
    // 4-in-1 encoder's channel lamps 0..3, the encoder-multiplexer's alarm lamps from a
    // whole alarm reply.
    virtual DTV_DEV_GUI* DevGui() { return nullptr; }
    virtual void SetEncoderLamp(int lamp, TLampColor color) {}
    virtual void ShowAlarmLamps(const uint8_t* reply, int length) {}
};
