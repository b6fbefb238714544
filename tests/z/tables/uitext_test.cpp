/*
 * Checks the interface texts, which come from three places: LangText picks one of two literals by
 * the language code, UiTextTable holds the entries for the chosen language, and LoadResString
 * finds a text by number. The language is state shared by the tests, so a test that depends on it
 * sets it before reading. The fixture puts English back afterwards.
 */
#include "z/uitext.h"

#include <gtest/gtest.h>

namespace {

class UiText : public ::testing::Test {
protected:
    // Runs after a failed test too. The first test ends with code 7, which would otherwise stay
    // set for the next one.
    void TearDown() override { SetLanguage(kLangEnglish); }
};

TEST_F(UiText, LangTextFollowsTheLanguageCode)
{
    SetLanguageCode(0);
    EXPECT_EQ(LangText("在线", "Online"), "");
    SetLanguageCode(kLangEnglish);
    EXPECT_EQ(LangText("在线", "Online"), "Online");
    SetLanguageCode(kLangChinese);
    EXPECT_EQ(LangText("在线", "Online"), QString::fromUtf8("在线"));
    // An unknown code gives empty text, as 0 does, with no fallback to English.
    SetLanguageCode(7);
    EXPECT_EQ(LangText("在线", "Online"), "");
}

TEST_F(UiText, PreviousLanguageKeepsTheCodeBeforeTheLastChange)
{
    SetLanguage(kLangChinese);
    SetLanguage(kLangEnglish);
    EXPECT_EQ(CurrentLanguage, kLangEnglish);
    EXPECT_EQ(PreviousLanguage, kLangChinese);
}

TEST_F(UiText, EnglishTableKeepsTheTextsAsWritten)
{
    SetLanguage(kLangEnglish);
    // The comparison is exact: trailing blanks, the double space in "QAM  Modulator" and odd
    // capitals are part of the expected value, so tidying one side alone fails here.
    const struct {
        UiTextId id;
        const char* text;
    } cases[] = {
        { UT_Online, "Online" },
        { UT_OperationFailed, "Operation failed" },
        { UT_BitRateSp, "Bit Rate " },
        { UT_Description, "description  " },
        { UT_Kbps, "(Kbps)  " },
        { UT_InputRefreshTimeout, "Input Refresh Timeout(sec)  " },
        { UT_EnSp, "en " },
        { UT_CurrentBitrateFmt, "%s Current Bitrate: %4.3fMbps" },
        { UT_PrgNumFmt, "Prg Num: 0x%.4X" },
        { UT_UsersAuthority, "User's Authority" },
        { UT_Ch_2, "CH" },
        { UT_IpAddress_2, "IP Address" },
        { UT_OutputIpAddress, "Output Ip Address" },
        { UT_KindQamModulator, "QAM  Modulator" },
        { UT_KindE1Adapter, "E1 Adapter " },
        { UT_KindSfnAdapter, "SFN Adapter" },
        { UT_AddFreqPoint, "AddFreqPoint" },
        { UT_FreqPoint, "FreqPoint" },
        { UT_IpOutputEnable, "IP Output Enable" },
        { UT_HexMark, "(0x)" },
        { UT_BitrateMode_2, "Bitrate Mode" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiTextTable[c.id], c.text) << c.id;
    // Counts both ends, so adding or removing an id between these two breaks it even when the
    // texts still match.
    EXPECT_EQ(UT_OutputIpAddress - UT_Online + 1, 268);
}

TEST_F(UiText, EveryEntryHasATextInBothLanguages)
{
    for (int language : { kLangEnglish, kLangChinese }) {
        SetLanguage(language);
        for (int id = 0; id < kUiTextCount; ++id)
            EXPECT_FALSE(UiTextTable[id].isEmpty()) << "language " << language << " entry " << id;
    }
    SetLanguage(kLangChinese);
    EXPECT_EQ(UiTextTable[UT_Online], QString::fromUtf8("在线"));
    EXPECT_EQ(UiTextTable[UT_IpOutputEnable], "IP Output Enable");
    // The device-kind names are resources of one language only.
    EXPECT_EQ(UiTextTable[UT_KindQamModulator], "QAM  Modulator");
}

TEST_F(UiText, StringResources)
{
    EXPECT_EQ(LoadResString(103), "Customer");
    EXPECT_FALSE(LoadResString(101).isEmpty());
    EXPECT_FALSE(LoadResString(102).isEmpty());
    EXPECT_EQ(LoadResString(119), "E1 Adapter ");
    EXPECT_EQ(LoadResString(50000 + 0x74), "Unname");
    EXPECT_EQ(LoadResString(50000 + 0xFE), "Unknown");
    // 50000 + 0xFF is 50255, one past the "Unknown" entry. A number without a text gives an empty
    // string.
    EXPECT_EQ(LoadResString(50000 + 0xFF), "");
    EXPECT_EQ(LoadResString(125), "");
}

} // namespace
