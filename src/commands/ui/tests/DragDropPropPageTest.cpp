// The drag-and-drop options page in its sheet on offscreen windows, in its three modes.
#include <gtest/gtest.h>

#include <QTest>

#include "CommandUiFixture.h"
#include "commands/DragDrop.h"
#include "commands/ui/AutoSavePropPage.h"
#include "commands/ui/CommandDialogs.h"
#include "commands/ui/DragDropPropPage.h"
#include "commands/ui/resources.h"
#include "foundation/RegKey.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CRect.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

CWnd* DragDropPage()
{
    auto* pSheet = dynamic_cast<CPropertySheet*>(FindShownWindow("Drag and Drop Options"));
    return pSheet ? pSheet->GetActivePage() : nullptr;
}

class DragDropPropPage : public CommandUiTest
{
protected:
    DragDropPropPage()
    {
        InstallCommandDialogs();
        SetDragDropOptionsSheet(&RunDragDropOptionsSheet);
        DeleteRegistryTree(CRegKey("", 0).GetKey(), "DragDrop");
    }
    static int Stored(const char* pszName) { return CRegKey("DragDrop", 0).GetInt(pszName, -1); }
};

}  // namespace

// A move or a transposing copy offers no linked copies and keeps the stored choice; a copy and
// the options command offer it and store it as edited.
TEST_F(DragDropPropPage, LinkedCopiesByMode)
{
    const struct
    {
        int nMode;
        BOOL bTransposing;
        bool bOffered;
    } kCases[] = {{0, FALSE, false}, {1, TRUE, false}, {1, FALSE, true}, {2, FALSE, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nMode * 10 + c.bTransposing);
        GetDragDropOptions().linkedClips.Set(TRUE);
        StoreDragDropOptions(true);
        bool bEnabled = false;
        UINT nChecked = BST_INDETERMINATE;
        RunStepsInLoop({[&] {
                            CWnd* pPage = DragDropPage();
                            bEnabled = pPage->GetDlgItem(IDC_DRAG_LINKED)->IsWindowEnabled();
                            nChecked = pPage->IsDlgButtonChecked(IDC_DRAG_LINKED);
                            if (bEnabled)
                                Click(pPage->GetDlgItem(IDC_DRAG_LINKED));
                        },
                        [&] { Click(DragDropPage()->GetParent()->GetDlgItem(IDOK)); }});
        if (c.nMode == 2)
            RunDragDropOptionsCommand();
        else
            EXPECT_TRUE(AskDragDropOptions(c.nMode == 1, c.bTransposing));
        EXPECT_EQ(c.bOffered, bEnabled);
        EXPECT_EQ(c.bOffered ? BST_CHECKED : BST_UNCHECKED, nChecked);
        EXPECT_EQ(c.bOffered ? 0 : 1, Stored("LinkedClipsWhenPossible"));
    }
}

// The options command stores the four values as edited; measure align is offered for Replace
// and Slide only; a drop-time sheet sits beside the mouse.
TEST_F(DragDropPropPage, OptionsCommandStoresTheEditedValues)
{
    std::vector<int> enabled;
    const auto Record = [&enabled] {
        CWnd* pPage = DragDropPage();
        for (int nID : {IDC_DRAG_REPLACE_MEASURES, IDC_DRAG_SLIDE_MEASURES})
            enabled.push_back(pPage->GetDlgItem(nID)->IsWindowEnabled() ? 1 : 0);
    };
    RunStepsInLoop({[&] {
                        Record();
                        Click(DragDropPage()->GetDlgItem(IDC_DRAG_REPLACE));
                    },
                    [&] {
                        Record();
                        Click(DragDropPage()->GetDlgItem(IDC_DRAG_SLIDE));
                    },
                    [&] {
                        Record();
                        Click(DragDropPage()->GetDlgItem(IDC_DRAG_SLIDE_MEASURES));
                        Click(DragDropPage()->GetDlgItem(IDC_DRAG_ASK));
                    },
                    [&] { Click(DragDropPage()->GetParent()->GetDlgItem(IDOK)); }});
    RunDragDropOptionsCommand();
    // Blend (the stored default), Replace, Slide.
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0, 1}), enabled);
    EXPECT_EQ(2, Stored("DropBehavior"));
    EXPECT_EQ(0, Stored("MeasureAlign")) << "on by default, unticked";
    EXPECT_EQ(0, Stored("AskEveryTime"));
    EXPECT_EQ(0, Stored("LinkedClipsWhenPossible"));

    ASSERT_TRUE(SetCursorPos(600, 500));
    CRect sheet;
    POINT mouse{};
    RunStepsInLoop({[&] {
                        GetCursorPos(&mouse);
                        DragDropPage()->GetParent()->GetWindowRect(&sheet);
                        Click(DragDropPage()->GetParent()->GetDlgItem(IDCANCEL));
                    }});
    EXPECT_FALSE(AskDragDropOptions(TRUE, FALSE));
    // 10 pixels above and left of the mouse; the frame the window gets once shown may add a
    // pixel or two.
    EXPECT_EQ(600, mouse.x);
    EXPECT_NEAR(590, sheet.right, 3);
    EXPECT_NEAR(490, sheet.bottom, 3);
    EXPECT_EQ(2, Stored("DropBehavior")) << "a cancelled sheet stores nothing";
}

// The options sheet makes the page by its class name, in its options mode: the stored values
// shown, linked copies offered, stored as edited after OK.
TEST_F(DragDropPropPage, MadeByClassNameForTheOptionsSheet)
{
    GetDragDropOptions().dropBehavior.Set(EPasteExisting::kReplace);
    GetDragDropOptions().linkedClips.Set(FALSE);
    StoreDragDropOptions(true);
    GetDragDropOptions().dropBehavior.Set(EPasteExisting::kBlend);
    std::unique_ptr<CGenPropertyPage> pPage = CreatePropertyPageByClassName("CDragDropPropPage");
    ASSERT_NE(nullptr, dynamic_cast<CDragDropPropPage*>(pPage.get()));
    CGenPropertySheet sheet(nullptr);
    sheet.AddPage(pPage.get());
    UINT nReplace = BST_UNCHECKED;
    bool bLinkedOffered = false;
    RunStepsInLoop({[&] {
                        CWnd* pShown = sheet.GetActivePage();
                        nReplace = pShown->IsDlgButtonChecked(IDC_DRAG_REPLACE);
                        bLinkedOffered = pShown->GetDlgItem(IDC_DRAG_LINKED)->IsWindowEnabled() != FALSE;
                        Click(pShown->GetDlgItem(IDC_DRAG_LINKED));
                    },
                    [&] { Click(sheet.GetDlgItem(IDOK)); }});
    ASSERT_EQ(IDOK, sheet.DoModal());
    ApplyDragDropOptions(2, FALSE);
    EXPECT_EQ(BST_CHECKED, nReplace);
    EXPECT_TRUE(bLinkedOffered);
    EXPECT_EQ(1, Stored("LinkedClipsWhenPossible"));
    EXPECT_EQ(1, Stored("DropBehavior"));
}
