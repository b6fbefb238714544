/*
 * Builds the ids of the interface texts and the statements that fill them from the same three
 * macro lists, so an id and its text cannot drift apart. Each list applies the macro it is given
 * to all its rows: here they become enumerators, in InitUiTexts assignments to UiTextTable. A new
 * text is therefore one new row, and the table grows with it through kUiTextCount. The table has
 * to be filled before a page reads it, and a page must fetch its captions again after a language
 * change, because QStrings copied out earlier keep their old text.
 */
#pragma once
// Interface texts of the console. Every caption and message that exists in Chinese and
// English is chosen once at start for the interface language and kept in UiTextTable;
// the names of the device kinds and a few product texts come from the program's string
// resources (compiled in, see LoadResString).
//
// A page sets its captions from the table, usually in its InitFrame:
//     btnGet->setText(UiTextTable[UT_Get]);
// and a page with texts of its own picks them with LangText("中文", "English").
// Find the entry of an English text by searching this file for it.
#include <QString>

// LangText tests CurrentLanguage for equality with this value and with kLangEnglish, and
// SetLanguage stores its argument unchecked. With another code, 1 for instance, UT_Online becomes
// empty while UT_KindEncoder still reads "Encoder" and UT_HexMark "(0x)", because those two lists
// do not ask for the language.
constexpr int kLangChinese = 4;
// A further language takes more than a constant here: the rows of ZMT_UI_LANG_TEXTS carry two
// texts each, so they would need another column, ZMT_UI_ID_X and ZMT_UI_FILL_X another parameter,
// and LangText another parameter and branch.
constexpr int kLangEnglish = 9;

// Language of the interface texts (4 Chinese, 9 English); 0 until SetLanguage runs.
extern int CurrentLanguage;
// The language before the last change.
extern int PreviousLanguage;

// The entries filled from string resources, in filling order: resource id per entry.
#define ZMT_UI_RESOURCE_TEXTS(R) \
    R(UT_KindEncoder, 104) \
    R(UT_KindMultiplexer, 105) \
    R(UT_KindQamModulator, 106) \
    R(UT_KindQpskModulator, 107) \
    R(UT_KindDs3NetworkAdapter, 108) \
    R(UT_KindQpskToQamAdapter, 109) \
    R(UT_KindStandAloneScrambler, 110) \
    R(UT_Kind4In1Encoder, 111) \
    R(UT_KindAnalogModulator, 112) \
    R(UT_Kind4OutMultiplexer, 113) \
    R(UT_KindMultiplexerTeleText, 114) \
    R(UT_KindSuperEncoder, 115) \
    R(UT_KindIpGateway, 116) \
    R(UT_KindSplitterAsi, 117) \
    R(UT_KindTransmux, 118) \
    R(UT_KindE1Adapter, 119) \
    R(UT_KindDvbtModulator, 120) \
    R(UT_KindDmbthModulator, 121) \
    R(UT_KindSfnAdapter, 122) \
    R(UT_AddFreqPoint, 124) \
    R(UT_FreqPoint, 123)

// The texts chosen by language, in filling order: id, Chinese, English. English texts are
// the system's own and keep their blanks.
#define ZMT_UI_LANG_TEXTS(X) \
    X(UT_Online, "在线", "Online") \
    X(UT_Offline, "离线", "Offline") \
    X(UT_AChannel, "A通道", "A Channel") \
    X(UT_AddDescriptor, "添加描述符", "Add Descriptor") \
    X(UT_Add, "添加", "Add") \
    X(UT_Administrator, "管理员", "Administrator") \
    X(UT_AlarmBox, "告警框", "Alarm Box") \
    X(UT_Error, "错误", "Error") \
    X(UT_AspectRatio, "宽高比", "Aspect Ratio") \
    X(UT_AudioBitrate, "音频码率", "Audio Bitrate") \
    X(UT_AudioFormat, "音频格式", "Audio Format") \
    X(UT_AudioParameters, "音频参数", "Audio Parameters") \
    X(UT_GeneralParameters, "常规参数", "General Parameters") \
    X(UT_NitParameters, "NIT参数", "NIT Parameters") \
    X(UT_RemoteParameters, "远程参数", "Remote Parameters") \
    X(UT_OutputParameters, "输出参数", "Output Parameters") \
    X(UT_SystemParameters, "系统参数", "System Parameters") \
    X(UT_VideoParameters, "视频参数", "Video Parameters") \
    X(UT_Parameters, "参数", "Parameters") \
    X(UT_ParamNotAllowEmpty, "参数不能为空", "param not allow empty") \
    X(UT_PidMapping, "PID映射", "Pid Mapping") \
    X(UT_AudioPidHex, "音频PID(0x)", "Audio PID(0x)") \
    X(UT_AudioColon, "音频:", "Audio:") \
    X(UT_AutoRegister, "自动登录", "Auto Register") \
    X(UT_BChannel, "B通道", "B Channel") \
    X(UT_BFrameInGop, "GOP中B帧数", "B Frame In GOP") \
    X(UT_BitRateSp, "码率 ", "Bit Rate ") \
    X(UT_BitrateMode, "码率模式", "Bitrate Mode") \
    X(UT_Bitrate, "码率", "Bitrate") \
    X(UT_Brightness, "亮度", "Brightness") \
    X(UT_YBrightness, "Y亮度", "Y Brightness") \
    X(UT_Cat, "CAT", "CAT") \
    X(UT_Cancel, "取消", "Cancel") \
    X(UT_CancelProgram, "取消节目", "Cancel Program") \
    X(UT_Ch, "通道", "CH") \
    X(UT_Channel1, "通道1", "Channel 1") \
    X(UT_Channel2, "通道2", "Channel 2") \
    X(UT_Channel3, "通道3", "Channel 3") \
    X(UT_Channel4, "通道4", "Channel 4") \
    X(UT_Ch1, "通道1", "CH1") \
    X(UT_Ch2, "通道2", "CH2") \
    X(UT_Ch3, "通道3", "CH3") \
    X(UT_Ch4, "通道4", "CH4") \
    X(UT_Ch5, "通道5", "CH5") \
    X(UT_Ch6, "通道6", "CH6") \
    X(UT_Ch7, "通道7", "CH7") \
    X(UT_Ch8, "通道8", "CH8") \
    X(UT_Ch9, "通道9", "CH9") \
    X(UT_Ch10, "通道10", "CH10") \
    X(UT_Ch11, "通道11", "CH11") \
    X(UT_Ch12, "通道12", "CH12") \
    X(UT_Ch13, "通道13", "CH13") \
    X(UT_Ch14, "通道14", "CH14") \
    X(UT_Ch15, "通道15", "CH15") \
    X(UT_Ch16, "通道16", "CH16") \
    X(UT_Ch17, "通道17", "CH17") \
    X(UT_Ch18, "通道18", "CH18") \
    X(UT_Ch19, "通道19", "CH19") \
    X(UT_Ch20, "通道20", "CH20") \
    X(UT_Ch21, "通道21", "CH21") \
    X(UT_Ch22, "通道22", "CH22") \
    X(UT_Ch23, "通道23", "CH23") \
    X(UT_Ch24, "通道24", "CH24") \
    X(UT_ChannelData, "通道数据", "Channel Data") \
    X(UT_Ch_2, "通道", "CH") \
    X(UT_ChNumber, "通道号", "Ch Number") \
    X(UT_Clear, "清空", "Clear") \
    X(UT_Close, "关闭", "Close") \
    X(UT_Confirm, "确定", "Confirm") \
    X(UT_Contrast, "对比度", "Contrast") \
    X(UT_Contrast_2, "对比度", "Contrast") \
    X(UT_YContrast, "Y对比度", "Y Contrast") \
    X(UT_CurrentBitrateFmt, "%s 当前码率: %4.3fMbps", "%s Current Bitrate: %4.3fMbps") \
    X(UT_CurrentProgramCountFmt, "%s 当前节目数: %d", "%s Current Program Count: %d") \
    X(UT_DeleteDescriptor, "删除描述符", "Delete descriptor") \
    X(UT_Delete, "删除", "Delete") \
    X(UT_DescriptorInfo0x, "描述符信息 0x", "descriptor Info 0x") \
    X(UT_DescriptorTag0x, "描述符标签 0x", "descriptor tag 0x") \
    X(UT_Disable, "禁用", "Disable") \
    X(UT_DisplayWidth, "显示宽度", "Display Width") \
    X(UT_IpEncoder, "IP编码器", "IP Encoder") \
    X(UT_New4in1Encoder, "新四合一编码器", "New 4in1 Encoder") \
    X(UT_EditDescriptor, "编辑描述符", "Edit Descriptor") \
    X(UT_Edit, "编辑", "Edit") \
    X(UT_Open, "打开", "Open") \
    X(UT_EditProgramInfo, "编辑节目信息", "Edit Program Info") \
    X(UT_Enable, "启用", "Enable") \
    X(UT_EncStandard, "编码标准", "ENC Standard") \
    X(UT_EncodeChannel1, "编码通道1", "Encode Channel1") \
    X(UT_EncodeChannel2, "编码通道2", "Encode Channel2") \
    X(UT_EncodeChannel3, "编码通道3", "Encode Channel3") \
    X(UT_EncodeChannel4, "编码通道4", "Encode Channel4") \
    X(UT_EncoderPart, "编码部分", "Encoder Part") \
    X(UT_PleaseCompleteFillIn, "请填写完整", "Please complete fill in") \
    X(UT_FileSaveFail, "文件保存失败", "File save fail") \
    X(UT_FileOpenFail, "文件打开失败", "File open fail") \
    X(UT_SettingFailure, "设置失败", "Setting failure") \
    X(UT_GettingFailure, "获取失败", "getting failure") \
    X(UT_OperationFailed, "操作失败", "Operation failed") \
    X(UT_EquipmentName, "设备名称", "Equipment Name") \
    X(UT_EquipmentOperationArea, "设备操作区", "Equipment operation area") \
    X(UT_EquipmentTree, "设备树", "Equipment Tree") \
    X(UT_EquipmentType, "设备类型", "Equipment Type") \
    X(UT_ErrorInformations, "错误信息", "ErrorInformations") \
    X(UT_FrameRate, "帧率", "Frame Rate") \
    X(UT_FrequencyGHz, "频率 (GHz)", "Frequency (GHz)") \
    X(UT_FrequencyMHz, "频率 (MHz)", "Frequency (MHz)") \
    X(UT_Frequency, "频率", "Frequency") \
    X(UT_General, "常规", "General") \
    X(UT_Get, "获取", "Get") \
    X(UT_HardWareVersion, "硬件版本", "HardWare Version") \
    X(UT_Hue, "色调", "Hue") \
    X(UT_PrSaturation, "Pr饱和度", "Pr Saturation") \
    X(UT_InfoBox, "信息框", "Info Box") \
    X(UT_Info, "信息", "Info") \
    X(UT_InputChannel, "输入通道", "Input Channel") \
    X(UT_InputLayerNumber, "输入层数", "Input Layer Number") \
    X(UT_OutputLayerNumber, "输出层数", "Output Layer Number") \
    X(UT_InputProgramInformation, "输入节目信息", "Input Program Information") \
    X(UT_OutputProgramInformation, "输出节目信息", "Output Program Information") \
    X(UT_Insert, "插入", "Insert") \
    X(UT_IpAddressError, "IP地址错误", "IP Address Error") \
    X(UT_IpAddress, "IP地址", "IP Address") \
    X(UT_MaxBitrateFmt, "%s 最大码率: %4.3fMbps", "%s Max Bitrate: %4.3fMbps") \
    X(UT_MaxVideoBitrate, "最大视频码率", "Max Video Bitrate") \
    X(UT_Mbps, "Mbps", "Mbps") \
    X(UT_ModifyProgram, "修改节目", "Modify Program") \
    X(UT_Modify, "修改", "Modify") \
    X(UT_Modulation, "调制方式", "Modulation") \
    X(UT_Mpeg4FileFormat, "MPEG4文件格式", "Mpeg4 File Format") \
    X(UT_Multiplex, "复用", "Multiplex") \
    X(UT_MultiplexPart, "复用部分", "Multiplex Part") \
    X(UT_Mux, "复用 ", "Mux ") \
    X(UT_ChannelMultiplexingEnable, "通道复用使能", "Channel Multiplexing Enable") \
    X(UT_Name, "名称", "Name") \
    X(UT_NetworkId, "网络ID", "network ID") \
    X(UT_ProgramTitle, "ZMT 前端网管系统", "ZMT Head-End Management System") \
    X(UT_NetworkName, "网络名称", "Network Name") \
    X(UT_NewPidHex, "新PID(0x)", "New PID(0x)") \
    X(UT_NitInsert, "NIT插入", "NIT Insert") \
    X(UT_NitTable, "NIT表", "NIT Table") \
    X(UT_ReplaceNit, "替换NIT", "Replace NIT") \
    X(UT_NitOperation, "NIT操作", "NIT Operation") \
    X(UT_ProgramShortName, "ZMT", "ZMT") \
    X(UT_No, "否", "no") \
    X(UT_NotInsert, "不插入", "Not Insert") \
    X(UT_Ok, "确定", "OK") \
    X(UT_OldPidHex, "旧PID(0x)", "Old PID(0x)") \
    X(UT_Operators, "操作员", "Operators") \
    X(UT_OriginalNetworkId, "原始网络ID", "Original Network ID") \
    X(UT_OutputA, "输出A", "Output A") \
    X(UT_OutputB, "输出B", "Output B") \
    X(UT_OutputChannel, "输出通道", "Output Channel") \
    X(UT_OutputBitrate, "输出码率", "Output Bitrate") \
    X(UT_VideoBitrate, "视频码率", "Video Bitrate") \
    X(UT_Output, "输出", "Output") \
    X(UT_In, "输入", "IN") \
    X(UT_Parse, "解析", "Parse") \
    X(UT_PidFilterTable, "PID过滤表", "PID Filter Table") \
    X(UT_PidTransparentTransport, "PID透明传输", "PID Transparent Transport") \
    X(UT_FreqReverse, "频谱翻转", "Freq Reverse") \
    X(UT_PidPass, "PID 透传", "PID Pass") \
    X(UT_Pmt, "PMT", "PMT") \
    X(UT_Polarization, "极化方式", "Polarization") \
    X(UT_ProgramCount, "节目数", "Program Count") \
    X(UT_PrgNameFmt, "节目名称: %s", "Prg Name: %s") \
    X(UT_ProgramName, "节目名", "Program Name") \
    X(UT_PrgNumFmt, "节目号: 0x%.4X", "Prg Num: 0x%.4X") \
    X(UT_NotLessThanOneChannel, "至少选择一个通道!", "not less than one channel!") \
    X(UT_ChannelParamNotAllowEmpty, "通道参数不能为空", "channel param not allow empty") \
    X(UT_RangeHex, "范围十六进制(0--1fff)", "Range Hex(0--1fff)") \
    X(UT_ProgramNum, "节目号", "Program Num") \
    X(UT_PrivateInfo, "私有信息", "Private Info") \
    X(UT_PrivateDescription, "私有描述", "Private Description") \
    X(UT_ProgramControl, "节目控制", "Program Control") \
    X(UT_ProgramFmt, "节目 %d %s", "Program %d %s") \
    X(UT_ProviderName, "提供商名称", "Provider Name") \
    X(UT_PsiSiEditor, "PSI/SI编辑器", "PSI/SI Editor") \
    X(UT_Read, "读取", "Read") \
    X(UT_RealtimeMonitor, "实时监控", "Realtime Monitor") \
    X(UT_Refresh, "刷新", "Refresh") \
    X(UT_RefreshA, "刷新A", "Refresh A") \
    X(UT_RefreshB, "刷新B", "Refresh B") \
    X(UT_RefreshInput, "刷新输入", "Refresh Input") \
    X(UT_RefreshOutput, "刷新输出", "Refresh Output") \
    X(UT_SampleFrequency, "采样频率", "Sample Frequency") \
    X(UT_Saturation, "饱和度", "Saturation") \
    X(UT_PbSaturation, "Pb饱和度", "Pb Saturation") \
    X(UT_Save, "保存", "Save") \
    X(UT_Sdt, "SDT ", "SDT ") \
    X(UT_SelectAChannel, "选入A通道", "Select A Channel") \
    X(UT_SelectBChannel, "选入B通道", "Select B Channel") \
    X(UT_SelectProgram, "选择节目 >", "Select Program >") \
    X(UT_PleaseSelectChannelNumber, "请选择通道号", "Please Select Channel Number") \
    X(UT_PleaseSelectProgramNumber, "请选定节目号.", "Please Select Program Number") \
    X(UT_Send, "发送", "Send") \
    X(UT_NotSend, "不发送", "Not Send") \
    X(UT_ServerGetFault, "服务器获取失败", "Server Get Fault") \
    X(UT_ServerSetFault, "服务器设置失败", "Server Set Fault") \
    X(UT_Set, "设置", "Set") \
    X(UT_Setting, "设置", "Setting") \
    X(UT_Sharpness, "锐度", "Sharpness") \
    X(UT_SmcAddress, "SMC地址", "SMC ADDRESS") \
    X(UT_Smoothness, "平滑度", "Smoothness") \
    X(UT_SoftWareVersion, "软件版本", "SoftWare Version") \
    X(UT_Status, "状态", "Status") \
    X(UT_SymbolRate, "符号率", "Symbol Rate") \
    X(UT_SystemTime, "系统时间", "SystemTime") \
    X(UT_ToAChannel, "到A通道", "To A Channel") \
    X(UT_ToBChannel, "到B通道", "To B Channel") \
    X(UT_Transparent, "透明", "Transparent") \
    X(UT_Transport, "传输", "Transport") \
    X(UT_TsId, "TS ID", "TS ID") \
    X(UT_VideoStandard, "视频制式", "Video Standard") \
    X(UT_UsersAuthority, "用户权限", "User's Authority") \
    X(UT_UserName, "用户名", "User Name") \
    X(UT_Value, "值", "Value") \
    X(UT_ValueHex, "值(0x)", "Value(0x)") \
    X(UT_Version, "版本", "Version") \
    X(UT_VideoPidHex, "视频:(0x)", "Video PID(0x)") \
    X(UT_VideoColon, "视频:", "Video:") \
    X(UT_VideoSharpness, "视频锐度", "Video Sharpness") \
    X(UT_Yes, "是", "Yes") \
    X(UT_Direction, "方向", "Direction") \
    X(UT_Protocol, "协议", "Protocol") \
    X(UT_Encrypt, "加密", "Encrypt") \
    X(UT_Password, "密码", "Password") \
    X(UT_PidFilter, "PID过滤", "PID Filter") \
    X(UT_PuncturedConvolutionalCodes, "卷积码率", "Punctured Convolutional Codes") \
    X(UT_RollOffFactor, "滚降系数", "Roll off factor") \
    X(UT_RfLevelAttenuate, "射频电平衰减", "RF level attenuate") \
    X(UT_TimeOutSecond, "超时(秒)", "Time Out(Second)") \
    X(UT_ProgramOrder, "节目排序", "Program Order") \
    X(UT_Description, "描述", "description  ") \
    X(UT_Type, "类型", "type  ") \
    X(UT_ModifyCa, "修改CA", "Modify CA") \
    X(UT_PcrPid, "PCR PID", "PCR PID") \
    X(UT_PcrPidHex, "PCR PID(0x)", "PCR PID(0x)") \
    X(UT_TransportStreamIdHex, "传输流ID(0x)", "Transport Stream ID(0x)") \
    X(UT_VideoFieldMode, "视频场模式", "Video Field Mode") \
    X(UT_AudioEsMode, "音频ES模式", "Audio ES Mode") \
    X(UT_AudioSamplingFrequency, "音频采样频率", "Audio Sampling Frequency") \
    X(UT_AudioLayer, "音频层  ", "Audio Layer  ") \
    X(UT_Resolution, "分辨率", "Resolution") \
    X(UT_AudioInputInterface, "音频输入接口", "Audio Input Interface") \
    X(UT_VideoInputMode, "视频输入模式", "Video Input Mode") \
    X(UT_Video, "视频", "Video") \
    X(UT_Audio, "音频", "Audio") \
    X(UT_PmtPid, "PMT PID", "PMT PID") \
    X(UT_PmtPidHex, "PMT PID(0x)", "PMT PID(0x)") \
    X(UT_ProgramName_2, "节目名称", "Program Name") \
    X(UT_OriginalNetworkIdHex, "原始网络ID(0x)", "Original Network ID(0x)") \
    X(UT_ProgramNumber, "节目号", "Program Number") \
    X(UT_Broadcast, "广播", "Broadcast") \
    X(UT_Kbps, "(Kbps)  ", "(Kbps)  ") \
    X(UT_InputRefreshTimeout, "输入刷新超时(秒)  ", "Input Refresh Timeout(sec)  ") \
    X(UT_Volume, "音量", "Volume") \
    X(UT_AudioSelect, "音频选择", "Audio Select") \
    X(UT_ChannelSp, "通道 ", "Channel ") \
    X(UT_Mux_2, "复用 ", "Mux ") \
    X(UT_Unicast, "单播", "Unicast") \
    X(UT_Multicast, "组播", "Multicast") \
    X(UT_Asi, "ASI ", "ASI ") \
    X(UT_Total, "总计 ", "Total ") \
    X(UT_EnSp, "使能 ", "en ") \
    X(UT_Port, "端口", "Port") \
    X(UT_IpAddress_2, "IP地址", "IP Address") \
    X(UT_OutputIpAddress, "输出IP地址", "Output Ip Address") \

// Texts that read the same in both languages.
#define ZMT_UI_FIXED_TEXTS(F) \
    F(UT_IpOutputEnable, "IP Output Enable") \
    F(UT_HexMark, "(0x)")

// Index of each text in UiTextTable. The values follow from the position of a row, counted from 0
// through the resource, language and fixed lists: the 21 resource rows take 0 to 20, so UT_Online
// is 21 and UT_Offline 22. The enum is unscoped, so an id serves as an array index without a cast.
// A name used twice, within one list or across two, does not compile; a second entry for the same
// text needs a name of its own, such as UT_Contrast_2.
enum UiTextId : int {
// Keeps the id of a resource row and drops the number, which InitUiTexts uses: R(UT_KindEncoder,
// 104) yields an enumerator here and a LoadResString(104) there. The number cannot be derived from
// the index. It is the index plus 104 up to UT_KindSfnAdapter (18 and 122), but UT_AddFreqPoint is
// 19 with resource 124 and UT_FreqPoint 20 with 123.
#define ZMT_UI_ID_R(id, res) id,
// The texts play no part in the enum, so rows may repeat one. Rows that agree in one language
// cannot simply be merged: UT_Confirm and UT_Ok are both "确定" in Chinese but "Confirm" and "OK" in
// English. Where a text holds printf-style marks, both languages must keep the same ones in the
// same order, since the code that formats it gets whichever was chosen: both forms of
// UT_ProgramFmt take %d and then %s.
#define ZMT_UI_ID_X(id, zh, en) id,
// One text serves both languages, yet its entry is empty like the others until InitUiTexts has
// run. It must be a string literal, as the fill hands it to QStringLiteral; a const char* variable
// would not compile there.
#define ZMT_UI_ID_F(id, text) id,
    // The order of these three lists, and of the rows inside them, fixes the numbers. A row added
    // just before UT_Online moves it from 21 to 22 and shifts all that follow, so every source
    // using the ids has to be compiled again, and an id must not be stored as a number in a file
    // or setting. Filling is not affected, since InitUiTexts addresses the entries by name.
    ZMT_UI_RESOURCE_TEXTS(ZMT_UI_ID_R)
    ZMT_UI_LANG_TEXTS(ZMT_UI_ID_X)
    ZMT_UI_FIXED_TEXTS(ZMT_UI_ID_F)
#undef ZMT_UI_ID_R
#undef ZMT_UI_ID_X
#undef ZMT_UI_ID_F
    // A second name under which some pages know "Bitrate Mode"; filled with the same text.
    UT_BitrateMode_2,
    // Equals the number of entries because it stands last and the numbering runs from 0 without
    // gaps; UT_BitrateMode_2 is one below it. It sizes UiTextTable, so a name placed after it
    // would index past the end of the array. A name added by hand, outside the lists, also needs
    // its own assignment in InitUiTexts, or its entry stays empty.
    kUiTextCount
};

// The table, indexed by UiTextId; filled by InitUiTexts for CurrentLanguage.
extern QString UiTextTable[kUiTextCount];

// String resource `id` of the program; an empty text when there is none.
QString LoadResString(int id);
// The Chinese text when CurrentLanguage is 4, the English one when it is 9, else empty.
QString LangText(const char* chinese, const char* english);
// Moves CurrentLanguage to PreviousLanguage and stores the new code, but leaves the table alone.
// Until InitUiTexts runs, the two sources of text can disagree: after SetLanguageCode(9) on a
// table filled for 4, LangText("在线", "Online") gives "Online" while UiTextTable[UT_Online] still
// holds "在线".
void SetLanguageCode(int code);
// SetLanguageCode, then InitUiTexts.
void SetLanguage(int code);
// Writes every entry anew from CurrentLanguage, so it may be run again at no risk of leaving texts
// of an earlier language behind. Run while CurrentLanguage is still 0, it fills the resource and
// fixed entries and leaves the language entries empty. A reference into the table shows the new
// text afterwards.
void InitUiTexts();
