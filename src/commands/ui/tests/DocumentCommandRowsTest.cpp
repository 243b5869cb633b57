// The document's command table in the started program: the project's Edit menu, brought up to
// date as it opens and chosen through the main window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "CommandUiFixture.h"
#include "ShellUiTestSupport.h"
#include "commands/ui/CommandDialogs.h"
#include "commands/ui/DocumentCommandRows.h"
#include "editing/ApplyTrimming.h"
#include "editing/EventFilter.h"
#include "editing/GoToSearch.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/EditCommandIds.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/resources.h"

namespace {

// The popup of pMenu whose text is pszText, or null.
CMenu* FindPopup(CMenu* pMenu, const char* pszText)
{
    for (UINT i = 0; pMenu && i < pMenu->GetMenuItemCount(); ++i) {
        CString strText;
        pMenu->GetMenuString(i, strText, MF_BYPOSITION);
        if (strText == pszText)
            return pMenu->GetSubMenu(static_cast<int>(i));
    }
    return nullptr;
}

std::string ReadBytes(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class DocumentCommandRows : public CommandUiTest
{
protected:
    DocumentCommandRows()
    {
        InitShellUiForTesting();
        RegisterUndoListResources();
        InstallCommandDialogs();
        InstallDocumentCommands();
    }

    // Opens the popup as the menu bar does: the frame brings its items up to date.
    static void Open(CMainFrame* pFrame, CMenu* pPopup)
    {
        pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pPopup->GetSafeHmenu()), 0);
    }
    static bool IsEnabled(CMenu* pPopup, UINT nId)
    {
        return !(pPopup->GetMenuState(nId, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }
    // The work file bytes of the song as saved now.
    static std::string SavedBytes(CZentrickDoc* pDoc)
    {
        const std::string strPath = GetConfigFolder() + "/Saved now.wrk";
        EXPECT_TRUE(pDoc->OnSaveDocument(strPath.c_str()));
        std::string bytes = ReadBytes(strPath);
        std::filesystem::remove(strPath);
        return bytes;
    }
};

} // namespace

// Select All from the Edit menu selects every track; after an edit the undo item names it and
// choosing it gives the song back, saved byte for byte as before; Apply Trimming is one undo
// step; while the transport records, every item of the Edit menu and its selection submenu is
// disabled.
TEST_F(DocumentCommandRows, TheEditMenuWorksInTheRunningProgram)
{
    CMessageBoxScript boxes;
    CStartedApp started({});
    const auto [pFrame, pDoc, pSeq] = started.Project();
    ASSERT_NE(nullptr, pDoc);
    for (int nTrack : {0, 1, 2}) {
        CStream* pStream = CStream::Create(CTrack::Create(pSeq, nTrack), 0, TRUE);
        for (int nTick : {100, 500, 900})
            ASSERT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), TimedNote(nTick, 10)));
        pStream->SetLength(CXTime(pSeq->GetTimeBase(), 1000));
    }
    pDoc->RebuildTrackDict();

    ASSERT_NE(nullptr, pFrame->MDIGetActive());
    CMenu* pEdit = FindPopup(pFrame->MDIGetActive()->GetMenu(), "&Правка");
    ASSERT_NE(nullptr, pEdit);
    CMenu* pSelect = FindPopup(pEdit, "Выделение");
    ASSERT_NE(nullptr, pSelect);

    Open(pFrame, pSelect);
    ASSERT_TRUE(IsEnabled(pSelect, ID_SELECT_ALL));
    pFrame->SendMessage(WM_COMMAND, ID_SELECT_ALL);
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection());
    ASSERT_NE(nullptr, pSelection);
    for (int nTrack : {0, 1, 2})
        EXPECT_TRUE(pSelection->ContainsTrack(nTrack));

    const std::string strBefore = GetConfigFolder() + "/Edit before.wrk";
    const std::string strAfter = GetConfigFolder() + "/Edit after.wrk";
    ASSERT_TRUE(pDoc->OnSaveDocument(strBefore.c_str()));
    // Delete asks for its options; OK keeps them.
    RunStepsInLoop({[] { FocusDialog()->SendMessage(WM_COMMAND, IDOK); }});
    Open(pFrame, pEdit);
    ASSERT_TRUE(IsEnabled(pEdit, ID_EDIT_DELETE));
    pFrame->SendMessage(WM_COMMAND, ID_EDIT_DELETE);
    ASSERT_EQ(1, pDoc->GetUndoList().GetCount());

    Open(pFrame, pEdit);
    CString strUndo;
    pEdit->GetMenuString(ID_EDIT_UNDO, strUndo, MF_BYCOMMAND);
    EXPECT_STREQ("Отмена Удалить\tCtrl+Z", strUndo);
    ASSERT_TRUE(IsEnabled(pEdit, ID_EDIT_UNDO));
    pFrame->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    ASSERT_TRUE(pDoc->OnSaveDocument(strAfter.c_str()));
    EXPECT_EQ(ReadBytes(strBefore), ReadBytes(strAfter));

    // The keys from the project's view: Ctrl+Y redoes, Ctrl+Z undoes.
    const auto press = [&](UINT nVirtKey) {
        CMDIChildWnd* pChild = pFrame->MDIGetActive();
        ASSERT_NE(nullptr, pChild);
        ASSERT_NE(nullptr, pChild->GetActiveView());
        pChild->GetActiveView()->SetFocus();
        QWidget* pWidget = pFrame->GetSafeWidget();
        QTest::keyPress(pWidget, Qt::Key_Control, Qt::ControlModifier);
        MSG msg{};
        msg.hwnd = ::GetFocus();
        msg.message = WM_KEYDOWN;
        msg.wParam = nVirtKey;
        EXPECT_TRUE(started.app.PreTranslateMessage(&msg));
        QTest::keyRelease(pWidget, Qt::Key_Control, Qt::NoModifier);
        PumpUiEvents();
    };
    press('Y');
    EXPECT_TRUE(pDoc->GetUndoList().CanUndo());
    EXPECT_FALSE(pDoc->GetUndoList().CanRedo());
    press('Z');
    EXPECT_FALSE(pDoc->GetUndoList().CanUndo());
    EXPECT_TRUE(pDoc->GetUndoList().CanRedo());

    // Apply Trimming on the whole selection: the notes outside each clip's window go, in one
    // undo step.
    CTrack* pTrack = pSeq->GetTrack(0);
    CStream* pClip = pTrack->GetStreamArray().GetAt(0);
    pClip->SetLength(CXTime(pSeq->GetTimeBase(), 600));
    pFrame->SendMessage(WM_COMMAND, ID_SELECT_ALL);
    Open(pFrame, pEdit);
    ASSERT_TRUE(IsEnabled(pEdit, ID_EDIT_APPLY_TRIMMING));
    pFrame->SendMessage(WM_COMMAND, ID_EDIT_APPLY_TRIMMING);
    // The undone delete gave way to it.
    ASSERT_EQ(1, pDoc->GetUndoList().GetCount());
    EXPECT_EQ(CCmdApplyTrimming::kCommandId,
              dynamic_cast<CCommand*>(pDoc->GetUndoList().GetAt(0))->GetCommandId());
    EXPECT_EQ(2, pTrack->GetStreamArray().GetAt(0)->GetEventCount());
    pFrame->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(3, pTrack->GetStreamArray().GetAt(0)->GetEventCount());

    // Bounce to Clip(s): the selected clip gives way to a new one holding its events, in one
    // undo step.
    pFrame->SendMessage(WM_COMMAND, ID_SELECT_ALL);
    Open(pFrame, pEdit);
    ASSERT_TRUE(IsEnabled(pEdit, ID_EDIT_BOUNCE_TO_CLIPS));
    pFrame->SendMessage(WM_COMMAND, ID_EDIT_BOUNCE_TO_CLIPS);
    ASSERT_EQ(1, pTrack->GetStreamArray().GetCount());
    EXPECT_NE(pClip, pTrack->GetStreamArray().GetAt(0));
    EXPECT_STREQ("Bounce to Clip(s)", pDoc->GetUndoList().GetAt(0)->GetName().c_str());
    pFrame->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(pClip, pTrack->GetStreamArray().GetAt(0));

    started.app.m_bPlaying = true;
    started.app.m_bRecording = true;
    Open(pFrame, pEdit);
    Open(pFrame, pSelect);
    for (UINT nId : {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_HISTORY, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
                     ID_EDIT_DELETE, ID_EDIT_APPLY_TRIMMING}) {
        SCOPED_TRACE(nId);
        EXPECT_FALSE(IsEnabled(pEdit, nId));
    }
    started.app.m_bPlaying = false;
    started.app.m_bRecording = false;
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, started.Close());
    std::filesystem::remove(strBefore);
    std::filesystem::remove(strAfter);
}

// The processing commands from the Edit menu of the running program: Retrograde and Fit
// Improvisation run at once, without a dialog or a message box, each as one undo step; undoing
// gives the song back byte for byte (the bus pseudo-track's automation bindings included).
TEST_F(DocumentCommandRows, ProcessingCommandsRunFromTheEditMenuAndUndo)
{
    CMessageBoxScript boxes;
    CStartedApp started({});
    const auto [pFrame, pDoc, pSeq] = started.Project();
    ASSERT_NE(nullptr, pDoc);
    // Beats a quarter note apart: fit improvisation keeps the tempo.
    CStream* pStream = CStream::Create(CTrack::Create(pSeq, 0), 0, TRUE);
    for (int nTick : {0, 960, 1920})
        ASSERT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), TimedNote(nTick, 10 + nTick / 96)));
    pStream->SetLength(CXTime(pSeq->GetTimeBase(), 3000));
    pDoc->RebuildTrackDict();
    CMenu* pEdit = FindPopup(pFrame->MDIGetActive()->GetMenu(), "&Правка");
    ASSERT_NE(nullptr, pEdit);
    pFrame->SendMessage(WM_COMMAND, ID_SELECT_ALL);

    const std::string before = SavedBytes(pDoc);
    for (UINT nId : {ID_EDIT_RETROGRADE, ID_EDIT_FIT_IMPROVISATION}) {
        SCOPED_TRACE(nId);
        Open(pFrame, pEdit);
        ASSERT_TRUE(IsEnabled(pEdit, nId));
        pFrame->SendMessage(WM_COMMAND, nId);
        ASSERT_TRUE(pDoc->GetUndoList().CanUndo());
        EXPECT_EQ(nId, dynamic_cast<CCommand*>(pDoc->GetUndoList().GetAt(pDoc->GetUndoList().GetCount() - 1))
                           ->GetCommandId());
        pFrame->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
        EXPECT_EQ(before, SavedBytes(pDoc));
    }
    EXPECT_TRUE(boxes.GetCalls().empty());
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, started.Close());
}

// The Track menu of the running program: Channel through its dialog changes the selected track
// as one undo step, undone byte for byte; Mute switches the selected tracks and checks its item;
// Inputs opens its dialog.
TEST_F(DocumentCommandRows, TrackCommandsRunFromTheTrackMenu)
{
    CStartedApp started({});
    const auto [pFrame, pDoc, pSeq] = started.Project();
    ASSERT_NE(nullptr, pDoc);
    for (int nTrack : {0, 1})
        CTrack::Create(pSeq, nTrack);
    pDoc->RebuildTrackDict();
    CMenu* pTrackMenu = FindPopup(pFrame->MDIGetActive()->GetMenu(), "Дорожка");
    ASSERT_NE(nullptr, pTrackMenu);
    CMenu* pProps = FindPopup(pTrackMenu, "Свойства");
    ASSERT_NE(nullptr, pProps);
    pFrame->SendMessage(WM_COMMAND, ID_SELECT_ALL);

    const std::string before = SavedBytes(pDoc);
    Open(pFrame, pProps);
    ASSERT_TRUE(IsEnabled(pProps, ID_TRACK_CHANNEL));
    RunStepsInLoop({[] { TypeInto(FindShownWindow("Каналы"), IDC_SINGLE_PROP_EDIT, "5"); },
                    [] { Click(FindShownWindow("Каналы")->GetDlgItem(IDOK)); }});
    pFrame->SendMessage(WM_COMMAND, ID_TRACK_CHANNEL);
    EXPECT_EQ(4, pSeq->GetTrack(0)->GetProps().GetChannel());
    EXPECT_EQ(4, pSeq->GetTrack(1)->GetProps().GetChannel());
    ASSERT_EQ(1, pDoc->GetUndoList().GetCount());
    pFrame->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(before, SavedBytes(pDoc));

    Open(pFrame, pTrackMenu);
    ASSERT_TRUE(IsEnabled(pTrackMenu, ID_TRACK_MUTE));
    EXPECT_FALSE(pTrackMenu->GetMenuState(ID_TRACK_MUTE, MF_BYCOMMAND) & MF_CHECKED);
    pFrame->SendMessage(WM_COMMAND, ID_TRACK_MUTE);
    for (int nTrack : {0, 1})
        EXPECT_TRUE(pSeq->GetTrack(nTrack)->GetProps().GetFlags() & CTrackProps::kMute);
    Open(pFrame, pTrackMenu);
    EXPECT_TRUE(pTrackMenu->GetMenuState(ID_TRACK_MUTE, MF_BYCOMMAND) & MF_CHECKED);

    // Inputs opens its dialog from the properties submenu.
    bool bInputsShown = false;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FindShownWindow("Входы трека");
        bInputsShown = pDlg != nullptr;
        if (pDlg)
            Click(pDlg->GetDlgItem(IDCANCEL));
    }});
    Open(pFrame, pProps);
    ASSERT_TRUE(IsEnabled(pProps, ID_TRACK_INPUTS));
    pFrame->SendMessage(WM_COMMAND, ID_TRACK_INPUTS);
    EXPECT_TRUE(bInputsShown);

    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, started.Close());
}

// The bank/patch change of the Insert menu puts a patch change at the now time into the current
// track; undo gives the song back, saved byte for byte as before.
TEST_F(DocumentCommandRows, BankPatchChangeRunsFromTheInsertMenuAndUndoes)
{
    CStartedApp started({});
    const auto [pFrame, pDoc, pSeq] = started.Project();
    ASSERT_NE(nullptr, pDoc);
    CTrack::Create(pSeq, 0);
    pDoc->RebuildTrackDict();
    pDoc->SetCurrentItem(0, FALSE);
    pSeq->SetNowTicks(1920);
    CMenu* pInsertMenu = FindPopup(pFrame->MDIGetActive()->GetMenu(), "Вставка");
    ASSERT_NE(nullptr, pInsertMenu);

    const std::string before = SavedBytes(pDoc);
    Open(pFrame, pInsertMenu);
    ASSERT_TRUE(IsEnabled(pInsertMenu, ID_INSERT_BANK_PATCH));
    RunStepsInLoop({[] { Click(FindShownWindow("Банк/Изменения патча")->GetDlgItem(IDOK)); }});
    pFrame->SendMessage(WM_COMMAND, ID_INSERT_BANK_PATCH);
    CWArray<CStream*>& streams = pSeq->GetTrack(0)->GetStreamArray();
    ASSERT_EQ(1, streams.GetCount());
    ASSERT_EQ(1, streams.GetAt(0)->GetEventCount());
    CEvent event;
    streams.GetAt(0)->GetEventAbs(event, 0);
    EXPECT_EQ(CEvent::Patch, event.GetKind());
    EXPECT_EQ(1920, event.GetTickTime());
    pFrame->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(before, SavedBytes(pDoc));

    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, started.Close());
}

namespace {

BOOL TrackOneSearched(CBaseDocument*, std::set<int>& tracks)
{
    tracks = {1};
    return TRUE;
}

} // namespace

// Search and search next from the Transport menu move the now time over the notes of the track
// the track view gives, and nothing goes on the undo list.
TEST_F(DocumentCommandRows, SearchCommandsRunFromTheTransportMenu)
{
    CStartedApp started({});
    const auto [pFrame, pDoc, pSeq] = started.Project();
    ASSERT_NE(nullptr, pDoc);
    for (int nTrack : {0, 1}) {
        CStream* pStream = CStream::Create(CTrack::Create(pSeq, nTrack), 0, TRUE);
        for (int nTick : {100 + nTrack, 500 + nTrack})
            ASSERT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), TimedNote(nTick, 10)));
        pStream->SetLength(CXTime(pSeq->GetTimeBase(), 1000));
    }
    pDoc->RebuildTrackDict();
    SetTrackViewSearchTracksFn(&TrackOneSearched);
    ResetEvtFilter(kFilterSearch, 1);
    ResetLastFound();

    CMenu* pTransport = FindPopup(pFrame->MDIGetActive()->GetMenu(), "&Транспорт");
    ASSERT_NE(nullptr, pTransport);
    Open(pFrame, pTransport);
    ASSERT_TRUE(IsEnabled(pTransport, ID_GO_TO_SEARCH));
    ASSERT_TRUE(IsEnabled(pTransport, ID_SEARCH_NEXT));
    pSeq->SetNowTicks(0);
    pFrame->SendMessage(WM_COMMAND, ID_SEARCH_NEXT);
    EXPECT_EQ(101, pSeq->GetNowTicks());
    pFrame->SendMessage(WM_COMMAND, ID_SEARCH_NEXT);
    EXPECT_EQ(501, pSeq->GetNowTicks());
    EXPECT_EQ(0, pDoc->GetUndoList().GetCount());

    SetTrackViewSearchTracksFn(nullptr);
    ResetLastFound();
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, started.Close());
}
