// The rules of the members other programs call on the session bus, in the running program:
// the status and script server's items and execute strings, and the project members over
// views of test kinds that stand in for the track view, piano roll, event list and console.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/Stream.h"
#include "script/ZelKeywords.h"
#include "script/ZelInterpreter.h"
#include "shell/ui/DdeServer.h"
#include "shell/ui/DocumentAutomation.h"
#include "shell/ui/ViewKinds.h"
#include "uikit/ui/ExternalViewAccess.h"
#include "uikit/ui/MenuButton.h"
#include "uikit/ui/ZoomFader.h"
#include "uikit/ui/tests/ViewTestWorld.h"
#include "ShellUiTestSupport.h"

namespace {

// The kinds stand in under the real kinds' commands and identities.
constexpr GUID kTrackKindGuid = {0xD3B2F743, 0x5656, 0x436E, {0xB0, 0x30, 0x90, 0xA2, 0x1E, 0x6F, 0x4E, 0x6A}};
constexpr GUID kPianoRollKindGuid = {0xB14B7585, 0x5430, 0x4323, {0xB9, 0x8B, 0x8E, 0x3C, 0x60, 0x71, 0x34, 0x04}};
constexpr GUID kEventListKindGuid = {0x14646781, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};
constexpr GUID kConsoleKindGuid = {0xDFFAB14C, 0xC06C, 0x4040, {0x8D, 0xDA, 0xED, 0x3A, 0x5D, 0x6F, 0x06, 0xEC}};

// Maps a kind's command to the kind the automation asks for. The table further down holds four
// commands, so the default case stands for the console alone.
EExternalViewKind ExternalKindOf(UINT nCommand)
{
    switch (nCommand) {
    case kTrackViewCommandId: return EExternalViewKind::kTrack;
    case ID_VIEW_PIANO_ROLL: return EExternalViewKind::kPianoRoll;
    case ID_VIEW_EVENT_LIST: return EExternalViewKind::kEventList;
    default: return EExternalViewKind::kConsole;
    }
}

// Passes the range and the value twice, giving both pairs of the fader's arguments the same
// numbers, so a value read back equals the value that was set.
CZoomFader* MakeFader(float fMin, float fMax, float fValue)
{
    return new CZoomFader(fMin, fMax, fMin, fMax, fValue, fValue, FALSE, TRUE, "", "", FALSE, 0, 0, FALSE, FALSE,
                          FALSE, FALSE, 0.0f, 0, FALSE, 0, FALSE);
}

// A view of a test kind with what the automation reaches: two zoom faders (1 to 100), a
// readout, a dump, and for the console the controls of one MIDI module and its output item.
class CExternalTestView : public CView, public CAppView, public IExternalViewAccess
{
public:
    explicit CExternalTestView(CTestKind* pKind) : CAppView(pKind->m_nCommand), m_pKind(pKind)
    {
        // The ids follow from the number of entries already there: 100 for the first and 101 for
        // the second. Entry 0 is selected afterwards, so the item has a text from the start.
        for (const char* pszEntry : {"Выход 1", "Выход 2"})
            m_output.GetPopupMenu().AppendMenu(MF_STRING, 100 + m_output.GetPopupMenu().GetMenuItemCount(), pszEntry);
        m_output.SelectItem(0);
    }

    CBaseAppViewFactory* GetFactory() override { return m_pKind; }
    UINT GetOpenCommandId() override { return m_pKind->m_nCommand; }
    void GetCaption(CString& strCaption) override { strCaption = "test"; }

    EExternalViewKind GetExternalViewKind() const override { return ExternalKindOf(m_pKind->m_nCommand); }
    // The view keeps ownership of both faders; the caller gets a plain pointer that is valid as
    // long as the view.
    CZoomFader* GetZoomFader(EZoomAxis nAxis) override
    {
        return nAxis == EZoomAxis::kHorizontal ? m_pHorizontal.get() : m_pVertical.get();
    }
    CString GetReadoutText() const override { return "1:01:000 C5"; }
    // Writes the same line for each kind of dump, so a test can tell that the view was reached but
    // not which dump it was asked for.
    BOOL WriteDump(EViewDump, const char* pszPath) override
    {
        std::ofstream(pszPath) << "dump\n";
        return TRUE;
    }
    // Knows a single item: kind 0, id 1207, index 0. The tests ask for it as "Midi" module 1, so
    // the module number they pass is one above the index that arrives here.
    IConsoleModuleItem* FindModuleItem(int nKind, int nItemId, int nIndex) override
    {
        return nKind == 0 && nItemId == 1207 && nIndex == 0 ? &m_output : nullptr;
    }
    // An unknown control returns FALSE and leaves the caller's value as it was.
    BOOL GetControlValue(int nKind, int nControlId, int nIndex, float& fValue) override
    {
        const auto it = m_controls.find({nKind, nControlId, nIndex});
        if (it == m_controls.end())
            return FALSE;
        fValue = it->second;
        return TRUE;
    }
    // Only controls already in the map can be set; an unknown one is refused and not added, so a
    // later read of it fails as well.
    BOOL SetControlValue(int nKind, int nControlId, int nIndex, float fValue, BOOL bNotify) override
    {
        const auto it = m_controls.find({nKind, nControlId, nIndex});
        if (it == m_controls.end())
            return FALSE;
        it->second = fValue;
        m_notified.push_back(bNotify);
        return TRUE;
    }

    std::unique_ptr<CZoomFader> m_pHorizontal{MakeFader(1, 100, 10)};
    std::unique_ptr<CZoomFader> m_pVertical{MakeFader(1, 100, 20)};
    CMenuButton m_output;
    // The first MIDI module's pan (543), mute (539) and first aux send level (502).
    std::map<std::tuple<int, int, int>, float> m_controls{{{0, 543, 0}, 0.2f}, {{0, 539, 0}, 1.0f},
                                                          {{0, 502, 0}, 0.5f}};
    std::vector<BOOL> m_notified;

protected:
    void OnDraw(CDC*) override {}
    // One view per project and kind, as the real kinds keep.
    void OnInitialUpdate() override
    {
        // Enters the view under its project, so that opening the same kind again can find it.
        RegisterInstance(dynamic_cast<CBaseDocument*>(GetDocument()));
        CView::OnInitialUpdate();
    }
    void OnDestroy() override
    {
        // The counterpart of the registration above, done before the base class handles the end of
        // the window. Without it the kind would still list a view that is gone.
        UnregisterInstance(dynamic_cast<CBaseDocument*>(GetDocument()));
        CView::OnDestroy();
    }

private:
    // Borrowed: the kinds are globals that outlive every view made from them.
    CTestKind* m_pKind;
};

// The lambda names the very object being built here. That works because it runs only when a view
// is opened, long after the object is complete.
CTestKind g_trackKind(kTrackKindGuid, kTrackViewCommandId, TRUE,
                      []() -> CView* { return new CExternalTestView(&g_trackKind); });
CTestKind g_pianoRollKind(kPianoRollKindGuid, ID_VIEW_PIANO_ROLL, TRUE,
                          []() -> CView* { return new CExternalTestView(&g_pianoRollKind); });
CTestKind g_eventListKind(kEventListKindGuid, ID_VIEW_EVENT_LIST, TRUE,
                          []() -> CView* { return new CExternalTestView(&g_eventListKind); });
CTestKind g_consoleKind(kConsoleKindGuid, ID_VIEW_CONSOLE, TRUE,
                        []() -> CView* { return new CExternalTestView(&g_consoleKind); });

const CViewKindRow kExternalKinds[] = {{kTrackViewCommandId, &g_trackKind},
                                       {ID_VIEW_PIANO_ROLL, &g_pianoRollKind},
                                       {ID_VIEW_EVENT_LIST, &g_eventListKind},
                                       {ID_VIEW_CONSOLE, &g_consoleKind}};

// Notes the selection hints its project sends.
struct CHintLog : CView
{
    void OnDraw(CDC*) override {}
    // Keeps whatever hint arrives, not only selection hints, so comparing the whole list also
    // shows that nothing else was sent.
    void OnUpdate(CView*, LPARAM lHint, CObject*) override { hints.push_back(static_cast<int>(lHint)); }
    std::vector<int> hints;
};

class AutomationMembers : public testing::Test
{
protected:
    void SetUp() override
    {
        SetViewKindTable(kExternalKinds);
        m_pWindow.emplace();
        m_pDoc = m_pWindow->pDoc;
        ASSERT_NE(nullptr, m_pDoc);
    }
    void TearDown() override
    {
        // The window goes first because its views still use the kinds; only then is the table
        // emptied.
        m_pWindow.reset();
        SetViewKindTable({});
    }
    // Opens (or brings up) the project's view of the kind, which becomes the active view.
    CExternalTestView* Show(UINT nCommand)
    {
        auto* pView = dynamic_cast<CExternalTestView*>(OpenDocumentView(m_pDoc, nCommand, TRUE));
        EXPECT_NE(nullptr, pView);
        PumpUiEvents();
        return pView;
    }

    // Optional, so that the window can be made in SetUp after the table is in place and ended in
    // TearDown before the table goes.
    std::optional<CStartedProjectWindow> m_pWindow;
    CZentrickDoc* m_pDoc = nullptr;
};

TEST_F(AutomationMembers, RequestItemsAnswerWithoutRegardToCaseAndOnlyAsText)
{
    // Item names match in any case, but the format must be exactly "TEXT": "text" is refused. A
    // refused request leaves the answer empty, as it does for the unknown item "Tempo".
    const struct { const char* pszItem; const char* pszFormat; BOOL bAnswered; const char* pszAnswer; } kCases[] = {
        {"playing", "TEXT", TRUE, "No"},
        {"PLAYING", "TEXT", TRUE, "No"},
        {"Status", "TEXT", TRUE, "Ready"},
        {"Topics", "TEXT", TRUE, "System"},
        {"Formats", "TEXT", TRUE, "TEXT"},
        {"SysItems", "TEXT", TRUE, "Topics\tSysItems\tFormats\tTopicItemList\tPlaying\tReturnMessage\tStatus"},
        {"topicitemlist", "TEXT", TRUE, "Topics\tSysItems\tFormats\tTopicItemList\tPlaying\tReturnMessage\tStatus"},
        {"Playing", "text", FALSE, ""},
        {"Playing", "UNICODETEXT", FALSE, ""},
        {"Tempo", "TEXT", FALSE, ""},
    };
    for (const auto& testCase : kCases) {
        // A fresh string for each row, so a refused request cannot appear to answer with the text
        // of the row before.
        std::string strAnswer;
        EXPECT_EQ(testCase.bAnswered, AnswerDdeRequest(testCase.pszItem, testCase.pszFormat, strAnswer))
            << testCase.pszItem << " " << testCase.pszFormat;
        EXPECT_EQ(testCase.pszAnswer, strAnswer) << testCase.pszItem;
    }
    // Only the flag is changed, and it is put back at the end, since no transport runs in this
    // test.
    m_pWindow->started->app.m_bPlaying = true;
    std::string strAnswer;
    EXPECT_TRUE(AnswerDdeRequest("Playing", "TEXT", strAnswer));
    EXPECT_EQ("Yes", strAnswer);
    m_pWindow->started->app.m_bPlaying = false;
}

TEST_F(AutomationMembers, ExecuteKeepsTheResultCutTo63BytesOnACharacterBoundary)
{
    // 70 letters are cut to 63. In the last row 62 letters are followed by two letters of two
    // bytes each, 66 bytes in all: byte 63 would be half a letter, so the cut falls back to 62.
    const struct { std::string strResult; std::string strKept; } kCases[] = {
        {"short", "short"},
        {std::string(70, 'x'), std::string(63, 'x')},
        // A two-byte letter across byte 63 goes whole.
        {std::string(62, 'x') + "ЖЖ", std::string(62, 'x')},
    };
    for (const auto& testCase : kCases) {
        // The quotes make the text a string in the script language; its value is the result that
        // is kept as the return message.
        EXPECT_EQ(kDdeAck, ExecuteDdeText("\"" + testCase.strResult + "\""));
        std::string strMessage;
        ASSERT_TRUE(AnswerDdeRequest("ReturnMessage", "TEXT", strMessage));
        EXPECT_EQ(testCase.strKept, strMessage);
    }
}

// While a script runs the status is busy, and an execute string answers busy with an empty
// return message.
TEST_F(AutomationMembers, ExecuteDuringAScriptIsBusy)
{
    // Leaves a message behind, so the empty one read during the script is known to have been
    // cleared and not merely never set.
    ASSERT_EQ(kDdeAck, ExecuteDdeText("\"before\""));
    // The handler captures nothing, so what it sees is passed out through statics. The -1 shows up
    // if the handler never ran.
    static std::string s_strStatus;
    static int s_nInner = -1;
    static std::string s_strMessage;
    // Replaces a script function for a moment, which puts this code inside a running script, where
    // a second execute string arrives.
    ASSERT_TRUE(InstallZelHandler("format", [](int, char**, CZelScope&) {
        AnswerDdeRequest("Status", "TEXT", s_strStatus);
        s_nInner = ExecuteDdeText("\"inner\"");
        AnswerDdeRequest("ReturnMessage", "TEXT", s_strMessage);
        return CZelValue{};
    }));
    ExecuteDdeText("(format)");
    // Takes the replacement out again, so later scripts do not run this handler.
    InstallZelHandler("format", nullptr);
    EXPECT_EQ("Busy", s_strStatus);
    EXPECT_EQ(kDdeBusy, s_nInner);
    EXPECT_EQ("", s_strMessage);
    std::string strStatus;
    AnswerDdeRequest("Status", "TEXT", strStatus);
    // Busy ends with the script; it does not stick after the refused inner call.
    EXPECT_EQ("Ready", strStatus);
}

// Other programs reach the program while it starts, but no script runs on what is still
// being made.
TEST_F(AutomationMembers, WhileTheProgramStartsItIsBusy)
{
    std::string strStatus;
    // Marks the program as starting by hand, since the fixture's program has long finished its
    // start.
    SetDdeServerStarting(TRUE);
    AnswerDdeRequest("Status", "TEXT", strStatus);
    EXPECT_EQ("Busy", strStatus);
    EXPECT_EQ(kDdeBusy, ExecuteDdeText("\"early\""));
    // Has to be cleared before the test ends; while it is set, execute strings are answered with
    // busy.
    SetDdeServerStarting(FALSE);
    AnswerDdeRequest("Status", "TEXT", strStatus);
    EXPECT_EQ("Ready", strStatus);
    EXPECT_EQ(kDdeAck, ExecuteDdeText("\"later\""));
}

TEST_F(AutomationMembers, ExecuteWithoutAnActiveProjectIsNotProcessed)
{
    // Unlike the busy case, a refusal for want of a project leaves the earlier message alone, so
    // "kept" must still be there at the end.
    ASSERT_EQ(kDdeAck, ExecuteDdeText("\"kept\""));
    m_pDoc->OnCloseDocument();
    PumpUiEvents();
    // Makes sure that closing left no active project, the condition the next call depends on.
    ASSERT_EQ(nullptr, GetActiveProjectDoc());
    EXPECT_EQ(kDdeNotProcessed, ExecuteDdeText("\"other\""));
    std::string strMessage;
    AnswerDdeRequest("ReturnMessage", "TEXT", strMessage);
    EXPECT_EQ("kept", strMessage);
}

TEST_F(AutomationMembers, TrackViewZoomSetsOnlyItsAxisWithinTheFadersRange)
{
    CExternalTestView* pTrack = Show(kTrackViewCommandId);
    ASSERT_NE(nullptr, pTrack);
    EXPECT_EQ(kAutomationOk, SetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kVertical, 42));
    EXPECT_EQ(42, GetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kVertical));
    // The horizontal fader still has the 10 it was made with, so the vertical change did not spill
    // over.
    EXPECT_EQ(10, GetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kHorizontal));
    // Values just outside the range of 1 to 100, and a negative one, are refused and not clamped:
    // the zoom read below is still 42.
    for (short nOutside : {short{0}, short{101}, short{-5}})
        EXPECT_EQ(kAutomationOutOfRange, SetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kVertical, nOutside));
    EXPECT_EQ(42, GetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kVertical));
    // Both ends are inside.
    EXPECT_EQ(kAutomationOk, SetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kHorizontal, 100));
    EXPECT_EQ(kAutomationOk, SetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kHorizontal, 1));

    // The track view needs not be active; the piano roll must be.
    CExternalTestView* pPianoRoll = Show(ID_VIEW_PIANO_ROLL);
    ASSERT_NE(nullptr, pPianoRoll);
    // The piano roll is the active view now, and the track view still answers with its own zoom.
    EXPECT_EQ(42, GetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kVertical));
    EXPECT_EQ(kAutomationOk, SetViewZoom(m_pDoc, EExternalViewKind::kPianoRoll, EZoomAxis::kHorizontal, 30));
    EXPECT_EQ("1:01:000 C5", std::string(GetViewReadout(m_pDoc, EExternalViewKind::kPianoRoll)));
    Show(kTrackViewCommandId);
    EXPECT_EQ(kAutomationViewNotActive,
              SetViewZoom(m_pDoc, EExternalViewKind::kPianoRoll, EZoomAxis::kHorizontal, 50));
    // The zoom and the error code share one return value. They cannot be confused here, because
    // the faders' values lie between 1 and 100 and the code is negative.
    EXPECT_EQ(kAutomationViewNotActive, GetViewZoom(m_pDoc, EExternalViewKind::kPianoRoll, EZoomAxis::kHorizontal));
    // Read from the fader itself, since the member no longer answers: the refused 50 did not
    // replace the 30.
    EXPECT_EQ(30.0f, pPianoRoll->m_pHorizontal->GetValue());
    // The readout returns text and has no code for a refusal, so an inactive view gives an empty
    // string.
    EXPECT_EQ("", std::string(GetViewReadout(m_pDoc, EExternalViewKind::kPianoRoll)));
    // A kind without a view in the project.
    EXPECT_EQ(kAutomationViewNotActive, GetViewZoom(m_pDoc, EExternalViewKind::kStaff, EZoomAxis::kHorizontal));
}

TEST_F(AutomationMembers, ConsoleMembersCheckTheKindTheModuleAndTheActiveConsole)
{
    CExternalTestView* pConsole = Show(ID_VIEW_CONSOLE);
    ASSERT_NE(nullptr, pConsole);
    float fValue = 0.0f;
    // "Midi" and module 1 reach the view as kind 0 and index 0, where the control 543 holds 0.2.
    EXPECT_EQ(kAutomationOk, GetConsoleControl(m_pDoc, "Midi", 1, 543, fValue));
    EXPECT_FLOAT_EQ(0.2f, fValue);
    const struct { const char* pszKind; int nModule; int nControlId; short nResult; } kCases[] = {
        {"midi", 1, 543, kAutomationNotFound},   // kinds compare exactly
        {"Synth", 1, 543, kAutomationNotFound},
        {"Midi", 2, 543, kAutomationNotFound},   // no such module
        {"Midi", 0, 543, kAutomationNotFound},
        {"Audio", 1, 543, kAutomationNotFound},
        {"Midi", 1, 9999, kAutomationNotFound},
        {"Midi", 1, 539, kAutomationOk},
    };
    // Reading and writing must refuse for the same reasons with the same code. Only the last row
    // writes anything, and it changes control 539, so 543 keeps its value for the checks below.
    for (const auto& testCase : kCases) {
        EXPECT_EQ(testCase.nResult, GetConsoleControl(m_pDoc, testCase.pszKind, testCase.nModule, testCase.nControlId,
                                                      fValue))
            << testCase.pszKind << " " << testCase.nModule << " " << testCase.nControlId;
        EXPECT_EQ(testCase.nResult, SetConsoleControl(m_pDoc, testCase.pszKind, testCase.nModule,
                                                      testCase.nControlId, 0.0f, FALSE))
            << testCase.pszKind;
    }
    EXPECT_EQ(kAutomationOk, SetConsoleControl(m_pDoc, "Midi", 1, 543, 0.7f, TRUE));
    // Looks into the view's own map, which proves that the value arrived there and was not just
    // accepted.
    EXPECT_FLOAT_EQ(0.7f, (pConsole->m_controls[{0, 543, 0}]));

    // Module items: the text and the entry by position.
    CString strText;
    EXPECT_EQ(kAutomationOk, GetConsoleItemText(m_pDoc, "Midi", 1, 1207, strText));
    EXPECT_EQ("Выход 1", std::string(strText));
    // Entries count from 0, so 1 is the second of the two. Position 5 is out of range, while the
    // unknown item 1208 is not found at all.
    EXPECT_EQ(kAutomationOk, SelectConsoleItem(m_pDoc, "Midi", 1, 1207, 1));
    EXPECT_EQ(kAutomationOutOfRange, SelectConsoleItem(m_pDoc, "Midi", 1, 1207, 5));
    EXPECT_EQ(kAutomationNotFound, SelectConsoleItem(m_pDoc, "Midi", 1, 1208, 0));
    // Read after the two refused selections, so it also shows that they left the choice alone.
    GetConsoleItemText(m_pDoc, "Midi", 1, 1207, strText);
    EXPECT_EQ("Выход 2", std::string(strText));

    // Another view active: the console members answer -1, the item texts -4.
    Show(kTrackViewCommandId);
    EXPECT_EQ(kAutomationViewNotActive, GetConsoleControl(m_pDoc, "Midi", 1, 543, fValue));
    EXPECT_EQ(kAutomationViewNotActive, SetConsoleControl(m_pDoc, "Midi", 1, 543, 0.1f, TRUE));
    // The kind's name is checked before the active view: a wrong name answers "not found" even
    // though the console is not active.
    EXPECT_EQ(kAutomationNotFound, GetConsoleControl(m_pDoc, "midi", 1, 543, fValue));
    EXPECT_EQ(kAutomationNotFound, GetConsoleItemText(m_pDoc, "Midi", 1, 1207, strText));
    // The refused 0.1 never reached the view.
    EXPECT_FLOAT_EQ(0.7f, (pConsole->m_controls[{0, 543, 0}]));
}

TEST_F(AutomationMembers, DumpEventListNeedsTheActiveEventList)
{
    const std::string strPath = GetConfigFolder() + "/events.txt";
    // The event list is opened and then put behind the track view, so the refusal comes from its
    // not being active and not from its absence.
    Show(ID_VIEW_EVENT_LIST);
    Show(kTrackViewCommandId);
    EXPECT_EQ(kAutomationViewNotActive, DumpView(m_pDoc, EViewDump::kEventList, strPath.c_str()));
    // A refused dump must not leave a file, not even an empty one.
    EXPECT_FALSE(std::ifstream(strPath).good());
    // The track view's dumps need it only to be there.
    Show(ID_VIEW_EVENT_LIST);
    EXPECT_EQ(0, DumpView(m_pDoc, EViewDump::kTrackClips, strPath.c_str()));
    std::remove(strPath.c_str());
    EXPECT_EQ(0, DumpView(m_pDoc, EViewDump::kEventList, strPath.c_str()));
    EXPECT_EQ("dump\n", ReadTestFile(strPath));
}

TEST_F(AutomationMembers, SelectTrackSelectsOneTrackAndAnnouncesIt)
{
    CSeq* pSeq = m_pDoc->GetSeq();
    for (int nTrack = 0; nTrack < 3; ++nTrack)
        ASSERT_NE(nullptr, CTrack::Create(pSeq, nTrack));
    // The tracks were made directly in the song, so the project's own list of them is brought up
    // to date before tracks are looked up by number.
    m_pDoc->RebuildTrackDict();
    // The log belongs to the test: it is taken out of the project and deleted at the end.
    auto* pLog = new CHintLog;
    m_pDoc->AddView(pLog);
    EXPECT_EQ(0, SelectProjectTrack(m_pDoc, 2, FALSE));
    // After this call track 1 is selected and track 2, chosen by the call before, no longer is.
    // Each call sends its own hint, hence two.
    EXPECT_EQ(0, SelectProjectTrack(m_pDoc, 1, TRUE));
    EXPECT_TRUE(IsProjectTrackSelected(m_pDoc, 1, FALSE));
    EXPECT_FALSE(IsProjectTrackSelected(m_pDoc, 2, FALSE));
    EXPECT_EQ((std::vector<int>{kHintSelection, kHintSelection}), pLog->hints);
    EXPECT_EQ(0, UnselectProjectTrack(m_pDoc, 1));
    EXPECT_FALSE(IsProjectTrackSelected(m_pDoc, 1, FALSE));
    // Unselecting is announced as well, which makes it the third hint.
    EXPECT_EQ(3u, pLog->hints.size());
    // Numbers outside the song change nothing.
    for (int nTrack : {0, -1, 30000})
        EXPECT_EQ(0, SelectProjectTrack(m_pDoc, nTrack, FALSE));
    // Track 0 exists in the song, but these members count from 1, so number 0 does not reach it.
    EXPECT_FALSE(IsProjectTrackSelected(m_pDoc, 0, FALSE));
    m_pDoc->RemoveView(pLog);
    delete pLog;
}

TEST_F(AutomationMembers, CloseEmptiesTheProjectAndOpenOfADamagedFileKeepsIt)
{
    CSeq* pSeq = m_pDoc->GetSeq();
    // Track 5 and the modified mark identify the present contents; both must survive the two
    // failed attempts below.
    ASSERT_NE(nullptr, CTrack::Create(pSeq, 5));
    m_pDoc->SetModifiedFlag(TRUE);

    // Only the first 20 bytes are kept, so the file exists but cannot be read as a whole.
    const std::string strDamaged = WriteTestFile("Damaged.mid", MakeMidiFileBytes().substr(0, 20));
    // A damaged file answers with the same code as one that does not exist, so a caller cannot
    // tell the two apart by it.
    EXPECT_EQ(STG_E_FILENOTFOUND, m_pDoc->OpenFromPath(strDamaged.c_str()));
    EXPECT_EQ(STG_E_FILENOTFOUND, m_pDoc->OpenFromPath((GetConfigFolder() + "/Missing.mid").c_str()));
    // The very same song object is still there, so a failed open does not even swap in a copy.
    EXPECT_EQ(pSeq, m_pDoc->GetSeq());
    EXPECT_NE(nullptr, pSeq->GetTrack(5));
    EXPECT_TRUE(m_pDoc->IsModified());

    const std::string strSong = WriteTestFile("Song.mid", MakeMidiFileBytes());
    EXPECT_EQ(S_OK, m_pDoc->OpenFromPath(strSong.c_str()));
    // The song is asked for anew from here on; the pointer taken at the start belongs to the
    // contents before the successful open.
    ASSERT_NE(nullptr, m_pDoc->GetSeq()->GetTrack(0));
    EXPECT_EQ(1, m_pDoc->GetSeq()->GetTrack(0)->GetEventCount());

    // Noted before closing, to show that only the contents go: the project stays the active one
    // and its window remains the same.
    const CFrameWnd* pFrame = m_pWindow->pFrame->MDIGetActive();
    EXPECT_EQ(0, CloseProjectContents(m_pDoc));
    EXPECT_FALSE(m_pDoc->IsModified());
    EXPECT_EQ(nullptr, m_pDoc->GetSeq()->GetTrack(0));
    EXPECT_EQ(nullptr, m_pDoc->GetSeq()->GetTrack(5));
    EXPECT_EQ(m_pDoc, GetActiveProjectDoc());
    EXPECT_EQ(pFrame, m_pWindow->pFrame->MDIGetActive());
}

} // namespace
