#pragma once
// The NIT editor frame that the multiplexing device pages embed (as fmNIT1): network id,
// network name, a private network descriptor and the lists of cable and satellite
// entries, built into one NIT section (version from the program-wide NitVersionCounter),
// cut into packets on PID 0x0010, kept in NIT files and, with its own Send, written to the
// device as parameter 7 (channel A) or 8 (channel B) of device type 0x47.
//
// Hosts: call LocaliseNit when setting captions, SetDevIp with the device's address, and
// send what BuildNitPackets returns with their own command (nothing when it returns -1:
// the operator has then been told why: so also while the network id or name shows what the
// frame was made with, given neither by the operator nor by a file). The published handlers
// may be called directly.
// The channel (To A / To B) is the operator's choice: neither is ticked as made, and a host
// that sends on a channel asks ChannelOrAsk. The frame's own Send fails, with the one
// failure message, when the device does not answer with the command.
// Modify, Delete and Clear act on the list (cable or satellite) the operator last clicked or
// tabbed into on the editor; after another control of the editor, on none.
// A host that binds its own Send first takes the frame's off the button
// (QObject::disconnect(fmNIT1->btnSend, nullptr, fmNIT1, nullptr)).
#include "NITFrame/NitFrameCommon.h"

#include <QString>

#include <cstdint>

class QRadioButton;
class TFocusedChoice;

class TfmNIT : public TNitEditorBase {
    Q_OBJECT

public:
    explicit TfmNIT(QWidget* parent = nullptr);

    QTreeWidget* lvSatellite;
    QPushButton* btnQPSK_Add;
    QPushButton* btnNitSave;
    QRadioButton* rbToCh1;
    QRadioButton* rbToCh2;

    // The host's device address (at most 16 characters), where the frame's Send goes.
    void SetDevIp(const QString& ip);
    QString DevIp() const { return m_devIp; }

    // The channel the operator ticked, 0 for A and 1 for B. With neither ticked the operator
    // is asked to choose one, by name (no read of the device gives it), and false comes back.
    bool ChannelOrAsk(int* channel);
    // The list Modify, Delete and Clear act on: the one the operator last went into on the
    // editor, or null.
    QTreeWidget* ChosenList() const;

    void LocaliseNit();
    // One section, CRC included, into out (1024 bytes); its length. Advances
    // NitVersionCounter once the network id converted. -1 when the network id or name was
    // never given (HeaderGivenOrRefuse), a text does not convert or the section would exceed
    // 1024 bytes; the operator has been told.
    int BuildNitSection(uint8_t* out);
    // The section's packets into out (kNitMaxPacketBytes); their length, or -1 as above.
    int BuildNitPackets(uint8_t* out);

    void btnQPSK_AddClick();
    void btnModifyClick();
    void btnDelClick();
    void btnClearClick();
    void btnNitSaveClick();
    void btnReadClick();
    void btnSendClick();
    void cbReplaceNitTableClick();
    void FillSatelliteRow(QTreeWidgetItem* row);

protected:
    // Back to the look the frame is made with: the network and descriptor edits as made, both
    // lists empty, no box or channel ticked (the lists and commands off again), no list chosen.
    void ShowAsMade();

private:
    void ReadRows(NitContent* content) const override;

    QString m_devIp;
    TFocusedChoice* m_choice;
};
