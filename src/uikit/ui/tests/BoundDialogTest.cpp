/*
 * Runs dialogs whose controls are bound to property objects and checks how values pass between the
 * two. A property's value is shown when the dialog opens, is read back on OK or on request, and
 * returns to its old value on Cancel. Each test queues steps with RunStepsInLoop before calling
 * DoModal, because the modal loop blocks the test body and the steps must act from inside it. The
 * later tests look at what the dialogs paint and how they lay themselves out, which depends on the
 * fonts and the ini setting prepared by the fixture.
 */
#include <gtest/gtest.h>

#include <QSlider>
#include <QTest>

#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropText.h"
#include "uikit/PropTime.h"
#include "model/Seq.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/DialogPainter.h"
#include "uikit/ui/GenDialog.h"
#include "uikit/ui/SinglePropDlg.h"
#include "uikit/ui/resources.h"

namespace {

constexpr UINT IDD_BOUND_TEST = 61601;
constexpr int IDC_BOUND_COUNT = 1001;
constexpr int IDC_BOUND_FIRST = 1002;
constexpr int IDC_BOUND_SECOND = 1003;
constexpr int IDC_BOUND_LEVEL = 1004;
constexpr int IDC_BOUND_LIST = 1005;
constexpr int IDC_BOUND_FLAG = 1006;
// No item of the template has this id; it serves to bind a property that has no control.
constexpr int IDC_BOUND_UNUSED = 1099;

// Supplies the one template that the CGenDialog tests share. The label and the etched line stand
// side by side at the top so that they can be turned into a section header, and WS_GROUP on First
// and on Flag bounds the radio group to two buttons.
void RegisterBoundDialogs()
{
    static const CDialogResource kDialogs[] = {
        {IDD_BOUND_TEST,
         {"Bound", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 220, 150}, "MS Shell Dlg", 8,
          {{"Static", "Counts", -1, SS_LEFT, {7, 4, 40, 8}},
           {"Static", "", -1, SS_ETCHEDHORZ, {50, 8, 160, 1}},
           {"Edit", "", IDC_BOUND_COUNT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {7, 16, 60, 12}},
           {"Button", "First", IDC_BOUND_FIRST, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {7, 34, 50, 10}},
           {"Button", "Second", IDC_BOUND_SECOND, BS_AUTORADIOBUTTON, {60, 34, 50, 10}},
           {"Button", "Flag", IDC_BOUND_FLAG, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, {120, 34, 50, 10}},
           {"msctls_trackbar32", "", IDC_BOUND_LEVEL, TBS_VERT | WS_TABSTOP, {180, 16, 20, 80}},
           {"ListBox", "", IDC_BOUND_LIST, LBS_NOTIFY | WS_BORDER | WS_TABSTOP, {7, 50, 100, 50}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {110, 129, 50, 14}},
           {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {163, 129, 50, 14}}}}},
    };
    GetResources().RegisterDialogs("uikit bound dialog tests", kDialogs);
}

// Replaces the text of an edit field through real key events. Selecting everything first (0 to -1)
// makes the first key overwrite the old entry instead of adding to it.
void TypeInto(CWnd* pEdit, const char* pszText)
{
    pEdit->SetFocus();
    pEdit->SendMessage(EM_SETSEL, 0, -1);
    QTest::keyClicks(pEdit->GetSafeWidget(), pszText);
}

class BoundDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterBoundDialogs();
        m_app.SetIniFile("BOUNDDLG.INI", "WINZENT");
        // A null value deletes the key, so each test starts from the default frame whatever an
        // earlier run left in the file. TearDown does the same after the test that sets it.
        m_app.WriteIniString("NoCaptionDraw", nullptr);
        CBaseApp::CreateFonts(8, 0, 700);
    }
    void TearDown() override
    {
        m_app.WriteIniString("NoCaptionDraw", nullptr);
        PumpUiEvents();
    }

    // The arguments are the value, the minimum and the maximum; the range message in the first
    // test shows the last two.
    CBaseApp m_app;
    CPropInt m_count{5, 1, 16};
    // The minimum is -1 because a radio group with no button checked yields that number.
    CPropInt m_choice{0, -1, 1};
    CPropInt m_level{30, 0, 100};
    CPropInt m_flag{1, 0, 2};
    CPropInt m_unbound{7, 0, 10};
};


} // namespace

// An entry out of range keeps the dialog open on the field with the range in the message;
// Cancel then leaves every property as it was, the unbound one too.
TEST_F(BoundDialog, AnEntryOutOfRangeKeepsTheDialogOnTheFieldAndCancelRestores)
{
    CGenDialog dlg(IDD_BOUND_TEST);
    ASSERT_TRUE(dlg.AddProperty(IDC_BOUND_COUNT, &m_count));
    // A control id takes one property; binding a second to the same id is refused and the first
    // stays in force.
    EXPECT_FALSE(dlg.AddProperty(IDC_BOUND_COUNT, &m_level));
    dlg.AddProperty(IDC_BOUND_FIRST, &m_choice);
    dlg.AddProperty(IDC_BOUND_UNUSED, &m_unbound);
    CMessageBoxScript script;
    RunStepsInLoop({
        [&] {
            EXPECT_EQ("5", ItemText(&dlg, IDC_BOUND_COUNT));
            // 20 lies above the maximum of 16, so the OK in the next step must be refused.
            TypeInto(dlg.GetDlgItem(IDC_BOUND_COUNT), "20");
            Click(dlg.GetDlgItem(IDC_BOUND_SECOND));
        },
        [&] { Click(dlg.GetDlgItem(IDOK)); },
        [&] {
            // One call means that the refusal was reported once, for the faulty field alone.
            ASSERT_EQ(1u, script.GetCalls().size());
            EXPECT_EQ("Please enter a value from 1 through 16", script.GetCalls()[0].strText);
            EXPECT_EQ(MB_ICONEXCLAMATION, script.GetCalls()[0].nType & MB_ICONMASK);
            EXPECT_NE(nullptr, dlg.m_hWnd);
            EXPECT_EQ(dlg.GetDlgItem(IDC_BOUND_COUNT), CWnd::GetFocus());
            // A valid entry goes through; then Cancel takes it back.
            TypeInto(dlg.GetDlgItem(IDC_BOUND_COUNT), "9");
            // Changed directly, since no control can do it; Cancel must still bring back 7.
            m_unbound.Set(3);
            // Moves the controls' contents into the properties without closing the dialog, so
            // Cancel has changed values to undo.
            dlg.UpdateData(TRUE);
            EXPECT_EQ(9, m_count.Get());
            // Second was clicked in the first step, and buttons are numbered from 0 within the
            // group.
            EXPECT_EQ(1, m_choice.Get());
            Click(dlg.GetDlgItem(IDCANCEL));
        },
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(5, m_count.Get());
    EXPECT_EQ(0, m_choice.Get());
    EXPECT_EQ(7, m_unbound.Get());
}

// The radio group gives the checked button's number, -1 for none; the check box its state; the
// vertical track bar runs from the maximum at the top.
TEST_F(BoundDialog, RadioGroupCheckBoxAndVerticalTrackBarExchangeTheirValues)
{
    struct CCase { const char* szName; int nCheck; int nChoice; };
    const CCase kCases[] = {{"second", IDC_BOUND_SECOND, 1}, {"none", 0, -1}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        m_choice.Set(0);
        m_level.Set(30);
        CGenDialog dlg(IDD_BOUND_TEST);
        dlg.AddProperty(IDC_BOUND_FIRST, &m_choice);
        dlg.AddProperty(IDC_BOUND_LEVEL, &m_level);
        dlg.AddProperty(IDC_BOUND_FLAG, &m_flag);
        RunStepsInLoop({[&] {
            EXPECT_EQ(static_cast<UINT>(BST_CHECKED), dlg.IsDlgButtonChecked(IDC_BOUND_FIRST));
            EXPECT_EQ(static_cast<UINT>(BST_CHECKED), dlg.IsDlgButtonChecked(IDC_BOUND_FLAG));
            auto* pSlider = static_cast<CSliderCtrl*>(dlg.GetDlgItem(IDC_BOUND_LEVEL));
            // The slider position is mirrored within the range: a value of 30 in 0 to 100 stands
            // at 100 - 30 = 70.
            EXPECT_EQ(70, pSlider->GetPos());
            EXPECT_EQ(10, pSlider->GetPageSize());
            QWidget* pWidget = pSlider->GetSafeWidget();
            // The control's widget may be the slider itself or a container around it, so both are
            // tried.
            auto* pQtSlider = qobject_cast<QSlider*>(pWidget) ? qobject_cast<QSlider*>(pWidget)
                                                               : pWidget->findChild<QSlider*>();
            ASSERT_NE(nullptr, pQtSlider);
            EXPECT_EQ(10, pQtSlider->tickInterval()) << "a tick every tenth of the range";
            // Mirrored back on OK, this gives 100 - 80 = 20.
            pSlider->SetPos(80);
            // First is cleared by hand because CheckDlgButton sets one button and leaves the rest
            // of the group alone.
            dlg.CheckDlgButton(IDC_BOUND_FIRST, BST_UNCHECKED);
            // An id of 0 marks the case in which no button stays checked, which must yield -1.
            if (c.nCheck)
                dlg.CheckDlgButton(c.nCheck, BST_CHECKED);
            dlg.CheckDlgButton(IDC_BOUND_FLAG, BST_UNCHECKED);
            Click(dlg.GetDlgItem(IDOK));
        }});
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(c.nChoice, m_choice.Get());
        EXPECT_EQ(20, m_level.Get());
        EXPECT_EQ(0, m_flag.Get());
        // The fixture's flag is shared by both passes, and the next one again expects its box to
        // be checked at the start.
        m_flag.Set(1);
    }
}

// A flag checks its box (its variant true is -1); a duration shows in the ticks of the song the
// dialog was given, though no view is active.
TEST_F(BoundDialog, AFlagChecksItsBoxAndTimesShowInTheGivenSong)
{
    CSeq* pSeq = CSeq::Create();
    // The song counts 480 ticks to the quarter while the property counts 960, so the two figures
    // checked below differ from what the field shows.
    ASSERT_EQ(S_OK, pSeq->SetTicksPerQuarter(480));
    CPropBool flag(TRUE);
    CPropDur duration(1920);
    CGenDialog dlg(IDD_BOUND_TEST);
    // Set before DoModal, as the durations are formatted when the dialog opens.
    dlg.SetContextSeq(pSeq);
    dlg.AddProperty(IDC_BOUND_FLAG, &flag);
    dlg.AddProperty(IDC_BOUND_COUNT, &duration);
    RunStepsInLoop({[&] {
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), dlg.IsDlgButtonChecked(IDC_BOUND_FLAG));
        // 1920 / 960 is two whole quarters and no ticks.
        EXPECT_EQ("2:000", ItemText(&dlg, IDC_BOUND_COUNT));
        TypeInto(dlg.GetDlgItem(IDC_BOUND_COUNT), "240");
        dlg.CheckDlgButton(IDC_BOUND_FLAG, BST_UNCHECKED);
        Click(dlg.GetDlgItem(IDOK));
    }});
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(FALSE, flag.Get());
    // 240 of the song's ticks are half a quarter, which is 480 in the property's units.
    EXPECT_EQ(480, duration.Get());
    CSeq::Destroy(pSeq);
}

// A page or dialog reads its controls while it is open, so its values follow the input.
TEST_F(BoundDialog, SaveControlValuesReadsTheControlsAtOnce)
{
    CGenDialog dlg(IDD_BOUND_TEST);
    dlg.AddProperty(IDC_BOUND_COUNT, &m_count);
    BOOL bSaved = FALSE;
    int nWhileOpen = 0;
    RunStepsInLoop({[&] {
        dlg.SetDlgItemText(IDC_BOUND_COUNT, "12");
        bSaved = SaveControlValues(&dlg);
        // Kept in a local because Cancel restores the property before the checks after DoModal can
        // look at it.
        nWhileOpen = m_count.Get();
        Click(dlg.GetDlgItem(IDCANCEL));
    }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(bSaved);
    EXPECT_EQ(12, nWhileOpen);
    EXPECT_EQ(5, m_count.Get());   // Cancel puts the value back
}

// The edit is changed as well, so the test shows that closing by double click stores the values
// just as the OK button does.
TEST_F(BoundDialog, DoubleClickOnAListItemClosesTheDialogAsOk)
{
    CGenDialog dlg(IDD_BOUND_TEST);
    dlg.AddProperty(IDC_BOUND_COUNT, &m_count);
    RunStepsInLoop({
        [&] {
            CWnd* pList = dlg.GetDlgItem(IDC_BOUND_LIST);
            for (const char* pszItem : {"one", "two"})
                pList->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszItem));
            TypeInto(dlg.GetDlgItem(IDC_BOUND_COUNT), "12");
        },
        [&] {
            QWidget* pList = dlg.GetDlgItem(IDC_BOUND_LIST)->GetSafeWidget();
            QTest::mouseClick(pList, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
            QTest::mouseDClick(pList, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
        },
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(12, m_count.Get());
}

// A label and an etched line become a bar in the active-caption colour with the label's text
// in the caption-text colour.
TEST_F(BoundDialog, ASectionHeaderIsPaintedAsACaptionBar)
{
    CGenDialog dlg(IDD_BOUND_TEST);
    RunStepsInLoop({[&] {
        CWnd* pHeader = nullptr;
        // The label's id is -1, which the etched line shares, so it is looked up by its text among
        // the children.
        for (CWnd* pChild = dlg.GetWindow(GW_CHILD); pChild && !pHeader; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
            CString text;
            pChild->GetWindowText(text);
            if (text == "Counts")
                pHeader = pChild;
        }
        ASSERT_NE(nullptr, pHeader);
        pHeader->UpdateWindow();
        CRect rc;
        pHeader->GetClientRect(&rc);
        // The bar reaches the end of the hidden line.
        EXPECT_GT(rc.Width(), 150);
        CClientDC dc(pHeader);
        int nBar = 0;
        int nText = 0;
        // The outermost pixels are left out, so an edge around the bar does not affect the counts.
        for (int x = 1; x < rc.right - 1; ++x) {
            for (int y = 1; y < rc.bottom - 1; ++y) {
                const COLORREF cr = dc.GetPixel(x, y);
                nBar += cr == GetSysColor(COLOR_ACTIVECAPTION);
                nText += cr == GetSysColor(COLOR_CAPTIONTEXT);
            }
        }
        // The bar colour must fill more than half of the inner area; the text takes up some of the
        // rest.
        EXPECT_GT(nBar, (rc.Width() - 2) * (rc.Height() - 2) / 2);
        EXPECT_GT(nText, 5);
        dlg.EndDialog(IDCANCEL);
    }});
    dlg.DoModal();
}

// With "NoCaptionDraw" 0 the dialog has no frame of its own: the caption text is drawn inside.
TEST_F(BoundDialog, WithNoCaptionDrawOffTheDialogDrawsItsCaptionInside)
{
    // Written before the dialog is created, since the frame style is already checked in the first
    // step.
    ASSERT_TRUE(m_app.WriteIniString("NoCaptionDraw", "0"));
    CGenDialog dlg(IDD_BOUND_TEST);
    RunStepsInLoop({[&] {
        EXPECT_FALSE(dlg.GetStyle() & WS_CAPTION);
        dlg.Invalidate();
        dlg.UpdateWindow();
        CClientDC dc(&dlg);
        // Everything above this height belongs to the drawn caption, so the text is searched for
        // there and the controls must begin below it.
        const int cyBand = CDialogPainter::CaptionBandHeight();
        int nText = 0;
        for (int x = 0; x < 80; ++x) {
            for (int y = 0; y < cyBand; ++y)
                nText += dc.GetPixel(x, y) == GetSysColor(COLOR_CAPTIONTEXT);
        }
        EXPECT_GT(nText, 5);
        // The controls moved below the band.
        CRect rcOk;
        dlg.GetDlgItem(IDC_BOUND_COUNT)->GetWindowRect(&rcOk);
        dlg.ScreenToClient(&rcOk);
        EXPECT_GE(rcOk.top, cyBand);
        // The close box at the band's right end closes the dialog as Cancel does.
        CRect rcClient;
        dlg.GetClientRect(&rcClient);
        // Aims at the middle of the close box: in from the right edge by the frame, a gap of 2 and
        // half a box width, and down by the frame and half the caption height.
        const CPoint ptBox(rcClient.right - CDialogPainter::FrameWidth() - 2 - GetSystemMetrics(SM_CXSIZE) / 2,
                           GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2);
        // The band lies in the client area, so the click goes to the dialog's own widget in client
        // coordinates.
        QTest::mouseClick(dlg.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(ptBox.x, ptBox.y));
    }});
    // Nothing else in the step ends the dialog, so this result shows that the click reached the
    // close box.
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

// The edit is 62 average widths wide for text, 14 for other kinds; the buttons 3 widths right.
TEST_F(BoundDialog, SinglePropDialogLaysOutFromTheAverageCharacterWidth)
{
    // CreateFonts in the fixture sets this width; at zero every size below would match trivially.
    const int W = g_nFontAveCharWidth;
    ASSERT_GT(W, 0);
    CPropText name("Bass", 40);
    CPropInt channel(3, 1, 16);
    struct CCase { const char* szName; CProperty* pProp; int nWidths; };
    const CCase kCases[] = {{"text", &name, 62}, {"number", &channel, 14}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CSinglePropDlg dlg(c.pProp, "Value", "Name:", 0);
        RunStepsInLoop({[&] {
            CString caption;
            dlg.GetWindowText(caption);
            EXPECT_EQ("Value", caption);
            CRect rcEdit;
            dlg.GetDlgItem(IDC_SINGLE_PROP_EDIT)->GetWindowRect(&rcEdit);
            dlg.ScreenToClient(&rcEdit);
            // A numeric field gave the spin its width.
            const int cxSpin = c.pProp->IsNumeric() ? 2 * W : 0;
            EXPECT_EQ(c.nWidths * W, rcEdit.Width() + cxSpin);
            for (int nID : {IDOK, IDCANCEL, IDC_SINGLE_PROP_HELP}) {
                CRect rcButton;
                dlg.GetDlgItem(nID)->GetWindowRect(&rcButton);
                dlg.ScreenToClient(&rcButton);
                // The gap is measured from the edit's edge before the spin was cut out, so the
                // buttons line up alike for both kinds.
                EXPECT_EQ(rcEdit.right + cxSpin + 3 * W, rcButton.left) << nID;
            }
            dlg.EndDialog(IDCANCEL);
        }});
        dlg.DoModal();
    }
}
