#pragma once
// The NIT editor as the QAM remultiplexer pages embed it (fmNIT1): the editor's own
// section, or the page's variant with the network name inside every cable entry
// (BuildRemuxNitBytes), sent as the segmented request 47 t 0C to the page's device.
// Its page keeps it when the shown device changes, since no read fills it; but what the
// operator gave here was given for one device: when the page forgets its device, the editor
// goes back to its look as made (network and descriptor as made, lists empty, Replace NIT
// off), so nothing typed for one device is shown, or sent, for another.
#include "NITFrame/NITFrame.h"
#include "Remux/RemuxRecord.h"

class TfmRemuxNit : public TfmNIT {
    Q_OBJECT

public:
    explicit TfmRemuxNit(QWidget* parent = nullptr);

    // Header and rows as they stand; false after the operator was told why (a text that
    // does not convert, a private descriptor text that is not hexadecimal). An odd private
    // text is completed with "0" in the edit first.
    bool ReadContent(NitContent* content);

private:
    class AsMadeForEachDevice;
};

// The page's variant of the section into out (1024 bytes): its length, or -1 after the
// operator was told why. The version is the page's own counter, advanced (modulo 32) once
// the controls converted.
int BuildRemuxNit(TfmRemuxNit* editor, int& versionCounter, uint8_t* out);
// The counter of the 0x52 page's variant (0 at start, so its first section is version 1).
int& QpskToTransMuxNitVersion();
// The 0x52 page's variant, with that counter.
int BuildQpskToTransMuxNit(TfmRemuxNit* editor, uint8_t* out);
