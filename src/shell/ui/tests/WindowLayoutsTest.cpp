// Window layouts: names that may become file names, the Window Layouts dialog's Add, Delete,
// Rename and Load over files in a layout folder of the test, and loading that adds to or
// replaces the open windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/RegKey.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Controls.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/WindowLayouts.h"
#include "shell/ui/WindowLayoutsDlg.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "uikit/ui/ViewState.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/ViewTestKinds.h"
#include "ShellUiTestSupport.h"

namespace {

// RunDialog finds the dialog by this title, so it has to match the caption on screen.
constexpr const char* kLayoutsCaption = "Схемы окон";

struct CLayoutNameCase
{
    const char* pszName;
    bool bValid;
    // The name as it stands after the check, for refused names too.
    const char* pszTrimmed;
};

constexpr UINT kPaintKindCommand = 40021;
const GUID kPaintKindGuid{0x2B2B2B2B, 0x4C4C, 0x6D6D, {2, 4, 6, 8, 2, 4, 6, 8}};

// Notes whether the main window could paint while the view read its state, and its paints.
class CPaintNotingView : public CTestView
{
public:
    using CTestView::CTestView;
    BOOL LoadViewData(CFile* pFile, REFGUID guid, DWORD cbData, BOOL bFromLayout) override
    {
        // Read before the base class loads anything, while the restore is still under way.
        m_bMainPaintedDuringLoad = AfxGetMainWnd()->GetSafeWidget()->updatesEnabled();
        return CTestView::LoadViewData(pFile, guid, cbData, bFromLayout);
    }
    // Starts true so that a view whose data was never loaded fails the test instead of passing by
    // default.
    bool m_bMainPaintedDuringLoad = true;
};

CTestKind g_paintKind(kPaintKindGuid, kPaintKindCommand, FALSE,
                      []() -> CView* { return new CPaintNotingView(&g_paintKind); });

// Gives each test an empty layout folder and known option values, and holds the helpers that drive
// the modal dialogs and read back the open windows.
class WindowLayouts : public ViewFrameworkFixture
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        ViewFrameworkFixture::SetUp();
        m_strFolder = GetConfigFolder() + "/layouts";
        // Files left by an earlier test would otherwise show up in the dialog's list.
        std::filesystem::remove_all(m_strFolder);
        std::filesystem::create_directories(m_strFolder);
        // Points the program's layout folder at the test's own, so the dialog lists and writes the
        // same files that LayoutFile names.
        CRegKey("UserPaths", TRUE, kHiveCurrentUser).SetString("LayoutFolder", m_strFolder.c_str());
        // The option is stored and would carry over from the test before, so it is set afresh each
        // time.
        SetCloseOldOnLayoutLoad(TRUE);
        SetLoadWindowsFromProjects(TRUE);
    }
    void TearDown() override
    {
        CloseAll();
        ViewFrameworkFixture::TearDown();
    }

    // Only builds the path, "Two" giving m_strFolder + "/Two.ZentrickWindowLayout". Nothing is
    // checked or created, so it also serves to ask for files that must not exist.
    std::string LayoutFile(const char* pszName) const
    {
        return m_strFolder + "/" + pszName + ".ZentrickWindowLayout";
    }
    // Two windows, A (value 1) and B (value 2), stored as layout pszName.
    void SaveTwoWindowLayout(const char* pszName)
    {
        CTestView* pA = Open(kKindACommand);
        CTestView* pB = Open(kKindBCommand);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(pA && pB);
        pA->m_nValue = 1;
        pB->m_nValue = 2;
        ASSERT_TRUE(SaveLayoutFile(m_pDoc, LayoutFile(pszName).c_str()));
        // The layout is on disk by now, and the test starts with no windows open.
        CloseAll();
    }
    // Runs the dialog; each step gets the dialog.
    void RunDialog(std::vector<std::function<void(CWnd*)>> steps)
    {
        // The steps are queued before the dialog opens because its modal loop is what runs them.
        // The last step has to close the dialog, or ShowWindowLayoutsDialog does not return.
        CLoopSteps loopSteps;
        // Each wrapper copies its step, since the loop variable is gone by the time the step runs.
        // The dialog is looked up anew for each one.
        for (auto& step : steps)
            loopSteps.push_back([step] {
                CWnd* pDlg = FindShownWindow(kLayoutsCaption);
                ASSERT_NE(nullptr, pDlg);
                step(pDlg);
            });
        RunStepsInLoop(std::move(loopSteps));
        ShowWindowLayoutsDialog(m_pDoc);
        PumpUiEvents();
    }
    // Clicks the dialog's button nButton, answering the name dialog it opens with pszName
    // (OK), or Cancel when pszName is null.
    static void ClickAndName(CWnd* pDlg, int nButton, const char* pszName)
    {
        // The answer is queued before the click, as the click opens the name dialog and that
        // dialog's loop runs the answer. The name dialog is recognised as the parent of the
        // control with the focus.
        RunStepsInLoop({[pszName] {
            CWnd* pFocus = CWnd::GetFocus();
            CWnd* pNameDlg = pFocus ? pFocus->GetParent() : nullptr;
            ASSERT_NE(nullptr, pNameDlg);
            if (pszName)
                pNameDlg->SetDlgItemText(IDC_SINGLE_PROP_EDIT, pszName);
            Click(pNameDlg->GetDlgItem(pszName ? IDOK : IDCANCEL));
        }});
        Click(pDlg->GetDlgItem(nButton));
    }
    static std::vector<std::string> Entries(CWnd* pDlg)
    {
        auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(IDC_LAYOUT_LIST));
        std::vector<std::string> entries;
        for (int i = 0; i < pList->GetCount(); ++i) {
            CString strText;
            pList->GetText(i, strText);
            entries.emplace_back(strText.c_str());
        }
        return entries;
    }
    static std::string Selected(CWnd* pDlg)
    {
        auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(IDC_LAYOUT_LIST));
        CString strText;
        // GetCurSel is negative when nothing is selected; the result is then an empty string.
        if (pList->GetCurSel() >= 0)
            pList->GetText(pList->GetCurSel(), strText);
        return strText.c_str();
    }
    std::vector<DWORD> OpenValues() const
    {
        std::vector<DWORD> values;
        for (CTestView* pView : ViewsTopFirst())
            values.push_back(pView->m_nValue);
        // Sorted so that the stacking order of the windows does not matter: 2, 1 and 1, 2 compare
        // equal.
        std::sort(values.begin(), values.end());
        return values;
    }

    std::string m_strFolder;
};

} // namespace

TEST(WindowLayoutNames, BlanksAreTrimmedAndPathCharactersRefused)
{
    const CLayoutNameCase cases[] = {
        {"   ", false, ""},
        {"", false, ""},
        {" Mixing ", true, "Mixing"},
        {"50% zoom", true, "50% zoom"},
        {"a.b", false, "a.b"},
        {"a/b", false, "a/b"},
        {"..\\x", false, "..\\x"},
        {"c:x", false, "c:x"},
        {"what?", false, "what?"},
        {"a|b", false, "a|b"},
        {"Микс", true, "Микс"},
    };
    // The check trims the string it is given, so strName is a fresh copy for each case. " Mixing "
    // passes as "Mixing", while three blanks shrink to nothing and are refused.
    for (const CLayoutNameCase& c : cases) {
        CString strName = c.pszName;
        EXPECT_EQ(c.bValid, IsValidLayoutName(strName) != FALSE) << c.pszName;
        EXPECT_STREQ(c.pszTrimmed, strName.c_str()) << c.pszName;
    }
}

// The project window's View menu offers the dialog.
TEST(WindowLayoutsMenu, TheProjectsViewMenuOpensTheDialog)
{
    InitShellUiForTesting();
    const CMenuTemplate* pMenu = GetResources().FindMenu(IDR_PROJECT);
    ASSERT_NE(nullptr, pMenu);
    // The menu is found by its text, in which the ampersand marks the access key. The item must
    // match in both text and command.
    const auto view = std::find_if(pMenu->begin(), pMenu->end(),
                                   [](const CMenuTemplateItem& item) { return item.strText == "&Вид"; });
    ASSERT_NE(pMenu->end(), view);
    EXPECT_NE(view->items.end(), std::find(view->items.begin(), view->items.end(), MenuItem("Схемы...", ID_WINDOW_LAYOUTS)));
}

TEST_F(WindowLayouts, AddStoresTheWindowsAndWarnsOfBadOrTakenNames)
{
    Open(kKindACommand)->m_nValue = 7;
    // Two boxes are expected, the warning and the question about replacing. The third answer is
    // there for a box too many, which the count of calls then reports.
    CMessageBoxScript boxes({IDOK, IDCANCEL, IDOK});
    std::vector<std::string> afterAdd;
    std::string selectedAfterAdd;
    RunDialog({
        [&](CWnd* pDlg) {
            EXPECT_TRUE(Entries(pDlg).empty());
            // With no layout in the list there is nothing to load, so OK is disabled until one is
            // added.
            EXPECT_FALSE(pDlg->GetDlgItem(IDOK)->IsWindowEnabled());
            ClickAndName(pDlg, IDC_LAYOUT_ADD, " Mixing ");
        },
        [&](CWnd* pDlg) {
            afterAdd = Entries(pDlg);
            selectedAfterAdd = Selected(pDlg);
            EXPECT_TRUE(pDlg->GetDlgItem(IDOK)->IsWindowEnabled());
            ClickAndName(pDlg, IDC_LAYOUT_ADD, "a.b");      // warned (first answer)
        },
        [&](CWnd* pDlg) { ClickAndName(pDlg, IDC_LAYOUT_ADD, "Mixing"); },   // replace? Cancel
        [&](CWnd* pDlg) { ClickAndName(pDlg, IDC_LAYOUT_ADD, nullptr); },
        [&](CWnd* pDlg) { Click(pDlg->GetDlgItem(IDCANCEL)); },
    });
    EXPECT_EQ((std::vector<std::string>{"Mixing"}), afterAdd);
    EXPECT_EQ("Mixing", selectedAfterAdd);
    const std::vector<CMessageBoxCall> calls = boxes.GetCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("Invalid name: 'a.b'", calls[0].strText);
    EXPECT_EQ("Replace existing layout? : 'Mixing'", calls[1].strText);
    EXPECT_FALSE(std::filesystem::exists(LayoutFile("a.b")));

    // The file is the document's window record: it brings the window back.
    CloseAll();
    // A window with the value 7 can only come from the file, since all windows were closed just
    // before.
    ASSERT_TRUE(LoadLayoutFile(m_pDoc, LayoutFile("Mixing").c_str()));
    EXPECT_EQ((std::vector<DWORD>{7}), OpenValues());
}

TEST_F(WindowLayouts, DeleteSelectsTheNextOrNewLastAndRenameAsksBeforeReplacing)
{
    for (const char* pszName : {"A", "B", "C"})
        SaveTwoWindowLayout(pszName);
    // Kept from before the renaming, to show that D ends up with B's exact contents.
    const std::string strB = ReadTestFile(LayoutFile("B"));
    // Only the two deletions ask. Renaming a layout to its own name or to a free one shows no box,
    // so two answers stay unused.
    CMessageBoxScript boxes({IDOK, IDOK, IDCANCEL, IDOK});
    std::vector<std::string> entries;
    std::vector<std::string> selected;
    const auto note = [&](CWnd* pDlg) { selected.push_back(Selected(pDlg)); };
    const auto selectLast = [](CWnd* pDlg) {
        auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(IDC_LAYOUT_LIST));
        pList->SetCurSel(pList->GetCount() - 1);
    };
    RunDialog({
        [&](CWnd* pDlg) {
            note(pDlg);   // the first entry at the start
            selectLast(pDlg);
            Click(pDlg->GetDlgItem(IDC_LAYOUT_DELETE));   // C, OK
        },
        [&](CWnd* pDlg) {
            note(pDlg);   // the new last
            static_cast<CListBox*>(pDlg->GetDlgItem(IDC_LAYOUT_LIST))->SetCurSel(0);
            Click(pDlg->GetDlgItem(IDC_LAYOUT_DELETE));   // A, OK
        },
        [&](CWnd* pDlg) {
            note(pDlg);   // the one that followed
            ClickAndName(pDlg, IDC_LAYOUT_RENAME, "B");   // its own name: nothing
        },
        [&](CWnd* pDlg) { ClickAndName(pDlg, IDC_LAYOUT_RENAME, " D ");   // a new name
        },
        [&](CWnd* pDlg) {
            note(pDlg);
            entries = Entries(pDlg);
            Click(pDlg->GetDlgItem(IDCANCEL));
        },
    });
    // Traced: A is selected at the start, deleting the last entry C selects B, deleting A selects
    // B that followed it, and the renamed entry stays selected as D.
    EXPECT_EQ((std::vector<std::string>{"A", "B", "B", "D"}), selected);
    EXPECT_EQ((std::vector<std::string>{"D"}), entries);
    EXPECT_FALSE(std::filesystem::exists(LayoutFile("B")));
    EXPECT_EQ(strB, ReadTestFile(LayoutFile("D")));
    const std::vector<CMessageBoxCall> calls = boxes.GetCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("Delete Layout? : 'C'", calls[0].strText);
    EXPECT_EQ("Delete Layout? : 'A'", calls[1].strText);
}

TEST_F(WindowLayouts, RenamingOntoAnotherLayoutAsksFirst)
{
    for (const char* pszName : {"A", "B"})
        SaveTwoWindowLayout(pszName);
    const std::string strA = ReadTestFile(LayoutFile("A"));
    // The same request is made twice. Cancel leaves both layouts and the selection on A, so the
    // second step can repeat it; OK then replaces B and leaves a single entry.
    CMessageBoxScript boxes({IDCANCEL, IDOK});
    std::vector<std::string> entries;
    RunDialog({
        [&](CWnd* pDlg) { ClickAndName(pDlg, IDC_LAYOUT_RENAME, "B"); },   // A onto B: Cancel
        [&](CWnd* pDlg) { ClickAndName(pDlg, IDC_LAYOUT_RENAME, "B"); },   // again: OK
        [&](CWnd* pDlg) {
            entries = Entries(pDlg);
            Click(pDlg->GetDlgItem(IDCANCEL));
        },
    });
    EXPECT_EQ((std::vector<std::string>{"B"}), entries);
    EXPECT_EQ(strA, ReadTestFile(LayoutFile("B")));
    const std::vector<CMessageBoxCall> calls = boxes.GetCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("Replace existing layout? : 'B'", calls[0].strText);
}

TEST_F(WindowLayouts, LoadAddsToOrReplacesTheOpenWindowsAsTheOptionSays)
{
    SaveTwoWindowLayout("Two");
    // Stands for a title set earlier; loading a layout through the dialog has to clear it.
    g_strLayoutPanelTitle = "Panel";
    for (const BOOL bCloseOld : {FALSE, TRUE}) {
        SCOPED_TRACE(bCloseOld);
        // Clears the windows of the round before, so that each round starts with only the window
        // of value 9.
        CloseAll();
        // Kind B may have several windows, so a window of it stays beside the layout's.
        Open(kKindBCommand, FALSE)->m_nValue = 9;
        // SetUp turned the option on, so the first round clicks it off and the second clicks it on
        // again. Both directions of the box are exercised.
        bool bOptionShown = false;
        RunDialog({[&](CWnd* pDlg) {
            bOptionShown = pDlg->SendDlgItemMessage(IDC_LAYOUT_CLOSE_OLD, BM_GETCHECK) == BST_CHECKED;
            // The box acts at once and is stored.
            if (bOptionShown != (bCloseOld != FALSE))
                Click(pDlg->GetDlgItem(IDC_LAYOUT_CLOSE_OLD));
            Click(pDlg->GetDlgItem(IDOK));
        }});
        EXPECT_EQ(bCloseOld, IsCloseOldOnLayoutLoad());
        // The default of -1 equals neither expected value, so a missing entry fails in both
        // rounds.
        EXPECT_EQ(bCloseOld ? 1 : 0, CRegKey(kWindowLayoutsKey, FALSE, kHiveCurrentUser).GetInt(kOnLoadCloseOldValue, -1));
        // The layout holds 1 and 2. The 9 stays beside them when old windows are kept and is gone
        // when they are closed.
        EXPECT_EQ(bCloseOld ? (std::vector<DWORD>{1, 2}) : (std::vector<DWORD>{1, 2, 9}), OpenValues());
        EXPECT_TRUE(g_strLayoutPanelTitle.IsEmpty());
    }
}

TEST_F(WindowLayouts, TheMainWindowDoesNotPaintWhileALayoutsWindowsAreRestored)
{
    // Only this test needs the kind, so it is registered here and not in the fixture.
    m_registry.Add(kPaintKindCommand, &g_paintKind);
    Open(kPaintKindCommand, FALSE)->m_nValue = 5;
    ASSERT_TRUE(SaveLayoutFile(m_pDoc, LayoutFile("Paint").c_str()));
    CloseAll();
    ASSERT_TRUE(LoadLayoutByPath(m_pDoc, LayoutFile("Paint").c_str(), FALSE));
    ASSERT_EQ(1u, ViewsTopFirst().size());
    auto* pView = dynamic_cast<CPaintNotingView*>(ViewsTopFirst().front());
    ASSERT_NE(nullptr, pView);
    // Painting must be off while the view reads its data and on again once the load has returned.
    EXPECT_FALSE(pView->m_bMainPaintedDuringLoad);
    EXPECT_TRUE(m_pMain->GetSafeWidget()->updatesEnabled());
}

TEST_F(WindowLayouts, ADamagedOrMissingLayoutFileChangesNothingButTheClosedWindows)
{
    Open(kKindACommand)->m_nValue = 3;
    // With the option off, the open window must outlast both failed loads, which is what the value
    // 3 shows.
    SetCloseOldOnLayoutLoad(FALSE);
    // The relative path has to lead to the same file as LayoutFile("Bad"); otherwise this would
    // just be a second missing file.
    WriteTestFile("layouts/Bad.ZentrickWindowLayout", "not a window record");
    EXPECT_FALSE(LoadLayoutByPath(m_pDoc, LayoutFile("Bad").c_str(), FALSE));
    EXPECT_FALSE(LoadLayoutByPath(m_pDoc, LayoutFile("Missing").c_str(), FALSE));
    EXPECT_EQ((std::vector<DWORD>{3}), OpenValues());
    // Painting is back on for the main window after every load.
    EXPECT_TRUE(m_pMain->GetSafeWidget()->updatesEnabled());
}
