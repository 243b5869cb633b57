/*
 * Runs one open song project from creation to closing: makes or reads its song, answers its menu
 * commands, tells its views what changed and writes the song out. Edits arrive through
 * NotifyViews, which renews caches, track dictionary and selection before the views look, then
 * marks the project modified unless the hint is view-only. DoSave settles name, format and the
 * user's consent before it writes. A shared list of open projects maps songs back to projects and
 * keeps auto-save names apart. The selection and undo steps must go before the song does, an order
 * the destructor and the song replacement both keep.
 */
#include "shell/ui/ZentrickDoc.h"

#include "automation/ConsoleGroupBlock.h"

#include "uikit/ui/AppViewFactory.h"

#include <algorithm>
#include <sys/stat.h>

#include "commands/TrackProperties.h"
#include "editing/DocSelection.h"
#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoAutomationRecord.h"
#include "shell/ui/StartPlayAdvise.h"
#include "engine/Transport.h"
#include "fileio/WorkFileBundle.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/SeqBag.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/Stream.h"
#include "platform/base/Thread.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CView.h"
#include "platform/ui/WaitCursor.h"
#include "shell/ProjectFileNames.h"
#include "shell/SongFileIo.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/AutomationServer.h"
#include "shell/ui/ExternalTools.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/FileSaveDlg.h"
#include "shell/ui/HardwareState.h"
#include "shell/ui/NewProject.h"
#include "shell/ui/ProjectCommands.h"
#include "shell/ui/WindowLayouts.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/CommandRows.h"
#include "uikit/ui/TrackViewQuery.h"
#include "uikit/ui/ViewState.h"
#include "uikit/ui/AppViewFactory.h"

namespace {

// The open projects, in the order opened; each enters itself at construction.
std::vector<CZentrickDoc*>& Projects()
{
    // Built on first use. The list does not own the projects; the destructor takes its own entry
    // out.
    static std::vector<CZentrickDoc*> s_projects;
    return s_projects;
}

// CBaseDocument is the second base class, so the implicit conversion shifts the pointer; a cast
// through void* would not. Null stays null.
CBaseDocument* FindBaseDocumentOfSeq(CSeq* pSeq)
{
    return FindProjectOfSeq(pSeq);
}

// Runs pfn on the automation document of pSeq's audio document, when there is one.
void WithAutomationDoc(CSeq* pSeq, HRESULT (*pfn)(IUnknown*))
{
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAutomationDoc* pAutomation = nullptr;
    if (!pAudio || FAILED(pAudio->GetAutomationDocument(&pAutomation)) || !pAutomation)
        return;
    // The reference belongs to this function and is released right after, so pfn must take its own
    // if it keeps the pointer. The result of pfn is dropped.
    pfn(pAutomation);
    pAutomation->Release();
}

// Before the song goes with its undo steps: the automation sets its tracks never built are
// freed unbuilt, where a track deleted while the song stays open keeps its parameters for the
// undo.
void DropUnbuiltAutomation(CSeq* pSeq)
{
    if (pSeq)
        CAudAutomationDoc::DropDeferredParamsOf(pSeq->GetAudDocument());
}

// The object's address makes the name unique among the projects alive at one time.
CString MakeMessageName(const void* pDoc)
{
    CString strName;
    strName.Format("ZKThrdSafeSetModifyFlag Inst:%llu",
                   static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pDoc)));
    return strName;
}

// -1 when the file does not exist.
long long GetFileSize(const char* pszPath)
{
    struct stat st;
    // A directory counts as missing too. Callers therefore test for 0 to find an empty file and
    // for 0 or more to find an existing one.
    if (stat(MapWindowsPath(pszPath).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return st.st_size;
}


// The hardware mixer's console view.
constexpr UINT kHardwareConsoleView = 32880;

// The View menu's commands: the kind each opens, and whether an open view is brought forward
// instead of a new one made.
enum class EViewReuse
{
    Never,
    Always,
    UnlessShift,   // Shift held makes a new view
};

// One row of the table below. The constructor turns each row into a command and an enable handler,
// so a new view kind needs only a new row.
struct CViewCommand
{
    UINT nId;
    EViewReuse nReuse;
};

constexpr CViewCommand kViewCommands[] = {
    {kTrackViewCommandId, EViewReuse::Always}, {ID_VIEW_EVENT_LIST, EViewReuse::UnlessShift},
    {ID_VIEW_PIANO_ROLL, EViewReuse::UnlessShift}, {ID_VIEW_STAFF, EViewReuse::UnlessShift},
    {ID_VIEW_LYRICS, EViewReuse::UnlessShift},
    {ID_VIEW_EXPLORER, EViewReuse::UnlessShift},
    {ID_VIEW_LOOP_CONSTRUCTION, EViewReuse::UnlessShift},
    {ID_VIEW_AUDIO, EViewReuse::UnlessShift},
    {ID_NEW_PANEL_VIEW, EViewReuse::Never},
    {ID_VIEW_CONSOLE, EViewReuse::Always},
    {kHardwareConsoleView, EViewReuse::Always},
    {ID_VIEW_TEMPO, EViewReuse::Always}, {ID_VIEW_BIG_TIME, EViewReuse::Always},
    {ID_VIEW_VIDEO, EViewReuse::Always}, {ID_VIEW_FILE_INFO, EViewReuse::Always},
    {32826, EViewReuse::Always},        // markers
    {32883, EViewReuse::Always},        // meter and key
    {ID_VIEW_SYSX, EViewReuse::Always},
    {33260, EViewReuse::Always},        // song wizard
};

void OpenViewOfCommand(CZentrickDoc* pDoc, const CViewCommand& command)
{
    // The high bit of GetKeyState says the key is down; the low bit is the toggle state and is
    // masked off.
    const bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const BOOL bReuse = command.nReuse == EViewReuse::Always || (command.nReuse == EViewReuse::UnlessShift && !bShift);
    // A view brought back shows the tracks selected since it was made; a new one has just
    // taken them.
    const bool bComesBack =
        command.nReuse == EViewReuse::UnlessShift && !bShift && FindReusableView(pDoc, command.nId) != nullptr;
    CAppView* pView = OpenDocumentView(pDoc, command.nId, bReuse);
    if (pView && bComesBack)
        pView->ShowSelectedTracks();
}

// The transport plays pSeq (closing its project would pull the song from under it).
bool IsPlayingSeq(const CSeq* pSeq)
{
    return IsAppPlaying() && CTransport::GetPlaySequence() == pSeq;
}

bool IsMidiFormat(int nFormat)
{
    // DoSave numbers the dialog's types 4 to 10 as formats 1 to 7, so types 4 to 7 are the MIDI
    // ones.
    return nFormat >= 1 && nFormat <= 4;
}

} // namespace

// Unlisted hints fall to the default and count as changes. A new hint that only refreshes the
// display has to be added here, or showing it marks the project modified.
bool IsViewOnlyHint(int nHint)
{
    switch (nHint) {
    case kHintSelection:
    case kHintNowTime:
    case kHintCurrentTrack:
    case kHintInstruments:
    case kHintRedraw:
    case kHintAudioConfig:
    case kHintHardwareState:
    case kHintGraphRebuilding:
    case kHintGraphRebuilt:
        return true;
    default:
        return false;
    }
}

CZentrickDoc::CZentrickDoc()
{
    // The song comes first: the selection holder and the handlers registered below work on it.
    m_pSeq = CSeq::Create();
    Projects().push_back(this);
    SetDocumentFinder(&FindBaseDocumentOfSeq);
    m_pSelection = std::make_unique<CDocSelection>(this);
    Register(MakeMessageName(this));
    // An untitled project passes null, which makes DoSave show the dialog.
    AddCommand(ID_FILE_SAVE, [this] { DoSave(GetPathName().IsEmpty() ? nullptr : GetPathName().c_str(), TRUE); });
    AddCommand(ID_FILE_SAVE_AS, [this] { DoSave(nullptr, TRUE); });
    AddCommand(ID_FILE_CLOSE, [this] {
        // Repeats the test of the update handler below, so that the command is refused even when
        // it arrives without the menu having been refreshed.
        if (!IsPlayingSeq(m_pSeq) && SaveModified())
            OnCloseDocument();
    });
    AddUpdateCommandUI(ID_FILE_CLOSE, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(!IsPlayingSeq(m_pSeq)); });
    // A console entry names the system. Each system has a console of its own: the one showing it
    // comes up; otherwise a new console view binds to it, never another system's console, and its
    // frame is locked to it.
    AddCommandRange(ID_HARDWARE_CONSOLE_FIRST, ID_HARDWARE_CONSOLE_LAST, [this](UINT nId) {
        // The offset within the command range is the system number, so the first entry gives
        // system 0.
        const int nSystem = static_cast<int>(nId - ID_HARDWARE_CONSOLE_FIRST);
        const CHardwareConsoleSteps* pSteps = GetHardwareConsoleSteps();
        if (pSteps && pSteps->pfnShowConsole && pSteps->pfnShowConsole(this, nSystem))
            return;
        // Set before the view is opened, because the new console view reads it to learn which
        // system to bind to.
        m_nPendingConsoleSystem = nSystem;
        OpenDocumentView(this, kHardwareConsoleView, FALSE);
    });
    for (const CViewCommand& command : kViewCommands) {
        AddCommand(command.nId, [this, command] { OpenViewOfCommand(this, command); });
        // The entry is greyed while no factory is registered for its view kind. The id is captured
        // by value, as the handler outlives the loop.
        AddUpdateCommandUI(command.nId, [nId = command.nId](CCmdUI* pCmdUI) {
            const CViewFactoryRegistry* pRegistry = GetViewFactoryRegistry();
            pCmdUI->Enable(pRegistry && pRegistry->Lookup(nId) != nullptr);
        });
    }
    AddCommand(ID_WINDOW_LAYOUTS, [this] { ShowWindowLayoutsDialog(this); });
    AddCommandRange(kFirstToolCommand, kLastToolCommand, [this](UINT nId) { RunToolCommand(this, nId); });
    AddUpdateCommandUIRange(kFirstToolCommand, kLastToolCommand, [this](CCmdUI* pCmdUI) { UpdateToolCommand(this, pCmdUI); });
}

// The order matters. Selection and undo steps go while the song still exists, the transport lets
// go of it next, then the automation groups are detached, and only then is the song destroyed.
CZentrickDoc::~CZentrickDoc()
{
    ForgetProjectForHardwareState(this);
    ForgetDocumentObject(this);
    // Still set only when a recording pass was begun and not ended; otherwise this deletes null,
    // which does nothing.
    delete m_pAutomationRecord;
    m_pSelection.reset();
    DropUnbuiltAutomation(m_pSeq);
    m_undoList.Clear();
    auto& projects = Projects();
    // From here on FindProjectOfSeq no longer finds this project, so the steps below cannot reach
    // it through its song.
    projects.erase(std::remove(projects.begin(), projects.end(), this), projects.end());
    // The transport must not keep a song that is about to be freed.
    if (m_pSeq && CTransport::GetPlaySequence() == m_pSeq)
        CTransport::SetPlaySequence(nullptr, 0);
    WithAutomationDoc(m_pSeq, &DetachAutomationGroups);
    CSeq::Destroy(m_pSeq);
}

// The project rows come before the project's own handlers, as the rows of the libraries above
// the shell take their place.
BOOL CZentrickDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The || stops at the first taker: a command handled by a project row does not reach the
    // handlers registered in the constructor.
    return RouteToCommandRows(GetProjectCommands(), *this, this, nID, nCode, pExtra, pHandlerInfo)
        || CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// SaveModified and auto-save ask through here, so unsaved mixer values alone are enough to bring
// up the save question.
BOOL CZentrickDoc::IsModified()
{
    const CHardwareConsoleSteps* pSteps = GetHardwareConsoleSteps();
    if (pSteps && pSteps->pfnAreSystemsDirty && pSteps->pfnAreSystemsDirty(this))
        return TRUE;
    return CDocument::IsModified();
}

CSelection* CZentrickDoc::GetCommandSelection()
{
    // Null while the song is being replaced or the project destroyed, when there is no selection
    // holder.
    return m_pSelection ? m_pSelection->GetSelection() : nullptr;
}

// The order is caches, dictionary, selection, views, modified flag. Each stage may read what the
// earlier ones renewed, so a view that looks up a track during its update already finds the new
// dictionary.
BOOL CZentrickDoc::NotifyViews(CView* pSender, int nHint, void* pHint)
{
    const intptr_t nObject = reinterpret_cast<intptr_t>(pHint);
    // A low word of 0 means the caller did not name the old timebase. The current one then fills
    // both halves: for 960 the hint becomes 960 << 16 | 960, which is 62915520.
    if (nHint == kHintTimebase && m_pSeq && (nObject & 0xFFFF) == 0) {
        const intptr_t nTimebase = m_pSeq->GetTimebase() & 0xFFFF;
        pHint = reinterpret_cast<void*>(nTimebase << 16 | nTimebase);
    }
    if (nHint == kHintTrackEvents && m_pSeq)
        DropTrackCaches(static_cast<int>(nObject));
    if (nHint == kHintTrackEvents || nHint == kHintTracksShifted || nHint == kHintTracksRemapped)
        RebuildTrackDict();
    if (m_pSelection)
        m_pSelection->OnDocumentHint(nHint, reinterpret_cast<intptr_t>(pHint));
    // Views being restored read their state afresh; a hint then is neither shown nor a change.
    if (!IsWindowActivationOn(this))
        return TRUE;
    UpdateAllViews(pSender, nHint, reinterpret_cast<CObject*>(pHint));
    // Emptied only after the views have handled the hint; the next GetTrackDict builds it again
    // without the deleted track.
    if (nHint == kHintTrackDeleted)
        m_trackDict.RemoveAll();
    // Goes through SetModifiedFlag and not the base class, so the change count used by auto-save
    // rises as well.
    if (!IsViewOnlyHint(nHint))
        SetModifiedFlag(TRUE);
    return TRUE;
}

// Needs a song; the caller has tested for one. A track number the song does not know is ignored.
void CZentrickDoc::DropTrackCaches(int nTrack)
{
    if (nTrack != -1) {
        if (CTrack* pTrack = m_pSeq->GetTrack(nTrack))
            pTrack->MarkEventCountStale();
        return;
    }
    CTypedCollection<CTrack*>* pTracks = m_pSeq->GetChildren();
    for (int i = 0; pTracks && i < pTracks->GetCount(); ++i)
        pTracks->GetAt(i)->MarkEventCountStale();
}

void CZentrickDoc::SetPunchInSamples(LONG nSamples)
{
    // The conversion needs the song's own time base, since the same sample position falls on other
    // ticks under another tempo map. Here the song is used untested and must exist.
    CXTime time(m_pSeq->GetTimeBase(), 0);
    m_pSeq->SetPunchInTime(time.SetSamples(nSamples, 0).GetTicks());
    if (CAudDocument* pAudio = m_pSeq->GetAudDocument())
        pAudio->SetPunchInSamples(nSamples);
}

void CZentrickDoc::SetPunchOutSamples(LONG nSamples)
{
    CXTime time(m_pSeq->GetTimeBase(), 0);
    m_pSeq->SetPunchOutTime(time.SetSamples(nSamples, 0).GetTicks());
    if (CAudDocument* pAudio = m_pSeq->GetAudDocument())
        pAudio->SetPunchOutSamples(nSamples);
}

void CZentrickDoc::NotifySelectionChanged()
{
    if (m_pSelection)
        m_pSelection->NotifyChanged(nullptr);
}

// Flags from other threads go to the queue and are applied later. On the user-interface thread the
// queue is emptied first, so that flags land in the order they were set.
void CZentrickDoc::SetModifiedFlag(BOOL bModified)
{
    // A thread id of 0 is treated like the user-interface thread: the flag is applied at once, not
    // queued.
    if (GetThreadId() == 0 || GetThreadId() == GetCurrentThreadId()) {
        // Without this a TRUE queued before a save could be applied after the save's FALSE and
        // mark the saved project modified again.
        ApplyQueuedModifiedFlags();
        ApplyModifiedFlag(bModified);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queuedFlags.push_back(bModified);
    }
    // Only a wake-up: a post that fails loses nothing, idle work applies the queue as well.
    Post(0, 0);
}

void CZentrickDoc::ApplyModifiedFlag(BOOL bModified)
{
    CDocument::SetModifiedFlag(bModified);
    // Counts calls, not distinct edits: three TRUE calls in a row give 3, and one FALSE takes it
    // back to 0.
    m_nChangeCount = bModified ? m_nChangeCount + 1 : 0;
}

void CZentrickDoc::ApplyQueuedModifiedFlags()
{
    std::vector<BOOL> flags;
    {
        // The queue is taken whole under the lock and applied outside it, so other threads wait
        // only for a swap. A second call finds it empty and does nothing.
        std::lock_guard<std::mutex> lock(m_queueLock);
        flags.swap(m_queuedFlags);
    }
    for (BOOL bModified : flags)
        ApplyModifiedFlag(bModified);
}

void CZentrickDoc::OnMessage(WPARAM, LPARAM)
{
    // The message carries no data. The first of several wake-ups applies every flag queued so far,
    // and the later ones may find none.
    ApplyQueuedModifiedFlags();
}

// The answer is cached in two members that are set and cleared together. A miss is not cached, so
// the search runs again on the next call.
CView* CZentrickDoc::GetTrackView()
{
    if (m_pTrackView)
        return m_pTrackView;
    auto* pOwner = dynamic_cast<ITrackViewQuery*>(FindTrackViewOwner(this));
    CView* pPane = pOwner ? pOwner->GetTrackStripsPane() : nullptr;
    // A pane that shows another project is not kept, and the caller gets null.
    if (pPane && pPane->GetDocument() == this) {
        m_pTrackView = pPane;
        m_pTrackViewOwner = pOwner;
    }
    return m_pTrackView;
}

BOOL CZentrickDoc::GetTrackViewStartTime(ULONGLONG& nTime)
{
    LONGLONG nUTicks = 0;
    if (!m_pTrackViewOwner || !m_pTrackViewOwner->GetRulerStartTime(nUTicks))
        return FALSE;
    // The top 16 bits mark the time as musical.
    constexpr ULONGLONG kMusicalMark = 0xFFFFULL << 48;
    // Masking first clears the sign bits of a negative time, then the mark is put in. A ruler time
    // of 0x1000 becomes 0xFFFF000000001000.
    nTime = kMusicalMark | (static_cast<ULONGLONG>(nUTicks) & ~kMusicalMark);
    return TRUE;
}

void CZentrickDoc::OnChangedViewList()
{
    // The pane is only compared by address, not used, as it may already be on its way out. Both
    // pointers are cleared before the base handler runs.
    if (m_pTrackView) {
        bool bListed = false;
        for (POSITION pos = GetFirstViewPosition(); pos && !bListed;)
            bListed = GetNextView(pos) == m_pTrackView;
        if (!bListed) {
            m_pTrackView = nullptr;
            m_pTrackViewOwner = nullptr;
        }
    }
    CDocument::OnChangedViewList();
}

// The new number is stored before the patch is sent and the views are told, so code that answers
// the hint and asks for the current track gets the new one.
int CZentrickDoc::SetCurrentItem(int nTrack, BOOL bNotify)
{
    const int nPrevious = m_nCurrentTrack;
    // Choosing the same track again does nothing, except in a song with exactly one track, where
    // no other choice could resend its patch.
    if (nTrack == nPrevious && GetTrackDict().GetCount() != 1)
        return nPrevious;
    m_nCurrentTrack = nTrack;
    SendTrackPatch(nTrack);
    // The hint packs both tracks: going from 1 to 3 gives 3 << 16 | 1, or 196609. The mask keeps a
    // negative previous track from spilling into the upper half.
    if (bNotify)
        NotifyViews(nullptr, kHintCurrentTrack,
                    reinterpret_cast<void*>(static_cast<intptr_t>(nTrack) << 16 | (nPrevious & 0xFFFF)));
    return nPrevious;
}

void CZentrickDoc::SendTrackPatch(int nTrack)
{
    CTrack* pTrack = nullptr;
    // Other projects' tracks stay off the hardware, since only the song held by the transport
    // passes. The :: is needed because the member of the same name hides the free function.
    if (m_pSeq && CTransport::GetPlaySequence() == m_pSeq && GetTrackDict().Lookup(nTrack, &pTrack) && pTrack)
        ::SendTrackPatch(pTrack);
}

// Takes ownership of pSeq and destroys the old song. Callers clear the undo list first, as its
// steps belong to the old song.
void CZentrickDoc::ReplaceSeq(CSeq* pSeq)
{
    // The selection holder and the dictionary point into the old song, so they go before it is
    // destroyed.
    m_pSelection.reset();
    m_trackDict.RemoveAll();
    CSeq* pOld = m_pSeq;
    m_pSeq = pSeq;
    // The transport is moved to the new song, at time 0, while the old one still exists; otherwise
    // it would be left with a freed song.
    if (pOld && CTransport::GetPlaySequence() == pOld)
        CTransport::SetPlaySequence(pSeq, 0);
    CSeq::Destroy(pOld);
    m_pSelection = std::make_unique<CDocSelection>(this);
}

void CZentrickDoc::DeleteContents()
{
    DropUnbuiltAutomation(m_pSeq);
    m_undoList.Clear();
    // The new song is made from the current one. If it cannot be made, the old song stays, so
    // m_pSeq is not lost.
    if (CSeq* pFresh = CSeq::Create(m_pSeq))
        ReplaceSeq(pFresh);
    CDocument::DeleteContents();
}

BOOL CZentrickDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    CreateBusTrack();
    InitSongInfo(m_pSeq);
    // Clears the flag after the bus track and song information are in, so a new project starts
    // unmodified with a change count of 0.
    ApplyModifiedFlag(FALSE);
    m_editingClock = CEditingClock();
    return m_pSeq != nullptr;
}

BOOL CZentrickDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    // A missing file gives -1 and goes on to the reader, whose status is then reported; only an
    // existing file of 0 bytes is handled here.
    if (GetFileSize(lpszPathName) == 0) {
        // An empty project file is a project still to be written (a file manager makes them);
        // an empty file of any other kind is a song cut short before its first byte.
        if (!EndsWithNoCase(lpszPathName, LoadResString(nullptr, IDS_EXT_WRK))) {
            ReportSaveLoadException(lpszPathName, kWfReadError, FALSE);
            return FALSE;
        }
        if (!OnNewDocument())
            return FALSE;
        // With the path set, a plain Save goes to this file without the dialog, although the
        // project started as a new one.
        SetPathName(lpszPathName, TRUE);
        return TRUE;
    }
    DeleteContents();
    // Stands as the result when there is no song to read into.
    int nStatus = kWfOutOfMemory;
    if (m_pSeq) {
        // The wait ends before any box about the file shows.
        CWaitCursor wait;
        nStatus = ReadSongFile(m_pSeq, lpszPathName);
    }
    if (!IsWorkFileSuccess(nStatus)) {
        ReportSaveLoadException(lpszPathName, nStatus, FALSE);
        // The file was read straight into the project's song, which may now be half filled; a
        // fresh one takes its place.
        DeleteContents();
        return FALSE;
    }
    // A warning is still a success: the user is told and the song is kept.
    if (IsWorkFileWarning(nStatus))
        ReportSongFileStatus(nStatus, lpszPathName);
    PrepareReadSeq();
    // The project's windows come back as they were saved; a damaged record keeps what it can.
    RestoreWindowState(this);
    // Groups an earlier project kept beside the automation document move into it, once the
    // parameters its windows name exist.
    if (CAudDocument* pAudio = m_pSeq->GetAudDocument()) {
        IAutomationDoc* pAutomation = nullptr;
        if (SUCCEEDED(pAudio->GetAutomationDocument(&pAutomation)) && pAutomation) {
            ConvertConsoleGroups(pAutomation, m_pSeq->GetBags(), CSeqConsoleGroupSong(*m_pSeq));
            pAutomation->Release();
        }
    }
    m_editingClock = CEditingClock();
    UpdateFileStats(m_pSeq, m_editingClock, FALSE, std::time(nullptr));
    // Last, so that whatever the steps above did to the song or its views does not leave a just
    // opened project modified.
    ApplyModifiedFlag(FALSE);
    return TRUE;
}

void CZentrickDoc::PrepareReadSeq()
{
    CSeqBag* pOldConfigs = nullptr;
    if (m_pSeq->GetBags().FindBag("Console View Control Configs", &pOldConfigs))
        m_pSeq->GetBags().RemoveBag(pOldConfigs, TRUE);
    // The bus track has to be marked before the dictionary is rebuilt, which leaves it out.
    CreateBusTrack();
    RebuildTrackDict();
    WithAutomationDoc(m_pSeq, &EnsureDefaultAutomationGroups);
    if (m_pSeq->GetClock() != CSeq::kClockAudio)
        m_pSeq->SetClock(CSeq::kClockInternal);
}

HRESULT CZentrickDoc::OpenFromPath(LPCTSTR lpszPathName)
{
    // Reading goes into a separate song, so a failed read costs only that song and the project is
    // untouched. Until ReplaceSeq takes it, this function must destroy it.
    CSeq* pRead = m_pSeq ? CSeq::Create(m_pSeq) : nullptr;
    if (!pRead)
        return STG_E_FILENOTFOUND;
    int nStatus = kWfGeneralError;
    {
        CWaitCursor wait;
        nStatus = ReadSongFile(pRead, lpszPathName);
    }
    if (!IsWorkFileSuccess(nStatus)) {
        CSeq::Destroy(pRead);
        return STG_E_FILENOTFOUND;
    }
    m_undoList.Clear();
    ReplaceSeq(pRead);
    PrepareReadSeq();
    // -1 stands for all tracks: every event count, the dictionary, the selection and the views are
    // renewed for the new song.
    NotifyViews(nullptr, kHintTrackEvents, reinterpret_cast<void*>(intptr_t{-1}));
    return S_OK;
}

void CZentrickDoc::ReportSaveLoadException(const char* pszPath, int nStatus, BOOL bSaving, int nSystemError)
{
    if (bSaving && nStatus == kWfWriteError) {
        WarningBoxNamingFile(pszPath, GetSongWriteFailureText(pszPath, nSystemError));
        return;
    }
    // Other programs' files that the reader rejects are named for what they are.
    if (!bSaving && nStatus == kWfNotLoadable) {
        static constexpr struct { const char* pszExtension; UINT nID; } kOthers[] = {
            {".set", IDS_NOT_SUPPORTED_SET}, {".zel", IDS_NOT_SUPPORTED_ZEL},
            {".ZentrickPanelorix", IDS_NOT_SUPPORTED_PANEL}};
        // An extension that matches none of these falls through to the general text for the
        // status.
        for (const auto& other : kOthers) {
            if (EndsWithNoCase(pszPath, other.pszExtension)) {
                AfxMessageBox(CString(pszPath) + "\n\n" + LoadResString(nullptr, other.nID), MB_OK);
                return;
            }
        }
    }
    WarningBoxNamingFile(pszPath, GetSongFileStatusStringId(nStatus));
}

BOOL CZentrickDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    int nStatus = kWfGeneralError;
    int nSystemError = 0;
    {
        CWaitCursor wait;
        // The format comes from the song's file kind, so DoSave has to set that before it calls
        // here.
        nStatus = WriteSongFile(m_pSeq, lpszPathName, m_pSeq->GetFileKind(), &nSystemError);
    }
    if (!IsWorkFileSuccess(nStatus)) {
        ReportSaveLoadException(lpszPathName, nStatus, TRUE, nSystemError);
        return FALSE;
    }
    ApplyModifiedFlag(FALSE);
    return TRUE;
}

// The views are updated directly and not through NotifyViews, because hint 0 is not a view-only
// hint and would mark the project modified.
void CZentrickDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    CDocument::SetPathName(lpszPathName, bAddToMRU);
    m_strFileTitle = GetFileTitlePart(lpszPathName);
    // Panes that show the title follow a rename (Save As); no project hint means a new name,
    // and the modified flag is not the name's business.
    UpdateAllViews(nullptr);
    CZentrickApp* pApp = GetZentrickApp();
    if (bAddToMRU && pApp)
        pApp->m_recentFiles.Add(lpszPathName);
}

BOOL CZentrickDoc::IsPathOfAnotherProject(const char* pszPath) const
{
    for (CZentrickDoc* pDoc : Projects()) {
        // Skipping this project lets it overwrite its own file. Untitled projects have no path to
        // clash with.
        if (pDoc != this && !pDoc->GetPathName().IsEmpty() && pDoc->GetPathName().CompareNoCase(pszPath) == 0)
            return TRUE;
    }
    return FALSE;
}

// Works in stages: find the target, by dialog if needed; get the user's consent; refresh the
// statistics and window state; write by kind; take the new path. A refusal before the write
// returns FALSE with no file written.
BOOL CZentrickDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    if (!m_pSeq)
        return FALSE;
    // With no path given, the current one only serves as the dialog's suggestion.
    CString strTarget = lpszPathName ? lpszPathName : GetPathName().c_str();
    bool bSaveAs = lpszPathName == nullptr;
    const CString strBundle = LoadResString(nullptr, IDS_EXT_BUN);
    // A work-format project whose target is a bundle is sent to the dialog with a project file
    // name suggested, so a plain Save does not write over the bundle it came from.
    if (m_pSeq->GetFileKind() == kSaveFormatWork && EndsWithNoCase(strTarget, strBundle)) {
        strTarget = ReplaceExtension(strTarget, LoadResString(nullptr, IDS_EXT_WRK), TRUE);
        bSaveAs = true;
    }
    bool bTemplate = false;
    bool bBundle = false;
    if (bSaveAs) {
        // Each continue, and the warning at the end, shows the dialog again with the last chosen
        // name as the suggestion. Only a name that passed the checks leaves by break.
        for (;;) {
            CFileSaveDlg dlg(this, strTarget);
            if (dlg.DoModal() != IDOK)
                return FALSE;
            const int nType = dlg.GetSaveType();
            int nFormat = 0;
            CString strExtension;
            if (nType == 1) {
                ShowWorkFileSaveNotice(AfxGetMainWnd());
                nFormat = kSaveFormatWork;
                strExtension = LoadResString(nullptr, IDS_EXT_WRK);
            } else if (nType == 2) {
                bTemplate = true;
                nFormat = m_pSeq->GetFileKind();
                strExtension = LoadResString(nullptr, IDS_EXT_TPL);
            } else if (nType == 3) {
                bBundle = true;
                nFormat = kSaveFormatWork;
                strExtension = strBundle;
            } else if (nType >= 4 && nType <= 10) {
                // The remaining types map to formats 1 to 7: type 5, for example, gives format 2.
                nFormat = nType - 3;
                strExtension = GetSaveFormatExtension(nFormat);
            } else {
                return FALSE;
            }
            strTarget = ReplaceExtension(dlg.GetPathName(), strExtension, TRUE);
            m_pSeq->SetFileKind(nFormat);
            // Templates do not move the work folder, which also decides where auto-save copies go.
            if (!bTemplate)
                SetWorkFolder(strTarget);
            if (!MaySaveSongAt(strTarget))
                continue;
            if (GetFileSize(strTarget) < 0)
                break;
            const CString strAsk = strTarget + LoadResString(nullptr, IDS_REPLACE_EXISTING);
            if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, kHelpYesNo) != IDYES)
                continue;
            // Even after a Yes, a file that is open as another project is not replaced, since that
            // project would later save over this one.
            if (!IsPathOfAnotherProject(strTarget))
                break;
            WarningBoxById(IDS_SAME_NAME_AS_OPEN);
        }
    } else if (!MaySaveSongAt(strTarget)) {
        return FALSE;
    }
    if (lpszPathName && EndsWithNoCase(strTarget, ".TMP")) {
        // A temporary copy of a bundle is written as a bundle.
        bBundle = EndsWithNoCase(GetPathName(), strBundle);
    } else if (lpszPathName && EndsWithNoCase(strTarget, strBundle)) {
        if (GetFileSize(strTarget) >= 0
            && AfxMessageBox(strTarget + LoadResString(nullptr, IDS_REPLACE_EXISTING),
                             MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, kHelpYesNo) != IDYES)
            return FALSE;
        bBundle = true;
    }
    if (!ConfirmCopyrightedSave(m_pSeq))
        return FALSE;
    // Read only now, because the dialog may have changed the file kind.
    const int nFormat = m_pSeq->GetFileKind();
    // Cancel is the default button, so pressing Enter by habit does not lose the audio.
    if (IsMidiFormat(nFormat) && m_pSeq->HasAudioData()
        && AfxMessageBox(IDS_MIDI_DROPS_AUDIO, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2, kHelpOkCancel)
               != IDOK)
        return FALSE;
    // Only once the save goes ahead: a save stopped here keeps the project's statistics.
    if (!lpszPathName)
        RemoveFileStats(m_pSeq);
    // Statistics and window state are brought up to date before the write so that it can include
    // them. IsModified is asked here, before a successful write clears the flag.
    UpdateFileStats(m_pSeq, m_editingClock, IsModified(), std::time(nullptr));
    SaveWindowState(this);
    BOOL bSaved;
    if (bBundle) {
        bSaved = SaveBundle(strTarget);
    } else if (bTemplate) {
        // OnSaveDocument takes its format from the file kind, so the kind is switched to the work
        // format for this one write and put back whether or not it succeeds.
        m_pSeq->SetFileKind(kSaveFormatWork);
        bSaved = OnSaveDocument(strTarget);
        m_pSeq->SetFileKind(nFormat);
    } else if (IsMidiFormat(nFormat)) {
        // The guard covers this branch's write and ends with the block.
        CPauseEngine guard(m_pSeq);
        bSaved = OnSaveDocument(strTarget);
    } else {
        bSaved = OnSaveDocument(strTarget);
    }
    if (!bSaved)
        return FALSE;
    if (bReplace)
        SetPathName(strTarget, TRUE);
    return TRUE;
}

BOOL CZentrickDoc::SaveBundle(const char* pszPath)
{
    CPauseEngine guard(m_pSeq);
    // Clears what an earlier engine call may have left, so the error read below belongs to this
    // write.
    AudClearLastError();
    if (!WriteBundle(m_pSeq, MapWindowsPath(pszPath).c_str())) {
        // The engine's last error tells missing audio from a failed write; anything else the
        // engine refused is reported as memory running out.
        const int nError = AudGetLastError();
        // A failure that left no error code is reported as a failed write, not as memory running
        // out.
        if (nError == AUD_ERR_MISSING_AUDIO)
            WarningBoxById(IDS_BUNDLE_MISSING_AUDIO);
        else if (nError == AUD_ERR_WRITE || nError == AUD_ERR_NONE)
            WarningBoxById(IDS_BUNDLE_CANNOT_WRITE);
        else
            WarningBoxById(IDS_BUNDLE_OUT_OF_MEMORY);
        return FALSE;
    }
    ApplyModifiedFlag(FALSE);
    return TRUE;
}

BOOL CZentrickDoc::SaveModified()
{
    // The song being started is on the engine's stack until the start ends.
    if (IsStartWaitMode())
        return FALSE;
    if (!IsModified())
        return TRUE;
    switch (AskToSaveChanges(GetPathName().IsEmpty() ? LoadResString(nullptr, IDS_UNTITLED) : GetPathName().c_str())) {
    case IDYES:
        // Yes is not enough to close: if the dialog is cancelled or the write fails, FALSE comes
        // back and the project stays open.
        return DoSave(GetPathName().IsEmpty() ? nullptr : GetPathName().c_str(), TRUE);
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CZentrickDoc::ImportToClipboard(const char* pszPath)
{
    return ReadSongIntoClipboard(m_pSeq, pszPath);
}

void CZentrickDoc::OnCloseDocument()
{
    CDocument::OnCloseDocument();
}

CString CZentrickDoc::GetTitleOrUntitled() const
{
    if (!GetPathName().IsEmpty())
        return m_strFileTitle;
    return LoadResString(nullptr, IDS_UNTITLED);
}

CString CZentrickDoc::GetProjectTitle() const
{
    // The title typed into the song's information wins, then the document title, then the file
    // title or the untitled text.
    if (m_pSeq && !m_pSeq->GetInfoText(CSeq::Title).IsEmpty())
        return m_pSeq->GetInfoText(CSeq::Title);
    if (!GetTitle().IsEmpty())
        return GetTitle();
    return GetTitleOrUntitled();
}

// Only marks the project due; AutoSaveIfDue does the writing. The two triggers are independent,
// and a value of 0 or less turns its trigger off.
void CZentrickDoc::CheckAutoSaveDue(DWORD dwNow, int nMinutes, int nChanges)
{
    if (nMinutes > 0) {
        // The starting value 0xFFFFFFFF is above nearly any clock value, so the first check starts
        // the interval instead of saving at once. The same line restarts it when the tick count
        // wraps. With 5 minutes the limit is 300000 ms: a mark at 1000 comes due at 301000.
        if (m_dwLastAutoSave > dwNow)
            m_dwLastAutoSave = dwNow;
        if (dwNow - m_dwLastAutoSave >= static_cast<DWORD>(nMinutes) * 60000) {
            m_bAutoSaveDue = true;
            m_dwLastAutoSave = dwNow;
        }
    }
    if (nChanges > 0) {
        // A save sets the count back, so the mark has to follow it down. With a limit of 10, a
        // mark of 20 and a count of 0, the mark becomes 0 and the next save is due at 10 changes.
        if (m_nChangeCount < m_nAutoSaveChangeMark) {
            m_nAutoSaveChangeMark = m_nChangeCount;
        } else if (m_nChangeCount - m_nAutoSaveChangeMark >= nChanges) {
            m_bAutoSaveDue = true;
            m_nAutoSaveChangeMark = m_nChangeCount;
        }
    }
}

BOOL CZentrickDoc::AutoSaveIfDue()
{
    // An unmodified project keeps its due mark, so its next change is auto-saved at the following
    // idle call and not after a new interval.
    if (!m_bAutoSaveDue || !IsModified())
        return FALSE;
    return AutoSave();
}

CString CZentrickDoc::GetAutoSavePath() const
{
    // Projects of one title (from different folders, or untitled ones) would otherwise write
    // over each other's copy: the second and later in opening order number theirs.
    const CString strTitle = GetTitleOrUntitled();
    int nSameTitle = 0;
    for (CZentrickDoc* pDoc : Projects()) {
        if (pDoc == this)
            break;
        // Letter case is ignored, as the names would otherwise meet in one file where the file
        // system ignores it.
        if (pDoc->GetTitleOrUntitled().CompareNoCase(strTitle) == 0)
            ++nSameTitle;
    }
    CString strName = strTitle;
    if (nSameTitle > 0) {
        CString strNumber;
        strNumber.Format(" (%d)", nSameTitle + 1);
        // The number goes before the extension: with two earlier projects of the title, "Song.wrk"
        // becomes "Song (3).wrk". A name without a dot, or with only a leading one, gets it at the
        // end.
        const int nDot = strName.ReverseFind('.');
        if (nDot > 0)
            strName.Insert(nDot, strNumber);
        else
            strName += strNumber;
    }
    return MakeAutoSaveName(GetWorkFolder(), strName);
}

BOOL CZentrickDoc::AutoSave()
{
    const CString strPath = GetAutoSavePath();
    SetStatusText("%s", LoadResString(nullptr, IDS_AUTOSAVE_PROGRESS));
    UpdateFileStats(m_pSeq, m_editingClock, IsModified(), std::time(nullptr));
    // Written directly and not through OnSaveDocument, so neither the project's path nor its file
    // kind changes: the copy is in the work format even for a MIDI project.
    const int nStatus = WriteSongFile(m_pSeq, strPath, kSaveFormatWork);
    // The project itself is not saved: it stays modified, counting changes from here.
    ApplyModifiedFlag(FALSE);
    // The pair leaves the flag set and the change count at 1.
    ApplyModifiedFlag(TRUE);
    // Cleared even if the write failed, so the next try waits for the next interval or change
    // limit instead of repeating at every idle call.
    m_bAutoSaveDue = false;
    if (nStatus != kWfGeneralError)
        ReportSongFileStatus(nStatus);
    SetStatusText(nullptr);
    // Stricter than IsWorkFileSuccess: a write that ended with a warning answers FALSE here.
    return nStatus == kWfOk;
}

CZentrickDoc* FindProjectOfSeq(CSeq* pSeq)
{
    // Without this test null would match a project that has no song.
    if (!pSeq)
        return nullptr;
    for (CZentrickDoc* pDoc : Projects()) {
        if (pDoc->GetSeq() == pSeq)
            return pDoc;
    }
    return nullptr;
}

std::vector<CZentrickDoc*> GetOpenProjects()
{
    // Returns a copy, so a caller's loop stays valid if a project is opened or closed during it.
    // The pointers are still borrowed, and one goes stale when its project closes.
    return Projects();
}

BOOL NotifyAllDocuments(int nHint, void* pHint)
{
    // Stays FALSE when no project is open.
    BOOL bResult = FALSE;
    for (CZentrickDoc* pDoc : GetOpenProjects())
        bResult = pDoc->NotifyViews(nullptr, nHint, pHint);
    return bResult;
}

void NotifyInstrumentsChanged()
{
    // All projects are resolved before the first view is told, so no view redraws from an outdated
    // bank select method. Each open project must have a song here.
    for (CZentrickDoc* pDoc : GetOpenProjects())
        pDoc->GetSeq()->ResolveBankSelMethods();
    NotifyAllDocuments(kHintInstruments, nullptr);
}
