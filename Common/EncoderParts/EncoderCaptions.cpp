/*
 * Puts the shared captions on an encoder page and builds its address edit. SetEncoderCaptions
 * walks two tables of object names, finds the page's children by name and hands each to
 * SetCaption, which picks the setter by widget type. Rows of the second table also get the unit
 * appended. The language is chosen during the call, so the controls must already exist and bear
 * their names, and a later change of language needs another call.
 */
#include "EncoderParts/EncoderCaptions.h"

#include "z/ctrls/IPEdit.h"
#include "z/ctrls/Named.h"
#include "z/uitext.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Name is matched against a control's object name; the other two are the pair LangText chooses
// from.
struct TCaptionRow {
    const char* Name;
    const char* Chinese;
    const char* English;
};

// The texts are the pages' own; a radio group of one page is a label beside a list on
// another, so both names are listed.
constexpr TCaptionRow kEncoderCaptions[] = {
    { "lblVideoPID", "视频:(0x)", "Video PID(0x)" },
    { "lblAudioPID", "音频:(0x)", "Audio PID(0x)" },
    { "lblPCRPID", "PCR PID", "PCR PID" },
    { "lblPMTPID", "PMT PID", "PMT PID" },
    { "lblTrans_stream_id", "传输流ID", "Transport Stream ID(0x)" },
    { "lblVideoFieldMode", "视频制式", "Video Field Mode" },
    { "rgVideoFieldMode", "视频制式", "Video Field Mode" },
    { "lblAudioESMode", "音频模式", "Audio ES Mode" },
    { "lblAudioSamplingFreq", "音频采样频率", "Audio Sampling Frequency" },
    { "lblAudioBitRate", "音频码率", "Audio Bitrate" },
    { "lblAudioLayer", "音频编码方式", "Audio Layer" },
    { "lblResolution", "分辨率", "Resolution" },
    { "rgResolution", "分辨率", "Resolution" },
    { "lblAudioInputPort", "音频输入口", "Audio Input Interface" },
    { "lblVideoInputMode", "视频输入模式", "Video Input Mode" },
    { "rgVideoInputMode", "视频输入模式", "Video Input Mode" },
    { "lblVideoBrightness", "视频亮度", "Brightness" },
    { "lblVideoContrast", "对比度", "Contrast" },
    { "lblVideoSaturation", "饱和度", "Saturation" },
    { "lblVideoHue", "视频色调", "Hue" },
    { "lblBitrateCtrlMode", "比特率模式", "Bitrate Mode" },
    { "rgBitrateCtrlMode", "比特率模式", "Bitrate Mode" },
    { "lblprovider_name", "提供商名", "Provider Name" },
    { "lblprogram_name", "节目名", "Program Name" },
    { "lblorg_network_id", "原始网络ID(0x)", "Original Network ID(0x)" },
    { "lblOrg_network_id", "原始网络ID(0x)", "Original Network ID(0x)" },
    { "lblPrg_number", "节目号", "Program Number" },
    { "chkEnableInsertNIT", "NIT插入", "NIT Insert" },
    { "btnGet", "获取", "Get" },
    { "btnSet", "设置", "Set" },
    { "btnPsiEditor", "PSI/SI 编辑器", "PSI/SI Editor" },
    { "lblPort", "Port", "Port" },
    { "gbE1Out", "E1Out", "E1Out" },
    { "chkChannel1Out", "Out1", "Out1" },
    { "chkChannel2Out", "Out2", "Out2" },
    { "chkChannel3Out", "Out3", "Out3" },
    { "chkChannel4Out", "Out4", "Out4" },
};

// A trimmed text followed by "(Kbps)" and blanks.
constexpr TCaptionRow kRateCaptions[] = {
    { "lblOutput_stream", "输出码流", "Output Bitrate" },
    { "lblSystemBitRate", "码流大小", "Bit Rate" },
    { "lblVideo_stream", "视频码流", "Video Bitrate" },
};

// A control of another class is passed over silently. QAbstractButton covers check boxes as well
// as push buttons, so the chk and btn rows share one branch.
void SetCaption(QObject* control, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
}

} // namespace

void SetEncoderCaptions(QWidget* page)
{
    // findChildren searches nested children too and returns every match, so controls inside group
    // boxes are reached and two of the same name both get the caption.
    for (const TCaptionRow& row : kEncoderCaptions)
        for (QObject* control : page->findChildren<QObject*>(QLatin1String(row.Name)))
            SetCaption(control, LangText(row.Chinese, row.English));
    for (const TCaptionRow& row : kRateCaptions)
        for (QObject* control : page->findChildren<QObject*>(QLatin1String(row.Name)))
            SetCaption(control, LangText(row.Chinese, row.English).trimmed() + UiTextTable[UT_Kbps]);
}

// The edit and the layout are children of the panel, and Qt deletes them with it; the caller gets
// a pointer it does not own. The panel must have no layout yet, since Qt does not replace an
// existing one.
TIPEdit* MakeAddressEdit(QWidget* panel, const char* name, QLabel* label)
{
    auto* edit = Named(new TIPEdit(panel), name);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    for (int field = 0; field < 4; ++field)
        edit->SetFieldRange(field, FieldRange(0, 255));
    label->setBuddy(edit);
    // The four fields take their spoken names from the label now that it is the buddy.
    edit->ensurePolished();
    return edit;
}
