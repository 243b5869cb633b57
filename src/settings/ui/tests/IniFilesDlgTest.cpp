// The profile editor on the application's INI file: finding a key typed in another case,
// adding a key in sorted place, deleting the first line, and a section too long for the list.
#include <string>

#include "SettingsUiTest.h"
#include "platform/base/Profile.h"
#include "platform/ui/tests/DialogSteps.h"
#include "settings/ui/IniFilesDlg.h"
#include "uikit/ui/BaseApp.h"

namespace {

class IniFiles : public SettingsUiTest
{
protected:
    void SetUp() override
    {
        SettingsUiTest::SetUp();
        m_app.SetIniFile("ZENTRICK.INI", "WINZENT");
        for (const char* pszKey : {"AutoSave", "MultipleInstance", "Wallpaper"})
            m_app.WriteIniString(pszKey, "1");
    }

    static CWnd* Dialog() { return FindShownWindow("Настройки файла инициализации"); }
    static CListBox* Lines() { return static_cast<CListBox*>(Dialog()->GetDlgItem(IDC_INI_LINES)); }
    static std::string Line(int nLine)
    {
        CString strLine;
        Lines()->GetText(nLine, strLine);
        return strLine.c_str();
    }
    static std::string Field(int nID) { return ItemText(Dialog(), nID).c_str(); }

    CBaseApp m_app;
};

TEST_F(IniFiles, FindsSetsAndDeletesKeys)
{
    RunStepsInLoop({
        [&] {
            ASSERT_NE(nullptr, Dialog());
            ASSERT_EQ(3, Lines()->GetCount());
            EXPECT_EQ(0, Lines()->GetCurSel());
            EXPECT_EQ("AutoSave", Field(IDC_INI_KEY));
            EXPECT_EQ("1", Field(IDC_INI_VALUE));
            // A key typed in lower case selects its line when the field loses the focus.
            Dialog()->GetDlgItem(IDC_INI_KEY)->SetFocus();
            Dialog()->SetDlgItemText(IDC_INI_KEY, "multipleinstance");
            Dialog()->GetDlgItem(IDC_INI_VALUE)->SetFocus();
        },
        [&] {
            EXPECT_EQ(1, Lines()->GetCurSel());
            EXPECT_EQ("multipleinstance", Field(IDC_INI_KEY)) << "the key field is left as typed";
            // A missing key is added in its sorted place and selected.
            Dialog()->SetDlgItemText(IDC_INI_KEY, "NewTimeUpdateDeltaMs");
            Dialog()->SetDlgItemText(IDC_INI_VALUE, "20");
            Click(Dialog()->GetDlgItem(IDC_INI_SET));
        },
        [&] {
            ASSERT_EQ(4, Lines()->GetCount());
            EXPECT_EQ("NewTimeUpdateDeltaMs=20", Line(2));
            EXPECT_EQ(2, Lines()->GetCurSel());
            EXPECT_EQ("NewTimeUpdateDeltaMs", Field(IDC_INI_KEY));
            EXPECT_EQ(20, m_app.ReadIniInt("NewTimeUpdateDeltaMs", 0));
            // Deleting the first line leaves nothing selected and both fields empty.
            Lines()->SetCurSel(0);
            Dialog()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INI_LINES, LBN_SELCHANGE),
                                  reinterpret_cast<LPARAM>(Lines()->m_hWnd));
            Click(Dialog()->GetDlgItem(IDC_INI_DELETE));
        },
        [&] {
            EXPECT_EQ(3, Lines()->GetCount());
            EXPECT_EQ(-1, Lines()->GetCurSel());
            EXPECT_EQ("", Field(IDC_INI_KEY));
            EXPECT_EQ("", Field(IDC_INI_VALUE));
            EXPECT_EQ("<gone>", std::string(m_app.ReadIniString("AutoSave", "<gone>").c_str()));
            Click(Dialog()->GetDlgItem(IDOK));
        },
    });
    ShowIniFiles();
}

// Key names beyond the 8192 characters of the list's buffer are left out; what fits is listed.
TEST_F(IniFiles, ALongSectionListsWhatFits)
{
    const std::string strPadding(90, 'k');
    for (int i = 0; i < 120; ++i)
        m_app.WriteIniString((strPadding + std::to_string(1000 + i)).c_str(), "v");
    int nListed = 0;
    bool bFirstListed = false;
    bool bLastListed = true;
    RunStepsInLoop({[&] {
        nListed = Lines()->GetCount();
        bFirstListed = Lines()->FindStringExact(-1, (strPadding + "1000=v").c_str()) >= 0;
        bLastListed = Lines()->FindStringExact(-1, (strPadding + "1119=v").c_str()) >= 0;
        Click(Dialog()->GetDlgItem(IDOK));
    }});
    ShowIniFiles();
    // 95 bytes per long name: 85 of them fit after the three short ones (36 bytes), with perhaps
    // the start of the next one.
    EXPECT_GE(nListed, 3 + 85);
    EXPECT_LE(nListed, 3 + 86);
    EXPECT_TRUE(bFirstListed);
    EXPECT_FALSE(bLastListed);
}

} // namespace
