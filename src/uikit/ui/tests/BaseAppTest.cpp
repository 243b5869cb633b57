/*
 * Exercises three services of the application base: registering a window class for custom
 * controls, creating the shared fonts, and reading and writing an ini file. The fixture brings up
 * the window layer and the library's resources and names the ini file before a test body runs. The
 * font checks read global objects that CreateFonts fills, and the ini checks build on earlier
 * writes, so their steps must keep their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Profile.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace {

constexpr UINT IDD_TEST_CONTROL_HOST = 61500;
constexpr int IDC_TEST_CONTROL = 1001;

// A control of the registered class: counts the presses that reach it.
class CTestControl : public CWnd
{
public:
    int m_nPresses = 0;

protected:
    void OnLButtonDown(UINT, CPoint) override { ++m_nPresses; }
};

class BaseApp : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        // The second argument is the section used when a read or write names none.
        m_app.SetIniFile("TEST.INI", "WINZENT");
    }
    CBaseApp m_app;
};

} // namespace

TEST_F(BaseApp, AControlClassRegistersOnceAndATemplateItemOfItBecomesAWindowToSubclass)
{
    CBrush background(RGB(0, 128, 0));
    const LPCTSTR pszFirst = RegisterControlClass("CC:Test", CS_DBLCLKS, nullptr, background, nullptr);
    const LPCTSTR pszSecond = RegisterControlClass("CC:Test", 0, nullptr, nullptr, nullptr);
    EXPECT_STREQ("CC:Test", pszFirst);
    // The pointers are compared, not just the text: a repeated registration must hand back the
    // first name. The class also keeps its first style, CS_DBLCLKS, although the second call
    // passed 0.
    EXPECT_EQ(pszFirst, pszSecond);
    WNDCLASS wc;
    // The lower-case spelling checks that class names are found regardless of case.
    ASSERT_TRUE(GetClassInfo(nullptr, "cc:test", &wc));
    EXPECT_EQ(CS_DBLCLKS, wc.style);

    static const CDialogResource kDialogs[] = {
        {IDD_TEST_CONTROL_HOST,
         {"", WS_POPUP | WS_VISIBLE, {0, 0, 120, 60}, "MS Shell Dlg", 8,
          {{"CC:Test", "", IDC_TEST_CONTROL, 0, {10, 10, 40, 20}}}}},
    };
    GetResources().RegisterDialogs("uikit-test", kDialogs);
    CDialog host;
    ASSERT_TRUE(host.Create(IDD_TEST_CONTROL_HOST, nullptr));
    CTestControl control;
    ASSERT_TRUE(control.SubclassDlgItem(IDC_TEST_CONTROL, &host));
    EXPECT_EQ("CC:Test", control.GetClassName());
    control.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(1, control.m_nPresses);
    // The class's brush erases the control.
    control.Invalidate(TRUE);
    // Paints at once, so the pixel read below sees the erased background.
    control.UpdateWindow();
    CClientDC dc(&control);
    EXPECT_EQ(RGB(0, 128, 0), dc.GetPixel(2, 2));
    control.DestroyWindow();
    host.DestroyWindow();
    PumpUiEvents();
}

TEST_F(BaseApp, TheLineHeightIsHeightPlusLeadingAndAtLeastEight)
{
    struct CCase { LONG nHeight; LONG nLeading; int nExpected; };
    // The first two sums, 6 and 5 + 1, lie below the minimum and are raised to 8; 7 + 1 just meets
    // it, and 12 + 2 gives 14 unchanged.
    const CCase kCases[] = {{6, 0, 8}, {5, 1, 8}, {7, 1, 8}, {12, 2, 14}};
    for (const CCase& c : kCases) {
        TEXTMETRIC tm;
        tm.tmHeight = c.nHeight;
        tm.tmExternalLeading = c.nLeading;
        EXPECT_EQ(c.nExpected, FontLineHeight(tm)) << c.nHeight << "+" << c.nLeading;
    }
    CBaseApp::CreateFonts(8, 0, 600);
    for (CFont* pFont : {&g_fontDialog, &g_fontDialogAnsi, &g_fontBold, &g_fontItalic, &g_fontSmall})
        EXPECT_NE(nullptr, pFont->GetSafeHandle());
    LOGFONT bold;
    g_fontBold.GetLogFont(&bold);
    EXPECT_EQ(600, bold.lfWeight);
    // 8 * 96 / 72 is 10.67, rounded to 11; the minus sign asks for character height rather than
    // cell height.
    EXPECT_EQ(-11, bold.lfHeight);   // 8 points at 96 pixels per inch
    LOGFONT small;
    g_fontSmall.GetLogFont(&small);
    EXPECT_EQ(-9, small.lfHeight);   // 7 points
    EXPECT_GE(g_nFontLineHeight, 11);
    EXPECT_GT(g_nFontAveCharWidth, 0);
}

TEST_F(BaseApp, IniReadsGiveTheDefaultForWhatIsMissingAndANullValueDeletesTheKey)
{
    EXPECT_EQ(7, m_app.ReadIniInt("Tempo", 7));
    EXPECT_EQ("dflt", m_app.ReadIniString("Name", "dflt"));
    EXPECT_EQ("", m_app.ReadIniString("Name", nullptr));

    ASSERT_TRUE(m_app.WriteIniString("Tempo", "120"));
    ASSERT_TRUE(m_app.WriteIniString("Name", "Song", "Other"));
    EXPECT_EQ(120, m_app.ReadIniInt("Tempo", 7));
    // Tempo was written to the default section only, so naming another section, present or not,
    // must give the default.
    EXPECT_EQ(7, m_app.ReadIniInt("Tempo", 7, "Other"));
    EXPECT_EQ(7, m_app.ReadIniInt("Tempo", 7, "Missing"));
    EXPECT_EQ("dflt", m_app.ReadIniString("Name", "dflt"));
    EXPECT_EQ("Song", m_app.ReadIniString("Name", "dflt", "Other"));
    // The file is the bare name in the configuration folder, read by the profile layer too.
    EXPECT_EQ(120u, GetPrivateProfileInt("WINZENT", "Tempo", 0, "TEST.INI"));

    ASSERT_TRUE(m_app.WriteIniString("Meter", "4"));
    char keys[64] = {};
    const DWORD nKeys = m_app.ReadIniKeys(nullptr, keys, sizeof keys);
    // The explicit length keeps the embedded nulls: each key takes five letters and its
    // terminator, 12 characters in all, and the returned count must match that.
    EXPECT_EQ(std::string("Tempo\0Meter\0", 12), std::string(keys, nKeys));

    ASSERT_TRUE(m_app.WriteIniString("Tempo", nullptr));
    EXPECT_EQ(7, m_app.ReadIniInt("Tempo", 7));
    EXPECT_EQ(4, m_app.ReadIniInt("Meter", 7));
}
