#pragma once
// The main window's own device tabs are made by their units' factories while the window
// is created. A factory builds its tab's sheets on TForm1::PageControl1 and hands the tab
// to TForm1::AdoptBuiltInTab with the tree types it serves; the window owns it from then
// on. A null factory leaves its tree types without a page.
class TForm1;

using TBuiltInTabFactory = void (*)(TForm1& form);

struct TBuiltInTabFactories {
    TBuiltInTabFactory Encoder = nullptr;       // single-channel and 4-in-1 encoders, tree types 1 and 9
    TBuiltInTabFactory Multiplexer = nullptr;   // eight-input multiplexer, tree type 2
    TBuiltInTabFactory Qam = nullptr;           // QAM modulator, tree type 3
    TBuiltInTabFactory Qpsk = nullptr;          // QPSK modulator, tree type 4
    TBuiltInTabFactory Ds3Adaptor = nullptr;    // DS3 network adaptor, tree type 5
    TBuiltInTabFactory QpskToQam = nullptr;     // QPSK-to-QAM adaptor, tree type 6
    TBuiltInTabFactory Scrambler = nullptr;     // stand-alone scrambler, tree type 8
    TBuiltInTabFactory TwoOutputMux = nullptr;  // two-output multiplexer, tree types 11 and 15
    TBuiltInTabFactory TeletextMux = nullptr;   // teletext multiplexer, tree type 12
    TBuiltInTabFactory EncoderMux = nullptr;    // encoder-multiplexer, tree type 13
};

// The factories the main window's creation uses.
TBuiltInTabFactories& BuiltInTabFactories();
// Installs the factories of the tabs the program has (called by the program entry).
void InstallBuiltInTabs();
