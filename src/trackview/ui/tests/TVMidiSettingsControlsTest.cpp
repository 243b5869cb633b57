// A MIDI track strip's channel, bank, patch, key and time controls: stepped by real keys in a
// strip of a small pane over a real song, and on a windowless host for typed entries, texts,
// tool tips and the lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "automation/tests/StripTestHost.h"
#include "commands/tests/BankTestInstrument.h"
#include "commands/ui/resources.h"
#include "foundation/resources.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/ColumnMenu.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiTesting.h"
#include "shell/ui/AppSettings.h"
#include "trackview/resources.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVMidiSettingsControls.h"
#include "trackview/ui/TVTrackStrip.h"
#include "trackview/ui/resources.h"
#include "trackview/ui/tests/StripControlsTestPane.h"
#include "uikit/ColorTable.h"
#include "uikit/PropNumeric.h"
#include "uikit/resources.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/RulerTestHost.h"

using namespace ruler_test;

namespace {

// The host is this wide as well, so the strip fills it from edge to edge.
constexpr int kSettingsPaneWidth = 600;
constexpr int kSettingsStripHeight = 60;

// Both fixtures call this before they build a control or window. The command resources come on top
// of the strip ones because one test goes on from the bank control to the patch browser's window.
void PrepareSettingsControls()
{
    PrepareStripControls();
    RegisterCommandUiResources();
}

// Runs fnStep on the list once it shows in columns, then closes whatever still shows. The key
// that opens it reaches the strip through the queue, so the step waits for it.
void WhenListShows(std::function<void(CColumnMenu&)> fnStep, int nTriesLeft = 200)
{
    // The first look comes as soon as the event loop runs, the later ones 10 ms apart. With 200
    // retries a list that fails to open is given up after about two seconds.
    QTimer::singleShot(nTriesLeft == 200 ? 0 : 10, [fnStep, nTriesLeft] {
        QWidget* pPopup = QApplication::activePopupWidget();
        if (!pPopup && nTriesLeft > 0) {
            WhenListShows(fnStep, nTriesLeft - 1);
            return;
        }
        // A dynamic_cast of null gives null, so running out of tries ends in the failure below
        // too, just like a popup of another class.
        if (auto* pMenu = dynamic_cast<CColumnMenu*>(pPopup))
            fnStep(*pMenu);
        else
            ADD_FAILURE() << "the patch list shows in one column";
        // The popup is asked for again because the step may already have closed the list by
        // choosing from it. Whatever is still open is closed even when an ASSERT left the step
        // early.
        if (QWidget* pOpen = QApplication::activePopupWidget())
            pOpen->close();
    });
}

// Puts one strip into a real window, so that keys and clicks take the same way as a user's. The
// tests then read the result from the track's properties, not from the control.
class MidiSettingsStrip : public ::testing::Test
{
protected:
    // The order matters: resources first, then the track, then the windows, and only then
    // RebuildStrips, which needs a track to make a strip for. The strip gets its size before the
    // layout, and the pump lets the windows settle before a test aims at a control's rectangle.
    void SetUp() override
    {
        PrepareSettingsControls();
        CTrack::Create(m_doc.m_pSeq, 0, 0);
        ASSERT_TRUE(m_host.Create(nullptr, "host", WS_POPUP | WS_VISIBLE,
                                  CRect(20, 20, 20 + kSettingsPaneWidth, 100), nullptr, 0));
        // The context ties the pane to the test's document; without it the pane would have no song
        // to build strips from.
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        m_pPane = new CControlsTestPane(1, kSettingsPaneWidth, kSettingsStripHeight);
        ASSERT_TRUE(m_pPane->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kSettingsPaneWidth, 80), &m_host,
                                    1, &context));
        m_pPane->RebuildStrips();
        Strip()->SetSize(kSettingsPaneWidth, kSettingsStripHeight);
        m_pPane->RecalcStripLayout(false, 0, false);
        PumpUiEvents();
    }
    // An ASSERT in SetUp can end the test before the host has a window, hence the check. The pump
    // runs what the destruction left in the queue while the document, a member, is still alive.
    void TearDown() override
    {
        if (m_host.GetSafeHwnd())
            m_host.DestroyWindow();
        PumpUiEvents();
    }
    // The cast is unchecked, so the pane's strip 0 has to be a MIDI track strip.
    CTVMidiTrackStrip* Strip() { return static_cast<CTVMidiTrackStrip*>(m_pPane->GetStrip(0, true)); }
    CTrackProps& Props() { return m_doc.m_pSeq->GetTrack(0)->GetProps(); }
    // The key goes to the strip's widget, and the focus set beforehand decides which control gets
    // it. The pump lets queued work finish, so a caller can read the properties right after.
    void Press(CTVControl* pControl, Qt::Key key)
    {
        Strip()->FocusControl(pControl, false);
        QTest::keyClick(Strip()->GetSafeWidget(), key);
        PumpUiEvents();
    }

    CWinApp m_app;
    CRulerTestDoc m_doc;
    CWnd m_host;
    CControlsTestPane* m_pPane = nullptr;   // deleted with its window
};

}  // namespace

// Values are stored from zero, with -1 for none: channel 16 is 15. Plus and Minus move by one and
// the brackets move the key by twelve, so 120 with ] would be 132 and stops at 127, and -120 with
// [ stops at -127. Bank 0 with Minus goes to -1, which is a valid end and not an error.
TEST_F(MidiSettingsStrip, KeysStepAndStopAtTheEnds)
{
    ASSERT_NE(nullptr, Strip()->GetChannelControl());
    // Each row carries its own access functions, so one loop serves four controls. A new control
    // needs a getter, a setter and a lookup, but no new loop.
    struct CCase {
        const char* pszName;
        std::function<CTVControl*(CTVMidiTrackStrip*)> control;
        std::function<void(CTrackProps&, int)> set;
        std::function<int(CTrackProps&)> get;
        int nStart;
        Qt::Key key;
        int nExpected;
    };
    const auto channel = [](CTVMidiTrackStrip* p) -> CTVControl* { return p->GetChannelControl(); };
    const auto bank = [](CTVMidiTrackStrip* p) -> CTVControl* { return p->GetBankControl(); };
    const auto patch = [](CTVMidiTrackStrip* p) -> CTVControl* { return p->GetPatchControl(); };
    const auto key = [](CTVMidiTrackStrip* p) -> CTVControl* { return p->GetKeyControl(); };
    const auto setChannel = [](CTrackProps& props, int n) { props.SetChannel(n); };
    const auto getChannel = [](CTrackProps& props) { return props.GetChannel(); };
    const auto setBank = [](CTrackProps& props, int n) { props.SetBank(n); };
    const auto getBank = [](CTrackProps& props) { return props.GetBank(); };
    const auto setPatch = [](CTrackProps& props, int n) { props.SetPatch(n); };
    const auto getPatch = [](CTrackProps& props) { return props.GetPatch(); };
    const auto setKey = [](CTrackProps& props, int n) { props.SetKeyOffset(n); };
    const auto getKey = [](CTrackProps& props) { return props.GetKeyOffset(); };
    const CCase kCases[] = {
        {"channel 16 +", channel, setChannel, getChannel, 15, Qt::Key_Plus, 15},
        {"channel 3 +", channel, setChannel, getChannel, 2, Qt::Key_Plus, 3},
        {"channel none -", channel, setChannel, getChannel, -1, Qt::Key_Minus, -1},
        {"bank 16383 +", bank, setBank, getBank, 16383, Qt::Key_Plus, 16383},
        {"bank none -", bank, setBank, getBank, -1, Qt::Key_Minus, -1},
        {"bank 0 -", bank, setBank, getBank, 0, Qt::Key_Minus, -1},
        {"patch 127 +", patch, setPatch, getPatch, 127, Qt::Key_Plus, 127},
        {"patch none -", patch, setPatch, getPatch, -1, Qt::Key_Minus, -1},
        {"key 127 +", key, setKey, getKey, 127, Qt::Key_Plus, 127},
        {"key -127 -", key, setKey, getKey, -127, Qt::Key_Minus, -127},
        {"key 120 ]", key, setKey, getKey, 120, Qt::Key_BracketRight, 127},
        {"key -120 [", key, setKey, getKey, -120, Qt::Key_BracketLeft, -127},
        {"key 0 ]", key, setKey, getKey, 0, Qt::Key_BracketRight, 12},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // The start value is written straight to the track, which makes each row independent of
        // where the one before it ended.
        c.set(Props(), c.nStart);
        Press(c.control(Strip()), c.key);
        EXPECT_EQ(c.nExpected, c.get(Props()));
    }
}

// The patch list opened by its arrow on the strip shows its long list in columns: the first patch of the
// second column stands at its top, beside "Нет", and the keys and a click choose across them.
TEST_F(MidiSettingsStrip, ThePatchListShowsInColumnsAndChoosesAcrossThem)
{
    // The expected column length is worked out from the screen, so the test does not depend on one
    // resolution. Entry nPerColumn + 3 has to exist among the 129 entries, so it needs at most 125
    // rows to a column.
    const int nPerColumn = GetSystemMetrics(SM_CYSCREEN) / GetSystemMetrics(SM_CYMENU);
    ASSERT_GT(nPerColumn, 0);
    Props().SetPatch(5);
    // The step is queued before OpenList clicks, because the choice has to be made by the time
    // OpenList returns and the patch is compared.
    WhenListShows([nPerColumn](CColumnMenu& menu) {
        const QList<QAction*> items = menu.actions();
        // The entries are "Нет" and 128 patches, so patch n is entry n + 1. The second column
        // starts with patch nPerColumn, at entry nPerColumn + 1, as "Нет" takes an extra row in
        // the first.
        ASSERT_EQ(129, items.size());
        const QRect none = menu.ItemGeometry(items[0]);
        const QRect secondColumn = menu.ItemGeometry(items[nPerColumn + 1]);
        EXPECT_EQ(none.top(), secondColumn.top());
        EXPECT_GT(secondColumn.left(), menu.ItemGeometry(items[nPerColumn]).right());
        EXPECT_EQ("Нет", items[0]->text().toStdString());
        // From "Нет" the key to the right reaches the item beside it.
        QTest::keyClick(&menu, Qt::Key_Down);
        // One step to the right of entry 0 lands on entry nPerColumn + 1, hence the patch
        // nPerColumn expected below.
        QTest::keyClick(&menu, Qt::Key_Right);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    // The arrow's rectangle is in the strip's coordinates, so its middle can be clicked on the
    // strip's widget as it stands. A click elsewhere on the control would not test the arrow.
    const auto OpenList = [this] {
        auto* pPatch = static_cast<CTVComboControl*>(Strip()->GetPatchControl());
        const RECT& arrow = pPatch->GetArrowRect();
        const QPoint point((arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2);
        QTest::mouseClick(Strip()->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, point);
        PumpUiEvents();
    };
    OpenList();
    EXPECT_EQ(nPerColumn, Props().GetPatch());

    WhenListShows([nPerColumn](CColumnMenu& menu) {
        const QPoint point = menu.ItemGeometry(menu.actions()[nPerColumn + 3]).center();
        QTest::mouseMove(&menu, point);
        QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, point);
    });
    OpenList();
    // The clicked entry is nPerColumn + 3, and "Нет" in front makes that patch nPerColumn + 2.
    EXPECT_EQ(nPerColumn + 2, Props().GetPatch());
}

// Plus and Minus move by one unit at any offset. The brackets move by ten units below beat 2 and
// by whole beats from there on, and a step up that would cross the start of beat 2 stops on it:
// 955 + 10 would be 965 but gives 960.
TEST_F(MidiSettingsStrip, TimeOffsetStepsByDisplayTicksAndBeatsFromBeatTwo)
{
    ASSERT_EQ(S_OK, m_doc.m_pSeq->SetTicksPerQuarter(960));
    CTVTimeEditBox* pTime = Strip()->GetTimeControl();
    struct CCase { int nStart; Qt::Key key; int nExpected; };
    const CCase kCases[] = {
        {0, Qt::Key_BracketRight, 10},      // ten units of one tick
        {0, Qt::Key_Plus, 1},
        {955, Qt::Key_BracketRight, 960},   // ten units reach beat 2: the next beat's start
        {1000, Qt::Key_BracketRight, 1920},
        {100, Qt::Key_BracketLeft, 90},
        {2000, Qt::Key_BracketLeft, 1920},  // from beat 3 on: the beat before
        {-5, Qt::Key_Minus, -6},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nStart);
        int nStart = c.nStart;
        Props().SetTimeOffset(nStart);
        Press(pTime, c.key);
        EXPECT_EQ(c.nExpected, Props().GetTimeOffset());
    }
    // At 480 a unit is two ticks.
    ASSERT_EQ(S_OK, m_doc.m_pSeq->SetTicksPerQuarter(480));
    int nZero = 0;
    Props().SetTimeOffset(nZero);
    Press(pTime, Qt::Key_BracketRight);
    // Ten units of two ticks make 20, where the same key gave 10 at 960 ticks per quarter.
    EXPECT_EQ(20, Props().GetTimeOffset());
}

// Windowless ------------------------------------------------------------------------------------

namespace {


// Tests the controls without any window. The host supplies what the user would type in strTyped,
// confirms or cancels the entry through bConfirm and keeps the hints the controls send, while the
// values still go to a real track.
class MidiSettingsHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareSettingsControls();
        CTrack::Create(m_doc.m_pSeq, 0, 0);
        m_host.SetSeq(m_doc.m_pSeq);
    }
    CTrackProps& Props() { return m_doc.m_pSeq->GetTrack(0)->GetProps(); }
    // GetValueText is called on two different base classes, so there is one overload for the combo
    // controls and one for the edit boxes.
    static CString Text(const CTVComboControl& control)
    {
        CString str;
        control.GetValueText(&str);
        return str;
    }
    static CString Text(const CTVEditBox& control)
    {
        CString str;
        control.GetValueText(&str);
        return str;
    }
    static CString Tip(const CTVControl& control)
    {
        CString str;
        control.GetToolTipText(&str);
        return str;
    }

    CWinApp m_app;
    CRulerTestDoc m_doc;
    // Declared after the document, so it is destroyed first and does not outlive the song it was
    // given.
    CTypingStripHost m_host;
    // No test refers to it; it only has to exist while the controls look up bank and patch names.
    CBankTestInstrument m_instrument;
};

}  // namespace

// Typed channels count from one and stored ones from zero, so "16" gives 15 and "0" gives -1. The
// order of the rows matters: "17" is out of range and must leave the 2 that "3" stored just
// before.
TEST_F(MidiSettingsHost, TypedChannelsAndTheirTexts)
{
    CTVChannelControl channel(&m_host);
    struct CCase { const char* pszTyped; int nExpected; const char* pszText; };
    const CCase kCases[] = {{"16", 15, "16"}, {"0", -1, "Нет"}, {"3", 2, "3"}, {"17", 2, "3"}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszTyped);
        m_host.strTyped = c.pszTyped;
        channel.Open();
        EXPECT_EQ(c.nExpected, Props().GetChannel());
        EXPECT_STREQ(c.pszText, Text(channel));
    }
    EXPECT_STREQ("Канал MIDI = 3", Tip(channel));
    ASSERT_FALSE(m_host.hints.empty());
    EXPECT_EQ(7, m_host.hints.back().nHint);
    // A cancelled entry changes nothing.
    m_host.bConfirm = false;
    m_host.strTyped = "9";
    channel.Open();
    // Had the entry been confirmed, the typed 9 would have stored 8.
    EXPECT_EQ(2, Props().GetChannel());
}

// The width is set first because it decides the text. "5000-Drums" fits and stays whole, while
// bank 300 loses its number and its spaces; the tip ignores the width.
TEST_F(MidiSettingsHost, ABankTooWideShowsItsShortenedNameAndTheTipKeepsTheFullText)
{
    CTVBankControl bank(&m_host);
    const int u = CTVControl::GetMetrics().WideColumn();
    bank.SetSize(4 * u + 9, 14, false);
    struct CCase { int nBank; const char* pszShown; const char* pszTip; };
    const CCase kCases[] = {
        {-1, "Банк: ---", "Bank: Банк: ---"},
        {5000, "5000-Drums", "Bank: 5000-Drums"},
        {300, "OrchestralStringsSectionDeluxe", "Bank: 300-Orchestral Strings Section Deluxe"},
        {77, "77", "Bank: 77"},   // a bank the instrument does not name
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nBank);
        bank.SetChoice(c.nBank);
        EXPECT_EQ(c.nBank, Props().GetBank());
        EXPECT_STREQ(c.pszShown, Text(bank));
        EXPECT_STREQ(c.pszTip, Tip(bank));
    }
    EXPECT_EQ(8, m_host.hints.back().nHint);
    // Typed banks stay within -1..16383.
    m_host.strTyped = "16383";
    bank.Open();
    EXPECT_EQ(16383, Props().GetBank());
}

// A menu id is the bank plus 2, so no bank (-1) becomes 1 and bank 300 becomes 302. OnChoose takes
// such an id and undoes the shift, storing 5000 for 5002, whereas SetChoice takes the bank itself.
TEST_F(MidiSettingsHost, BankListSkipsTheUnnumberedEntryAndChecksTheTracksBank)
{
    Props().SetBank(300);
    CTVBankControl bank(&m_host);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    bank.FillMenu(&menu);
    ASSERT_EQ(5, menu.GetMenuItemCount());
    const struct { UINT nId; const char* pszText; } kItems[] = {
        {1, "Банк: ---"}, {2, "0-General"}, {3, "1-General"}, {302, "300-Orchestral Strings Section Deluxe"},
        {5002, "5000-Drums"}};
    for (const auto& item : kItems) {
        CString str;
        menu.GetMenuString(item.nId, str, MF_BYCOMMAND);
        EXPECT_STREQ(item.pszText, str);
    }
    EXPECT_TRUE(menu.GetMenuState(302, MF_BYCOMMAND) & MF_CHECKED);
    bank.OnChoose(5002);
    EXPECT_EQ(5000, Props().GetBank());
}

TEST_F(MidiSettingsHost, PatchNamesComeFromTheTracksBankAndTheMenuBreaksIntoColumns)
{
    // The bank has to be set before the text is read, since the same patch number can have another
    // name in another bank.
    Props().SetBank(0);
    Props().SetPatch(5);
    CTVPatchControl patch(&m_host);
    EXPECT_STREQ("E.Piano 2", Text(patch));
    EXPECT_STREQ("Patch: E.Piano 2", Tip(patch));
    patch.SetChoice(-1);
    EXPECT_STREQ("Нет", Text(patch));
    EXPECT_EQ(9, m_host.hints.back().nHint);
    const int nPerColumn = GetSystemMetrics(SM_CYSCREEN) / GetSystemMetrics(SM_CYMENU);
    ASSERT_GT(nPerColumn, 0);
    for (const BOOL bMultiColumn : {TRUE, FALSE}) {
        SCOPED_TRACE(bMultiColumn);
        // The setting is global to the program, so its old value is put back right after the menu
        // is filled and before the entries are checked.
        const BOOL bWas = g_bMultiColMenus;
        g_bMultiColMenus = bMultiColumn;
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        patch.FillMenu(&menu);
        g_bMultiColMenus = bWas;
        ASSERT_EQ(129, menu.GetMenuItemCount());
        for (int nPatch = 0; nPatch < 128; ++nPatch) {
            const bool bBreak = (menu.GetMenuState(nPatch + 2, MF_BYCOMMAND) & MF_MENUBARBREAK) != 0;
            // Patch 0 is left out explicitly, since 0 % nPerColumn is 0 as well and would ask for
            // a break right after "Нет".
            EXPECT_EQ(bMultiColumn && nPatch > 0 && nPatch % nPerColumn == 0, bBreak) << nPatch;
        }
        CString str;
        // Id 9 is patch 7, by the same shift of 2 as in the loop.
        menu.GetMenuString(9, str, MF_BYCOMMAND);
        EXPECT_STREQ("Clavi", str);
    }
}

TEST_F(MidiSettingsHost, KeyAndTimeTextsAndTypedOffsets)
{
    CTVKeyEditBox key(&m_host);
    m_host.strTyped = "-7";
    key.Open();
    EXPECT_EQ(-7, Props().GetKeyOffset());
    EXPECT_STREQ("-7", Text(key));
    EXPECT_STREQ("Key+: -7", Tip(key));

    ASSERT_EQ(S_OK, m_doc.m_pSeq->SetTicksPerQuarter(480));
    CTVTimeEditBox time(&m_host);
    struct CCase { int nTicks; const char* pszText; };
    // Offsets are stored at 960 to the beat and shown in the song's ticks, here 480: 959 gives
    // 479.5, shown as 479. A full beat turns the text into measure, beat and tick, but a negative
    // offset stays a plain number, -960 giving -480.
    const CCase kCases[] = {{959, "479"}, {960, "1:2:000"}, {-960, "-480"}, {0, "0"}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nTicks);
        time.SetChoice(c.nTicks);
        EXPECT_STREQ(c.pszText, Text(time));
    }
    EXPECT_STREQ("Time+: 0", Tip(time));
}

// The browser is worked by a step queued ahead of the right click. Patch 0 is the start, so the 7
// at the end can only come from the chosen row.
TEST_F(MidiSettingsStrip, ARightClickOnTheBankOpensTheBrowserAndItsOkSetsThePatch)
{
    // This fixture holds no instrument of its own, so one has to live here until the browser has
    // closed.
    CBankTestInstrument instrument;
    Props().SetBank(0);
    Props().SetPatch(0);
    const RECT& rc = Strip()->GetBankControl()->GetRect();
    const QPoint centre((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    bool bShown = false;
    RunStepsInLoop({[&] {
        // Without the browser the step returns before it touches the list, and bShown, still
        // false, reports the failure after the click.
        CWnd* pBrowser = FindShownWindow("Браузер патча");
        bShown = pBrowser != nullptr;
        if (!pBrowser)
            return;
        // The second row by name: "Clavi", bank 0 patch 7.
        auto* pList = static_cast<CListCtrl*>(pBrowser->GetDlgItem(IDC_PATCH_BROWSER_LIST));
        CRect rcRow;
        pList->GetItemRect(1, &rcRow, LVIR_BOUNDS);
        QTest::mouseDClick(pList->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(rcRow.left + 10, (rcRow.top + rcRow.bottom) / 2));
    }});
    QTest::mouseClick(Strip()->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, centre);
    PumpUiEvents();
    EXPECT_TRUE(bShown);
    EXPECT_EQ(0, Props().GetBank());
    EXPECT_EQ(7, Props().GetPatch());
}
