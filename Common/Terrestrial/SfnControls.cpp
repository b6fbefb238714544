/*
 * Makes, captions and links the controls that both modulator pages use. The two Make methods fill
 * the control pointers, which hold no value before that, so a page calls both before it binds
 * fields, sets captions or calls FollowSfnMode.
 */
#include "Terrestrial/SfnControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <utility>

void TSfnControls::MakeSfnInputs(TfmParamPage& page)
{
    lblTS_InputPort = page.NewLabel("lblTS_InputPort");
    cbTS_InputPort = page.NewList("cbTS_InputPort", lblTS_InputPort);
    lblEXT_CLk_SEL = page.NewLabel("lblEXT_CLk_SEL");
    cbEXT_CLk_SEL = page.NewList("cbEXT_CLk_SEL", lblEXT_CLk_SEL);
}

void TSfnControls::MakeSfnDelay(TfmParamPage& page)
{
    lblMaxDelayOffset = page.NewLabel("lblMaxDelayOffset");
    lblMaxDelayOffsetUnit = page.NewLabel("lblMaxDelayOffsetUnit", QStringLiteral("ms"));
    // Both labels are made first because NewEdit takes them as arguments.
    edtMaxDelayOffset = page.NewEdit("edtMaxDelayOffset", lblMaxDelayOffset, lblMaxDelayOffsetUnit);
    lblBDReceiveAddr = page.NewLabel("lblBDReceiveAddr");
    lblBDReceiveAddrHex = page.NewLabel("lblBDReceiveAddrHex", QStringLiteral("0x"));
    // The null pointer stands in the unit label's place: this edit has a label before it and none
    // after.
    edtBDReceiveAddr = page.NewEdit("edtBDReceiveAddr", lblBDReceiveAddr, nullptr, lblBDReceiveAddrHex);
}

void TSfnControls::FollowSfnMode(TfmParamPage& page, QComboBox* runningState, TFieldRef field, int sfnCode,
                                 std::vector<QWidget*> sfnOff)
{
    // Only the captions and edits are passed; the "ms" and "0x" labels are not in the list.
    // `sfnOff` is this method's own copy, so it can be moved on.
    page.FollowNetworkMode(runningState, field, sfnCode,
                           { lblMaxDelayOffset, edtMaxDelayOffset, lblBDReceiveAddr, edtBDReceiveAddr },
                           std::move(sfnOff), cbEXT_CLk_SEL);
}

void TSfnControls::SetSfnCaptions()
{
    lblEXT_CLk_SEL->setText(QStringLiteral("EXT CLK SEL"));
    lblMaxDelayOffset->setText(QStringLiteral("Max Delay offset"));
    lblBDReceiveAddr->setText(QStringLiteral("BD Receive Addr"));
    lblTS_InputPort->setText(QStringLiteral("TS Input Port"));
}
