// The widget properties dialog in the program as main() installs it: opened from the Design
// mode context menu and by a double-click on a widget of a panel built on the track view's
// selection, worked with clicks and typing; its OK checks, its lists and the change it applies
// as one undo step of the panel window.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/tests/AppViews.h"
#include "app/tests/InProcessProgram.h"
#include "app/tests/PanelDialogSteps.h"
#include "app/tests/ProgramSongFiles.h"
#include "engine/MidiPort.h"
#include "instruments/InstrumentMap.h"
#include "instruments/Instruments.h"
#include "instruments/NameLists.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "panels/Action.h"
#include "panels/Cluster.h"
#include "panels/Panel.h"
#include "panels/Variable.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "panels/WidgetRecord.h"
#include "panels/ui/PanelView.h"
#include "panels/ui/PanelWnd.h"
#include "platform/audioengine/AudConfig.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/PopupMenuScript.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/TrackViewFrame.h"

namespace {

// Control ids of the dialog's fields. The steps reach the fields through these numbers, so they
// must match the dialog's own; the focus checks compare against them as well.
constexpr int kPropsCaption = 9006;
constexpr int kPropsWidth = 9011;
constexpr int kPropsMin = 9013;
constexpr int kPropsMax = 9014;
constexpr int kPropsStart = 9015;
constexpr int kPropsKind = 9043;
constexpr int kPropsSource = 9044;
constexpr int kPropsAction1Kind = 9045;
constexpr int kPropsAction1Data1 = 9047;
constexpr int kPropsAction2Kind = 9049;
constexpr int kPropsTrackTarget = 9112;
constexpr int kPropsPortTarget = 9113;
constexpr int kPropsPortList = 9163;
constexpr int kPropsTrackList = 9164;
// The dialog's title. The steps are tied to the dialog by this text, and FindShownWindow uses it
// to tell whether the dialog has closed.
constexpr const char* kPropsCaptionText = "Свойства приспособления";

// Two named tracks; the audio engine offers three virtual buses.
std::string WritePropertiesSong()
{
    // The count goes into the configuration and is read again at once. This function runs as the
    // argument that constructs m_program, so the three buses are set before the program object
    // exists.
    WritePrivateProfileString("Aud", "VirtualBusCount", "3", "AUD.INI");
    AudReloadBusCounts();
    const std::string strPath = GetConfigFolder() + "/widget-properties.mid";
    // An EXPECT, because a gtest ASSERT cannot be used in a function that returns a value. A
    // failed write is recorded and the path is still returned.
    EXPECT_TRUE(WriteFile(QString::fromStdString(strPath), NamedNoteTracksSmf({"Piano", "Bass"})));
    return strPath;
}

// Opens the list and takes the entry with Return, as the user does.
void Choose(CWnd* pDlg, int nId, int nEntry)
{
    // The list has to be dropped down first, because the Return below goes to the view of the open
    // list.
    pDlg->SendDlgItemMessage(nId, CB_SHOWDROPDOWN, TRUE);
    QWidget* pWidget = pDlg->GetDlgItem(nId)->GetSafeWidget();
    auto* pCombo = qobject_cast<QComboBox*>(pWidget);
    // The dialog item's widget may be the combo box itself or a wrapper around it; both are
    // accepted.
    if (!pCombo)
        pCombo = pWidget->findChild<QComboBox*>();
    // This ends only Choose. The calling step carries on with its next line even though the
    // failure is recorded.
    ASSERT_NE(nullptr, pCombo);
    QAbstractItemView* pView = pCombo->view();
    // nEntry is the zero-based row. Making it current only moves the highlight; the Return key
    // takes the entry, so the dialog hears of the choice as it would from a user.
    pView->setCurrentIndex(pView->model()->index(nEntry, 0));
    QTest::keyClick(pView, Qt::Key_Return);
}

// Gives a test a running program with a panel built from the first track, already in Design mode.
// A test first hands its steps to RunOnDialog, then opens the dialog on a widget, and looks at the
// panel and its undo history after the dialog has closed.
class WidgetPropertiesProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here skips the test's body, but gtest still calls TearDown, which
        // therefore has to cope with a half-made fixture.
        ASSERT_TRUE(m_program.IsStarted());
        auto* pTrackFrame = FindAppView<CTrackViewFrame>();
        ASSERT_NE(nullptr, pTrackFrame);
        // The selection comes before the command because the panel is built from the selected
        // tracks; TrackCluster() relies on this track's cluster being there.
        pTrackFrame->GetTrackView()->SelectTrack(0, TRUE);
        m_program.MainFrame()->SendMessage(WM_COMMAND, 32877, 0);   // the panel of the selected tracks
        PumpUiEvents();
        CPanelView* pView = FindAppView<CPanelView>();
        ASSERT_NE(nullptr, pView);
        m_pPanel = pView->GetPanel();
        m_pWnd = pView->GetPanelWindow();
        ASSERT_TRUE(m_pPanel && m_pWnd && m_pWnd->GetSafeHwnd());
        // Makes the panel's window large enough for the mouse points worked out below, which are
        // client coordinates, to fall inside it.
        pView->GetParentFrame()->MoveWindow(0, 0, 900, 700);
        PumpUiEvents();
        m_pWnd->SetFocus();
        // The D key switches to Design mode, which the ASSERT below confirms. The tests need that
        // mode for the context menu and the double-click that open the dialog.
        QTest::keyClick(m_pWnd->GetSafeWidget(), Qt::Key_D);
        PumpUiEvents();
        ASSERT_TRUE(m_pPanel->IsDesignMode());
    }
    void TearDown() override
    {
        // Null when SetUp stopped before the panel was found. The panel's mark of being customized
        // is cleared before the program is asked to close, as the tests do change the panel.
        if (m_pPanel)
            m_pPanel->ClearCustomized();
        EXPECT_EQ(0, m_program.Close());
        // A null value deletes the key. With the counts read again, tests that run later in the
        // same process do not inherit the three buses.
        WritePrivateProfileString("Aud", "VirtualBusCount", nullptr, "AUD.INI");
        AudReloadBusCounts();
    }

    // Fetched anew at each call, since an applied change may put another object in a widget's
    // place. The cast is unchecked and relies on the root's first child being a cluster.
    CWCluster* TrackCluster() { return static_cast<CWCluster*>(m_pPanel->GetRoot()->GetChild(0)); }
    // The track cluster's volume slider (its last widget).
    CWidget* Slider() { return TrackCluster()->GetChild(TrackCluster()->GetChildCount() - 1); }
    QPoint ClientCenter(CWidget* pWidget) const
    {
        // The control's rectangle is in panel coordinates, and the mouse needs client coordinates,
        // so the scroll offset comes off. With left 100, right 140 and a horizontal scroll of 30,
        // x is 120 - 30 = 90.
        const RECT& rect = pWidget->GetControl()->GetPosition();
        return QPoint((rect.left + rect.right) / 2 - m_pWnd->GetScrollX(), (rect.top + rect.bottom) / 2 - m_pWnd->GetScrollY());
    }
    // A client point where the widget is the one hit.
    QPoint FreePointOf(CWidget* pWidget) const
    {
        // Searches from three pixels inside the bottom right corner, leftwards and then up, for a
        // point HitTest gives to this very widget and not to a child on top of it. HitTest takes
        // panel coordinates, so the scroll offset is taken off only in the returned point.
        const RECT& rect = pWidget->GetControl()->GetPosition();
        for (int y = rect.bottom - 3; y > rect.top; --y)
            for (int x = rect.right - 3; x > rect.left; --x)
                if (m_pPanel->HitTest(x, y) == pWidget)
                    return QPoint(x - m_pWnd->GetScrollX(), y - m_pWnd->GetScrollY());
        // The failure is recorded, but the caller still gets the point (0, 0) and clicks there.
        ADD_FAILURE() << "the widget is covered everywhere";
        return QPoint();
    }
    void OpenFromMenu(CWidget* pWidget) { OpenFromMenuAt(ClientCenter(pWidget)); }
    // "Свойства..." of the context menu opened at the point.
    void OpenFromMenuAt(QPoint point)
    {
        {
            // The script lives only in this block, so it is gone before the command below opens
            // the dialog. The menu is merely counted; its entry is taken by sending the entry's
            // command. If no menu came, the ASSERT returns and the dialog is not opened.
            CPopupMenuScript menus;
            QTest::mouseClick(m_pWnd->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, point);
            PumpUiEvents();
            ASSERT_EQ(1u, menus.TakeMenus().size());
        }
        // The dialog's steps must have been given to RunOnDialog before this point, because they
        // work the dialog that this command opens.
        m_pWnd->SendMessage(WM_COMMAND, CPanelWnd::kPropertiesCommand, 0);
        PumpUiEvents();
    }
    std::string LastBox()
    {
        // With no box shown yet the text is empty, so a comparison fails plainly instead of back()
        // reading from an empty list.
        const auto calls = m_program.Boxes().GetCalls();
        return calls.empty() ? std::string() : calls.back().strText;
    }

    // Made afresh for each test, because gtest constructs a new fixture object every time; the
    // song and the bus count are written again with it.
    CInProcessProgram m_program{WritePropertiesSong()};
    CPanel* m_pPanel = nullptr;
    CPanelWnd* m_pWnd = nullptr;
};

}   // namespace

// The checks run in their order at OK and each keeps the dialog open with the focus on the
// faulty field; the kit's own range check comes last. A range whose ends are turned round
// takes a start between them, and with no action needing a target an empty track is accepted.
TEST_F(WidgetPropertiesProgram, OkChecksKeepTheDialogOpenOnTheFirstFault)
{
    CWidget* pSlider = Slider();
    // The id outlives the widget object: applying the dialog may replace the object, so the slider
    // is looked up by this id afterwards.
    const DWORD nId = pSlider->GetId();
    // Every step ends with a click on OK, and the following step begins by checking what that
    // click led to. A new fault therefore goes in at the end of one step and its message is
    // expected at the start of the next.
    RunOnDialog(kPropsCaptionText,
                {[&](CWnd* pDlg) {
                     TypeIntoList(pDlg, kPropsSource, "Level $ 2");
                     ::Click(pDlg->GetDlgItem(IDOK));
                 },
                 [&](CWnd* pDlg) {
                     EXPECT_EQ("Level $ 2", std::string(ItemText(pDlg, kPropsSource).c_str()));
                     EXPECT_EQ("Error", m_program.Boxes().GetCalls().back().strCaption);
                     EXPECT_EQ(kPropsSource, FocusId());
                     // The message packs the selection's start into the low word and its end into
                     // the high word; start below end means that something is selected.
                     const LRESULT nSel = pDlg->SendDlgItemMessage(kPropsSource, CB_GETEDITSEL, 0, 0);
                     EXPECT_LT(LOWORD(nSel), HIWORD(nSel)) << "the faulty characters are selected";
                     TypeIntoList(pDlg, kPropsSource, "");
                     // The range runs from 100 down to 0. A start of 101 is one outside it
                     // whichever way it is read, while the 50 typed in the next step lies inside.
                     TypeInto(pDlg, kPropsMin, "100");
                     TypeInto(pDlg, kPropsMax, "0");
                     TypeInto(pDlg, kPropsStart, "101");
                     ::Click(pDlg->GetDlgItem(IDOK));
                 },
                 [&](CWnd* pDlg) {
                     EXPECT_EQ("Initial value must be between the Min and Max range values!", LastBox());
                     EXPECT_EQ(kPropsStart, FocusId());
                     TypeInto(pDlg, kPropsStart, "50");
                     Choose(pDlg, kPropsAction2Kind, 15);   // "Track Parameter"
                     const std::vector<std::string> properties = ListEntries(pDlg, 9149);
                     // Stops the step here if the list is short, since the lines below read the
                     // entry at index 5 and both ends.
                     ASSERT_EQ(11u, properties.size());
                     EXPECT_EQ("Mute", properties.front());
                     EXPECT_EQ("Канал", properties[5]);
                     EXPECT_EQ("Vel+", properties.back());
                     EXPECT_TRUE(pDlg->GetDlgItem(9149)->IsWindowVisible());
                     ::Click(pDlg->GetDlgItem(kPropsPortTarget));
                     ::Click(pDlg->GetDlgItem(IDOK));
                 },
                 [&](CWnd* pDlg) {
                     // The previous step chose the port as target, which leaves this action
                     // without the track it needs.
                     EXPECT_EQ("The Kind of Action you have chosen requires a track assignment.", LastBox());
                     EXPECT_EQ(kPropsTrackTarget, FocusId());
                     ::Click(pDlg->GetDlgItem(kPropsTrackTarget));
                     // The track is now the target but its list is empty, so the complaint changes
                     // from a missing assignment to a missing parameter.
                     TypeIntoList(pDlg, kPropsTrackList, "");
                     ::Click(pDlg->GetDlgItem(IDOK));
                 },
                 [&](CWnd* pDlg) {
                     EXPECT_EQ("A required parameter is missing!", LastBox());
                     EXPECT_EQ(kPropsTrackList, FocusId());
                     Choose(pDlg, kPropsAction1Kind, 0);   // "<none>"
                     Choose(pDlg, kPropsAction2Kind, 1);   // "<none>"
                     // One below the smallest width of 4. The range check's message shows only
                     // now, when the earlier checks have nothing left to object to.
                     TypeInto(pDlg, kPropsWidth, "3");
                     ::Click(pDlg->GetDlgItem(IDOK));
                 },
                 [&](CWnd* pDlg) {
                     EXPECT_EQ("Number must be 4..32767.\nPlease try again.", LastBox());
                     EXPECT_EQ(kPropsWidth, FocusId());
                     TypeInto(pDlg, kPropsWidth, "40");
                     ::Click(pDlg->GetDlgItem(IDOK));
                 }});
    OpenFromMenu(pSlider);
    EXPECT_EQ(nullptr, FindShownWindow(kPropsCaptionText));
    pSlider = m_pPanel->GetRoot()->FindById(nId);
    ASSERT_NE(nullptr, pSlider);
    EXPECT_EQ(nullptr, pSlider->GetTrackNode());
    EXPECT_EQ(kActionNone, pSlider->GetAction1().GetActionKind());
    EXPECT_EQ(kActionNone, pSlider->GetAction2().GetActionKind());
    // The ends are kept as typed, 100 first and 0 second, and are not sorted.
    EXPECT_EQ(100, pSlider->GetControl()->GetRangeA());
    EXPECT_EQ(0, pSlider->GetControl()->GetRangeB());
    EXPECT_EQ(50, pSlider->GetControl()->GetInitialValue());
    int nWidth = 0;
    pSlider->GetControl()->GetSize(&nWidth, nullptr);
    EXPECT_EQ(40, nWidth);
    // OK was clicked six times and refused five times; only the accepted click leaves an undo
    // step.
    EXPECT_EQ(1, m_pWnd->GetUndoHistory().GetCount());
}

// The port list begins with the three buses; the second stands for port -2. The kind list
// is closed to the root and to a cluster that holds widgets.
TEST_F(WidgetPropertiesProgram, TheListsOfferBusesTracksAndKinds)
{
    ASSERT_EQ(3, GetVirtualBusCount());
    CWidget* pSlider = Slider();
    RunOnDialog(kPropsCaptionText, {[&](CWnd* pDlg) {
        EXPECT_TRUE(pDlg->GetDlgItem(kPropsKind)->IsWindowEnabled());
        EXPECT_FALSE(pDlg->GetDlgItem(kPropsPortList)->IsWindowEnabled());
        // The first track's name is the song's title.
        const std::vector<std::string> tracks = ListEntries(pDlg, kPropsTrackList);
        // Guards the size() - 2 below, which would wrap round to a huge index in a list of fewer
        // than two entries.
        ASSERT_GE(tracks.size(), 2u);
        EXPECT_EQ("1: ", tracks[tracks.size() - 2]);
        EXPECT_EQ("2: Bass", tracks.back());
        EXPECT_EQ("1: ", std::string(ItemText(pDlg, kPropsTrackList).c_str()));
        const std::vector<std::string> ports = ListEntries(pDlg, kPropsPortList);
        // The panel's variables are listed above the buses, so the first bus is at row nAbove.
        // With 4 variables the buses are at rows 4, 5 and 6, and nAbove + 1 picks row 5, the
        // second bus.
        const int nAbove = m_pPanel->GetVariableCount();
        ASSERT_GE(static_cast<int>(ports.size()), nAbove + 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::to_string(k + 1) + ": ", ports[static_cast<size_t>(nAbove + k)].substr(0, 3));
        ::Click(pDlg->GetDlgItem(kPropsPortTarget));
        // The port list was disabled until the port was made the target, so that click has to come
        // before the choice.
        EXPECT_TRUE(pDlg->GetDlgItem(kPropsPortList)->IsWindowEnabled());
        Choose(pDlg, kPropsPortList, nAbove + 1);
        ::Click(pDlg->GetDlgItem(IDOK));
    }});
    OpenFromMenu(pSlider);
    pSlider = Slider();
    EXPECT_EQ(CWidget::kTargetPort, pSlider->GetTargetMode());
    EXPECT_EQ("-2", pSlider->GetPortText());
    EXPECT_EQ(-2, pSlider->GetPort());

    // The root, made wider than its clusters, and the track cluster, each pointed at where no
    // other widget covers it.
    RECT root;
    m_pPanel->GetRootRect(root);
    // Only the width may grow: a root 120 wide becomes 300 and keeps its height. The added strip
    // at the right is where FreePointOf can hit the root itself.
    m_pPanel->GetRoot()->SetRect(0, 0, std::max<int>(root.right - root.left, 300), root.bottom - root.top);
    for (CWidget* pFixed : {static_cast<CWidget*>(TrackCluster()), static_cast<CWidget*>(m_pPanel->GetRoot())}) {
        RunOnDialog(kPropsCaptionText, {[&](CWnd* pDlg) {
            EXPECT_FALSE(pDlg->GetDlgItem(kPropsKind)->IsWindowEnabled());
            ::Click(pDlg->GetDlgItem(IDCANCEL));
        }});
        // The centre would not do here, as a child widget may lie over it and the menu would then
        // belong to the child.
        OpenFromMenuAt(FreePointOf(pFixed));
        EXPECT_EQ(nullptr, FindShownWindow(kPropsCaptionText));
    }
    // The one step is the port change; the two cancelled dialogs added nothing.
    EXPECT_EQ(1, m_pWnd->GetUndoHistory().GetCount());
}

namespace {

// Looks at the cluster's direct children only, not inside nested clusters, and returns null when
// none is of the kind.
CWidget* FirstOfKind(CWCluster* pCluster, int nKind)
{
    for (int i = 0; i < pCluster->GetChildCount(); ++i)
        if (pCluster->GetChild(i)->GetControl()->GetKind() == nKind)
            return pCluster->GetChild(i);
    return nullptr;
}

}   // namespace

// A double-click opens the dialog; a knob made a slider keeps its id and foreground colour,
// its value is held in the new range without its action running, and undo gives the knob
// back as it was.
TEST_F(WidgetPropertiesProgram, AKnobMadeASliderKeepsItsIdAndUndoGivesTheKnobBack)
{
    CWidget* pKnob = FirstOfKind(TrackCluster(), kControlKnob);
    ASSERT_NE(nullptr, pKnob);
    const DWORD nId = pKnob->GetId();
    const COLORREF foreground = RGB(200, 10, 10);
    pKnob->GetControl()->SetColors(foreground, pKnob->GetControl()->GetBackgroundColor());
    // The action's script sets a variable the test holds.
    CVariable* pRan = m_pPanel->GetVariable("Ran");
    ASSERT_NE(nullptr, pRan);
    // The test's own reference keeps pRan usable while widgets are replaced and undone; the
    // Release at the end gives it back.
    pRan->AddRef();
    ASSERT_EQ(kSetActionOk, pKnob->GetAction1().SetAction(kActionScript, nullptr, "(= Ran 7)", nullptr, 0, 0));
    // 100 lies above the maximum of 50 typed in the dialog below, so the new range cannot simply
    // keep the value.
    pKnob->SetValue(100, FALSE, nullptr, TRUE);
    ASSERT_EQ(100, pKnob->GetValue());
    // Taken after the colour, the script and the value are set, so this is the state that the two
    // undo steps must bring back.
    CWidgetRecord before;
    pKnob->FillRecord(before);
    const std::string strCaption = pKnob->GetCaption();
    // The source text may be null, from which a std::string must not be built; an empty text
    // stands for it here and in the comparison after undo.
    const std::string strSource = pKnob->GetValueSourceText() ? pKnob->GetValueSourceText() : "";

    RunOnDialog(kPropsCaptionText, {[&](CWnd* pDlg) {
        EXPECT_EQ(strCaption, std::string(ItemText(pDlg, kPropsCaption).c_str()));
        EXPECT_EQ("(= Ran 7)", std::string(ItemText(pDlg, 9007).c_str()));
        EXPECT_TRUE(pDlg->GetDlgItem(9007)->IsWindowVisible());
        EXPECT_FALSE(pDlg->GetDlgItem(kPropsAction1Data1)->IsWindowVisible());
        // The control kind's constant serves as the row number, so the kind list has to keep the
        // order of those constants.
        Choose(pDlg, kPropsKind, kControlSlider);
        TypeInto(pDlg, kPropsMin, "0");
        TypeInto(pDlg, kPropsMax, "50");
        TypeInto(pDlg, kPropsStart, "0");
        ::Click(pDlg->GetDlgItem(IDOK));
    }});
    QTest::mouseDClick(m_pWnd->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, ClientCenter(pKnob));
    PumpUiEvents();

    CWidget* pSlider = m_pPanel->GetRoot()->FindById(nId);
    ASSERT_NE(nullptr, pSlider);
    EXPECT_EQ(kControlSlider, pSlider->GetControl()->GetKind());
    EXPECT_EQ(foreground, pSlider->GetControl()->GetForegroundColor());
    EXPECT_EQ(strCaption, pSlider->GetCaption());
    EXPECT_EQ(kActionScript, pSlider->GetAction1().GetActionKind());
    // The change of kind and the new range were applied together and count as a single step.
    ASSERT_EQ(1, m_pWnd->GetUndoHistory().GetCount());

    // The new range sets the value to its start, without the action running: its script would
    // set the widget's variable to 7.
    pSlider->SetValue(40, FALSE, nullptr, TRUE);
    ASSERT_EQ(40, pSlider->GetValue());
    RunOnDialog(kPropsCaptionText, {[&](CWnd* pDlg) {
        TypeIntoList(pDlg, kPropsSource, "Ran");
        TypeInto(pDlg, kPropsMax, "20");
        TypeInto(pDlg, kPropsStart, "20");
        ::Click(pDlg->GetDlgItem(IDOK));
    }});
    OpenFromMenu(pSlider);
    EXPECT_EQ(20, pSlider->GetValue());
    // The slider's source is now the very variable that its script would set to 7, so a run of the
    // action would show here.
    EXPECT_NE(7, pRan->GetValue()) << "no action runs while the change is applied";
    ASSERT_EQ(2, m_pWnd->GetUndoHistory().GetCount());

    // One undo for each accepted dialog: the first takes back the source and the narrower range,
    // the second the change from knob to slider.
    ASSERT_TRUE(m_pWnd->GetUndoHistory().Undo());
    ASSERT_TRUE(m_pWnd->GetUndoHistory().Undo());
    CWidget* pBack = m_pPanel->GetRoot()->FindById(nId);
    ASSERT_NE(nullptr, pBack);
    EXPECT_EQ(kControlKnob, pBack->GetControl()->GetKind());
    EXPECT_EQ(strCaption, pBack->GetCaption());
    EXPECT_EQ(strSource, pBack->GetValueSourceText() ? pBack->GetValueSourceText() : "");
    EXPECT_EQ("(= Ran 7)", pBack->GetAction1().GetData1Text());
    CWidgetRecord after;
    pBack->FillRecord(after);
    // Comparing the whole record also catches a field that the single checks above do not name.
    EXPECT_EQ(0, std::memcmp(before.bytes, after.bytes, sizeof(before.bytes)));
    pRan->Release();
}

// With an instrument on the track's port and channel, the data-1 list offers its note,
// controller, RPN and bank names; a chosen note gives its number, a typed name stays a name.
TEST_F(WidgetPropertiesProgram, TheDataListsOfferTheTrackInstrumentsNames)
{
    auto* pInstrument = new CInstrument("Widget Test Synth");
    auto* pNotes = new CRealNameList("Widget Test Drums", 128);
    pNotes->SetName(36, "Kick");
    pNotes->SetName(38, "Snare");
    auto* pControllers = new CRealNameList("Widget Test Controls", 128);
    pControllers->SetName(74, "Brightness");
    auto* pRpns = new CRealNameList("Widget Test RPN", 16384);
    // Registered parameter numbers have fourteen bits, hence 128 x 128 = 16384 places where the
    // other lists have 128.
    pRpns->SetName(0, "Bend Range");
    auto* pPatches = new CRealNameList("Widget Test Bank", 128);
    pPatches->SetName(0, "Warm Pad");
    pInstrument->SetNoteNames(-1, -1, pNotes);
    pInstrument->SetControllerNames(pControllers);
    pInstrument->SetRpnNames(pRpns);
    // The bank number must equal the one given to the track's SetBank below, or the dialog would
    // not offer this bank's patch names.
    pInstrument->SetPatchNames(5, pPatches);
    // Drops the references that came with new. The instrument goes on using the lists, so the test
    // must not rely on these pointers afterwards.
    for (CNameList* pList : std::initializer_list<CNameList*>{pNotes, pControllers, pRpns, pPatches})
        pList->Release();
    ASSERT_TRUE(AddInstrument(pInstrument));
    CTrack* pTrack = m_pPanel->GetSeq()->GetTrack(0);
    ASSERT_NE(nullptr, pTrack);
    // The instrument is assigned to the port and channel the track itself reports, and the ASSERT
    // below confirms that the track finds it there.
    AssignInstrument(pTrack->GetProps().GetPort(), pTrack->GetProps().GetChannel(), pInstrument);
    pTrack->GetProps().SetBank(5);
    ASSERT_EQ(pInstrument, pTrack->GetProps().GetInstrument());

    const auto has = [](const std::vector<std::string>& entries, const char* pszEntry) {
        return std::find(entries.begin(), entries.end(), pszEntry) != entries.end();
    };
    CWidget* pSlider = Slider();
    const DWORD nId = pSlider->GetId();
    RunOnDialog(kPropsCaptionText, {[&](CWnd* pDlg) {
        // Read before any kind is chosen, so this checks the list the dialog opens with. The later
        // reads each follow a Choose, because the entries depend on the chosen kind.
        EXPECT_TRUE(has(ListEntries(pDlg, kPropsAction1Data1), "Brightness"));
        Choose(pDlg, kPropsAction1Kind, 7);   // "RPN"
        EXPECT_TRUE(has(ListEntries(pDlg, kPropsAction1Data1), "0-Bend Range"));
        Choose(pDlg, kPropsAction1Kind, 3);   // "Изменения патча"
        EXPECT_TRUE(has(ListEntries(pDlg, kPropsAction1Data1), "5-Widget Test Bank"));
        EXPECT_TRUE(has(ListEntries(pDlg, 9048), "Warm Pad"));
        Choose(pDlg, kPropsAction1Kind, 1);   // "Замечание"
        const std::vector<std::string> notes = ListEntries(pDlg, kPropsAction1Data1);
        const auto kick = std::find(notes.begin(), notes.end(), "Kick");
        // Without the name, the row worked out below would lie past the end of the list.
        ASSERT_NE(notes.end(), kick);
        Choose(pDlg, kPropsAction1Data1, static_cast<int>(kick - notes.begin()));
        TypeIntoList(pDlg, 9048, "100");
        ::Click(pDlg->GetDlgItem(IDOK));
    }});
    OpenFromMenu(pSlider);
    pSlider = m_pPanel->GetRoot()->FindById(nId);
    ASSERT_NE(nullptr, pSlider);
    EXPECT_EQ(kActionNote, pSlider->GetAction1().GetActionKind());
    // The list showed "Kick", but what is stored is its number, 36, as set in the note names
    // above.
    EXPECT_EQ("36", pSlider->GetAction1().GetData1Text());

    RunOnDialog(kPropsCaptionText, {[&](CWnd* pDlg) {
        // On reopening, the stored 36 is shown as its name again.
        EXPECT_EQ("Kick", std::string(ItemText(pDlg, kPropsAction1Data1).c_str()));
        TypeIntoList(pDlg, kPropsAction1Data1, "Vol");
        ::Click(pDlg->GetDlgItem(IDOK));
    }});
    OpenFromMenu(pSlider);
    pSlider = m_pPanel->GetRoot()->FindById(nId);
    ASSERT_NE(nullptr, pSlider);
    EXPECT_EQ("Vol", pSlider->GetAction1().GetData1Text());
    // AddInstrument put the instrument into a list outside the fixture, so it is taken out again
    // here, after the last dialog that reads its names.
    RetireInstrument(pInstrument);
}
