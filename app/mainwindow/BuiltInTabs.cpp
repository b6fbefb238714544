/*
 * Keeps one program-wide table of tab factories and fills it with the create functions of the page
 * units. The table starts with null entries, so installation has to come before the main window is
 * created.
 */
#include "mainwindow/BuiltInTabs.h"

#include "pages/Ds3/Ds3Tab.h"
#include "pages/Encoder/EncoderTabs.h"
#include "pages/EnMul/EnMulTab.h"
#include "pages/Mux/TMuxTab.h"
#include "pages/Mux4Out/Mux4OutTab.h"
#include "pages/Qam/QamFrame.h"
#include "pages/Qam/QamTab.h"
#include "pages/Qpsk/QpskFrame.h"
#include "pages/Qpsk/QpskTab.h"
#include "pages/QpskToQam/QpskToQamTab.h"
#include "pages/Scrambler/ScramblerTab.h"
#include "pages/TeleTextMux/TTeleTextMuxTab.h"

TBuiltInTabFactories& BuiltInTabFactories()
{
    // Built on the first call and returned by reference, so installer and window work on the same
    // table.
    static TBuiltInTabFactories factories;
    return factories;
}

void InstallBuiltInTabs()
{
    // A tab joins by naming its factory here once its unit exists.
    TBuiltInTabFactories& f = BuiltInTabFactories();
    f.Multiplexer = CreateMuxTab;
    f.Ds3Adaptor = CreateDs3Tab;
    f.QpskToQam = CreateQpskToQamTab;
    f.TwoOutputMux = CreateTwoOutputMuxTab;
    f.TeletextMux = CreateTeleTextMuxTab;
    f.EncoderMux = CreateEncoderMuxTab;
    f.Qam = CreateQamTab;
    f.Qpsk = CreateQpskTab;
    f.Scrambler = CreateScramblerTab;
    f.Encoder = CreateEncoderTabs;
}
