#pragma once
// The controls that the two MFN/SFN modulator pages share (the COFDM and the DTMB page):
// the transport-stream input and reference clock lists, and the two edits that only a
// single-frequency network uses (the maximum delay offset and the BD receive address),
// under the same names and captions, bound to the fields of the same names in either
// record.
#include "Terrestrial/ParamPage.h" // declares the Qt control classes named below

#include <span>
#include <vector>

struct TSfnControls {
    // The input and clock lists, made on the page's parameters panel where the page places
    // them.
    void MakeSfnInputs(TfmParamPage& page);
    // The delay offset (with its unit) and the BD receive address (with "0x" before it).
    void MakeSfnDelay(TfmParamPage& page);
    // The records name these fields alike; the input ports carry each device's own codes.
    template <typename Record>
    void BindSfnControls(TfmParamPage& page, Record& p, std::span<const TNameValue> tsInputPorts)
    {
        page.BindList(cbEXT_CLk_SEL, kSfnModulatorExtClkSels, p.ExtClkSel);
        page.BindNumber(edtMaxDelayOffset, p.MaxDelayOffset, kSfnModulatorDelayScale);
        page.BindHex(edtBDReceiveAddr, p.BdReceiveAddr, 4);
        page.BindList(cbTS_InputPort, tsInputPorts, p.TsInputPort);
    }
    // The network mode follows the running-state list: in MFN the delay offset and the BD
    // address are out of use, in SFN the `sfnOff` controls, and the clock list is the one
    // the network then sets to "Outer".
    void FollowSfnMode(TfmParamPage& page, QComboBox* runningState, TFieldRef field, int sfnCode,
                       std::vector<QWidget*> sfnOff);
    // The captions InitFrame sets.
    void SetSfnCaptions();

    QLabel* lblTS_InputPort;
    QComboBox* cbTS_InputPort;
    QLabel* lblEXT_CLk_SEL;
    QComboBox* cbEXT_CLk_SEL;
    QLabel* lblMaxDelayOffset;
    QLineEdit* edtMaxDelayOffset;
    QLabel* lblMaxDelayOffsetUnit;
    QLabel* lblBDReceiveAddr;
    QLineEdit* edtBDReceiveAddr;
    QLabel* lblBDReceiveAddrHex;
};
