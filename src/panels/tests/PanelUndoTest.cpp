/*
 * Drives the panel's undo actions and the history that holds them. An edit has a fixed order:
 * construct the action, change the panel, call Complete, then add the action to the history, which
 * undoes and redoes it. The central test compares snapshots of the widget tree, keyed by widget
 * id, around each kind of edit. The history's rules on limit, cursor and failing steps are checked
 * with an action that touches no panel. Hooks and the normalize recorder live outside the panel,
 * so the tests reset or check them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/PanelSystemHooks.h"
#include "panels/PanelUndoActions.h"
#include "panels/PanelUndoHistory.h"
#include "panels/resources.h"
#include "panels/tests/BitmapBytes.h"
#include "panels/tests/PanelTestSupport.h"
#include "platform/base/CMemFile.h"
#include "platform/resources/Resources.h"

namespace {

// Every widget of the panel by id: its parent's id and its own record and texts as the writer
// writes them (a cluster without its children). Child order is left out: widgets an undo
// re-creates come to the front.
using CPanelState = std::map<DWORD, std::string>;

// Success, or the ids whose widgets differ (the bytes are unreadable in a report).
::testing::AssertionResult SameState(const CPanelState& expected, const CPanelState& actual)
{
    // Two passes are needed: the first finds ids that are missing or whose text differs, the
    // second ids that just the actual state has. With ids 1 and 2 expected and 1 and 3 present,
    // the report ends in "missing 2 extra 3".
    std::string strDiffering;
    for (const auto& [nId, strWidget] : expected) {
        const auto it = actual.find(nId);
        if (it == actual.end())
            strDiffering += " missing " + std::to_string(nId);
        else if (it->second != strWidget)
            strDiffering += " changed " + std::to_string(nId);
    }
    for (const auto& entry : actual) {
        if (!expected.contains(entry.first))
            strDiffering += " extra " + std::to_string(entry.first);
    }
    if (strDiffering.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "widgets differ:" << strDiffering;
}

// Callers vary the width alone, 4 for the picture an edit sets and 6 for the knob's own
// background, so that the two pictures differ.
CSharedBitmap MakePicture(int nWidth)
{
    CSharedBitmap picture;
    picture.ReadStored(MakeBitmapFile(24, nWidth, 4));
    return picture;
}

class PanelUndoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Finding one panel string means the resources are already registered, so they are not
        // registered a second time.
        if (!GetResources().FindString(IDS_PANEL_UNDO_INSERT))
            RegisterPanelsResources();
    }
    void SetUp() override { m_panel.GetRoot()->SetRect(0, 0, 600, 400); }
    void TearDown() override
    {
        // The hooks are not part of the fixture's panel. Without this, a hook set by one test
        // would still be called in the next.
        SetPanelSystemHooks(CPanelSystemHooks());
        // gtest calls TearDown before it destroys the fixture, so the panel and the host still
        // exist here.
        CDependent::ProcessUpdates(nullptr, nullptr);
    }

    // A null parent means the root. Positions are those on the panel even inside a cluster: a
    // button at 260, 40 lies 10 right of and 20 below the corner of a cluster at 250, 20.
    CWidget* Make(int nKind, CWCluster* pParent, int x, int y, int nWidth, int nHeight)
    {
        CWidget* pWidget = CreateWidget(nKind, &m_panel, pParent ? pParent : m_panel.GetRoot());
        pWidget->SetRect(x, y, nWidth, nHeight);
        return pWidget;
    }
    CWCluster* MakeCluster(int x, int y, int nWidth, int nHeight)
    {
        return static_cast<CWCluster*>(Make(kControlCluster, nullptr, x, y, nWidth, nHeight));
    }
    void Select(std::initializer_list<CWidget*> widgets)
    {
        // Clearing first makes the selection exactly the widgets given, in that order, whatever an
        // earlier step left selected.
        m_panel.ClearSelection();
        for (CWidget* pWidget : widgets)
            m_panel.ToggleSelect(pWidget);
    }
    // Undo and redo may delete a widget and create it again under the same id. Tests therefore
    // keep the id and look the widget up, since an old pointer may dangle.
    CWidget* Find(DWORD nId) { return m_panel.GetRoot()->FindById(nId); }

    // Adds the widget and then, recursively, its children. The parent's id goes in front of the
    // bytes, so a widget that changed cluster counts as different even if its own record is the
    // same. The root has no parent and gets 0.
    static void AddState(CWidget* pWidget, CPanelState& state)
    {
        CMemFile file;
        // The qualified name bypasses an override in the widget's class, so a cluster writes just
        // its own part and a change in a child is reported under the child's id.
        pWidget->CWidget::Write(file);
        std::string strBytes(static_cast<std::size_t>(file.GetLength()), '\0');
        // Writing leaves the position at the end; without the seek the read would deliver nothing
        // and the string would stay all zeros.
        file.SeekToBegin();
        file.Read(strBytes.data(), static_cast<UINT>(strBytes.size()));
        const CWCluster* pParent = pWidget->GetParent();
        state[pWidget->GetId()] =
            std::to_string(pParent ? const_cast<CWCluster*>(pParent)->GetId() : 0) + ":" + strBytes;
        // The cast relies on a widget that is not a cluster reporting no children, which keeps the
        // loop body from running for it.
        for (int i = 0; i < pWidget->GetChildCount(); ++i)
            AddState(static_cast<CWCluster*>(pWidget)->GetChild(i), state);
    }
    CPanelState State()
    {
        CPanelState state;
        AddState(m_panel.GetRoot(), state);
        return state;
    }

    // The order of these members matters: the metrics install themselves and the host is built
    // before the panel, and both are destroyed after it.
    CFixedPanelMetrics m_metrics;
    CRecordingHost m_host;
    CPanel m_panel{nullptr, &m_host};
};

// An action that answers as told and counts its steps.
class CCountingAction final : public CPanelUndoAction
{
public:
    explicit CCountingAction(int nNumber) : CPanelUndoAction(nullptr), m_nNumber(nNumber) {}
    std::string GetName() const override { return "step " + std::to_string(m_nNumber); }
    int Undo() override { return m_bSucceeds ? 1 : 0; }
    int Redo() override { return m_bSucceeds ? 1 : 0; }

    int m_nNumber;
    // Set to false, it makes both directions report failure, as if the edit could no longer be
    // replayed.
    bool m_bSucceeds = true;
};

TEST_F(PanelUndoTest, TheHistoryKeepsOneStepLessThanTheMaximum)
{
    ASSERT_EQ(128, CPanel::GetMaxUndoSteps());
    CPanelUndoHistory history;
    for (int i = 1; i <= 127; ++i)
        ASSERT_TRUE(history.Add(new CCountingAction(i)));
    EXPECT_EQ(127, history.GetCount());
    EXPECT_EQ("step 1", history.GetAt(0)->GetName());
    // The 128th edit drops the first.
    history.Add(new CCountingAction(128));
    // Step 1 was pushed out to make room, so each remaining step moved down one index: step 2 is
    // at 0 and step 128 at 126. The cursor stays at 127, just past the newest step.
    EXPECT_EQ(127, history.GetCount());
    EXPECT_EQ(127, history.GetCursor());
    EXPECT_EQ("step 2", history.GetAt(0)->GetName());
    EXPECT_EQ("step 128", history.GetAt(126)->GetName());
}

TEST_F(PanelUndoTest, RecordingAfterAnUndoDropsTheUndoneStep)
{
    CPanelUndoHistory history;
    // With an empty history both directions must report failure.
    EXPECT_FALSE(history.Undo());
    EXPECT_FALSE(history.Redo());
    history.Add(new CCountingAction(1));
    history.Add(new CCountingAction(2));
    // The cursor goes from 2 back to 1, which leaves step 2 ready for redo. Adding step 3 there
    // replaces it, so the count is still 2 and nothing is left to redo.
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(history.CanRedo());
    history.Add(new CCountingAction(3));
    EXPECT_EQ(2, history.GetCount());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ("step 3", history.GetAt(1)->GetName());
    // Dropping the oldest keeps the cursor on the same action.
    EXPECT_TRUE(history.DropOldest());
    // The cursor stood at 2, after step 3. With step 1 gone from the front, that same place is 1.
    EXPECT_EQ(1, history.GetCursor());
    history.Clear();
    EXPECT_EQ(0, history.GetCount());
    EXPECT_EQ(0, history.GetCursor());
    EXPECT_FALSE(history.DropOldest());
}

TEST_F(PanelUndoTest, SteppingStopsAtTheFirstStepThatFails)
{
    CPanelUndoHistory history;
    auto* pFailing = new CCountingAction(2);
    history.Add(new CCountingAction(1));
    history.Add(pFailing);
    history.Add(new CCountingAction(3));
    pFailing->m_bSucceeds = false;
    // From cursor 3, step 3 is undone and the cursor becomes 2. Step 2 then refuses, so the cursor
    // stays there and step 1 is not reached.
    EXPECT_FALSE(history.StepTo(0));
    EXPECT_EQ(2, history.GetCursor());
    pFailing->m_bSucceeds = true;
    // The second try goes on from cursor 2, so step 3 is not undone twice.
    EXPECT_TRUE(history.StepTo(0));
    EXPECT_EQ(0, history.GetCursor());
    EXPECT_TRUE(history.StepTo(3));
    EXPECT_EQ(3, history.GetCursor());
}

TEST_F(PanelUndoTest, TheMenuTextsNameTheStepUndoAndRedoActOn)
{
    CPanelUndoHistory history;
    // With no step to name, the space and the shortcut remain and the name between them is empty.
    EXPECT_EQ("Отмена \tCtrl+Z", history.GetUndoMenuText());
    EXPECT_EQ("Повтор \tCtrl+A", history.GetRedoMenuText());
    CWidget* pKnob = Make(kControlKnob, nullptr, 10, 10, 30, 30);
    Select({pKnob});
    // The action is told the same offset as the move that follows, and is built first, while the
    // knob is still at its old place.
    auto* pMove = new CPanelUndoDragMove(&m_panel, 5, 0);
    m_panel.MoveSelection(5, 0, 0, 0, FALSE);
    pMove->Complete();
    history.Add(pMove);
    EXPECT_EQ("Отмена Drag-Move Widget(s)\tCtrl+Z", history.GetUndoMenuText());
    EXPECT_EQ("Повтор \tCtrl+A", history.GetRedoMenuText());
    history.Undo();
    EXPECT_EQ("Отмена \tCtrl+Z", history.GetUndoMenuText());
    EXPECT_EQ("Повтор Drag-Move Widget(s)\tCtrl+A", history.GetRedoMenuText());
}

// One recorded edit: the action made before the change and the change itself.
struct CEditCase
{
    // Label for the trace of a failing case; the name the action itself must return is the next
    // field.
    const char* szName;
    const char* szActionName;
    // Runs before the change, so the action meets the panel unedited. The action it returns goes
    // to the history.
    std::function<CPanelUndoAction*(CPanel&)> makeAction;
    std::function<void(CPanel&)> change;
};

TEST_F(PanelUndoTest, EveryEditUndoesToTheStateBeforeAndRedoesToTheStateAfter)
{
    static const COLORREF kGreen = RGB(0, 200, 0);
    // The lambdas below capture nothing, so what they use from this function has to be static:
    // this counter, the colour and the picture.
    static int nCopies = 0;
    CPanelSystemHooks hooks;
    hooks.pfnCopySelection = [](CPanel&) -> BOOL { return ++nCopies > 0; };
    SetPanelSystemHooks(hooks);
    // Pictures of our own for the bitmap edits.
    static CSharedBitmap picture = MakePicture(4);
    const CSharedBitmap ownBackground = MakePicture(6);
    // Action and change must be given matching values in each case. The drag-move by 300, 40 takes
    // the knob from 10, 10 to 310, 50, inside the cluster that spans 250 to 350 across and 20 to
    // 120 down, while the slider lands at 360, to the right of it.
    const CEditCase kCases[] = {
        {"insert", "Insert new Widget", [](CPanel& p) { return new CPanelUndoInsert(&p); },
         [](CPanel& p) {
             CWidget* pNew = CreateWidget(kControlSlider, &p, p.GetRoot());
             pNew->SetRect(300, 20, 20, 80);
             p.ClearSelection();
             p.ToggleSelect(pNew);
         }},
        {"paste", "Paste Widget(s)", [](CPanel& p) { return new CPanelUndoPaste(&p); },
         [](CPanel& p) {
             // Writes the selected knob and slider to memory and reads them back from the start,
             // so the paste needs no clipboard.
             CMemFile file;
             p.WriteSelection(file);
             const ULONGLONG nLength = file.GetLength();
             file.SeekToBegin();
             p.ReadSelection(file, nLength);
         }},
        {"delete", "Delete Widget(s)", [](CPanel& p) { return new CPanelUndoDelete(&p); },
         [](CPanel& p) { p.DeleteSelection(); }},
        {"cut", "Cut Selected Widget(s)", [](CPanel& p) { return new CPanelUndoCut(&p); },
         [](CPanel& p) { p.DeleteSelection(); }},
        {"drag-move into a cluster", "Drag-Move Widget(s)",
         [](CPanel& p) { return new CPanelUndoDragMove(&p, 300, 40); },
         [](CPanel& p) { p.MoveSelection(300, 40, 0, 0, FALSE); }},
        {"drag-copy", "Drag-Copy Widget(s)",
         [](CPanel& p) { return new CPanelUndoDragCopy(&p, 0, 150); },
         [](CPanel& p) { p.MoveSelection(0, 150, 0, 0, TRUE); }},
        {"drag-size", "Drag-Size Widget(s)",
         [](CPanel& p) { return new CPanelUndoDragSize(&p, 0, 0, 12, 7); },
         [](CPanel& p) { p.MoveSelection(0, 0, 12, 7, FALSE); }},
        {"edit properties", "Edit Widget Properties",
         [](CPanel& p) { return new CPanelUndoEditProperties(&p, p.GetSelectedAt(0)); },
         [](CPanel& p) {
             // As the properties dialog stores a caption: the bands are laid out again.
             CWidget* pWidget = p.GetFirstSelected();
             pWidget->GetControl()->SetCaption("Edited");
             const RECT position = pWidget->GetControl()->GetPosition();
             pWidget->SetRect(position.left, position.top, position.right - position.left,
                              position.bottom - position.top);
             p.SetModified();
         }},
        {"foreground colour", "Set Foreground Color",
         [](CPanel& p) { return new CPanelUndoForegroundColor(&p, kGreen); },
         [](CPanel& p) { p.SetSelectionLook(nullptr, &kGreen, nullptr, nullptr); }},
        {"background colour", "Set Background Color",
         [](CPanel& p) { return new CPanelUndoBackgroundColor(&p, kGreen); },
         [](CPanel& p) { p.SetSelectionLook(nullptr, nullptr, nullptr, &kGreen); }},
        {"foreground bitmap", "Set Foreground Bitmap",
         [](CPanel& p) { return new CPanelUndoForegroundBitmap(&p, &picture); },
         [](CPanel& p) { p.SetSelectionLook(&picture, nullptr, nullptr, nullptr); }},
        {"background bitmap to the default", "Set Background Bitmap",
         [](CPanel& p) { return new CPanelUndoBackgroundBitmap(&p, nullptr); },
         [](CPanel& p) { p.ApplyDefaultBackground(); }},
    };
    for (const CEditCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Each case starts from an empty panel with both flags cleared, so nothing carries over
        // from the case before.
        m_panel.Clear();
        m_panel.ClearModified();
        m_panel.ClearCustomized();
        CWCluster* pCluster = MakeCluster(250, 20, 100, 100);
        CWidget* pInside = Make(kControlButton, pCluster, 260, 40, 40, 20);
        CWidget* pKnob = Make(kControlKnob, nullptr, 10, 10, 30, 30);
        CWidget* pSlider = Make(kControlSlider, nullptr, 60, 10, 20, 80);
        // A background of the knob's own, so that going back to the default changes it.
        Select({pKnob, pInside});
        const COLORREF blue = RGB(0, 0, 255);
        m_panel.SetSelectionLook(nullptr, nullptr, &ownBackground, &blue);
        // Giving the widgets their look is an edit too. The flags are cleared again so that the
        // undo below has a clean state to return to.
        m_panel.ClearModified();
        m_panel.ClearCustomized();
        // The knob comes first because the properties case edits the first selected widget.
        Select({pKnob, pSlider});
        const CPanelState before = State();

        CPanelUndoHistory history;
        CPanelUndoAction* pAction = c.makeAction(m_panel);
        c.change(m_panel);
        pAction->Complete();
        // Complete must take the recorder down, or layout changes made later would still reach a
        // finished action.
        EXPECT_EQ(nullptr, GetNormalizeRecorder());
        ASSERT_TRUE(history.Add(pAction));
        EXPECT_EQ(c.szActionName, pAction->GetName());
        const CPanelState after = State();
        // If the edit changed nothing, the comparisons after undo and redo would pass without
        // proving anything.
        ASSERT_FALSE(SameState(before, after));
        // Taken as the edit left it, not assumed to be set; the redo has to bring back the same
        // value.
        const BOOL bModifiedAfter = m_panel.IsModified();

        ASSERT_TRUE(history.Undo());
        EXPECT_TRUE(SameState(before, State()));
        EXPECT_FALSE(m_panel.IsModified());
        EXPECT_FALSE(m_panel.IsCustomized());
        ASSERT_TRUE(history.Redo());
        EXPECT_TRUE(SameState(after, State()));
        EXPECT_EQ(bModifiedAfter, m_panel.IsModified());
        // This undo works on a panel that the redo has changed, so an action relying on pointers
        // from the first round would show up here.
        ASSERT_TRUE(history.Undo());
        EXPECT_TRUE(SameState(before, State()));
    }
    // The one call belongs to the cut. Its change is the same as that of the delete, so the copy
    // comes from the action, and the redo must not copy again.
    EXPECT_EQ(1, nCopies);
}

TEST_F(PanelUndoTest, UndoingAMoveIntoAClusterPutsTheWidgetBackWithItsId)
{
    CWCluster* pLeft = MakeCluster(10, 10, 150, 150);
    CWCluster* pRight = MakeCluster(300, 10, 150, 150);
    CWidget* pKnob = Make(kControlKnob, pLeft, 20, 30, 30, 30);
    const DWORD nKnobId = pKnob->GetId();
    const RECT rightBefore = pRight->GetControl()->GetPosition();
    Select({pKnob});
    CPanelUndoHistory history;
    // Far enough right that the target cluster grows around the knob.
    auto* pMove = new CPanelUndoDragMove(&m_panel, 410, 0);
    m_panel.MoveSelection(410, 0, 0, 0, FALSE);
    pMove->Complete();
    history.Add(pMove);
    ASSERT_EQ(pRight, Find(nKnobId)->GetParent());
    const RECT rightAfter = pRight->GetControl()->GetPosition();
    ASSERT_GT(rightAfter.right, rightBefore.right);

    ASSERT_TRUE(history.Undo());
    // Looked up by id again, because the undo may have made a new widget.
    CWidget* pBack = Find(nKnobId);
    ASSERT_NE(nullptr, pBack);
    EXPECT_EQ(pLeft, pBack->GetParent());
    EXPECT_EQ(20, pBack->GetControl()->GetPosition().left);
    // The right cluster was not selected, yet it grew with the move, so the undo has to shrink it
    // back as well.
    EXPECT_EQ(rightBefore.right, pRight->GetControl()->GetPosition().right);
    ASSERT_EQ(1, m_panel.GetSelectionCount());
    EXPECT_EQ(pBack, m_panel.GetFirstSelected());

    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(pRight, Find(nKnobId)->GetParent());
    EXPECT_EQ(rightAfter.right, pRight->GetControl()->GetPosition().right);
}

TEST_F(PanelUndoTest, UndoingADragCopyDeletesTheCopiesAndSelectsTheOriginals)
{
    CWidget* pKnob = Make(kControlKnob, nullptr, 10, 10, 30, 30);
    CWidget* pButton = Make(kControlButton, nullptr, 60, 10, 40, 20);
    // The ids are read while the originals are surely alive; after the undo they tell originals
    // from copies.
    const DWORD nKnobId = pKnob->GetId();
    const DWORD nButtonId = pButton->GetId();
    Select({pKnob, pButton});
    CPanelUndoHistory history;
    auto* pCopy = new CPanelUndoDragCopy(&m_panel, 0, 100);
    m_panel.MoveSelection(0, 100, 0, 0, TRUE);
    pCopy->Complete();
    history.Add(pCopy);
    ASSERT_EQ(4, m_panel.GetRoot()->GetChildCount());

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(2, m_panel.GetRoot()->GetChildCount());
    ASSERT_EQ(2, m_panel.GetSelectionCount());
    // The originals must be selected again in their former order, the knob before the button.
    EXPECT_EQ(nKnobId, m_panel.GetSelectedAt(0)->GetId());
    EXPECT_EQ(nButtonId, m_panel.GetSelectedAt(1)->GetId());
    // Still at the original top; a copy would be at 110.
    EXPECT_EQ(10, m_panel.GetSelectedAt(0)->GetControl()->GetPosition().top);
}

TEST_F(PanelUndoTest, SizingFromTheLeftEdgeUndoesWithTheChildrenInPlace)
{
    CWCluster* pCluster = MakeCluster(100, 100, 200, 150);
    CWidget* pKnob = Make(kControlKnob, pCluster, 150, 150, 30, 30);
    Select({pCluster});
    const CPanelState before = State();
    // In this mode the offset of 20 with a width change of -20 moves the left edge from 100 to 120
    // and keeps the right edge at 300. The knob inside must stay at 150. The mode is on while the
    // action is built and the move runs, but off again by the time of the undo, which must leave
    // it off.
    m_panel.SetLeadingEdgeSizing(TRUE);
    auto* pSize = new CPanelUndoDragSize(&m_panel, 20, 0, -20, 0);
    m_panel.MoveSelection(20, 0, -20, 0, FALSE);
    m_panel.SetLeadingEdgeSizing(FALSE);
    pSize->Complete();
    CPanelUndoHistory history;
    history.Add(pSize);
    ASSERT_EQ(150, pKnob->GetControl()->GetPosition().left);
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(SameState(before, State()));
    EXPECT_FALSE(m_panel.IsLeadingEdgeSizing());
}

TEST_F(PanelUndoTest, AnActionDroppedBeforeCompletingLeavesNoRecorder)
{
    {
        // The constructor sets the recorder. Leaving the block destroys the action without
        // Complete, so its destructor has to remove the recorder, or a pointer into a dead action
        // would remain for the next layout change.
        CPanelUndoInsert insert(&m_panel);
        EXPECT_NE(nullptr, GetNormalizeRecorder());
    }
    EXPECT_EQ(nullptr, GetNormalizeRecorder());
}

}   // namespace
