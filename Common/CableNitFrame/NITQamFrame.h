#pragma once
// The cable NIT editor of the QAM modulator pages (embedded as fmQamNIT1): the NIT editor
// frame without satellite entries and channel choice, whose version number the operator
// sets in edtD43Version_number (each build uses it and shows the next one); the "1" it is
// made with is no version the operator gave, and is never sent. The host binds
// its own Send and sends what BuildCableNitPackets returns (nothing when it returns -1:
// the operator has then been told why). Its files are the NIT editor's files up to the
// cable entries. A host that binds its own handler to btnQam_Add first takes the frame's
// off the button (QObject::disconnect(fmQamNIT1->btnQam_Add, nullptr, fmQamNIT1, nullptr)).
#include "NITFrame/NitFrameCommon.h"

#include <cstdint>

class TfmQamNIT : public TNitEditorBase {
    Q_OBJECT

public:
    explicit TfmQamNIT(QWidget* parent = nullptr);

    QPushButton* btnSave;
    QLabel* lblD43Version_number;
    QLineEdit* edtD43Version_number;

    void LocaliseCableNit();
    // The version edit stands for nothing as the frame makes it: it counts once the operator
    // typed a version since the page showed its device (what a build then advances it to
    // counts with it). True when it counts; otherwise the operator is asked for the field's
    // value and nothing may be sent.
    bool VersionGivenOrAsk();
    // One section, CRC included, into out (1024 bytes); its length. The version edit is
    // advanced as soon as it converted. -1 when the network (HeaderGivenOrRefuse) or the
    // version was never given, a text does not convert or the section would exceed 1024
    // bytes; the operator has been told.
    int BuildCableNitSection(uint8_t* out);
    // The section's packets into out (kNitMaxPacketBytes); their length, or -1 as above.
    int BuildCableNitPackets(uint8_t* out);

    void btnModifyClick();
    void btnDelClick();
    void btnClearClick();
    void btnSaveClick();
    void btnReadClick();
    void cbReplaceNitTableClick();

private:
    void ReadRows(NitContent* content) const override;
};
