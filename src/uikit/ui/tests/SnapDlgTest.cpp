/*
 * Runs the snap settings dialog as a user would and checks what the grid holds afterwards. Each
 * test queues steps with RunStepsInLoop and then calls EditSettings, which blocks while the dialog
 * is open; the steps run meanwhile, type, click and look, and the last one closes it. EditSettings
 * returns true for OK and false for Cancel, and the grid and the move choice are compared after
 * that. The order matters: steps queued after the call would come too late to close the dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "foundation/ui/DrawHelpers.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WndWidget.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/SeqDocument.h"
#include "uikit/SnapGrid.h"
#include "uikit/tests/PropTestSupport.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/SnapDlg.h"
#include "uikit/ui/resources.h"

namespace {

// Owns the song and gives the grid its sequence, so that a test can change the tick resolution
// through the same object.
struct CSnapDlgSong : ISeqDocument
{
    CSeq* GetSeq() override { return song.Get(); }
    CTestSong song;
};

// The dialog the grid's EditSettings runs, found by its duration list while it is shown.
CWnd* SnapDialog()
{
    // The test is never handed the dialog, so it goes through every widget. Being visible and no
    // child window rules out hidden dialogs and the controls themselves.
    for (QWidget* pWidget : QApplication::allWidgets()) {
        auto* pWndWidget = dynamic_cast<CWndWidget*>(pWidget);
        CWnd* pWnd = pWndWidget ? CWnd::FromHandle(pWndWidget->GetHwnd()) : nullptr;
        if (pWnd && !(pWnd->GetStyle() & WS_CHILD) && pWnd->IsWindowVisible() && pWnd->GetDlgItem(IDC_SNAP_DURATION))
            return pWnd;
    }
    ADD_FAILURE() << "the snap dialog is not open";
    return nullptr;
}

// Looks the dialog up afresh at each call, so no step keeps a pointer from an earlier run of the
// dialog.
CWnd* Item(int nID)
{
    return SnapDialog()->GetDlgItem(nID);
}

// Types into the duration list's field over its whole text, as the user does.
void TypeDuration(const char* pszText)
{
    CWnd* pList = Item(IDC_SNAP_DURATION);
    pList->SetFocus();
    // Start 0 and end 0xFFFF, which stands for the end of the text, select all of it. Without this
    // the keys would be added to the duration already shown.
    pList->SendMessage(CB_SETEDITSEL, 0, MAKELONG(0, 0xFFFF));
    // The keys go to the Qt line edit inside the list, since that is the widget that takes the
    // typing.
    auto* pField = pList->GetSafeWidget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, pField);
    // Key by key with its text: the Cyrillic names have no key codes of their own.
    for (QChar ch : QString::fromUtf8(pszText))
        QTest::sendKeyEvent(QTest::Click, pField, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

std::string UnitShown()
{
    return ItemText(SnapDialog(), IDC_SNAP_UNIT).str();
}

class SnapDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        // Connects the grid to the real dialog function. TearDown takes it out again, so the
        // setting does not leak into later tests.
        SetSnapDialogHook(&RunSnapDialog);
        m_app.SetIniFile("SNAPDLG.INI", "WINZENT");
        CBaseApp::CreateFonts(8, 0, 700);
        // The grid is given a pointer to the document, which is declared before it and so outlives
        // it.
        m_grid.SetDocument(&m_doc);
        // The known starting value: the tests that cancel expect to find 1920 again.
        m_grid.SetResolution(1920);
    }
    void TearDown() override
    {
        SetSnapDialogHook(nullptr);
        PumpUiEvents();
    }

    CBaseApp m_app;
    CSnapDlgSong m_doc;
    CSnapGrid m_grid{FALSE, FALSE};
    // Goes into the dialog as the starting choice and comes back with the result: 0 is "move by",
    // 1 is "move to".
    int m_nMove = 0;
};

} // namespace

// A note value's name is taken in any letter case; a number is read in the song's display
// ticks.
TEST_F(SnapDlg, TypedDurationsBecomeInternalTicks)
{
    struct CCase { const char* szName; int nDisplay; const char* szTyped; int nResolution; };
    // A quarter note is 960 internal ticks. With 480 display ticks to the quarter, a typed 240 is
    // half a quarter and becomes 240 * 960 / 480 = 480. With 960 the number is taken as it is, up
    // to 32767.
    const CCase kCases[] = {
        {"a name in capitals", 960, "ЧЕТВЕРТЬ", 960},
        {"the measure row's name", 960, "measure", CSnapGrid::kMeasure},
        {"display ticks at 480", 480, "240", 480},
        {"the largest step", 960, "32767", 32767},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Set for each case, since the display resolution of the previous one would otherwise stay
        // in the song.
        ASSERT_EQ(S_OK, m_doc.song.Get()->SetTicksPerQuarter(c.nDisplay));
        RunStepsInLoop({[&] {
            TypeDuration(c.szTyped);
            Click(Item(IDOK));
        }});
        ASSERT_TRUE(m_grid.EditSettings(-1, -1, &m_nMove, nullptr));
        EXPECT_EQ(c.nResolution, m_grid.GetResolution());
        EXPECT_EQ(CSnapGrid::kModeMusical, m_grid.GetMode());
    }
}

// 0 and 32,768 keep the dialog open with the whole text selected; "<none>" makes 0 acceptable.
TEST_F(SnapDlg, OutOfRangeDurationsKeepTheDialogOpen)
{
    // The values just outside the accepted range of 1 to 32,767.
    for (const char* pszTyped : {"0", "32768"}) {
        SCOPED_TRACE(pszTyped);
        RunStepsInLoop({
            [&] {
                TypeDuration(pszTyped);
                Click(Item(IDOK));
            },
            [&] {
                // A separate step, run after the click on OK has been handled: finding the dialog
                // at all shows that it refused to close.
                ASSERT_NE(nullptr, SnapDialog());
                CWnd* pList = Item(IDC_SNAP_DURATION);
                // 99 is neither the expected start 0 nor a text length of 1 or 5, so a message
                // that leaves the variables alone fails the checks.
                DWORD nStart = 99;
                DWORD nEnd = 99;
                pList->SendMessage(CB_GETEDITSEL, reinterpret_cast<WPARAM>(&nStart), reinterpret_cast<LPARAM>(&nEnd));
                EXPECT_EQ(0u, nStart);
                EXPECT_EQ(std::string(pszTyped).size(), nEnd);
                // The dialog is still open, and EditSettings would not return without this.
                Click(Item(IDCANCEL));
            },
        });
        EXPECT_FALSE(m_grid.EditSettings(-1, -1, &m_nMove, nullptr));
        EXPECT_EQ(1920, m_grid.GetResolution());
    }

    CSnapGrid withNone(TRUE, FALSE);
    withNone.SetDocument(&m_doc);
    RunStepsInLoop({[&] {
        EXPECT_EQ("<none>", ItemText(SnapDialog(), IDC_SNAP_DURATION)) << "resolution 0 selects it";
        TypeDuration("0");
        Click(Item(IDOK));
    }});
    // Must come before EditSettings, as the dialog reads the resolution when it opens; the queued
    // step has not run yet.
    withNone.SetResolution(0);
    ASSERT_TRUE(withNone.EditSettings(-1, -1, &m_nMove, nullptr));
    EXPECT_EQ(0, withNone.GetResolution());
}

// Snapping to points always moves to them: their choices turn the move choice off on
// "Перейти к"; the time and absolute choices turn it on again.
TEST_F(SnapDlg, PointModesForceMovingToThePoint)
{
    struct CCase { int nChoice; int nMode; };
    const CCase kCases[] = {{IDC_SNAP_MARKERS, CSnapGrid::kModeMarkers},
                            {IDC_SNAP_EVENTS, CSnapGrid::kModeEvents},
                            {IDC_SNAP_CLIPS, CSnapGrid::kModeClips}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nMode);
        m_nMove = 0;
        RunStepsInLoop({
            [&] {
                // m_nMove was set back to 0 above, so the dialog opens on "move by" and the switch
                // to "move to" can only come from the click.
                EXPECT_EQ(BST_CHECKED, SnapDialog()->IsDlgButtonChecked(IDC_SNAP_MOVE_BY));
                Click(Item(c.nChoice));
            },
            [&] {
                EXPECT_FALSE(Item(IDC_SNAP_MOVE_TO)->IsWindowEnabled());
                EXPECT_FALSE(Item(IDC_SNAP_MOVE_BY)->IsWindowEnabled());
                EXPECT_FALSE(Item(IDC_SNAP_DURATION)->IsWindowEnabled());
                EXPECT_EQ(BST_CHECKED, SnapDialog()->IsDlgButtonChecked(IDC_SNAP_MOVE_TO));
                EXPECT_EQ(BST_UNCHECKED, SnapDialog()->IsDlgButtonChecked(IDC_SNAP_MOVE_BY));
                Click(Item(IDOK));
            },
        });
        // The previous case left its own mode in the grid. Starting from the musical grid shows
        // that the new mode comes from this run's click.
        m_grid.SetMode(CSnapGrid::kModeMusical);
        ASSERT_TRUE(m_grid.EditSettings(-1, -1, &m_nMove, nullptr));
        EXPECT_EQ(c.nMode, m_grid.GetMode());
        EXPECT_EQ(1, m_nMove);
    }
    // The loop ends with the grid on clips and m_nMove at 1, so this run starts from a point mode
    // with the move choice off.
    RunStepsInLoop({
        [&] { Click(Item(IDC_SNAP_ABSOLUTE)); },
        [&] {
            EXPECT_TRUE(Item(IDC_SNAP_MOVE_BY)->IsWindowEnabled());
            EXPECT_TRUE(Item(IDC_SNAP_UNIT)->IsWindowEnabled());
            EXPECT_TRUE(Item(IDC_SNAP_FRAMES)->IsWindowEnabled());
            Click(Item(IDC_SNAP_MOVE_BY));
        },
        [&] { Click(Item(IDOK)); },
    });
    ASSERT_TRUE(m_grid.EditSettings(-1, -1, &m_nMove, nullptr));
    // Frames, because no unit was chosen and the unit list opens on frames when the previous mode
    // has no unit.
    EXPECT_EQ(CSnapGrid::kModeFrames, m_grid.GetMode());
    EXPECT_EQ(0, m_nMove);
}

// The unit list opens on the mode's unit, seconds showing its own edit; every mode without a
// unit opens on frames. An absolute step comes back in 100-nanosecond units.
TEST_F(SnapDlg, UnitFollowsTheModeAndTheStepRoundTrips)
{
    struct CCase { int nMode; const char* szUnit; int nShownEdit; const char* szShown; };
    const CCase kCases[] = {
        {CSnapGrid::kModeSeconds, "Секунды", IDC_SNAP_SECONDS, "0.500"},
        {CSnapGrid::kModeSamples, "Samples", IDC_SNAP_SAMPLES, "22050"},
        {CSnapGrid::kModeFrames, "Фреймы", IDC_SNAP_FRAMES, ""},
        {CSnapGrid::kModeMusical, "Фреймы", IDC_SNAP_FRAMES, ""},
        {CSnapGrid::kModeMarkers, "Фреймы", IDC_SNAP_FRAMES, ""},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nMode);
        m_grid.SetMode(c.nMode);
        // 5,000,000 steps of 100 nanoseconds are half a second. That shows as "0.500" seconds or
        // as 22050 samples, which is half a second at 44,100 samples per second.
        m_grid.SetAbsStep(5000000);
        RunStepsInLoop({[&] {
            EXPECT_EQ(c.szUnit, UnitShown());
            // The three edits share the work: for every mode just the one that fits the unit is
            // visible.
            for (int nEdit : {IDC_SNAP_SECONDS, IDC_SNAP_SAMPLES, IDC_SNAP_FRAMES})
                EXPECT_EQ(nEdit == c.nShownEdit, Item(nEdit)->IsWindowVisible() != FALSE) << nEdit;
            // An empty expected text means that the case makes no claim about what the edit shows.
            if (*c.szShown) {
                EXPECT_EQ(c.szShown, ItemText(SnapDialog(), c.nShownEdit));
            }
            Click(Item(IDOK));
        }});
        ASSERT_TRUE(m_grid.EditSettings(-1, -1, &m_nMove, nullptr));
        // OK without a change keeps the mode, even for the musical grid and markers, where the
        // unit list shows frames.
        EXPECT_EQ(c.nMode, m_grid.GetMode());
        if (c.nMode == CSnapGrid::kModeSeconds || c.nMode == CSnapGrid::kModeSamples) {
            EXPECT_EQ(5000000, m_grid.GetAbsStep());
        }
    }
}

// The staff view's form: no move choice, always the musical grid, 85 pixels shorter.
TEST_F(SnapDlg, WithoutMoveChoiceTheDialogIsShorterAndMusical)
{
    // The full height is measured in a first, cancelled run, so the test does not depend on the
    // height that the fonts give the dialog.
    int nFull = 0;
    RunStepsInLoop({[&] {
        CRect rc;
        SnapDialog()->GetWindowRect(&rc);
        nFull = rc.Height();
        Click(Item(IDCANCEL));
    }});
    EXPECT_FALSE(m_grid.EditSettings(-1, -1, &m_nMove, nullptr));

    // Both settings start at the opposite of what is expected at the end, so the result cannot be
    // a leftover.
    m_grid.SetMode(CSnapGrid::kModeMarkers);
    m_grid.SetZeroCrossing(FALSE);
    RunStepsInLoop({[&] {
        CRect rc;
        SnapDialog()->GetWindowRect(&rc);
        EXPECT_EQ(nFull - 85, rc.Height());
        for (int nID : {IDC_SNAP_TIME, IDC_SNAP_MARKERS, IDC_SNAP_ABSOLUTE, IDC_SNAP_UNIT, IDC_SNAP_MOVE_TO,
                        IDC_SNAP_MOVE_CAPTION, IDC_SNAP_SAMPLES})
            EXPECT_FALSE(Item(nID)->IsWindowVisible()) << nID;
        EXPECT_TRUE(Item(IDC_SNAP_RESOLUTION_CAPTION)->IsWindowVisible());
        EXPECT_TRUE(Item(IDC_SNAP_ZERO_CROSSING)->IsWindowVisible());
        Click(Item(IDC_SNAP_ZERO_CROSSING));
        Click(Item(IDOK));
    }});
    // The null move pointer is what asks for the shorter form; the run above passed &m_nMove and
    // got the full one.
    ASSERT_TRUE(m_grid.EditSettings(-1, -1, nullptr, nullptr));
    EXPECT_EQ(CSnapGrid::kModeMusical, m_grid.GetMode());
    EXPECT_TRUE(m_grid.GetZeroCrossing());
}

// Opened at a point near the work area's far corner, the dialog moves back inside it; the
// rows asked for are the only note values listed.
TEST_F(SnapDlg, OpensAtThePointInsideTheWorkArea)
{
    RECT rcWork;
    GetWorkArea(&rcWork);
    // Only 5 pixels from the corner, where the dialog cannot fit; the other point leaves it room
    // to open right there.
    const POINT point{rcWork.right - 5, rcWork.bottom - 5};
    const POINT inside{rcWork.left + 10, rcWork.top + 20};
    for (const POINT& at : {point, inside}) {
        // The empty first step lets one turn of the loop go by before the dialog's place is read.
        RunStepsInLoop({[] {}, [&] {
            CRect rc;
            SnapDialog()->GetWindowRect(&rc);
            EXPECT_LE(rc.right, rcWork.right);
            EXPECT_LE(rc.bottom, rcWork.bottom);
            // Only the point with room must be met exactly; for the corner it is enough that the
            // dialog ends inside the work area.
            if (at.x == inside.x) {
                EXPECT_EQ(CPoint(inside.x, inside.y), rc.TopLeft());
            }
            // Rows 2 to 4 are asked for below, both ends included, which makes three entries.
            EXPECT_EQ(3, Item(IDC_SNAP_DURATION)->SendMessage(CB_GETCOUNT));
            Click(Item(IDCANCEL));
        }});
        EXPECT_FALSE(m_grid.EditSettings(2, 4, &m_nMove, &at));
    }
}

// Cancel leaves every setting of the grid as it was, though the controls were changed.
TEST_F(SnapDlg, CancelLeavesTheGridUnchanged)
{
    m_grid.SetMode(CSnapGrid::kModeSeconds);
    m_grid.SetAbsStep(20000000);
    m_nMove = 1;
    RunStepsInLoop({
        [&] {
            // The duration is typed first because choosing markers disables the list.
            TypeDuration("Восьмая");
            Click(Item(IDC_SNAP_ZERO_CROSSING));
            Click(Item(IDC_SNAP_MARKERS));
        },
        [&] { Click(Item(IDCANCEL)); },
    });
    EXPECT_FALSE(m_grid.EditSettings(-1, -1, &m_nMove, nullptr));
    // 1920 is still the value from SetUp, not the eighth note typed in the dialog.
    EXPECT_EQ(1920, m_grid.GetResolution());
    EXPECT_EQ(CSnapGrid::kModeSeconds, m_grid.GetMode());
    EXPECT_EQ(20000000, m_grid.GetAbsStep());
    EXPECT_FALSE(m_grid.GetZeroCrossing());
    EXPECT_EQ(1, m_nMove);
}
