// The global options' own pages on offscreen windows, each in a sheet of its own: the editing
// page's enabling rule and align value, the folders page's refusal to be left with a folder
// that does not exist, and the general page's hidden boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SettingsUiTest.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "settings/ui/EditPropPage.h"
#include "settings/ui/FoldersPropPage.h"
#include "settings/ui/GeneralPropPage.h"
#include "shell/resources.h"

namespace {

constexpr char kCaption[] = "Опции";

CPropertySheet* Sheet()
{
    return dynamic_cast<CPropertySheet*>(FindShownWindow(kCaption));
}

void PressOk()
{
    Click(Sheet()->GetDlgItem(IDOK));
}

INT_PTR RunSheet(CGenPropertyPage& page)
{
    CGenPropertySheet sheet(kCaption);
    sheet.AddPage(&page);
    return sheet.DoModal();
}

bool IsEnabled(CWnd* pPage, int nID)
{
    return pPage->GetDlgItem(nID)->IsWindowEnabled() != FALSE;
}

class GlobalOptionPages : public SettingsUiTest
{
protected:
    void SetUp() override
    {
        SettingsUiTest::SetUp();
        RegisterShellResources();
    }
};

} // namespace

// Each behaviour enables only its own box of the three, and the align value comes from the box
// of the chosen behaviour, whatever the other box shows.
TEST_F(GlobalOptionPages, TheChosenBehaviourDecidesTheEnabledBoxAndTheAlignValue)
{
    struct CCase
    {
        const char* pszName;
        int nRadio;
        bool bReplaceAlign;   // "Удалить все размеры" checked when confirmed
        bool bSlideAlign;     // "Выровнять по размерам"
        const char* pszEnabled;   // crossfade, replace align, slide align
        BOOL bStoredAlign;
        EPasteExisting stored;
    };
    const CCase kCases[] = {
        {"blend stores no alignment", IDC_EDIT_BLEND, true, true, "100", FALSE, EPasteExisting::kBlend},
        {"replace follows its own box", IDC_EDIT_REPLACE, false, true, "010", FALSE, EPasteExisting::kReplace},
        {"replace with its box checked", IDC_EDIT_REPLACE, true, false, "010", TRUE, EPasteExisting::kReplace},
        {"slide follows the other box", IDC_EDIT_SLIDE, true, false, "001", FALSE, EPasteExisting::kSlide},
        {"slide with its box checked", IDC_EDIT_SLIDE, false, true, "001", TRUE, EPasteExisting::kSlide},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CEditOptionsRecord record;
        record.dragDrop.measureAlign.Set(TRUE);
        CEditPropPage page(record);
        std::string strEnabled;
        bool bAlwaysEnabled = false;
        RunStepsInLoop({[&] {
            CWnd* pPage = Sheet()->GetActivePage();
            // Both alignment boxes show the one align value; the user sets them as the case says.
            Click(pPage->GetDlgItem(c.nRadio));
            pPage->CheckDlgButton(IDC_EDIT_REPLACE_ALIGN, c.bReplaceAlign ? BST_CHECKED : BST_UNCHECKED);
            pPage->CheckDlgButton(IDC_EDIT_SLIDE_ALIGN, c.bSlideAlign ? BST_CHECKED : BST_UNCHECKED);
            for (int nID : {IDC_EDIT_CROSSFADE, IDC_EDIT_REPLACE_ALIGN, IDC_EDIT_SLIDE_ALIGN})
                strEnabled += IsEnabled(pPage, nID) ? '1' : '0';
            bAlwaysEnabled = IsEnabled(pPage, IDC_EDIT_ASK) && IsEnabled(pPage, IDC_EDIT_LINKED);
            PressOk();
        }});
        ASSERT_EQ(IDOK, RunSheet(page));
        EXPECT_EQ(c.pszEnabled, strEnabled);
        EXPECT_TRUE(bAlwaysEnabled);
        EXPECT_EQ(c.stored, record.dragDrop.dropBehavior.Get());
        EXPECT_EQ(c.bStoredAlign, record.dragDrop.measureAlign.Get());
    }
}

// The page opens with the enabling of the behaviour it was given, and its crossfade box edits
// the record's switch.
TEST_F(GlobalOptionPages, TheEditingPageOpensOnTheRecordsBehaviour)
{
    CEditOptionsRecord record;
    record.dragDrop.dropBehavior.Set(EPasteExisting::kSlide);
    record.autoCrossfade.Set(FALSE);
    CEditPropPage page(record);
    std::string strEnabled;
    RunStepsInLoop({[&] {
        CWnd* pPage = Sheet()->GetActivePage();
        for (int nID : {IDC_EDIT_CROSSFADE, IDC_EDIT_REPLACE_ALIGN, IDC_EDIT_SLIDE_ALIGN})
            strEnabled += IsEnabled(pPage, nID) ? '1' : '0';
        Click(pPage->GetDlgItem(IDC_EDIT_BLEND));
        Click(pPage->GetDlgItem(IDC_EDIT_CROSSFADE));
        PressOk();
    }});
    ASSERT_EQ(IDOK, RunSheet(page));
    EXPECT_EQ("001", strEnabled);
    EXPECT_EQ(EPasteExisting::kBlend, record.dragDrop.dropBehavior.Get());
    EXPECT_TRUE(record.autoCrossfade.Get());
}

class FoldersPage : public GlobalOptionPages
{
protected:
    void SetUp() override
    {
        GlobalOptionPages::SetUp();
        m_root = std::filesystem::path(GetConfigFolder()) / "folders";
        for (const char* pszName : {"songs", "templates", "layouts", "waves", "videos", "chosen"})
            std::filesystem::create_directories(m_root / pszName);
        m_page.Folder(CFoldersPropPage::kSongs).Set(Path("songs").c_str());
        m_page.Folder(CFoldersPropPage::kTemplates).Set(Path("templates").c_str());
        m_page.Folder(CFoldersPropPage::kLayouts).Set(Path("layouts").c_str());
        m_page.Folder(CFoldersPropPage::kWaves).Set(Path("waves").c_str());
        m_page.Folder(CFoldersPropPage::kVideos).Set(Path("videos").c_str());
    }
    std::string Path(const char* pszName) const { return (m_root / pszName).string(); }

    std::filesystem::path m_root;
    CFoldersPropPage m_page;
};

// With the song folder deleted, leaving asks about it; No keeps the focus in its edit and the
// page open; Yes with a chosen folder fills the edit and keeps the page open once; the next OK
// leaves it.
TEST_F(FoldersPage, AMissingFolderIsAskedForAndTheCorrectedPageStaysOpenOnce)
{
    std::filesystem::remove(m_root / "songs");
    CMessageBoxScript boxes({IDNO, IDYES});
    CCommonDialogScript folders({{IDOK, {Path("chosen")}}});
    bool bFocusInSongs = false;
    bool bOpenAfterNo = false;
    bool bOpenAfterYes = false;
    CString strShown;
    RunStepsInLoop({[] { PressOk(); },
                    [&] {
                        bOpenAfterNo = Sheet() != nullptr;
                        CWnd* pFocus = CWnd::GetFocus();
                        bFocusInSongs = pFocus && pFocus->GetDlgCtrlID() == IDC_FOLDER_SONGS;
                        PressOk();
                    },
                    [&] {
                        bOpenAfterYes = Sheet() != nullptr;
                        strShown = ItemText(Sheet()->GetActivePage(), IDC_FOLDER_SONGS);
                        PressOk();
                    }});
    EXPECT_EQ(IDOK, RunSheet(m_page));
    ASSERT_EQ(2u, boxes.GetCalls().size());
    const std::string strQuestion = "Invalid Folder for Project Files (.WRK.MID,.BUN): '" + Path("songs") +
                                    "'.\nBrowse for a valid folder?";
    for (const CMessageBoxCall& call : boxes.GetCalls()) {
        EXPECT_EQ(strQuestion, call.strText);
        EXPECT_EQ(static_cast<UINT>(MB_ICONQUESTION | MB_YESNO), call.nType & (MB_ICONMASK | MB_TYPEMASK));
    }
    EXPECT_TRUE(bOpenAfterNo);
    EXPECT_TRUE(bFocusInSongs);
    EXPECT_TRUE(bOpenAfterYes);
    EXPECT_EQ(Path("chosen"), std::string(strShown));
    EXPECT_EQ(Path("chosen"), std::string(m_page.Folder(CFoldersPropPage::kSongs).Get()));
    EXPECT_EQ((std::vector<std::string>{"Project Files (.WRK.MID,.BUN)"}), folders.GetTitles());
}

// An empty folder text counts as missing; the kind named is the folder's own.
TEST_F(FoldersPage, AnEmptyTextCountsAsAMissingFolder)
{
    m_page.Folder(CFoldersPropPage::kVideos).Set("");
    CMessageBoxScript boxes({IDNO});
    RunStepsInLoop({[] { PressOk(); }, [] { Click(Sheet()->GetDlgItem(IDCANCEL)); }});
    EXPECT_EQ(IDCANCEL, RunSheet(m_page));
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ("Invalid Folder for Video Files (.AVI, .MPG, .MOV): ''.\nBrowse for a valid folder?",
              boxes.GetCalls()[0].strText);
}

// A browse button starts from its folder's text under its kind's title and fills the edit.
TEST_F(FoldersPage, ABrowseButtonFillsItsFolder)
{
    CCommonDialogScript folders({{IDOK, {Path("chosen")}}});
    CString strShown;
    RunStepsInLoop({[&] {
        CWnd* pPage = Sheet()->GetActivePage();
        Click(pPage->GetDlgItem(IDC_FOLDER_WAVES_BROWSE));
        strShown = ItemText(pPage, IDC_FOLDER_WAVES);
        PressOk();
    }});
    EXPECT_EQ(IDOK, RunSheet(m_page));
    EXPECT_EQ(Path("chosen"), std::string(strShown));
    EXPECT_EQ(Path("chosen"), std::string(m_page.Folder(CFoldersPropPage::kWaves).Get()));
    EXPECT_EQ((std::vector<std::string>{"Wave Files (.WAV)"}), folders.GetTitles());
}

// The one-project and controller boxes of the template are hidden; the others show.
TEST_F(GlobalOptionPages, TheGeneralPageHidesTheOneProjectAndControllerBoxes)
{
    CGeneralPropPage page;
    std::string strVisible;
    RunStepsInLoop({[&] {
        CWnd* pPage = Sheet()->GetActivePage();
        for (int nID : {IDC_GENERAL_SINGLE_DOC, IDC_GENERAL_CONTROLLER, IDC_GENERAL_TOOL_TIPS, IDC_GENERAL_LEFT_ON_TOP})
            strVisible += pPage->GetDlgItem(nID)->IsWindowVisible() ? '1' : '0';
        PressOk();
    }});
    EXPECT_EQ(IDOK, RunSheet(page));
    EXPECT_EQ("0011", strVisible);
}
