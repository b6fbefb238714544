/*
 * Keeps one shared set of page factories and fills it with the create functions of the page units.
 * The main window reads the set while it is constructed, so the installation has to come before
 * that: a factory still null at that time is passed over, and that window does not look at it
 * again.
 */
#include "mainwindow/InlinePages.h"

#include "Partial/AnalogModulator/AnalogModulatorFrame.h"
#include "Partial/Ds3QamModulator/Ds3QamModulatorFrame.h"
#include "Partial/DvbtChina/Dvb_t_chinaFrame.h"
#include "Partial/DvbtEuro/Dvb_t_euroFrame.h"
#include "Partial/E1Adapter/E1AdapterFrame.h"
#include "Partial/HdEncoder/HdEncoderFrame.h"
#include "Partial/IpDecoder/IpDecoderFrame.h"
#include "Partial/IpEncoder/IpEncoderFrame.h"
#include "Partial/Mul12In2Out/Mul12In2OutFrame.h"
#include "Partial/New4In1Encoder/New4In1EncoderFrame.h"
#include "Remux/QpskToTransMuxFrame.h"
#include "Partial/SfnAdapter/SFN_AdapterFrame.h"
#include "Partial/TsOverIp/TsOverIpFrame.h"

TInlinePageFactories& InlinePageFactories()
{
    // Made at the first call and the same object afterwards, so what the installation writes is
    // what the window reads.
    static TInlinePageFactories factories;
    return factories;
}

void InstallInlinePages()
{
    // A page joins by naming its factory here once its unit exists.
    TInlinePageFactories& f = InlinePageFactories();
    f.IpDecoder = CreateIpDecoderFrame;
    f.Mul12In2Out = CreateMul12In2OutFrame;
    f.TsOverIp = CreateTsOverIpFrame;
    f.QpskToTransMux = CreateQpskToTransMuxFrame;
    f.DvbtEuro = CreateDvb_t_euroFrame;
    f.DvbtChina = CreateDvb_t_chinaFrame;
    f.SfnAdapter = CreateSFN_AdapterFrame;
    f.New4In1Encoder = CreateNew4In1EncoderFrame;
    f.Ds3QamModulator = CreateDs3QamModulatorFrame;
    f.IpEncoder = CreateIp_EncoderFrame;
    f.HighDefinitionEncoder = CreateHigh_definition_encoderFrame;
    f.E1Adapter = CreateE1AdapterFrame;
    f.AnalogModulator = CreateAnalogModulatorFrame;
}
