// The fade curve dialog offscreen: the fade and crossfade shape lists with their kinds, the
// current kind selected, and the stock curve loaded into the control on a choice or "Сброс".
#include <gtest/gtest.h>

#include <vector>

#include "automation/ui/EnvelopeCtl.h"
#include "automation/ui/FadeEnvelopeDlg.h"
#include "automation/ui/resources.h"
#include "platform/audioengine/AudFade.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace {

// The dialog works on a curve control alone, so the fixture needs the resources and fonts but no
// song or document.
class FadeEnvelopeDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterAutomationUiResources();
        CBaseApp::CreateFonts(8, 0, 700);
    }
    void TearDown() override { PumpUiEvents(); }

    // Gives null when nothing has the focus, so each step checks the result before using it.
    static CWnd* Shown()
    {
        CWnd* pFocus = CWnd::GetFocus();
        return pFocus ? pFocus->GetParent() : nullptr;
    }

    // Copies the points out, so the result keeps its values when the curve is changed afterwards.
    static std::vector<POINT> PointsOf(const CEnvelopeCtl& curve)
    {
        std::vector<POINT> points;
        for (int i = 0; i < curve.GetPointCount(); ++i)
            points.push_back(curve.GetPoint(i));
        return points;
    }
};

// POINT has no comparison of its own, so the fields are compared one by one. The sizes are checked
// first, which keeps b[i] in range.
bool SamePoints(const std::vector<POINT>& a, const std::vector<POINT>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

}   // namespace

// Each list in its order, with the kinds as item data and the current kind selected.
TEST_F(FadeEnvelopeDlg, ListsTheShapesOfItsMode)
{
    struct CCase
    {
        BOOL bCrossfade;
        int nKind;
        const char* pszCaption;
        std::vector<int> kinds;
        int nSelected;
    };
    // nSelected is a row, not a kind. In the fade list row 4 holds kind 2, and in the crossfade
    // list row 2 holds kind 3. The kinds are not in numeric order, so the order of each list is
    // checked as well.
    const CCase cases[] = {
        {FALSE, AudFadeLinearIn, "Затухание/Границы", {4, 5, 6, 7, 2, 3}, 4},
        {TRUE, AudFadeLinearOut, "Crossfade", {5, 7, 3}, 2},
    };
    for (const CCase& c : cases) {
        CEnvelopeCtl curve(0, 10000, FALSE, c.bCrossfade);
        CFadeEnvelopeDlg dlg(&curve, c.nKind, c.bCrossfade);
        std::vector<int> kinds;
        // Starts at a value neither case expects, so a selection that was never read cannot pass
        // for a right one.
        int nSelected = -1;
        CString strCaption;
        RunStepsInLoop({[&] {
            CWnd* pDlg = Shown();
            ASSERT_NE(nullptr, pDlg);
            pDlg->GetWindowText(strCaption);
            auto* pShapes = static_cast<CComboBox*>(pDlg->GetDlgItem(IDC_FADE_SHAPES));
            for (int i = 0; i < pShapes->GetCount(); ++i)
                kinds.push_back(static_cast<int>(pShapes->GetItemData(i)));
            nSelected = pShapes->GetCurSel();
            // Ends the modal loop; without it DoModal below would not return.
            pDlg->SendMessage(WM_COMMAND, IDCANCEL);
        }});
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_STREQ(c.pszCaption, strCaption.c_str());
        EXPECT_EQ(c.kinds, kinds);
        EXPECT_EQ(c.nSelected, nSelected);
    }
}

// A new choice loads its stock curve and becomes the kind; "Сброс" loads the chosen one again
// over a redrawn curve.
TEST_F(FadeEnvelopeDlg, AChoiceOrResetLoadsTheStockCurve)
{
    CEnvelopeCtl curve(0, 10000, FALSE, FALSE);
    curve.LoadStockFade(AudFadeLinearIn);
    CFadeEnvelopeDlg dlg(&curve, AudFadeLinearIn, FALSE);
    std::vector<POINT> afterChoice;
    RunStepsInLoop({[&] {
        CWnd* pDlg = Shown();
        ASSERT_NE(nullptr, pDlg);
        pDlg->SendDlgItemMessage(IDC_FADE_SHAPES, CB_SETCURSEL, 1);     // exponential fade-out
        // CB_SETCURSEL sends no CBN_SELCHANGE when a program changes the selection, so the
        // notification a user's choice would cause is sent by hand.
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FADE_SHAPES, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(pDlg->GetDlgItem(IDC_FADE_SHAPES)->GetSafeHwnd()));
        // Taken before the curve is overwritten below, so the choice and the reset can be checked
        // apart.
        afterChoice = PointsOf(curve);
        // A flat line at 5000 stands for the user's redrawing. It differs from the stock curve, so
        // the last check can pass only if the reset loaded that curve again.
        const POINT flat[] = {{0, 5000}, {10000, 5000}};
        curve.SetPoints(flat, 2);
        pDlg->SendMessage(WM_COMMAND, IDC_FADE_RESET);
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(AudFadeExponentialOut, dlg.GetKind());
    // The length 10000 matches the range the control was made with, so the points can be compared
    // without scaling.
    EXPECT_TRUE(SamePoints(AudStockFadePoints(AudFadeExponentialOut, 10000), afterChoice));
    EXPECT_TRUE(SamePoints(AudStockFadePoints(AudFadeExponentialOut, 10000), PointsOf(curve)));
}
