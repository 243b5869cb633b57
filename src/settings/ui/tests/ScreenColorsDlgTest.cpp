// The screen colours as the user meets them through the command: the kind buttons, the picker's
// live preview on the test clock, the wallpaper and Cancel, and OK with the save switch.
#include <QImage>

#include <filesystem>
#include <memory>
#include <vector>

#include "SettingsUiTest.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CView.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/tests/DialogSteps.h"
#include "settings/ui/ScreenColorsDlg.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ColorTable.h"
#include "uikit/resources.h"
#include "uikit/ui/ColorPens.h"
#include "uikit/ui/MDIClient.h"

namespace {

constexpr int kRules = 2;   // an entry that holds a colour of its own by default

// Counts the redraw hints its project receives.
struct CRedrawLog : CView
{
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        if (lHint == kHintRedraw && reinterpret_cast<intptr_t>(pHint) == -1)
            ++nRedraws;
    }
    int nRedraws = 0;
};

class ScreenColors : public SettingsUiTest
{
protected:
    void SetUp() override
    {
        SettingsUiTest::SetUp();
        RegisterUikitResources();
        InitColorTable();
        m_pDoc = std::make_unique<CZentrickDoc>();
        // The test owns the project; the log leaving it must not close it.
        m_pDoc->m_bAutoDelete = FALSE;
        m_pDoc->AddView(&m_log);
    }
    void TearDown() override
    {
        m_pDoc->RemoveView(&m_log);
        m_pDoc.reset();
        ExitColorTable();
        SettingsUiTest::TearDown();
    }

    static CWnd* Dialog() { return FindShownWindow("Цвета"); }
    // Selects the line as a click does: the selection, then the list's notice.
    static void SelectLine(int nLine)
    {
        auto* pList = static_cast<CListBox*>(Dialog()->GetDlgItem(IDC_SCREEN_ELEMENTS));
        pList->SetCurSel(nLine);
        Dialog()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SCREEN_ELEMENTS, LBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(pList->m_hWnd));
    }
    static COLORREF SwatchColor() { return dynamic_cast<CColorSwatch*>(Dialog()->GetDlgItem(IDC_SCREEN_SWATCH))->GetColor(); }
    static bool IsChecked(int nID) { return Dialog()->IsDlgButtonChecked(nID) == BST_CHECKED; }

    CMessageBoxScript m_boxes;
    std::unique_ptr<CZentrickDoc> m_pDoc;
    CRedrawLog m_log;
};

// A system colour's button stores its code, and the swatch shows the system's colour; the custom
// button keeps what the entry shows as a colour of its own. Cancel restores the table.
TEST_F(ScreenColors, TheKindButtonsStoreCodesOrColours)
{
    const COLORREF crRules = GetColorTableValue(kRules);
    RunStepsInLoop({
        [&] {
            ASSERT_NE(nullptr, Dialog());
            EXPECT_TRUE(IsChecked(IDC_SCREEN_WINDOW)) << "entry 0 follows the window colour";
            SelectLine(kRules);
            EXPECT_TRUE(IsChecked(IDC_SCREEN_CUSTOM));
            EXPECT_EQ(crRules, SwatchColor());
            Click(Dialog()->GetDlgItem(IDC_SCREEN_WINDOW + 1));
        },
        [&] {
            EXPECT_EQ(0x20000000u, GetColorTableValue(kRules));
            EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), SwatchColor());
            EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), GetAppColor(kRules));
            SelectLine(0);
            Click(Dialog()->GetDlgItem(IDC_SCREEN_CUSTOM));
        },
        [&] {
            EXPECT_EQ(GetSysColor(COLOR_WINDOW), GetColorTableValue(0)) << "a colour, no longer a code";
            EXPECT_EQ(2, m_log.nRedraws) << "each choice redraws the views";
            Click(Dialog()->GetDlgItem(IDCANCEL));
        },
    });
    ShowScreenColors();
    EXPECT_EQ(crRules, GetColorTableValue(kRules));
    EXPECT_EQ(SysColorCode(kSysWindow), GetColorTableValue(0));
}

// Typing in the picker shows the colour at once in the entry; the views redraw once, 500 ms
// after the last of several quick changes. OK with the save switch stores the table.
TEST_F(ScreenColors, ThePickerPreviewsAndTheViewsFollowHalfASecondLater)
{
    SetColorTableValue(kRules, RGB(0, 0, 0));
    CTestClock clock;
    RunStepsInLoop({
        [&] {
            SelectLine(kRules);
            Dialog()->PostMessage(WM_COMMAND, MAKEWPARAM(IDC_SCREEN_CHOOSE, BN_CLICKED), 0);
        },
        [&] {
            QColorDialog* pPicker = ShownColourDialog();
            ASSERT_NE(nullptr, pPicker);
            EXPECT_EQ(QColor(0, 0, 0), pPicker->currentColor());
            TypeIntoSpinBox(ColourDialogRedField(pPicker), QStringLiteral("255"));
        },
        [&] {
            EXPECT_EQ(0x000000FFu, GetColorTableValue(kRules));
            EXPECT_EQ(0x000000FFu, SwatchColor());
            clock.Advance(499);
            EXPECT_EQ(0, m_log.nRedraws);
            clock.Advance(1);
            EXPECT_EQ(1, m_log.nRedraws);
            clock.Advance(2000);
            EXPECT_EQ(1, m_log.nRedraws);
            ShownColourDialog()->accept();
        },
        [&] {
            EXPECT_EQ(0x000000FFu, GetColorTableValue(kRules));
            EXPECT_TRUE(IsChecked(IDC_SCREEN_SAVE));
            Click(Dialog()->GetDlgItem(IDOK));
        },
    });
    ShowScreenColors();
    EXPECT_EQ(0x000000FFu, GetColorTableValue(kRules));
    const CRegKey colors("Colors", FALSE);
    for (int i = 0; i < kColorTableSize; ++i)
        EXPECT_EQ(static_cast<int>(GetColorTableValue(i)),
                  colors.GetInt(LoadResString(nullptr, GetColorNameId(i)), -1)) << i;
    EXPECT_EQ(16 * 4, colors.GetBinarySize("Custom Colors"));
}

// A wallpaper chosen stays when the dialog is cancelled (its Cancel now reads "Закрыть"), while
// the colours go back.
TEST_F(ScreenColors, CancelKeepsTheWallpaperAndRestoresTheColours)
{
    const std::string strBitmap = GetConfigFolder() + "/paper.bmp";
    QImage paper(8, 8, QImage::Format_RGB32);
    paper.fill(Qt::red);
    ASSERT_TRUE(paper.save(QString::fromStdString(strBitmap), "BMP"));
    const COLORREF crRules = GetColorTableValue(kRules);
    CCommonDialogScript files({{IDOK, {strBitmap}}});
    RunStepsInLoop({
        [&] {
            SelectLine(kRules);
            Click(Dialog()->GetDlgItem(IDC_SCREEN_WINDOW + 2));
        },
        [&] { Click(Dialog()->GetDlgItem(IDC_WALLPAPER_BITMAP)); },
        [&] {
            EXPECT_EQ(kWallpaperFile, GetMDIWallpaperSource());
            EXPECT_TRUE(IsChecked(IDC_WALLPAPER_BITMAP));
            EXPECT_STREQ("Закрыть", ItemText(Dialog(), IDCANCEL).c_str());
            Click(Dialog()->GetDlgItem(IDCANCEL));
        },
    });
    ShowScreenColors();
    EXPECT_EQ(crRules, GetColorTableValue(kRules));
    EXPECT_EQ(kWallpaperFile, GetMDIWallpaperSource());
    CString strStored;
    CRegKey("", FALSE).GetString("Wallpaper", "?", strStored);
    EXPECT_STREQ(strBitmap.c_str(), strStored.c_str());
    EXPECT_EQ((std::vector<std::string>{"Wallpaper Bitmap"}), files.GetTitles());
    EXPECT_FALSE(CRegKey("Colors", FALSE).GetKey()) << "nothing saved";
    SetMDIWallpaper(kWallpaperBuiltIn, nullptr);
}

} // namespace
