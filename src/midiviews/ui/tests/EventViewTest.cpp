// The event list through the started program: a project window with the view, real keys and
// document hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QTest>

#include "commands/ui/resources.h"
#include "editing/UndoEventActions.h"
#include "engine/Transport.h"
#include "midiviews/ui/EventListDialogs.h"
#include "midiviews/ui/EventView.h"
#include "midiviews/ui/EventViewFrames.h"
#include "midiviews/ui/EventViewHeader.h"
#include "midiviews/ui/ViewKindRows.h"
#include "midiviews/ui/resources.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/MessageBeep.h"
#include "uikit/ui/ChordDialogHook.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/PrintPreview.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/DocumentAutomation.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "uikit/ui/AppViewFactory.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/BaseApp.h"

namespace {

class EventViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        // The tracks' port 0 is the virtual driver's first output, which records what it sends.
        WritePrivateProfileString("MIDI Output Devices", "0", "Virtual MIDI Out 1", "VMRSEQ.INI");
        WritePrivateProfileString("MIDI Output Devices", "MaxOutPort", "0", "VMRSEQ.INI");
        RegisterUndoActionResources();
        RegisterMidiViewsUiResources();
        RegisterCommandUiResources();
        SetViewKindTable(GetMidiViewKindRows());
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        ASSERT_TRUE(m_pStarted->bStarted);
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        m_pSeq = m_pDoc->GetSeq();
    }
    void TearDown() override
    {
        if (m_pStarted && m_pStarted->app.GetMainFrame())
            for (CZentrickDoc* pDoc : GetOpenProjects())
                pDoc->SetModifiedFlag(FALSE);
        m_pStarted.reset();
        SetViewKindTable({});
    }

    CTrack* Track(int nNumber)
    {
        CTrack* pTrack = m_pSeq->GetTrack(nNumber);
        return pTrack ? pTrack : CTrack::Create(m_pSeq, nNumber);
    }
    // A clip of track nTrack holding notes at the absolute ticks, keys 60, 61, ...
    CStream* AddNotes(int nTrack, std::vector<int> ticks)
    {
        CTrack* pTrack = Track(nTrack);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        int nKey = 60;
        for (const int nTick : ticks) {
            CEvent event;
            event.SetKind(CEvent::Note, nTick);
            event.SetKey(nKey++);
            EXPECT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), event));
        }
        return pStream;
    }
    // The rows whose events are selected.
    static std::vector<int> SelectedRows(CEventView* pView)
    {
        std::vector<int> rows;
        for (int r = 0; r < pView->GetRowCount(); ++r)
            if (pView->IsRowSelected(r))
                rows.push_back(r);
        return rows;
    }
    // nCount ticks nStep apart from 0.
    static std::vector<int> TicksApart(int nCount, int nStep)
    {
        std::vector<int> ticks;
        for (int i = 0; i < nCount; ++i)
            ticks.push_back(i * nStep);
        return ticks;
    }
    CEventView* OpenView()
    {
        auto* pView = dynamic_cast<CEventView*>(OpenDocumentView(m_pDoc, ID_VIEW_EVENT_LIST, TRUE));
        PumpUiEvents();
        return pView;
    }
    static void Key(CEventView* pView, Qt::Key key)
    {
        QTest::keyClick(pView->GetSafeWidget(), key);
        PumpUiEvents();
    }
    std::vector<int> Keys(CStream* pStream)
    {
        std::vector<int> keys;
        for (int i = 0; i < pStream->GetEventCount(); ++i)
            keys.push_back(pStream->GetChild(i)->GetKey());
        return keys;
    }
    // The project's event list whose frame is not locked, or null.
    CEventView* FindView() { return dynamic_cast<CEventView*>(FindReusableView(m_pDoc, ID_VIEW_EVENT_LIST)); }

    CMessageBoxScript m_boxes;
    std::unique_ptr<CStartedApp> m_pStarted;
    CZentrickDoc* m_pDoc = nullptr;
    CSeq* m_pSeq = nullptr;
};

} // namespace

// An empty list has only the end row; Insert makes the default note at the now time.
TEST_F(EventViewTest, InsertIntoAnEmptyListMakesTheDefaultNote)
{
    Track(0);
    m_pSeq->SetNowTicks(480);
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(0, pView->GetRowCount());
    EXPECT_EQ(0, pView->GetCursorRow());
    Key(pView, Qt::Key_Insert);
    ASSERT_EQ(1, pView->GetRowCount());
    const CEvent note = pView->GetList().CopyAt(0);
    EXPECT_EQ(CEvent::Note, note.GetKind());
    EXPECT_EQ(60, note.GetKey());
    EXPECT_EQ(100, note.GetVelocity());
    EXPECT_EQ(960, note.GetDuration());
    EXPECT_EQ(0, note.GetChannel());
    CStream* pStream = nullptr;
    int nIndex = 0;
    ASSERT_TRUE(pView->GetList().GetAt(0, &pStream, &nIndex));
    int nTicks = 0;
    CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
    EXPECT_EQ(480, nTicks);
    EXPECT_EQ(0, pStream->GetTrack()->GetNumber());
    EXPECT_TRUE(m_boxes.GetCalls().empty());
}

// Insert on the end row puts the copy of the last event at the now time's place in its clip,
// which stays in time order; Delete keeps the cursor row, so the next event moves under it.
TEST_F(EventViewTest, InsertOnTheEndRowKeepsTheClipSortedAndDeleteKeepsTheRow)
{
    CStream* pStream = AddNotes(0, {0, 960, 1920});
    m_pSeq->SetNowTicks(0);
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(3, pView->GetRowCount());
    Key(pView, Qt::Key_End);
    EXPECT_EQ(3, pView->GetCursorRow());
    m_pSeq->SetNowTicks(480);
    Key(pView, Qt::Key_Insert);
    ASSERT_EQ(4, pStream->GetEventCount());
    EXPECT_EQ((std::vector<int>{60, 62, 61, 62}), Keys(pStream));
    for (int i = 1; i < pStream->GetEventCount(); ++i) {
        int nBefore = 0, nAt = 0;
        CBaseSeqCont::GetEventWithTicks(pStream, i - 1, &nBefore);
        CBaseSeqCont::GetEventWithTicks(pStream, i, &nAt);
        EXPECT_LE(nBefore, nAt) << i;
    }

    Key(pView, Qt::Key_Home);
    Key(pView, Qt::Key_Down);
    ASSERT_EQ(1, pView->GetCursorRow());
    Key(pView, Qt::Key_Delete);
    EXPECT_EQ(1, pView->GetCursorRow());
    EXPECT_EQ((std::vector<int>{60, 61, 62}), Keys(pStream));
    EXPECT_EQ(61, pView->GetList().CopyAt(1).GetKey());
}

// Previous from a list showing only track 0 shows the track numbered count - 2; next from the
// last track goes back to track 0.
TEST_F(EventViewTest, PreviousAndNextTracks)
{
    for (int t = 0; t < 5; ++t)
        AddNotes(t, {t * 10});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    CTrackSet shown;
    pView->GetTrackSet(1, shown);
    ASSERT_EQ(CTrackSet{0}, shown);
    const int nCount = m_pSeq->GetTrackDict().GetCount();
    pView->SendMessage(WM_COMMAND, ID_EVENT_PREVIOUS_TRACKS);
    shown.clear();
    pView->GetTrackSet(1, shown);
    EXPECT_EQ(CTrackSet{nCount - 2}, shown);
    pView->ShowTracks({nCount - 1});
    pView->SendMessage(WM_COMMAND, ID_EVENT_NEXT_TRACKS);
    shown.clear();
    pView->GetTrackSet(1, shown);
    EXPECT_EQ(CTrackSet{0}, shown);
    CString strCaption;
    pView->GetCaption(strCaption);
    EXPECT_NE(std::string::npos, std::string(strCaption.c_str()).find("События - Трек 1"));
}

// Hint 14 for a shown track rebuilds the list; hints 16 (its only clip going) and 17 (the
// track removed) close the view.
TEST_F(EventViewTest, HintsRebuildAndClose)
{
    CStream* pStream = AddNotes(0, {0});
    for (const int nHint : {kHintStreamRemoved, kHintTrackDeleted}) {
        SCOPED_TRACE(nHint);
        CEventView* pView = OpenView();
        ASSERT_NE(nullptr, pView);
        CEvent event;
        event.SetKind(CEvent::Note, 100);
        ASSERT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), event));
        const int nRows = pView->GetRowCount();
        m_pDoc->NotifyViews(nullptr, kHintTrackEvents, CBaseDocument::NumberHint(0));
        EXPECT_EQ(nRows + 1, pView->GetRowCount());
        m_pDoc->NotifyViews(nullptr, nHint,
                            nHint == kHintStreamRemoved ? static_cast<void*>(pStream) : CBaseDocument::NumberHint(0));
        PumpUiEvents();
        EXPECT_EQ(nullptr, FindView());
    }
}

// With Scroll Lock on, the now time moves the cursor but the list does not scroll.
TEST_F(EventViewTest, ScrollLockKeepsTheListStill)
{
    AddNotes(0, TicksApart(400, 10));
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    pView->GetParentFrame()->MoveWindow(0, 0, 400, 300);
    PumpUiEvents();
    ASSERT_EQ(0, pView->GetTopRow());
    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_ScrollLock);
    ASSERT_NE(0, GetKeyState(VK_SCROLL) & 1);
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(2000));
    EXPECT_EQ(200, pView->GetCursorRow());
    EXPECT_EQ(0, pView->GetTopRow());
    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_ScrollLock);
    ASSERT_EQ(0, GetKeyState(VK_SCROLL) & 1);
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(3000));
    EXPECT_EQ(300, pView->GetCursorRow());
    EXPECT_GT(pView->GetTopRow(), 0);
    EXPECT_LE(pView->GetTopRow(), 300);
}

// The view data (48 + 4n bytes) goes with the saved project and reopens the view with its
// tracks; a project whose saved tracks are all gone does not keep the view.
TEST_F(EventViewTest, ViewDataRoundTripsThroughASavedProject)
{
    for (int t = 0; t < 4; ++t)
        AddNotes(t, {t});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    pView->ShowTracks({1, 3});
    CMemFile file;
    ASSERT_TRUE(pView->SaveViewData(&file));
    EXPECT_EQ(48U + 8, file.GetLength());
    const std::string strPath = GetConfigFolder() + "/event-view.wrk";
    ASSERT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
    m_pDoc->OnCloseDocument();
    PumpUiEvents();

    m_pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, m_pDoc);
    PumpUiEvents();
    CEventView* pReopened = FindView();
    ASSERT_NE(nullptr, pReopened);
    CTrackSet shown;
    pReopened->GetTrackSet(1, shown);
    EXPECT_EQ((CTrackSet{1, 3}), shown);

    // A record of another length is ignored; one naming only missing tracks closes the view.
    CMemFile wrong;
    const BYTE bytes[47] = {};
    wrong.Write(bytes, sizeof bytes);
    wrong.SeekToBegin();
    EXPECT_FALSE(pReopened->LoadViewData(&wrong, GUID{}, sizeof bytes, FALSE));
    shown.clear();
    pReopened->GetTrackSet(1, shown);
    EXPECT_EQ((CTrackSet{1, 3}), shown);
    CMemFile missing;
    BYTE record[52] = {};
    record[44] = 1;
    record[48] = 99;
    missing.Write(record, sizeof record);
    missing.SeekToBegin();
    pReopened->LoadViewData(&missing, GUID{}, sizeof record, FALSE);
    PumpUiEvents();
    EXPECT_EQ(nullptr, FindView());
}

// The print font: a scripted answer of 12 points comes back as 120 tenths and a font of that
// height at the printer's resolution; Cancel changes nothing.
TEST_F(EventViewTest, PrintFontChoice)
{
    AddNotes(0, {0});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    SetDefaultPrintPdfPath((GetConfigFolder() + "/font.pdf").c_str());
    {
        CCommonDialogScript script;
        script.AddFontAnswer({IDOK, "DejaVu Sans Mono", 12, 0});
        pView->SendMessage(WM_COMMAND, ID_EVENT_PRINT_FONT);
    }
    EXPECT_EQ(12, pView->GetPrintPointSize());
    EXPECT_STREQ("DejaVu Sans Mono", pView->GetPrintFont().lfFaceName);
    EXPECT_EQ(-MulDiv(12, 300, 72), pView->GetPrintFont().lfHeight);
    {
        CCommonDialogScript script;
        script.AddFontAnswer({IDCANCEL, "DejaVu Serif", 20, 0});
        pView->SendMessage(WM_COMMAND, ID_EVENT_PRINT_FONT);
    }
    SetDefaultPrintPdfPath(nullptr);
    EXPECT_EQ(12, pView->GetPrintPointSize());
    EXPECT_STREQ("DejaVu Sans Mono", pView->GetPrintFont().lfFaceName);
}

// A one-page list prints its heading with the project's title and page 1, the column headers
// and its rows, on one page.
TEST_F(EventViewTest, PrintsAOnePageListToPdf)
{
    AddNotes(0, {0, 480, 960});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    const std::string strPdf = GetConfigFolder() + "/events.pdf";
    SetDefaultPrintPdfPath(strPdf.c_str());
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    SetDefaultPrintPdfPath(nullptr);
    std::string text;
    if (FILE* pPipe = popen(("pdftotext -layout '" + strPdf + "' -").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pPipe)) > 0)
            text.append(buffer, n);
        pclose(pPipe);
    }
    // The heading "'<title>'  Стр. 1"; the layout may widen the blanks between its parts.
    const std::string strTitle = "'" + std::string(m_pDoc->GetProjectTitle().c_str()) + "'";
    const size_t nTitle = text.find(strTitle);
    ASSERT_NE(std::string::npos, nTitle) << text;
    const size_t nPage = text.find_first_not_of(' ', nTitle + strTitle.size());
    EXPECT_GE(nPage, nTitle + strTitle.size() + 2);
    EXPECT_EQ(0U, text.compare(nPage, std::strlen("Стр. 1"), "Стр. 1")) << text;
    for (const char* pszHeader : {"Трек", "HMSF", "MBT", "Кнл", "Тип", "Дата"})
        EXPECT_NE(std::string::npos, text.find(pszHeader)) << pszHeader;
    EXPECT_EQ(3, [&] {
        int nNotes = 0;
        for (size_t at = text.find("Замечание"); at != std::string::npos; at = text.find("Замечание", at + 1))
            ++nNotes;
        return nNotes;
    }());
    EXPECT_EQ(std::string::npos, text.find("Стр. 2"));
    EXPECT_EQ(std::string::npos, text.find('\f', text.find('\f') + 1)) << "one page";
}

namespace {

// A tool-bar button's state as the view's update handlers leave it.
struct CButtonState : CCmdUI
{
    void SetCheck(int nCheck) override { nChecked = nCheck; }
    int nChecked = -1;
};


// The preview shown over the main window, or null.
CPreviewView* MainPreview(CFrameWnd* pMain)
{
    return dynamic_cast<CPreviewView*>(pMain->GetDlgItem(AFX_IDW_PANE_FIRST));
}

// Ends the preview shown over the main window, if any.
void CloseMainPreview(CFrameWnd* pMain)
{
    if (CPreviewView* pPreview = MainPreview(pMain))
        pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
}

// The view's record as a saved project keeps it.
std::vector<BYTE> SavedRecord(CEventView* pView)
{
    CMemFile file;
    EXPECT_TRUE(pView->SaveViewData(&file));
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// An event list with two notes in its own frame, and the main window.
class EventViewPreviewTest : public EventViewTest
{
protected:
    void SetUp() override
    {
        EventViewTest::SetUp();
        AddNotes(0, {0, 100});
        m_pView = OpenView();
        ASSERT_NE(nullptr, m_pView);
        m_pHome = m_pView->GetParentFrame();
        m_pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
        ASSERT_NE(nullptr, m_pMain);
        ASSERT_NE(m_pMain, m_pHome);
    }

    CEventView* m_pView = nullptr;
    CFrameWnd* m_pHome = nullptr;
    CFrameWnd* m_pMain = nullptr;
};

} // namespace

// Print preview fills the main window: the view stands in for the main window's pane while the
// preview shows, and closing the preview puts the view back into its own frame.
TEST_F(EventViewPreviewTest, PrintPreviewFillsTheMainWindow)
{
    CEventView* pView = m_pView;
    CFrameWnd* pHome = m_pHome;
    CFrameWnd* pMain = m_pMain;
    CWnd* pMdiClient = pMain->GetDlgItem(AFX_IDW_PANE_FIRST);
    ASSERT_NE(nullptr, pMdiClient);
    pHome->MoveWindow(0, 0, 300, 200);
    PumpUiEvents();
    CView* pMainActive = pMain->GetActiveView();

    // The preview runs until it is closed; the steps run meanwhile.
    RunStepsInLoop({
        [&] {
            EXPECT_EQ(pMain, pView->GetParent());
            CPreviewView* pPreview = MainPreview(pMain);
            ASSERT_NE(nullptr, pPreview);
            EXPECT_FALSE(pMdiClient->IsWindowVisible());
            CRect rcPreview;
            CRect rcMainArea;
            pPreview->GetClientRect(&rcPreview);
            pMdiClient->GetClientRect(&rcMainArea);
            EXPECT_GT(rcPreview.Width(), 300);
            EXPECT_EQ(rcMainArea.Width(), rcPreview.Width());
        },
        [&] { CloseMainPreview(pMain); },
    });
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    PumpUiEvents();
    EXPECT_EQ(nullptr, MainPreview(pMain));
    EXPECT_EQ(pHome, pView->GetParentFrame());
    EXPECT_EQ(pMdiClient, pMain->GetDlgItem(AFX_IDW_PANE_FIRST));
    EXPECT_TRUE(pMdiClient->IsWindowVisible());
    EXPECT_TRUE(pView->IsWindowVisible());
    EXPECT_EQ(pView, pHome->GetActiveView());
    EXPECT_EQ(pMainActive, pMain->GetActiveView());
    EXPECT_EQ(pView, FindView());
}

// While the preview shows, closing the project (File > Close as well), the view's own frame or
// the main window is refused: none of them takes the main window or the view's frame away. The
// view's saved record stays its own frame's.
TEST_F(EventViewPreviewTest, PrintPreviewHoldsTheProjectAndFramesOpen)
{
    CEventView* pView = m_pView;
    CFrameWnd* pHome = m_pHome;
    CFrameWnd* pMain = m_pMain;
    const HWND hMain = pMain->m_hWnd;
    const HWND hHome = pHome->m_hWnd;
    m_pDoc->SetModifiedFlag(FALSE);
    const std::vector<BYTE> before = SavedRecord(pView);

    RunStepsInLoop({
        [&] {
            ASSERT_NE(nullptr, MainPreview(pMain));
            EXPECT_EQ(before, SavedRecord(pView)) << "the record of the view's own frame";
            pMain->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
        },
        [&] { m_pDoc->OnCloseDocument(); },
        [&] { pHome->SendMessage(WM_CLOSE); },
        [&] { pMain->SendMessage(WM_CLOSE); },
        [&] {
            ASSERT_TRUE(IsWindow(hMain));
            ASSERT_TRUE(IsWindow(hHome));
            EXPECT_EQ(pMain, pView->GetParent());
            EXPECT_EQ(pView, FindView());
            CloseMainPreview(pMain);
        },
    });
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    PumpUiEvents();
    ASSERT_TRUE(IsWindow(hMain));
    ASSERT_TRUE(IsWindow(hHome));
    EXPECT_EQ(nullptr, MainPreview(pMain));
    EXPECT_EQ(pHome, pView->GetParentFrame());
    EXPECT_EQ(pView, FindView());

    // With the preview gone the project closes as before.
    pMain->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    PumpUiEvents();
    EXPECT_TRUE(IsWindow(hMain));
    EXPECT_FALSE(IsWindow(hHome));
}

// The manager: its boxes follow the view's kinds; a click toggles a kind; an all/none button
// reads its group's first box (checked: the whole group hidden, even boxes unchecked before).
// A kind's tool-bar button shows pressed while the kind is hidden; a menu item checked while
// it is shown.
TEST_F(EventViewTest, ManagerAndKindButtons)
{
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    CButtonState button;
    button.m_nID = ID_EVENT_KIND_FIRST + 2;   // controller
    button.DoUpdate(pView, FALSE);
    EXPECT_EQ(0, button.nChecked);
    pView->SetKindShown(CEvent::Control, FALSE, TRUE);

    CEventListManagerDlg dlg(pView);
    RunStepsInLoop({[&] {
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), dlg.IsDlgButtonChecked(1760));
        EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), dlg.IsDlgButtonChecked(1761));
        Click(dlg.GetDlgItem(1772));   // expression
        EXPECT_FALSE(pView->GetList().IsKindShown(CEvent::Expression));
        Click(dlg.GetDlgItem(IDC_MANAGER_ALL_MIDI));
        for (const int nKind : {CEvent::Note, CEvent::KeyAft, CEvent::Control, CEvent::Nrpn})
            EXPECT_FALSE(pView->GetList().IsKindShown(nKind)) << nKind;
        EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), dlg.IsDlgButtonChecked(1760));
        Click(dlg.GetDlgItem(IDC_MANAGER_ALL_MIDI));
        for (const int nKind : {CEvent::Note, CEvent::KeyAft, CEvent::Control, CEvent::Nrpn})
            EXPECT_TRUE(pView->GetList().IsKindShown(nKind)) << nKind;
        dlg.SendMessage(WM_COMMAND, IDCANCEL);
    }});
    dlg.DoModal();
    EXPECT_TRUE(pView->GetList().IsKindShown(CEvent::Control));
    EXPECT_FALSE(pView->GetList().IsKindShown(CEvent::Expression));
    button.m_nID = ID_EVENT_KIND_FIRST + 14;   // expression, hidden: pressed
    button.DoUpdate(pView, FALSE);
    EXPECT_EQ(1, button.nChecked);
}

// The kind dialog offers audio only where the track allows it, never a shape, and keeps audio
// and shape events as they are.
TEST_F(EventViewTest, KindDialogEnabling)
{
    const struct
    {
        int nKind;
        BOOL bAudioAllowed;
        bool bNoteEnabled;
        bool bAudioEnabled;
    } kCases[] = {
        {CEvent::Control, TRUE, true, true},
        {CEvent::Control, FALSE, true, false},
        {CEvent::Audio, TRUE, false, false},
        {CEvent::Shape, TRUE, false, false},
        {0x33, TRUE, true, true},   // not offered: opens as a note
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nKind);
        CEventKindDlg dlg(c.nKind, c.bAudioAllowed);
        RunStepsInLoop({[&] {
            EXPECT_EQ(c.bNoteEnabled, dlg.GetDlgItem(IDC_KIND_FIRST)->IsWindowEnabled() != FALSE);
            EXPECT_EQ(c.bAudioEnabled, dlg.GetDlgItem(IDC_KIND_AUDIO)->IsWindowEnabled() != FALSE);
            EXPECT_FALSE(dlg.GetDlgItem(IDC_KIND_SHAPE)->IsWindowEnabled());
            if (c.bAudioEnabled)
                Click(dlg.GetDlgItem(1210));   // hairpin
            dlg.SendMessage(WM_COMMAND, IDOK);
        }});
        ASSERT_EQ(IDOK, dlg.DoModal());
        const int nExpected = c.bAudioEnabled ? CEvent::Hairpin : (c.nKind == 0x33 ? CEvent::Note : c.nKind);
        EXPECT_EQ(nExpected, dlg.GetKind());
    }
}

// Picking tracks replaces the shown ones; a number without a track gets a new track with a clip.
TEST_F(EventViewTest, PickTracks)
{
    AddNotes(0, {0});
    AddNotes(1, {10});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    const int nNew = m_pSeq->GetTrackDict().GetCount();
    RunStepsInLoop({[&] {
        CWnd* pDlg = CWnd::GetFocus()->GetParent();
        auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(IDC_TRACK_PICK_LIST));
        pList->SetSel(0, FALSE);
        pList->SetSel(1, TRUE);
        pList->SetSel(nNew, TRUE);
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    pView->SendMessage(WM_COMMAND, ID_EVENT_PICK_TRACKS);
    CTrackSet shown;
    pView->GetTrackSet(1, shown);
    EXPECT_EQ((CTrackSet{1, nNew}), shown);
    ASSERT_NE(nullptr, m_pSeq->GetTrack(nNew));
    EXPECT_EQ(1, m_pSeq->GetTrack(nNew)->GetStreamArray().GetCount());
    EXPECT_EQ(1, pView->GetRowCount());
}

// The dump: a heading line, then each row's cells from the first visible column, each with a
// blank after it; by default in the configuration folder.
TEST_F(EventViewTest, DumpWritesEveryRow)
{
    AddNotes(0, {0, 960});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    ASSERT_TRUE(pView->Dump(nullptr));
    std::ifstream in(GetConfigFolder() + "/EventViewDump.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ("Event View Dump:\r\n"
              " 1 00:00:00:00 1:01:000 1 Замечание C 5 64 1:000 \r\n"
              " 1 00:00:00:18 1:02:000 1 Замечание Db5 64 1:000 \r\n",
              text);
    // Other programs ask for the same dump under a path of theirs.
    const std::string strPath = GetConfigFolder() + "/asked.txt";
    EXPECT_EQ(0, DumpView(m_pDoc, EViewDump::kEventList, strPath.c_str()));
    std::ifstream asked(strPath, std::ios::binary);
    EXPECT_EQ(text, std::string(std::istreambuf_iterator<char>(asked), std::istreambuf_iterator<char>()));
}

// The header bar sits in the frame, one list row plus two high; column 0's box starts at x = -1
// only while column 0 is the first visible one.
TEST_F(EventViewTest, HeaderFollowsTheFirstVisibleColumn)
{
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    CEventViewHeader* pHeader = pView->GetHeader();
    ASSERT_NE(nullptr, pHeader);
    CRect rc;
    pHeader->GetClientRect(&rc);
    EXPECT_EQ(g_nFontLineHeight + 2, rc.Height());
    EXPECT_EQ(-1, CEventViewHeader::ColumnBox(0, pView->GetFirstColumn(), rc.Width()).left);
    pView->SendMessage(WM_HSCROLL, SB_LINERIGHT);
    ASSERT_EQ(1, pView->GetFirstColumn());
    EXPECT_EQ(2, CEventViewHeader::ColumnBox(1, pView->GetFirstColumn(), rc.Width()).left);
    EXPECT_EQ(rc.Width() + 1, CEventViewHeader::ColumnBox(8, pView->GetFirstColumn(), rc.Width()).right);
}

// Shift held and Space tapped twice plays the first two notes one after another, each ended,
// and leaves the cursor on the last one played.
TEST_F(EventViewTest, ShiftSpaceAuditionsTheRowsInTurn)
{
    AddNotes(0, {0, 480, 960});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    CVirtualMidi& ports = dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual();
    ports.ClearSent(0);
    QWidget* pWidget = pView->GetSafeWidget();
    // Each key is handled before the next goes down, as a person types them.
    QTest::keyPress(pWidget, Qt::Key_Shift);
    PumpUiEvents();
    // Space alone goes down and up while Shift stays held.
    for (int i = 0; i < 2; ++i) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent space(type, Qt::Key_Space, Qt::ShiftModifier, " ");
            QApplication::sendEvent(pWidget, &space);
            PumpUiEvents();
        }
    }
    QTest::keyRelease(pWidget, Qt::Key_Shift);
    PumpUiEvents();
    std::vector<std::pair<int, int>> notes;   // key, velocity
    for (const CVirtualMidiMessage& m : ports.GetSent(0))
        if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90)
            notes.emplace_back(m.bytes[1], m.bytes[2]);
    ASSERT_EQ(4U, notes.size());
    EXPECT_EQ(60, notes[0].first);
    EXPECT_NE(0, notes[0].second);
    EXPECT_EQ(std::make_pair(60, 0), notes[1]);
    EXPECT_EQ(61, notes[2].first);
    EXPECT_NE(0, notes[2].second);
    EXPECT_EQ(std::make_pair(61, 0), notes[3]);
    EXPECT_EQ(1, pView->GetCursorRow());
}

// The mark column: a click selects the row's event and a drag carries that to the rows passed;
// a second click on a selected row deselects it. Shift with a row key selects the rows passed;
// Ctrl+Enter toggles the cursor's event.
TEST_F(EventViewTest, MarkColumnAndKeysSelectEvents)
{
    AddNotes(0, {0, 100, 200, 300, 400});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    QWidget* pWidget = pView->GetSafeWidget();
    const int rh = g_nFontLineHeight;
    const auto rowPoint = [&](int nRow) { return QPoint(2, rh * nRow + rh / 2); };
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, rowPoint(1));
    PumpUiEvents();
    QTest::mouseMove(pWidget, rowPoint(3));
    PumpUiEvents();
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, rowPoint(3));
    PumpUiEvents();
    const auto selectedRows = [pView] { return SelectedRows(pView); };
    EXPECT_EQ((std::vector<int>{1, 2, 3}), selectedRows());
    QTest::mouseClick(pWidget, Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    PumpUiEvents();
    EXPECT_EQ((std::vector<int>{1, 3}), selectedRows());
    EXPECT_EQ(0, pView->GetCursorRow());

    QTest::keyPress(pWidget, Qt::Key_Shift);
    PumpUiEvents();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    QApplication::sendEvent(pWidget, &down);
    PumpUiEvents();
    QTest::keyRelease(pWidget, Qt::Key_Shift);
    PumpUiEvents();
    EXPECT_EQ((std::vector<int>{0, 1, 3}), selectedRows());
    QTest::keyClick(pWidget, Qt::Key_Return, Qt::ControlModifier);
    PumpUiEvents();
    EXPECT_EQ((std::vector<int>{0, 3}), selectedRows());
}

// A mark drag taken below the list scrolls it a line, then a line every 100 ms while the
// pointer stays there, selecting the rows that come into view; above the list it scrolls back
// up, carrying the deselection. Releasing the button stops the scrolling.
TEST_F(EventViewTest, MarkDragBeyondTheEdgesScrollsOnTheClock)
{
    AddNotes(0, TicksApart(120, 10));
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    CTestClock clock;
    QWidget* pWidget = pView->GetSafeWidget();
    const int rh = g_nFontLineHeight;
    CRect rcClient;
    pView->GetClientRect(&rcClient);
    const int nPage = rcClient.Height() / rh;
    ASSERT_GT(nPage, 3);
    ASSERT_LT(nPage + 10, pView->GetRowCount());
    const auto selectedRows = [pView] { return SelectedRows(pView); };
    const auto rowsFrom = [](int nFrom, int nThru) {
        std::vector<int> rows;
        for (int r = nFrom; r <= nThru; ++r)
            rows.push_back(r);
        return rows;
    };
    // The scroll timer reads the pointer's screen position, which a synthetic move leaves alone.
    const auto pointerAt = [&](QPoint at) {
        QTest::mouseMove(pWidget, at);
        POINT pt{at.x(), at.y()};
        pView->ClientToScreen(&pt);
        ASSERT_TRUE(SetCursorPos(pt.x, pt.y));
        PumpUiEvents();
    };
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(2, rh + rh / 2));
    PumpUiEvents();
    pointerAt(QPoint(2, rcClient.bottom + 20));
    EXPECT_EQ(1, pView->GetTopRow());
    const int nBottomRow = [&] { return pView->GetTopRow() + (rcClient.bottom - 1) / rh; }();
    EXPECT_EQ(rowsFrom(1, nBottomRow), selectedRows());
    clock.Advance(99);
    PumpUiEvents();
    EXPECT_EQ(1, pView->GetTopRow());
    clock.Advance(1);
    PumpUiEvents();
    EXPECT_EQ(2, pView->GetTopRow());
    clock.Advance(300);
    PumpUiEvents();
    EXPECT_EQ(5, pView->GetTopRow());
    EXPECT_EQ(rowsFrom(1, 5 + (rcClient.bottom - 1) / rh), selectedRows());

    // Back above the list: a line up at once and on the clock, the rows passed selected still
    // (the drag selects), the anchor's state carried to the top row.
    pointerAt(QPoint(2, -20));
    EXPECT_EQ(4, pView->GetTopRow());
    clock.Advance(200);
    PumpUiEvents();
    EXPECT_EQ(2, pView->GetTopRow());
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(2, -20));
    PumpUiEvents();
    clock.Advance(500);
    PumpUiEvents();
    EXPECT_EQ(2, pView->GetTopRow());
    EXPECT_EQ(rowsFrom(1, 5 + (rcClient.bottom - 1) / rh), selectedRows());
}

// The cell cursor is the cell's focus rectangle and one a pixel larger; for a screen reader it
// is one rectangle pulled inside the cell. The settings choose the style when a view is made:
// "ScreenReader", or "WindowEyes" where "ScreenReader" is missing.
TEST_F(EventViewTest, ScreenReaderStyleOfTheCellCursor)
{
    const CRect cell(9, 19, 40, 33);
    EXPECT_EQ((std::vector<CRect>{cell, CRect(8, 18, 41, 34)}), CEventView::CursorFocusRects(cell, FALSE));
    EXPECT_EQ((std::vector<CRect>{CRect(10, 21, 39, 32)}), CEventView::CursorFocusRects(cell, TRUE));

    const struct
    {
        int nWindowEyes;     // -1: not stored
        int nScreenReader;   // -1: not stored
        bool bStyle;
    } kCases[] = {{-1, -1, false}, {1, -1, true}, {1, 0, false}, {-1, 1, true}, {0, 1, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nWindowEyes << " " << c.nScreenReader);
        CRegKey app("", 1);
        app.DeleteValue("WindowEyes");
        app.DeleteValue("ScreenReader");
        if (c.nWindowEyes >= 0)
            app.SetInt("WindowEyes", c.nWindowEyes);
        if (c.nScreenReader >= 0)
            app.SetInt("ScreenReader", c.nScreenReader);
        CEventView view;
        EXPECT_EQ(c.bStyle, view.IsScreenReaderStyle() != FALSE);
        app.DeleteValue("WindowEyes");
        app.DeleteValue("ScreenReader");
    }
}

// Floated, the view moves into a floating frame with its tracks, tool bar and header; docked, it
// comes back into an MDI frame.
TEST_F(EventViewTest, FloatsAndDocksWithItsTracks)
{
    for (int t = 0; t < 3; ++t)
        AddNotes(t, {t});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    pView->ShowTracks({2});
    auto* pMdi = dynamic_cast<CEventViewMDIFrame*>(pView->GetParentFrame());
    ASSERT_NE(nullptr, pMdi);
    pMdi->MakeFloating(CRect(50, 50, 450, 350));
    PumpUiEvents();
    auto* pFloatingView = dynamic_cast<CEventView*>(FindReusableView(m_pDoc, ID_VIEW_EVENT_LIST));
    ASSERT_NE(nullptr, pFloatingView);
    auto* pFloating = dynamic_cast<CEventViewFloatingFrame*>(pFloatingView->GetParentFrame());
    ASSERT_NE(nullptr, pFloating);
    CTrackSet shown;
    pFloatingView->GetTrackSet(1, shown);
    EXPECT_EQ(CTrackSet{2}, shown);
    EXPECT_NE(nullptr, pFloatingView->GetHeader());
    pFloating->DockInto(kMDIHostId);
    PumpUiEvents();
    CEventView* pDocked = FindView();
    ASSERT_NE(nullptr, pDocked);
    EXPECT_NE(nullptr, dynamic_cast<CEventViewMDIFrame*>(pDocked->GetParentFrame()));
    shown.clear();
    pDocked->GetTrackSet(1, shown);
    EXPECT_EQ(CTrackSet{2}, shown);
}

// The right button's menu lists the kinds, checked while shown; choosing one toggles it.
TEST_F(EventViewTest, RightButtonMenuTogglesAKind)
{
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    pView->SetKindShown(CEvent::Patch, FALSE, TRUE);
    std::vector<std::pair<UINT, bool>> items;
    QTimer::singleShot(0, [&] {
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            auto* pMenu = qobject_cast<QMenu*>(pWidget);
            if (!pMenu || !pMenu->isVisible())
                continue;
            for (QAction* pAction : pMenu->actions())
                if (!pAction->isSeparator())
                    items.emplace_back(pAction->data().toUInt(), pAction->isChecked());
            for (QAction* pAction : pMenu->actions())
                if (pAction->data().toUInt() == ID_EVENT_KIND_FIRST + 2) {
                    pMenu->setActiveAction(pAction);
                    QTest::keyClick(pMenu, Qt::Key_Return);
                }
            pMenu->close();
        }
    });
    QTest::mouseClick(pView->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, QPoint(40, 20));
    PumpUiEvents();
    ASSERT_EQ(19U, items.size());
    EXPECT_EQ(std::make_pair(ID_EVENT_KIND_FIRST, true), items[0]);
    EXPECT_EQ(std::make_pair(ID_EVENT_KIND_FIRST + 3, false), items[3]);
    EXPECT_EQ(ID_EVENT_MANAGER, items.back().first);
    EXPECT_FALSE(pView->GetList().IsKindShown(CEvent::Control));
}

// The arrow of the pick-tracks button offers the previous and next tracks.
TEST_F(EventViewTest, PickButtonArrowStepsTheTracks)
{
    for (int t = 0; t < 3; ++t)
        AddNotes(t, {t});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    CToolBar& bar = pView->GetToolBar();
    const int nPick = bar.CommandToIndex(ID_EVENT_PICK_TRACKS);
    ASSERT_GE(nPick, 0);
    CRect rc;
    bar.GetItemRect(nPick, &rc);
    QTimer::singleShot(0, [] {
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (auto* pMenu = qobject_cast<QMenu*>(pWidget); pMenu && pMenu->isVisible()) {
                for (QAction* pAction : pMenu->actions())
                    if (pAction->data().toUInt() == ID_EVENT_NEXT_TRACKS) {
                        pMenu->setActiveAction(pAction);
                        QTest::keyClick(pMenu, Qt::Key_Return);
                    }
                pMenu->close();
            }
    });
    QTest::mouseClick(bar.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.right - 3, rc.CenterPoint().y));
    PumpUiEvents();
    CTrackSet shown;
    pView->GetTrackSet(1, shown);
    EXPECT_EQ(CTrackSet{1}, shown);
}

namespace {

// The cells' tests: the cursor moved by keys, the in-place editor driven from the loop it runs.
class EventCellEditTest : public EventViewTest
{
protected:
    // The cursor onto a cell with Home, Down, Left and Right.
    void GoTo(CEventView* pView, int nRow, int nColumn)
    {
        Key(pView, Qt::Key_Home);
        for (int r = 0; r < nRow; ++r)
            Key(pView, Qt::Key_Down);
        while (pView->GetCursorColumn() < nColumn)
            Key(pView, Qt::Key_Right);
        while (pView->GetCursorColumn() > nColumn)
            Key(pView, Qt::Key_Left);
        ASSERT_EQ(nRow, pView->GetCursorRow());
    }
    // Types chFirst into the view, which opens the cell editor; the editor is checked to show
    // strShown, given strText and ended with endKey.
    static void TypeIntoCell(CEventView* pView, char chFirst, const std::string& strShown, const char* pszText,
                             Qt::Key endKey = Qt::Key_Return)
    {
        RunStepsInLoop({[=] {
            CWnd* pEdit = CWnd::GetFocus();
            ASSERT_NE(nullptr, pEdit);
            CString strText;
            pEdit->GetWindowText(strText);
            EXPECT_EQ(strShown, strText.c_str());
            pEdit->SetWindowText(pszText);
            QTest::keyClick(pEdit->GetSafeWidget(), endKey);
        }});
        QTest::keyClick(pView->GetSafeWidget(), chFirst);
        PumpUiEvents();
    }
    // Enter on the kind cell; the kind dialog, checked to offer audio or not, answers the
    // kind of radio button nKindId.
    static void ChooseKind(CEventView* pView, int nKindId, bool bAudioOffered)
    {
        RunStepsInLoop({[=] {
            CWnd* pDlg = CWnd::GetFocus() ? CWnd::GetFocus()->GetParent() : nullptr;
            ASSERT_NE(nullptr, pDlg);
            EXPECT_EQ(bAudioOffered, pDlg->GetDlgItem(IDC_KIND_AUDIO)->IsWindowEnabled() != FALSE);
            Click(pDlg->GetDlgItem(nKindId));
            pDlg->SendMessage(WM_COMMAND, IDOK);
        }});
        Key(pView, Qt::Key_Return);
    }
    static CString Cell(CEventView* pView, int nRow, int nColumn)
    {
        CStream* pStream = nullptr;
        int nIndex = 0;
        CString strText;
        BOOL bRight = TRUE;
        if (pView->GetList().GetAt(nRow, &pStream, &nIndex))
            pView->GetCellText(pStream, nIndex, nColumn, strText, bRight);
        return strText;
    }
    static int TrackOfRow(CEventView* pView, int nRow)
    {
        CStream* pStream = nullptr;
        return pView->GetList().GetAt(nRow, &pStream, nullptr) ? pStream->GetTrack()->GetNumber() : -1;
    }
    static int TicksOfRow(CEventView* pView, int nRow)
    {
        CStream* pStream = nullptr;
        int nIndex = 0;
        int nTicks = -1;
        if (pView->GetList().GetAt(nRow, &pStream, &nIndex))
            CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
        return nTicks;
    }
    CStream* AddEvents(int nTrack, const std::vector<CEvent>& events)
    {
        CStream* pStream = CStream::Create(Track(nTrack), 0, TRUE);
        for (const CEvent& event : events)
            EXPECT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), event));
        return pStream;
    }
    // The project saved as a work file; the file statistics, which count the saves, left out.
    std::string SavedBytes(const char* pszName)
    {
        const std::string strPath = GetConfigFolder() + "/" + pszName;
        EXPECT_TRUE(m_pDoc->DoSave(strPath.c_str(), FALSE));
        std::ifstream in(strPath, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (const size_t nStats = bytes.find("FILESTATS"); nStats != std::string::npos)
            bytes.erase(nStats, 48);
        return bytes;
    }
};

CEvent MakeEvent(int nKind, int nTicks, int a, int b)
{
    CEvent event;
    event.SetKind(nKind, nTicks);
    event.InitChannelEvent(nKind, a, b);
    event.SetTimeFromTickValue(nTicks);
    event.SetChannel(0);
    return event;
}

} // namespace

// The wheel nudged up from 8191 stays there and -8192 stores LSB 0 and MSB 0; a patch bank
// typed as -1 shows "---"; "7" typed into a controller cell opens the editor with "7" entered,
// and Tab after the commit moves the cursor on. Each commit is one undo step.
TEST_F(EventCellEditTest, ValueCellsByKeysAndTyping)
{
    CEvent wheel;
    wheel.InitValueEvent(CEvent::Wheel, 16383);
    wheel.SetChannel(0);
    AddEvents(0, {wheel, MakeEvent(CEvent::Patch, 480, 3, 5), MakeEvent(CEvent::Control, 960, 10, 100)});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(3, pView->GetRowCount());
    const int nUndo = m_pDoc->GetUndoList().GetCount();

    GoTo(pView, 0, 6);
    EXPECT_EQ("8191", Cell(pView, 0, 6));
    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    PumpUiEvents();
    EXPECT_EQ(16383, pView->GetList().CopyAt(0).GetWheelValue());
    TypeIntoCell(pView, '5', "5", "-8192");
    const CEvent lowest = pView->GetList().CopyAt(0);
    EXPECT_EQ(0, lowest.GetWheelValue());
    EXPECT_EQ("-8192", Cell(pView, 0, 6));

    GoTo(pView, 1, 7);
    EXPECT_EQ("3", Cell(pView, 1, 7));
    TypeIntoCell(pView, '1', "1", "-1");
    EXPECT_EQ("---", Cell(pView, 1, 7));
    EXPECT_EQ(0xFFFF, pView->GetList().CopyAt(1).GetBank());

    GoTo(pView, 2, 6);
    TypeIntoCell(pView, '7', "7", "7", Qt::Key_Tab);
    EXPECT_EQ(7, pView->GetList().CopyAt(2).GetControlNum());
    EXPECT_EQ(2, pView->GetCursorRow());
    EXPECT_EQ(7, pView->GetCursorColumn());
    EXPECT_EQ(nUndo + 4, m_pDoc->GetUndoList().GetCount());
    EXPECT_TRUE(m_boxes.GetCalls().empty());
}

// The track column: with one shown track a nudge warns; with two it moves the event into the
// other track's clip and the cursor follows. The time column moves the event and the now time
// with it. Undoing every step gives back the song saved before, byte for byte.
TEST_F(EventCellEditTest, TrackAndTimeEditsMoveTheEventAndTheCursor)
{
    AddNotes(0, {0, 960});
    AddNotes(1, {1920});
    m_pSeq->SetNowTicks(0);
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    pView->ShowTracks({0});
    GoTo(pView, 1, 1);
    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    PumpUiEvents();
    ASSERT_EQ(1U, m_boxes.GetCalls().size());
    EXPECT_EQ("Only one track is selected for Event List view.", m_boxes.GetCalls()[0].strText);
    EXPECT_EQ(0, TrackOfRow(pView, 1));

    pView->ShowTracks({0, 1});
    ASSERT_EQ(3, pView->GetRowCount());
    m_pSeq->SetNowTicks(0);
    const std::string before = SavedBytes("cells-before.wrk");
    const int nUndo = m_pDoc->GetUndoList().GetCount();
    GoTo(pView, 1, 1);
    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    PumpUiEvents();
    EXPECT_EQ(1, TrackOfRow(pView, pView->GetCursorRow()));
    EXPECT_EQ(960, TicksOfRow(pView, pView->GetCursorRow()));
    EXPECT_EQ(1, pView->GetCursorColumn());

    // The first note to measure 3: after the others, the now time there.
    GoTo(pView, 0, 3);
    TypeIntoCell(pView, '3', "3", "3:01:000");
    EXPECT_EQ(7680, m_pSeq->GetNowTicks());
    EXPECT_EQ(2, pView->GetCursorRow());
    EXPECT_EQ(7680, TicksOfRow(pView, 2));
    EXPECT_EQ(0, TrackOfRow(pView, 2));

    ASSERT_EQ(nUndo + 2, m_pDoc->GetUndoList().GetCount());
    EXPECT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_TRUE(m_pDoc->GetUndoList().Undo());
    m_pSeq->SetNowTicks(0);
    const std::string after = SavedBytes("cells-after-undo.wrk");
    const auto mismatch = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
    EXPECT_TRUE(before == after) << "first difference at byte " << (mismatch.first - before.begin()) << " of "
                                 << before.size() << " and " << after.size();
}

// A text event changed into a note keeps its time and then edits as a note; the kind dialog
// does not offer audio on a MIDI port. The end row and cells without a value beep.
TEST_F(EventCellEditTest, KindChangeAndBeeps)
{
    CEvent text;
    text.InitTextEvent(CEvent::Text, "hello");
    text.SetTimeFromTickValue(480);
    AddEvents(0, {text});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    GoTo(pView, 0, 5);
    ChooseKind(pView, IDC_KIND_FIRST, false);
    ASSERT_EQ(1, pView->GetRowCount());
    EXPECT_EQ(CEvent::Note, pView->GetList().CopyAt(0).GetKind());
    EXPECT_EQ(480, TicksOfRow(pView, 0));
    GoTo(pView, 0, 7);
    TypeIntoCell(pView, '9', "9", "99");
    EXPECT_EQ(99, pView->GetList().CopyAt(0).GetVelocity());

    const int nBeeps = GetMessageBeepCount();
    Key(pView, Qt::Key_End);
    QTest::keyClick(pView->GetSafeWidget(), '5');
    PumpUiEvents();
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    GoTo(pView, 0, 5);
    QTest::keyClick(pView->GetSafeWidget(), '5');   // typing into the kind column beeps
    PumpUiEvents();
    EXPECT_EQ(nBeeps + 2, GetMessageBeepCount());
    EXPECT_TRUE(m_boxes.GetCalls().empty());
}

// A drag in a cell steps its value one small step per move: up raises, down lowers. With Ctrl
// a click sounds the event instead.
TEST_F(EventCellEditTest, CellDragNudges)
{
    AddNotes(0, {0});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    const int chw = g_nFontAveCharWidth;
    const int rh = g_nFontLineHeight;
    const QPoint cell(chw * (CEventView::GetColumnStart(7) - CEventView::GetColumnStart(0)) + chw, rh / 2);
    QWidget* pWidget = pView->GetSafeWidget();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, cell);
    PumpUiEvents();
    EXPECT_EQ(7, pView->GetCursorColumn());
    // The pointer is kept in the cell.
    CRect rcClip;
    GetClipCursor(&rcClip);
    EXPECT_LE(rcClip.Height(), rh + 1);
    const int nVelocity = pView->GetList().CopyAt(0).GetVelocity();
    QTest::mouseMove(pWidget, cell - QPoint(0, 1));
    QTest::mouseMove(pWidget, cell - QPoint(0, 3));
    PumpUiEvents();
    EXPECT_EQ(nVelocity + 2, pView->GetList().CopyAt(0).GetVelocity());
    QTest::mouseMove(pWidget, cell - QPoint(0, 2));
    PumpUiEvents();
    EXPECT_EQ(nVelocity + 1, pView->GetList().CopyAt(0).GetVelocity());
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, cell - QPoint(0, 2));
    PumpUiEvents();
    QTest::mouseMove(pWidget, cell - QPoint(0, 6));
    PumpUiEvents();
    EXPECT_EQ(nVelocity + 1, pView->GetList().CopyAt(0).GetVelocity());

    // With Ctrl the click sounds the note until the button goes up, and steps nothing.
    CVirtualMidi& ports = dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual();
    ports.ClearSent(0);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::ControlModifier, cell);
    PumpUiEvents();
    QTest::mouseMove(pWidget, cell - QPoint(0, 3));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::ControlModifier, cell - QPoint(0, 3));
    PumpUiEvents();
    std::vector<int> velocities;
    for (const CVirtualMidiMessage& m : ports.GetSent(0))
        if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90)
            velocities.push_back(m.bytes[2]);
    EXPECT_EQ((std::vector<int>{nVelocity + 1, 0}), velocities);
    EXPECT_EQ(nVelocity + 1, pView->GetList().CopyAt(0).GetVelocity());

    // Where the pointer cannot be put back it is left free, and the drag steps on by its
    // relative motion beyond the cell's edges.
    SetCursorWarpingAllowed(FALSE);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, cell);
    PumpUiEvents();
    GetClipCursor(&rcClip);
    EXPECT_GT(rcClip.Height(), 3 * rh);
    for (const int dy : {rh, 2 * rh, 3 * rh}) {
        QTest::mouseMove(pWidget, cell + QPoint(0, dy));
        PumpUiEvents();
    }
    EXPECT_EQ(nVelocity + 1 - 3, pView->GetList().CopyAt(0).GetVelocity());
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, cell + QPoint(0, 3 * rh));
    PumpUiEvents();
    SetCursorWarpingAllowed(TRUE);
}

// On a track of an audio bus (a negative port) the kind dialog offers audio: the file chosen is
// imported into the converted event, and a song on the internal clock goes to the audio clock.
// Cancelling the file choice changes nothing.
TEST_F(EventCellEditTest, ChangingIntoAudioImportsAFile)
{
    // A mono 16-bit wave of 1000 frames at the song's rate.
    const int nRate = m_pSeq->GetSampleRate();
    const std::string strWave = GetConfigFolder() + "/cell-import.wav";
    {
        const auto u32 = [](std::ofstream& out, DWORD v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        const auto u16 = [](std::ofstream& out, WORD v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        std::ofstream out(strWave, std::ios::binary);
        out.write("RIFF", 4);
        u32(out, 36 + 2000);
        out.write("WAVEfmt ", 8);
        u32(out, 16);
        u16(out, 1);
        u16(out, 1);
        u32(out, static_cast<DWORD>(nRate));
        u32(out, static_cast<DWORD>(nRate * 2));
        u16(out, 2);
        u16(out, 16);
        out.write("data", 4);
        u32(out, 2000);
        out.write(std::string(2000, '\0').data(), 2000);
    }
    CEvent text;
    text.InitTextEvent(CEvent::Text, "take");
    text.SetTimeFromTickValue(480);
    AddEvents(0, {text});
    Track(0)->GetProps().SetPort(-1);
    ASSERT_EQ(CSeq::kClockInternal, m_pSeq->GetClock());
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    GoTo(pView, 0, 5);
    for (const int nAnswer : {IDCANCEL, IDOK}) {
        CCommonDialogScript files({{nAnswer, {strWave}}});
        ChooseKind(pView, IDC_KIND_AUDIO, true);
        EXPECT_EQ(1U, files.GetTitles().size());
    }
    const CEvent audio = pView->GetList().CopyAt(0);
    ASSERT_EQ(CEvent::Audio, audio.GetKind());
    ASSERT_NE(nullptr, audio.GetAudEvent());
    EXPECT_EQ(1000, audio.GetAudEvent()->GetDuration());
    EXPECT_EQ("1000 samples", Cell(pView, 0, 8));
    EXPECT_EQ(CSeq::kClockAudio, m_pSeq->GetClock());
    EXPECT_TRUE(m_boxes.GetCalls().empty());
}

namespace {

// The chord dialog's stand-in: renames the chord and gives it a grid, answering OK.
bool AnswerChordDialog(CEvent& chord, CTrack* pTrack, CWnd*)
{
    EXPECT_NE(nullptr, pTrack);
    chord.SetText("G7");
    return chord.SetChordStringCount(6) != FALSE;
}

}  // namespace

// Enter on a chord's value cell opens the installed chord dialog; its OK replaces the chord.
TEST_F(EventCellEditTest, TheChordCellOpensTheChordDialog)
{
    CEvent chord;
    chord.SetKind(CEvent::Chord, 480);
    chord.SetText("C");
    AddEvents(0, {chord});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    GoTo(pView, 0, 6);
    Key(pView, Qt::Key_Return);
    EXPECT_STREQ("C", pView->GetList().CopyAt(0).GetText()) << "no dialog installed: nothing changes";
    SetChordDialogHook(&AnswerChordDialog);
    Key(pView, Qt::Key_Return);
    SetChordDialogHook(nullptr);
    const CEvent edited = pView->GetList().CopyAt(0);
    EXPECT_STREQ("G7", edited.GetText());
    EXPECT_EQ(6, edited.GetChordStringCount());
    EXPECT_EQ(480, TicksOfRow(pView, 0));
}

// Enter on a patch event's method, bank or patch cell opens the bank and patch dialog on that
// field; its choice is one undo step. Typing still edits the cell in place.
TEST_F(EventCellEditTest, EnterOnThePatchCellsOpensTheBankAndPatchDialogOnTheirField)
{
    AddEvents(0, {MakeEvent(CEvent::Patch, 480, 3, 5)});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    const struct
    {
        int nColumn;
        int nFocusedId;
    } cells[] = {{6, IDC_BANK_PATCH_METHOD}, {7, IDC_BANK_PATCH_BANK}, {8, IDC_BANK_PATCH_PATCH}};
    for (const auto& cell : cells) {
        GoTo(pView, 0, cell.nColumn);
        int nFocused = 0;
        RunStepsInLoop({[&nFocused] {
            CWnd* pFocus = CWnd::GetFocus();
            ASSERT_NE(nullptr, pFocus);
            nFocused = pFocus->GetDlgCtrlID();
            pFocus->GetParent()->SendMessage(WM_COMMAND, IDCANCEL);
        }});
        Key(pView, Qt::Key_Return);
        EXPECT_EQ(cell.nFocusedId, nFocused) << "column " << cell.nColumn;
    }
    const int nUndo = m_pDoc->GetUndoList().GetCount();
    RunStepsInLoop({[] {
        CWnd* pDlg = CWnd::GetFocus()->GetParent();
        auto* pPatch = static_cast<CComboBox*>(pDlg->GetDlgItem(IDC_BANK_PATCH_PATCH));
        pPatch->SetCurSel(40);
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    Key(pView, Qt::Key_Return);
    EXPECT_EQ(40, pView->GetList().CopyAt(0).GetPatch());
    EXPECT_EQ(nUndo + 1, m_pDoc->GetUndoList().GetCount());

    TypeIntoCell(pView, '7', "7", "7");
    EXPECT_EQ(7, pView->GetList().CopyAt(0).GetPatch());
    EXPECT_TRUE(m_boxes.GetCalls().empty());
}

// A double click on a patch change's time or channel cell edits that cell in place, as on any
// event; only its method, bank and patch cells open the bank and patch dialog.
TEST_F(EventCellEditTest, ADoubleClickOnAPatchChangesTimeOrChannelEditsTheCell)
{
    AddEvents(0, {MakeEvent(CEvent::Patch, 480, 3, 5)});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    const int chw = g_nFontAveCharWidth;
    for (int nColumn : {2, 3, 4}) {
        SCOPED_TRACE(nColumn);
        CString strShown = Cell(pView, 0, nColumn);
        CString strEdited;
        RunStepsInLoop({[&strEdited] {
            CWnd* pEdit = CWnd::GetFocus();
            ASSERT_NE(nullptr, pEdit);
            pEdit->GetWindowText(strEdited);
            QTest::keyClick(pEdit->GetSafeWidget(), Qt::Key_Escape);
        }});
        QTest::mouseDClick(pView->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(chw * CEventView::GetColumnStart(nColumn) + chw, g_nFontLineHeight / 2));
        PumpUiEvents();
        EXPECT_EQ(nColumn, pView->GetCursorColumn());
        EXPECT_STREQ(strShown.Trim().c_str(), strEdited.Trim().c_str());
    }
    EXPECT_EQ(480, TicksOfRow(pView, 0));
    EXPECT_FALSE(m_pDoc->IsModified());
}

// The audio cells open the document's audio view and change nothing; no view kind answers
// that command here, so nothing opens and nothing beeps.
TEST_F(EventCellEditTest, TheAudioCellsAskForTheAudioViewWithoutABeep)
{
    CEvent audio;
    audio.SetKind(CEvent::Audio, 480);
    AddEvents(0, {audio});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    const size_t nViews = GetAppViews().size();
    const int nBeeps = GetMessageBeepCount();
    for (int nColumn : {6, 7}) {
        GoTo(pView, 0, nColumn);
        Key(pView, Qt::Key_Return);
    }
    EXPECT_EQ(nBeeps, GetMessageBeepCount());
    EXPECT_EQ(nViews, GetAppViews().size());
    EXPECT_FALSE(m_pDoc->IsModified());
}

// The standard controller names of up to ten letters show whole in the first value column, ten
// characters wide: their text, in the list's font, fits the room the column gives it.
TEST_F(EventCellEditTest, TenLetterControllerNamesFitTheirColumn)
{
    const struct
    {
        int nController;
        const char* pszName;
    } kNames[] = {{1, "Modulation"}, {11, "Expression"}, {66, "Sostenuto"}, {71, "Resonance"}};
    std::vector<CEvent> events;
    for (const auto& name : kNames) {
        CEvent event;
        event.SetKind(CEvent::Control, 0);
        event.SetControlNum(name.nController);
        event.SetControlValue(64, FALSE);
        events.push_back(event);
    }
    AddEvents(0, events);
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    CClientDC dc(pView);
    CFont* pOldFont = dc.SelectObject(&g_fontBold);
    for (int nRow = 0; nRow < static_cast<int>(std::size(kNames)); ++nRow) {
        const CString strName = Cell(pView, nRow, CEventView::kFirstValueColumn);
        SCOPED_TRACE(strName.c_str());
        EXPECT_TRUE(std::any_of(std::begin(kNames), std::end(kNames),
                                [&](const auto& name) { return strName == name.pszName; }));
        EXPECT_LE(dc.GetTextExtent(strName).cx, g_nFontAveCharWidth * CEventView::GetColumnWidth(CEventView::kFirstValueColumn));
    }
    dc.SelectObject(pOldFont);
}

// A kind name longer than its column ("Замечание" in eight characters) is cut at the column's
// edge: the gap before the next column stays the list's background.
TEST_F(EventViewTest, TheKindTextStopsAtItsColumn)
{
    AddNotes(0, {0});
    CEventView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    pView->UpdateWindow();
    const QImage image = pView->GetSafeWidget()->grab().toImage();
    const int chw = g_nFontAveCharWidth;
    const int nRightOfKind = chw * (CEventView::GetColumnStart(5) - CEventView::GetColumnStart(0)) + chw / 2
                             + chw * CEventView::GetColumnWidth(5);
    const int nLeftOfData = chw * (CEventView::GetColumnStart(6) - CEventView::GetColumnStart(0)) + chw / 2;
    ASSERT_LT(nRightOfKind, nLeftOfData);
    ASSERT_LE(nLeftOfData, image.width());
    const COLORREF crBack = GetAppColor(kColorWindowBackground);
    const QRgb background = qRgb(GetRValue(crBack), GetGValue(crBack), GetBValue(crBack));
    int nInk = 0;
    for (int y = 0; y < g_nFontLineHeight - 1; ++y)
        for (int x = nRightOfKind; x < nLeftOfData; ++x)
            nInk += (image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF) ? 1 : 0;
    EXPECT_EQ(0, nInk) << "pixels of the kind's text beyond its column";
}
