/*
 * Builds and runs the mixer console view: a row of track, aux and main strips for one song, with
 * their menus, meters and document updates. OnInitialUpdate plans and creates the strips, applies
 * the saved project data and does the first layout. After that, document hints enter through
 * OnUpdate and are added, renumbered, broadcast or sent to a single strip. m_strips owns the
 * entries and m_visible points into it, so every path that changes the first must repair the
 * second, under m_lock where the lists are rebuilt. A separate gate, UpdateMeterTimer, decides
 * when meter ticks run.
 */
#include "console/ui/ZentConsoleView.h"
#include "console/ui/AudioTrackStrip.h"

#include "console/ui/ConsoleViewFrames.h"
#include "console/ui/MidiTrackStrip.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "automation/ui/ManageGangDlg.h"
#include "commands/TrackProperties.h"
#include "console/ui/ManageTracksDlg.h"
#include "editing/BaseDocument.h"
#include "engine/Recorder.h"
#include "engine/Transport.h"
#include "foundation/FaderLaw.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudFxFactory.h"
#include "platform/base/CFile.h"
#include "platform/base/Thread.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDocument.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/FloatingFrame.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/MenuPruning.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/ColorMenu.h"
#include "uikit/ui/ViewState.h"

namespace {

// SortStripsByNumber works with a table of slots. Track strips use their track number as the slot,
// 0 to 2047, and all other strips use 2048 plus their position in the list, so they land after the
// tracks.
constexpr int kSortSlots = 4096;
constexpr int kFirstOtherSlot = 2048;

// Aux and main strips can carry the reserved track's number, so a track number alone doesn't prove
// that a strip is a track strip. Code that acts on tracks checks the kind or the class as well.
bool IsTrackKind(int nKind)
{
    return nKind == kMidiTrackStrip || nKind == kAudioTrackStrip;
}

// The 16-bit halves of a hint object.
int LowWord(intptr_t n)
{
    return static_cast<int>(n & 0xFFFF);
}
// The cast through short restores the sign, which LowWord does not do. A hint of 0xFFFF0005 gives
// 5 from LowWord and -1 here, which OnTracksShifted reads as "tracks from 5 up move down by one".
int HighWordSigned(intptr_t n)
{
    return static_cast<int>(static_cast<short>((n >> 16) & 0xFFFF));
}

} // namespace

// Commands are bound to lambdas here instead of a message map. The hardware console registers
// under its own id, so the two forms of the view are told apart from the start.
CZentConsoleView::CZentConsoleView(BOOL bHardwareConsole)
    : CBaseConsoleView(bHardwareConsole ? 32880 : ID_VIEW_CONSOLE), m_bHardwareConsole(bHardwareConsole)
{
    const struct
    {
        UINT nId;
        int nKind;
        int* pnFlag;
    } kinds[] = {{ID_CONSOLE_SHOW_MIDI, kMidiTrackStrip, &m_nShowMidi},
                 {ID_CONSOLE_SHOW_AUDIO, kAudioTrackStrip, &m_nShowAudio},
                 {ID_CONSOLE_SHOW_AUX, kAuxGroupStrip, &m_nShowAux},
                 {ID_CONSOLE_SHOW_MAINS, kMainBusStrip, &m_nShowMains}};
    for (const auto& kind : kinds) {
        // Copied out of the table because the lambdas outlive it: the array ends with the
        // constructor. The flag pointer itself stays good, since it points at a member of this
        // view.
        const int nKind = kind.nKind;
        int* pnFlag = kind.pnFlag;
        AddCommand(kind.nId, [this, nKind] { ToggleKind(nKind); });
        AddUpdateCommandUI(kind.nId, [pnFlag](CCmdUI* pCmdUI) { pCmdUI->SetCheck(*pnFlag ? 1 : 0); });
    }
    AddCommand(ID_CONSOLE_HIDE_STRIP, [this] { HideContextStrip(); });
    // Aux and main strips are passed over, as is the strip that is already current, so the command
    // does nothing for them.
    AddCommand(ID_CONSOLE_SET_CURRENT_TRACK, [this] {
        CBaseConsoleStrip* pStrip = GetContextStrip();
        if (pStrip && IsTrackKind(pStrip->GetKind()) && pStrip != m_pCurrentStrip)
            SetCurrentTrackStrip(pStrip);
    });
    for (UINT nId : {ID_CONSOLE_INSERT_AUDIO, ID_CONSOLE_INSERT_MIDI}) {
        AddCommand(nId, [this, nId] { InsertTrack(nId); });
        // Tracks can't be inserted while the transport plays or records. ShowStripMenu greys the
        // same two commands in its popup by the same test.
        AddUpdateCommandUI(nId, [](CCmdUI* pCmdUI) {
            pCmdUI->Enable(!CTransport::IsPlaying() && !CTransport::IsRecording());
        });
    }
    AddCommand(ID_CONSOLE_ZOOMABLE_CONTROLS, [this] {
        m_bZoomableControls = m_bZoomableControls ? FALSE : TRUE;
        MarkDocumentModified();
    });
    AddUpdateCommandUI(ID_CONSOLE_ZOOMABLE_CONTROLS,
                       [this](CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bZoomableControls ? 1 : 0); });
    AddCommand(ID_CONSOLE_TRACK_BUS_VISIBILITY, [this] { ManageTracks(); });
}

CZentConsoleView::~CZentConsoleView()
{
    DeleteStrips();
}

// Order matters here. m_visible holds plain pointers to entries owned by m_strips, so it is
// emptied before they go, and the strip windows are deleted by hand because the entry holds just a
// raw pointer to its strip.
void CZentConsoleView::DeleteStrips()
{
    CSingleLock lock(&m_lock, TRUE);
    m_pContextControl = nullptr;
    m_visible.clear();
    for (auto& pInfo : m_strips)
        delete pInfo->pStrip;
    m_strips.clear();
}

// The list of console views may hold other classes, so each is cast first. Returns null when no
// view of this class shows the document.
CZentConsoleView* CZentConsoleView::FindViewOfDocument(CBaseDocument* pDoc)
{
    for (CBaseConsoleView* pView : GetConsoleViews()) {
        auto* pConsole = dynamic_cast<CZentConsoleView*>(pView);
        if (pConsole && pConsole->GetBaseDocument() == pDoc)
            return pConsole;
    }
    return nullptr;
}

CBaseAppViewFactory* CZentConsoleView::GetFactory()
{
    return &GetConsoleViewFactory();
}

void CZentConsoleView::GetCaption(CString& strCaption)
{
    const CString strTitle = GetDocument() ? GetDocument()->GetTitle() : CString();
    strCaption = strTitle + LoadResString(nullptr, IDS_CONSOLE_CAPTION);
}

// The frame, font and registrations wait until the window exists, since the parent frame is looked
// up through it. On failure nothing has been registered. OnDestroyView takes back both
// registrations.
BOOL CZentConsoleView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                              CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    if (!CBaseConsoleView::Create(lpszClassName ? lpszClassName : "CZentConsoleView", lpszWindowName, dwStyle, rect,
                                  pParentWnd, nID, lpParam))
        return FALSE;
    SetFrame(dynamic_cast<CBaseAppFrame*>(GetParentFrame()));
    MakeFont();
    RegisterActiveDocumentSink(this);
    RegisterInstance(GetBaseDocument());
    return TRUE;
}

// The order is fixed: strips must exist before saved data can be applied to them, the strip chunk
// is read before the visible list is rebuilt from it, and layout comes last so that it measures
// the final state. Without a song it stops before ShowBuiltStrips, so the strips are not marked as
// created.
void CZentConsoleView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    if (!CreateStrips())
        return;
    ApplyMeterVisibility();
    ReadVersionChunk();
    ReadStripChunk();
    RebuildVisibleList();
    ReadRemoteControlChunk();
    ReadControlChunk();
    ShowBuiltStrips();
    EnableStripMeters(TRUE);
    // Metering isn't started at once. Timer 1 is set for one second, and UpdateMeterTimer refuses
    // to do anything until OnMeterTimerReady has killed that timer and set the ready flag.
    if ((m_record.nOn && m_nArmed) || m_play.nOn)
        SetTimer(1, 1000);
}

// Gathers what the song and engine offer (tracks, aux bus count, main bus names, current item,
// take track), lets PlanConsoleStrips choose the strips and their order, and then builds one
// object per planned strip. Returns FALSE without a document or song.
BOOL CZentConsoleView::CreateStrips()
{
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    if (!pSeq)
        return FALSE;
    // Stays -1 when no effects factory can be had, which the planner can tell apart from a factory
    // that reports zero buses.
    int nAuxBuses = -1;
    IFxFactory* pFactory = nullptr;
    if (AudGetFxFactory(&pFactory) && pFactory) {
        nAuxBuses = pFactory->GetAuxBusCount();
        pFactory->Release();
    }
    std::vector<CString> mainBuses;
    if (CAudDocument* pAudio = pSeq->GetAudDocument()) {
        for (int i = 0; i < pAudio->GetVirtualBusCount(); ++i)
            mainBuses.push_back(pAudio->GetVirtualBusDescription(i));
    }
    // The project's dictionary leaves out the reserved bus track.
    auto* pProject = dynamic_cast<CZentrickDoc*>(pDoc);
    CDict<int, CTrack*>& tracks = pProject ? pProject->GetTrackDict() : pSeq->GetTrackDict();
    CStream* pTake = nullptr;
    const int nTakeTrack = GetCurrentTake(pSeq, &pTake) && pTake->GetTrack() ? pTake->GetTrack()->GetNumber() : -1;
    const CStripPlan plan = PlanConsoleStrips(tracks, pDoc->GetCurrentItem(), nTakeTrack, nAuxBuses, mainBuses);

    {
        // The lock covers just the building of the list. The strips' windows are made afterwards
        // in CreateStripRow, outside this scope.
        CSingleLock lock(&m_lock, TRUE);
        for (const CPlannedStrip& planned : plan.strips) {
            CZentConsoleStrip* pStrip = nullptr;
            switch (planned.nKind) {
            case kMidiTrackStrip:
                pStrip = new CMidiTrackStrip(this, planned.nNumber);
                pStrip->SetBackColor(m_crMidiBack);
                break;
            case kAudioTrackStrip:
                pStrip = new CAudioTrackStrip(this, planned.nNumber);
                pStrip->SetBackColor(m_crAudioBack);
                break;
            // For the aux group nNumber is a count of buses, not a number to identify the strip
            // by. With 4 it gets child strips for buses 0 to 3, each owned by the group; the
            // view's list holds the group alone.
            case kAuxGroupStrip: {
                auto* pGroup = new CAuxStripContainer(this);
                for (int nBus = 0; nBus < planned.nNumber; ++nBus) {
                    auto pAux = std::make_unique<CAuxStrip>(this, pGroup, nBus);
                    pAux->SetBackColor(m_crAuxBack);
                    pGroup->AddAuxStrip(std::move(pAux));
                }
                pStrip = pGroup;
                break;
            }
            default:
                pStrip = new CMainStrip(this, planned.nNumber);
                pStrip->SetBackColor(m_crMainBack);
                break;
            }
            pStrip->SetName(planned.strName);
            // Aux and main strips have no track of their own, so they are tied to the reserved bus
            // track if the plan found one; a negative number means there is none.
            if (planned.nKind != kMidiTrackStrip && planned.nKind != kAudioTrackStrip && plan.nReservedTrack >= 0)
                pStrip->SetTrack(plan.nReservedTrack);
            // Set directly and not through SetCurrentTrackStrip, because the choice came from the
            // document's own state and must not be sent back to it.
            if (planned.bCurrent)
                m_pCurrentStrip = pStrip;
            AppendStrip(pStrip);
        }
    }

    CreateStripRow(FALSE);
    return TRUE;
}

// Works in two passes, because the common row height is known only after every strip has been
// created and measured. Strips of heights 400 and 520 and a fixed-size one of 600 give a row of
// 520, as fixed sizes don't count. The width total takes in all strips whose window could be
// created.
void CZentConsoleView::CreateStripRow(BOOL bRepaint, const std::function<void(CBaseConsoleStrip*)>& prepare)
{
    m_nTotalWidth = 0;
    m_nRowHeight = 0;
    for (const auto& pInfo : m_strips) {
        CBaseConsoleStrip* pStrip = pInfo->pStrip;
        if (!pStrip->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 10, 10), this, 0))
            continue;
        pStrip->CreateControls(TRUE);
        // Runs before the strip is measured, so whatever the caller changes here still counts
        // towards the row's height and width.
        if (prepare)
            prepare(pStrip);
        if (!pStrip->HasFixedSize())
            m_nRowHeight = std::max(m_nRowHeight, pStrip->GetStripRect().Height());
        m_nTotalWidth += pStrip->GetStripRect().Width();
    }
    PlaceStripsInARow(bRepaint);
}

// Scroll bars are held back during layout and frame fitting, both of which can change the visible
// area, and are then worked out once at the end. The created flag is set first because broadcasts
// and meter updates do nothing without it.
void CZentConsoleView::ShowBuiltStrips()
{
    m_bStripsCreated = TRUE;
    m_bSuspendScrollBars = TRUE;
    RecalcLayout(FALSE);
    FitFrameToStrips();
    m_bSuspendScrollBars = FALSE;
    UpdateScrollBars(TRUE, FALSE, FALSE);
}

// Each strip starts where the one before it ended: widths 80, 80 and 120 give x positions 0, 80
// and 160. Goes through m_strips, not the visible list, and gives all of them the row height from
// CreateStripRow.
void CZentConsoleView::PlaceStripsInARow(BOOL bRepaint)
{
    int x = 0;
    for (const auto& pInfo : m_strips) {
        CBaseConsoleStrip* pStrip = pInfo->pStrip;
        const int nWidth = pStrip->GetStripRect().Width();
        pStrip->MoveWindow(x, 0, nWidth, m_nRowHeight, FALSE);
        pStrip->Move(x, 0, bRepaint);
        x += nWidth;
    }
}

// Used for a strip added to a running console. It gets the view's present meter settings here,
// since the start-up steps that hand them out have already passed.
BOOL CZentConsoleView::CreateStripWindow(CBaseConsoleStrip* pStrip, const CRect& rc)
{
    if (!pStrip->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, this, 0))
        return FALSE;
    pStrip->CreateControls(TRUE);
    // Main strips meter by the main-bus settings, every other strip by the playback ones.
    const CMeterSettings& play = pStrip->GetKind() == kMainBusStrip ? m_main : m_play;
    pStrip->SetPlaybackMetering(play.nOn);
    pStrip->SetMeterStyle(play.nStyle);
    pStrip->SetMeterFlags(play.nFlags);
    pStrip->SetMeterRange(play.nRange);
    pStrip->SetMeterTap(play.nTap);
    pStrip->SetRecordMetering(m_record.nOn);
    pStrip->SetRecordMeterStyle(m_record.nStyle);
    pStrip->SetRecordMeterFlags(m_record.nFlags);
    pStrip->SetRecordMeterRange(m_record.nRange);
    pStrip->SetPeaksOnlyMetering(m_bPeaksOnly);
    return TRUE;
}

BOOL CZentConsoleView::IsTransportPlaying()
{
    return CTransport::IsPlaying() ? TRUE : FALSE;
}

void CZentConsoleView::ToggleKind(int nKind)
{
    // A kind other than MIDI, audio or aux group falls through to the main strips' flag, so
    // callers must pass one of the four kinds bound in the constructor.
    int& nFlag = nKind == kMidiTrackStrip    ? m_nShowMidi
                 : nKind == kAudioTrackStrip ? m_nShowAudio
                 : nKind == kAuxGroupStrip   ? m_nShowAux
                                             : m_nShowMains;
    nFlag = nFlag ? 0 : 1;
    ShowStripsOfKind(nKind, nFlag);
    // The visible list has to be rebuilt after the flag changes and before the layout, and the
    // frame is fitted last, when the new width is known. The flag tells FitFrame whether strips
    // were shown or hidden.
    RebuildVisibleList();
    RecalcLayout(FALSE);
    FitFrame(nFlag);
    MarkDocumentModified();
}

void CZentConsoleView::HideContextStrip()
{
    CBaseConsoleStrip* pStrip = GetContextStrip();
    // FindInfo returns null for a null strip too, so the one test below covers both a missing
    // context strip and one that has left the list.
    SStripInfo* pInfo = FindInfo(pStrip);
    if (!pInfo)
        return;
    pStrip->Hide();
    // Hiding keeps the strip and its entry in m_strips. Only the flag changes, and
    // RebuildVisibleList then leaves the strip out, so it can be shown again without being created
    // anew.
    pInfo->nVisible = 0;
    MarkDocumentModified();
    RebuildVisibleList();
    RecalcLayout(FALSE);
    FitFrame(FALSE);
}

// On a track strip the new track takes that strip's number. On any other strip it goes after the
// track strips, with bAtNumber left FALSE.
void CZentConsoleView::InsertTrack(UINT nCommand)
{
    CBaseConsoleStrip* pContext = GetContextStrip();
    if (!pContext)
        return;
    int nNumber = 1;
    BOOL bAtNumber = FALSE;
    if (IsTrackKind(pContext->GetKind())) {
        nNumber = pContext->GetTrackNumber();
        bAtNumber = TRUE;
    } else {
        // After the number the strip before the first other strip reports: the last track
        // strip's in the usual order.
        const std::vector<SStripInfo*> infos = GetStripInfos();
        // Starts at 1 because it looks back at the entry before. With tracks 0 to 4 followed by
        // the aux group, the first other strip is at index 5 and the number taken is 4. If no such
        // strip is found, the number stays 1.
        for (size_t i = 1; i < infos.size(); ++i) {
            if (!IsTrackKind(infos[i]->pStrip->GetKind())) {
                nNumber = infos[i - 1]->pStrip->GetStripNumber();
                break;
            }
        }
    }
    const int nType = nCommand == ID_CONSOLE_INSERT_AUDIO ? 1 : 0;
    // The clock is switched only after an audio track was really inserted; a MIDI track or a
    // failed insert leaves it alone.
    if (InsertTrackFromConsole(nNumber, nType, bAtNumber) && nType == 1)
        SwitchStoppedSongToAudioClock(GetBaseDocument());
}

// The returned pointer belongs to m_strips and is good only while the entry stays there. The lock
// covers the search, not the caller's later use.
SStripInfo* CZentConsoleView::FindInfo(CBaseConsoleStrip* pStrip)
{
    if (!pStrip)
        return nullptr;
    CSingleLock lock(&m_lock, TRUE);
    for (auto& pInfo : m_strips) {
        if (pInfo->pStrip == pStrip)
            return pInfo.get();
    }
    return nullptr;
}

void CZentConsoleView::ShowStripMenu(CBaseConsoleStrip* pStrip, int x, int y)
{
    // A strip inside the aux group stands for its group.
    if (auto* pAux = dynamic_cast<CAuxStrip*>(pStrip))
        pStrip = pAux->GetGroup();
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONSOLE_STRIP_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    // Must be set before the menu opens, because the commands act on the context strip. It isn't
    // cleared after the menu: without TPM_RETURNCMD the choice arrives as a separate command
    // message, which still needs it.
    SetContextStrip(pStrip);
    if (pStrip && IsTrackKind(pStrip->GetKind())) {
        // Both inserts go to position 0, so they are made in reverse: the separator first, then
        // the command, which pushes the separator below itself.
        pPopup->InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
        pPopup->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_CONSOLE_SET_CURRENT_TRACK,
                           LoadResString(nullptr, IDS_SET_AS_CURRENT_TRACK));
    }
    if (CTransport::IsPlaying() || CTransport::IsRecording()) {
        pPopup->EnableMenuItem(ID_CONSOLE_INSERT_AUDIO, MF_BYCOMMAND | MF_GRAYED);
        pPopup->EnableMenuItem(ID_CONSOLE_INSERT_MIDI, MF_BYCOMMAND | MF_GRAYED);
    }
    PruneMenu(pPopup->GetSafeHmenu());
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, this);
}

// Opens the second popup of the same menu resource, with a submenu of automation groups built on
// the fly. Unlike ShowStripMenu it gets the chosen command back from TrackPopupMenu and runs it
// here, so the context control is needed just for the length of the call.
void CZentConsoleView::ShowControlMenu(CBaseConsoleControl* pControl, int x, int y, BOOL /*bSecondForm*/)
{
    auto* pAppControl = dynamic_cast<CZentConsoleControl*>(pControl);
    if (!pAppControl)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONSOLE_STRIP_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(1);
    if (!pPopup)
        return;
    m_pContextControl = pAppControl;
    // Filled by the connection with one item per group, numbered from ID_CONSOLE_FIRST_GROUP. If
    // the document, connection or group list can't be had, it stays empty and the submenu entry is
    // greyed.
    CColorMenu groups(FALSE);
    groups.CreatePopupMenu();
    BOOL bHasGroups = FALSE;
    IUnknown* pDoc = nullptr;
    CWidgetParamConnection* pConnection = nullptr;
    if (SUCCEEDED(GetAutomationDocument(&pDoc)) && pDoc &&
        SUCCEEDED(pAppControl->GetConnection(&pConnection)) && pConnection) {
        IAutomationGangList* pList = nullptr;
        if (SUCCEEDED(pDoc->QueryInterface(IID_IAutomationGangList, reinterpret_cast<void**>(&pList))) && pList) {
            pConnection->BuildGroupMenu(
                [&](UINT nCommand, COLORREF color, const CString& strName, BOOL bChecked) {
                    // The menu offers as many groups as it has commands for.
                    if (nCommand <= ID_CONSOLE_LAST_GROUP)
                        bHasGroups |= groups.AppendColorItem(nCommand, color, strName, bChecked, 0);
                },
                ID_CONSOLE_FIRST_GROUP, pList);
            pList->Release();
        }
    }
    // Both pointers are released whatever happened above, because either one may have been
    // obtained even when the other call failed.
    if (pConnection)
        pConnection->Release();
    if (pDoc)
        pDoc->Release();
    pPopup->InsertMenu(0, MF_BYPOSITION | MF_POPUP | (bHasGroups ? 0u : MF_GRAYED),
                       reinterpret_cast<UINT_PTR>(groups.GetSafeHmenu()), LoadResString(nullptr, IDS_CONSOLE_GROUP));
    if (pAppControl->IsUngrouped() != 0) {
        pPopup->EnableMenuItem(ID_CONSOLE_LEAVE_GROUP, MF_BYCOMMAND | MF_GRAYED);
        pPopup->EnableMenuItem(ID_CONSOLE_GROUP_PROPERTIES, MF_BYCOMMAND | MF_GRAYED);
    }
    // The hardware console has no arming or snapshot, so the items are removed and not just
    // greyed. An unconnected control on the normal console leaves them as the menu resource has
    // them.
    if (m_bHardwareConsole) {
        pPopup->DeleteMenu(ID_CONTROL_ARM, MF_BYCOMMAND);
        pPopup->DeleteMenu(ID_CONTROL_SNAPSHOT, MF_BYCOMMAND);
    } else if (pAppControl->IsConnected()) {
        if (IsOnSwitchParameter(pAppControl)) {
            pPopup->EnableMenuItem(ID_CONTROL_ARM, MF_BYCOMMAND | MF_GRAYED);
            pPopup->EnableMenuItem(ID_CONTROL_SNAPSHOT, MF_BYCOMMAND | MF_GRAYED);
        }
        if (pAppControl->IsAutomationArmed())
            pPopup->CheckMenuItem(ID_CONTROL_ARM, MF_BYCOMMAND | MF_CHECKED);
    }
    PruneMenu(pPopup->GetSafeHmenu());
    // With TPM_RETURNCMD the return value is the chosen command, or 0 when the menu was dismissed.
    const UINT nCommand = static_cast<UINT>(pPopup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, this));
    if (nCommand)
        RunControlCommand(pAppControl, nCommand);
    m_pContextControl = nullptr;
}

// Group commands are handled here and everything else goes to RunBindingCommand. The document is
// marked as modified only when joining or leaving succeeded.
void CZentConsoleView::RunControlCommand(CZentConsoleControl* pControl, UINT nCommand)
{
    if (nCommand >= ID_CONSOLE_FIRST_GROUP && nCommand <= ID_CONSOLE_LAST_GROUP) {
        // Menu ids map back to group indexes by subtraction: ID_CONSOLE_FIRST_GROUP + 2 joins
        // group 2. This has to match the base id given to BuildGroupMenu.
        if (SUCCEEDED(pControl->JoinGroup(static_cast<int>(nCommand - ID_CONSOLE_FIRST_GROUP))))
            MarkDocumentModified();
    } else if (nCommand == ID_CONSOLE_LEAVE_GROUP) {
        if (SUCCEEDED(pControl->LeaveGroup()))
            MarkDocumentModified();
    } else if (nCommand == ID_CONSOLE_GROUP_PROPERTIES) {
        IAutomationGang* pGang = nullptr;
        // Compared with S_OK on purpose strictly: S_FALSE is a success code too, but would not
        // mean that a group was handed over.
        if (pControl->GetGroup(&pGang) == S_OK && pGang) {
            CManageGangDlg dlg(pGang, this);
            dlg.DoModal();
            pGang->Release();
        }
    } else {
        RunBindingCommand(pControl, nCommand);
    }
}

// The common look-up behind the control, module and effects-bin finders. An aux bus is looked up
// as its group, so callers must still pick the bus inside the group with the same number, which
// has not been checked here.
CBaseConsoleStrip* CZentConsoleView::FindStrip(int nKind, int nNumber)
{
    if (nKind == kAuxBusStrip)
        nKind = kAuxGroupStrip;
    if (nKind < 0 || nKind > kMainBusStrip)
        return nullptr;
    CSingleLock lock(&m_lock, TRUE);
    for (const auto& pInfo : m_strips) {
        CBaseConsoleStrip* pStrip = pInfo->pStrip;
        if (pStrip->GetKind() != nKind)
            continue;
        // The group answers for every aux bus number.
        if (nKind == kAuxGroupStrip || pStrip->GetStripNumber() == nNumber)
            return pStrip;
    }
    return nullptr;
}

// Matches by class as well as number, so an aux group or main strip tied to the reserved track
// isn't taken for a track strip.
CTrackStrip* CZentConsoleView::FindTrackStrip(int nNumber)
{
    CSingleLock lock(&m_lock, TRUE);
    for (const auto& pInfo : m_strips) {
        auto* pTrack = dynamic_cast<CTrackStrip*>(pInfo->pStrip);
        if (pTrack && pTrack->GetTrackNumber() == nNumber)
            return pTrack;
    }
    return nullptr;
}

CBaseConsoleControl* CZentConsoleView::FindControl(int nKind, int nControlId, int nNumber)
{
    return ControlOfStrip(FindStrip(nKind, nNumber), nControlId, nNumber);
}

// The number matters just for the aux group, which holds one set of controls per bus. For any
// other strip, and for null, it is ignored.
CBaseConsoleControl* CZentConsoleView::ControlOfStrip(CBaseConsoleStrip* pStrip, int nControlId, int nNumber)
{
    if (auto* pGroup = dynamic_cast<CAuxStripContainer*>(pStrip))
        return pGroup->GetAuxControl(nNumber, nControlId);
    return pStrip ? pStrip->GetControl(nControlId) : nullptr;
}

BOOL CZentConsoleView::GetControlValue(int nKind, int nControlId, int nIndex, float& fValue)
{
    CBaseConsoleControl* pControl = FindControl(nKind, nControlId, nIndex);
    if (!pControl)
        return FALSE;
    fValue = pControl->GetValue();
    return TRUE;
}

BOOL CZentConsoleView::SetControlValue(int nKind, int nControlId, int nIndex, float fValue, BOOL bNotify)
{
    CBaseConsoleControl* pControl = FindControl(nKind, nControlId, nIndex);
    if (!pControl)
        return FALSE;
    // bNotify chooses between a change that is passed on and a silent one that merely moves the
    // control.
    pControl->SetValue(fValue, bNotify ? kChangeToPush : kChangeSilent);
    return TRUE;
}

// Asks the strip from FindStrip itself. For an aux bus that is the group, not the single bus strip
// that FindControlObject goes on to find.
IConsoleModuleItem* CZentConsoleView::FindModuleItem(int nKind, int nItemId, int nIndex)
{
    CBaseConsoleStrip* pStrip = FindStrip(nKind, nIndex);
    return pStrip ? pStrip->GetModuleItem(nItemId) : nullptr;
}

BOOL CZentConsoleView::GetPatchPointText(int nKind, int nIndex, CString& strText)
{
    CPatchPointCtrl* pBin = FindPatchPoint(nKind, nIndex);
    if (!pBin)
        return FALSE;
    pBin->GetText(strText);
    return TRUE;
}

// Goes one step further than FindStrip for aux buses, and yields null when the group has no strip
// for that bus number.
void* CZentConsoleView::FindControlObject(int nKind, int nControlId, int nNumber)
{
    CBaseConsoleStrip* pStrip = FindStrip(nKind, nNumber);
    if (auto* pGroup = dynamic_cast<CAuxStripContainer*>(pStrip)) {
        CAuxStrip* pAux = pGroup->GetAuxStrip(nNumber);
        return pAux ? pAux->GetControlObject(nControlId) : nullptr;
    }
    return pStrip ? pStrip->GetControlObject(nControlId) : nullptr;
}

CPatchPointCtrl* CZentConsoleView::FindEffectsBin(int nKind, int nNumber)
{
    CBaseConsoleStrip* pStrip = FindStrip(nKind, nNumber);
    if (auto* pGroup = dynamic_cast<CAuxStripContainer*>(pStrip))
        return pGroup->GetAuxEffectsBin(nNumber);
    auto* pZent = dynamic_cast<CZentConsoleStrip*>(pStrip);
    return pZent ? pZent->GetEffectsBin() : nullptr;
}

HRESULT CZentConsoleView::ApplyConsoleComponentIds(CSeq*, const void*)
{
    return E_NOTIMPL;
}

// The member is changed before the document is told, so a hint sent back from SetCurrentItem finds
// the view already up to date. Passing null clears the current strip and leaves the document's
// item as it is.
void CZentConsoleView::SetCurrentTrackStrip(CBaseConsoleStrip* pStrip)
{
    if (pStrip == m_pCurrentStrip)
        return;
    m_pCurrentStrip = pStrip;
    if (CBaseDocument* pDoc = GetBaseDocument(); pDoc && pStrip)
        pDoc->SetCurrentItem(pStrip->GetTrackNumber(), TRUE);
}

// Arming asks for a new decision on the timer, since an armed track with record metering on is
// enough to start it even while the transport stands still.
int CZentConsoleView::IncrementArmedCount()
{
    ++m_nArmed;
    UpdateMeterTimer(TRUE);
    return m_nArmed;
}

int CZentConsoleView::DecrementArmedCount()
{
    --m_nArmed;
    // The timer keeps running after the last disarm if playback metering is on, because the same
    // tick drives both sets of meters.
    if (m_nArmed <= 0 && !m_play.nOn)
        UpdateMeterTimer(FALSE);
    return m_nArmed;
}

// For most hints pHint is not an object but a number packed into the pointer, so it must not be
// dereferenced; a remap passes a real table of WORDs. Deleted, shifted and remapped tracks concern
// only the normal console. On the hardware console they drop through to the second switch, which
// has no case for them.
void CZentConsoleView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    const auto nObject = reinterpret_cast<intptr_t>(pHint);
    if (!m_bHardwareConsole) {
        switch (lHint) {
        case kHintTrackDeleted:
            RemoveTrackStrip(static_cast<int>(nObject));
            return;
        case kHintTracksShifted:
            OnTracksShifted(nObject);
            return;
        case kHintTracksRemapped:
            OnTracksRemapped(reinterpret_cast<const WORD*>(pHint));
            return;
        default:
            break;
        }
    }
    switch (lHint) {
    case kHintTrackName:
    case kHintTrackProps:
    case kHintTrackOutput:
    case kHintTrackBank:
    case kHintTrackPatch:
    case kHintTrackVolPan:
    case kHintStreamRemoved:
    case 20:
    case kHintInstruments:
        ForwardTrackHint(pSender, lHint, nObject);
        break;
    case kHintNowTime:
        BroadcastUpdate(pSender, lHint, pHint, TRUE);
        break;
    case kHintTrackEvents: {
        // New strips are added before the hint is forwarded, so that a strip just created receives
        // it as well. The scroll range is updated only if something was added.
        const BOOL bAdded = m_bHardwareConsole ? FALSE : AddTrackStrips(static_cast<int>(nObject));
        ForwardTrackHint(pSender, lHint, nObject);
        if (bAdded)
            UpdateScrollBars(TRUE, FALSE, FALSE);
        break;
    }
    case kHintCurrentTrack:
        OnCurrentTrackHint(nObject);
        break;
    case kHintEffects:
    case kHintHardwareState:
    case kHintRedraw:
        BroadcastUpdate(pSender, lHint, pHint, FALSE);
        break;
    case kHintAudioConfig:
        // A new device set-up: every main strip goes back to the first bus and shows its name
        // and output as the engine has them now.
        for (CBaseConsoleStrip* pStrip : GetVisibleStrips()) {
            if (auto* pMain = dynamic_cast<CMainStrip*>(pStrip))
                pMain->SetBus(0);
            pStrip->OnUpdate(pSender, lHint, pHint);
        }
        break;
    case kHintGraphRebuilding:
        // Ticks stop before the strips hear that the graph is going, and the next case starts them
        // only after the strips have heard that it is back. Reversed, a tick could read meters in
        // the middle of the change.
        UpdateMeterTimer(FALSE);
        BroadcastUpdate(pSender, lHint, pHint, FALSE);
        break;
    case kHintGraphRebuilt:
        BroadcastUpdate(pSender, lHint, pHint, FALSE);
        UpdateMeterTimer(TRUE);
        break;
    default:
        break;
    }
}

void CZentConsoleView::ForwardTrackHint(CView* pSender, LPARAM lHint, intptr_t nObject)
{
    // -1 stands for all tracks. Those hints and the two named here go to every strip on screen;
    // the rest reach the one strip with that number, and only if it is on screen and not held by
    // the update guard.
    if (nObject == -1 || lHint == kHintStreamRemoved || lHint == kHintInstruments) {
        BroadcastUpdate(pSender, lHint, reinterpret_cast<void*>(nObject), TRUE);
    } else if (CTrackStrip* pStrip = FindTrackStrip(static_cast<int>(nObject));
               pStrip && IsStripOnScreen(pStrip) && HandsHintTo(pStrip, lHint)) {
        pStrip->OnUpdate(pSender, lHint, reinterpret_cast<void*>(nObject));
    }
    // A changed output can make metering worthwhile where it wasn't before. This can start the
    // timer but not stop it, as UpdateMeterTimer returns early when it already runs.
    if (lHint == kHintTrackOutput)
        UpdateMeterTimer(TRUE);
}

// The hint packs the old track number in the low half and the new one in the high half. A half
// that names no strip is simply skipped, so either may be missing.
void CZentConsoleView::OnCurrentTrackHint(intptr_t nObject)
{
    const int nOld = LowWord(nObject);
    const int nNew = HighWordSigned(nObject);
    for (CTrackStrip* pStrip : {FindTrackStrip(nOld), FindTrackStrip(nNew)}) {
        if (!pStrip || !pStrip->GetSafeHwnd())
            continue;
        // Only the current-track frame along the edges changes.
        CRect rc;
        pStrip->GetClientRect(&rc);
        // Four bands two pixels wide, so the strip's controls aren't repainted. A client area of
        // 80 by 500 gives a left band from x 0 to 2 and a right one from 78 to 80.
        const CRect bands[] = {CRect(rc.left, rc.top, rc.left + 2, rc.bottom),
                               CRect(rc.right - 2, rc.top, rc.right, rc.bottom),
                               CRect(rc.left, rc.top, rc.right, rc.top + 2),
                               CRect(rc.left, rc.bottom - 2, rc.right, rc.bottom)};
        for (const CRect& band : bands)
            pStrip->InvalidateRect(&band, FALSE);
    }
    if (CTrackStrip* pNew = FindTrackStrip(nNew))
        m_pCurrentStrip = pNew;
}

// Low half of the hint: first track affected. High half: signed shift. Low 3 and high 1 turn
// strips 3 and 4 into 4 and 5. The order among the moved strips is unchanged, so no sort is done.
void CZentConsoleView::OnTracksShifted(intptr_t nObject)
{
    const int nFirst = LowWord(nObject);
    const int nShift = HighWordSigned(nObject);
    std::vector<CTrackStrip*> moved;
    for (SStripInfo* pInfo : GetStripInfos()) {
        auto* pTrack = dynamic_cast<CTrackStrip*>(pInfo->pStrip);
        if (pTrack && pTrack->GetTrackNumber() >= nFirst)
            moved.push_back(pTrack);
    }
    // All controls are detached before any strip gets its new number. Done strip by strip, strip 3
    // would become 4 while the old strip 4 was still attached to that number.
    for (CTrackStrip* pTrack : moved)
        pTrack->DetachControls(TRUE);
    for (CTrackStrip* pTrack : moved)
        pTrack->SetTrack(pTrack->GetTrackNumber() + nShift);
    if (nShift < 0)
        RecalcLayout(TRUE);
    UpdateScrollBars(TRUE, FALSE, FALSE);
}

// pTable is indexed by old track number and gives the new one, so it must have an entry for each
// number a strip now holds. Collecting the pairs first means every new number is read from the old
// state.
void CZentConsoleView::OnTracksRemapped(const WORD* pTable)
{
    if (!pTable)
        return;
    std::vector<std::pair<CTrackStrip*, int>> renumbered;
    for (SStripInfo* pInfo : GetStripInfos()) {
        auto* pTrack = dynamic_cast<CTrackStrip*>(pInfo->pStrip);
        const int nOld = pTrack ? pTrack->GetTrackNumber() : -1;
        if (nOld >= 0 && nOld < kFirstOtherSlot)
            renumbered.emplace_back(pTrack, pTable[nOld]);
    }
    // As in OnTracksShifted, detaching comes first for all strips. Two tracks that swap places, 1
    // to 2 and 2 to 1, would otherwise share a number for a moment. Strips that keep their number
    // stay attached.
    for (auto& [pTrack, nNew] : renumbered) {
        if (pTrack->GetTrackNumber() != nNew)
            pTrack->DetachControls(TRUE);
    }
    for (auto& [pTrack, nNew] : renumbered)
        pTrack->SetTrack(nNew);
    // A remap can put tracks in any order, so the list has to be sorted again, and only once every
    // strip has its final number.
    SortStripsByNumber();
}

// Does nothing until the strips have been created. The update guard applies here too, so a strip
// that caused a change doesn't get its own hint back.
void CZentConsoleView::BroadcastUpdate(CView* pSender, LPARAM lHint, void* pHint, BOOL bOnScreenOnly)
{
    if (!m_bStripsCreated)
        return;
    for (SStripInfo* pInfo : GetStripInfos()) {
        if ((!bOnScreenOnly || IsStripOnScreen(pInfo->pStrip)) && HandsHintTo(pInfo->pStrip, lHint))
            pInfo->pStrip->OnUpdate(pSender, lHint, pHint);
    }
}

void CZentConsoleView::RefreshOnScreenStrips(int nNumber)
{
    // Uses the now-time hint, with the number as its packed object, to make strips on screen
    // refresh; strips out of view are left out.
    if (m_bStripsCreated)
        BroadcastUpdate(this, kHintNowTime, reinterpret_cast<void*>(static_cast<intptr_t>(nNumber)), TRUE);
}

// -1 means any track may be new, so all numbers are tried. AddTrackStrip turns down those that
// already have a strip, which makes repeated calls harmless.
BOOL CZentConsoleView::AddTrackStrips(int nNumber)
{
    if (nNumber != -1)
        return AddTrackStrip(nNumber);
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    if (!pSeq)
        return FALSE;
    BOOL bAdded = FALSE;
    const int nCount = pSeq->GetTrackDict().GetCount();
    for (int n = 0; n < nCount; ++n) {
        CTrack* pTrack = pSeq->GetTrack(n);
        if (pTrack && !pTrack->IsBusTrack() && AddTrackStrip(n))
            bAdded = TRUE;
    }
    return bAdded;
}

BOOL CZentConsoleView::AddTrackStrip(int nNumber)
{
    CMeterTimerPause pause(this, 0);
    if (FindTrackStrip(nNumber))
        return FALSE;
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    CTrack* pTrack = pSeq ? pSeq->GetTrack(nNumber) : nullptr;
    if (!pTrack)
        return FALSE;
    if (pTrack->IsBusTrack())
        return TRUE;
    // The port decides the kind: a negative one makes an audio strip, 0 and up a MIDI strip.
    const bool bAudio = pTrack->GetProps().GetPort() < 0;
    CTrackStrip* pStrip = bAudio ? static_cast<CTrackStrip*>(new CAudioTrackStrip(this, nNumber))
                                 : static_cast<CTrackStrip*>(new CMidiTrackStrip(this, nNumber));
    pStrip->SetBackColor(bAudio ? m_crAudioBack : m_crMidiBack);
    pStrip->SetName(pTrack->GetName());
    {
        CSingleLock lock(&m_lock, TRUE);
        auto pInfo = std::make_unique<SStripInfo>();
        pInfo->pStrip = pStrip;
        // The position in the list doesn't matter here, because SortStripsByNumber puts the entry
        // in its place at the end.
        m_strips.insert(m_strips.begin(), std::move(pInfo));
    }
    RebuildVisibleList();
    // The 30-pixel width is just a start; the layout run from the sort gives the strip its real
    // place. The row height must be raised before that sort, so that a taller strip fits.
    if (!CreateStripWindow(pStrip, CRect(0, 0, 30, m_nRowHeight)))
        return FALSE;
    SetCurrentTrackStrip(pStrip);
    if (pStrip->GetStripRect().Height() > m_nRowHeight)
        m_nRowHeight = pStrip->GetStripRect().Height();
    SortStripsByNumber();
    return TRUE;
}

// The entry is taken out of both lists under the lock, and the window is destroyed after the lock
// is released. From then on no look-up can find the strip while it is being torn down.
void CZentConsoleView::RemoveTrackStrip(int nNumber)
{
    std::unique_ptr<SStripInfo> pRemoved;
    {
        CSingleLock lock(&m_lock, TRUE);
        // The kind is tested along with the number because aux and main strips may carry the
        // reserved track's number.
        const auto it = std::find_if(m_strips.begin(), m_strips.end(), [nNumber](const auto& pInfo) {
            return IsTrackKind(pInfo->pStrip->GetKind()) && pInfo->pStrip->GetTrackNumber() == nNumber;
        });
        if (it == m_strips.end())
            return;
        pRemoved = std::move(*it);
        m_strips.erase(it);
        m_visible.erase(std::remove(m_visible.begin(), m_visible.end(), pRemoved.get()), m_visible.end());
    }
    CBaseConsoleStrip* pStrip = pRemoved->pStrip;
    // Every pointer the view keeps to the strip or to one of its controls is dropped before the
    // strip is deleted.
    if (m_pCurrentStrip == pStrip)
        m_pCurrentStrip = nullptr;
    if (GetContextStrip() == pStrip)
        SetContextStrip(nullptr);
    if (m_pContextControl && m_pContextControl->GetStrip() == pStrip)
        m_pContextControl = nullptr;
    if (pStrip->GetSafeHwnd())
        pStrip->DestroyWindow();
    delete pStrip;
    RecalcLayout(TRUE);
    // The row has become narrower, so the view goes back to its left end. The zero-filled
    // structure supplies the matching position and minimum of 0.
    m_nHorzPos = 0;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS | SIF_PAGE | SIF_RANGE;
    info.nMax = m_nHorzMax;
    info.nPage = static_cast<UINT>(m_nPageColumns);
    SetScrollInfo(SB_HORZ, &info, TRUE);
}

// Sorts without comparing, by moving each entry to a slot and reading the slots in order. For the
// list aux group, track 3, track 0 the slots are 2048, 3 and 0, so the result is track 0, track 3,
// aux group. A slot holds one entry, so track numbers must be distinct by now.
void CZentConsoleView::SortStripsByNumber()
{
    {
        CSingleLock lock(&m_lock, TRUE);
        std::vector<std::unique_ptr<SStripInfo>> slots(kSortSlots);
        for (size_t i = 0; i < m_strips.size(); ++i) {
            auto& pInfo = m_strips[i];
            // Adding the list position keeps the aux and main strips in their present order among
            // themselves.
            int nSlot = kFirstOtherSlot + static_cast<int>(i);
            if (IsTrackKind(pInfo->pStrip->GetKind()))
                nSlot = pInfo->pStrip->GetTrackNumber();
            // The song refuses track numbers above 2047, so track strips never reach the others.
            assert(nSlot >= 0 && nSlot < kSortSlots);
            slots[nSlot] = std::move(pInfo);
        }
        m_strips.clear();
        // Rebuilt in the same pass as m_strips, so both lists have the same order when the lock is
        // released.
        m_visible.clear();
        for (auto& pInfo : slots) {
            if (!pInfo)
                continue;
            if (pInfo->nVisible)
                m_visible.push_back(pInfo.get());
            m_strips.push_back(std::move(pInfo));
        }
    }
    RecalcLayout(FALSE);
}

// TRUE is a request, not an order: the timer starts only if some meter could move. FALSE stops it,
// as does a console whose strips aren't created yet. Callers can therefore ask whenever a
// condition changes.
void CZentConsoleView::UpdateMeterTimer(BOOL bEnable)
{
    if (!m_bMeterTimerReady)
        return;
    if (!bEnable || !m_bStripsCreated) {
        StopMeterTimer();
        return;
    }
    if (IsMeterTimerRunning())
        return;
    // Armed tracks with record metering on are reason enough by themselves, with no look at the
    // transport or the graph.
    BOOL bStart = m_nArmed && m_record.nOn;
    // Stopped, nothing moves the playback and main meters (the stop has reset them), so no tick
    // wakes the program for them.
    const bool bTransportRuns = CTransport::IsPlaying() || CTransport::IsRecording();
    if (!bStart && bTransportRuns && (m_play.nOn || m_main.nOn)) {
        CAudDocument* pAudio = GetAudDocument();
        IAudFilterGraph* pGraph = nullptr;
        if (pAudio)
            pAudio->GetFilterGraph(&pGraph);
        const BOOL bRunning = pGraph && pGraph->GetState() == S_OK;
        CBaseDocument* pDoc = GetBaseDocument();
        CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
        // Any one of four signs will do: a streaming graph, main metering with a running graph, a
        // soft synth in the song, or metered buses. The comparisons with S_OK matter, since
        // S_FALSE is also a success code but means no.
        bStart = (pGraph && pGraph->IsStreaming(0) == S_OK) || (m_main.nOn && bRunning)
                 || (pSeq && pSeq->GetSoftSynthCount() > 0) || (pGraph && pGraph->HasMeteredBuses() == S_OK);
        if (pGraph)
            pGraph->Release();
    }
    if (bStart)
        StartMeterTimer();
}

void CZentConsoleView::OnMeterTimerReady()
{
    KillTimer(1);
    m_bMeterTimerReady = TRUE;
    UpdateMeterTimer(TRUE);
}

void CZentConsoleView::RunMeterTick()
{
    // Record meters need record metering switched on and either a recording or an armed track;
    // playback meters are updated on every tick.
    if ((CTransport::IsRecording() || m_nArmed) && m_record.nOn)
        UpdateRecordMeters();
    UpdatePlaybackMeters();
}

void CZentConsoleView::UpdateRecordMeters()
{
    if (!m_bStripsCreated)
        return;
    for (const SStripInfo* pInfo : m_visible) {
        auto* pAudio = dynamic_cast<CAudioTrackStrip*>(pInfo->pStrip);
        // An input of -1 means that the track has none, so there is no level to show. Strips whose
        // kind is hidden are skipped although they are still in the visible list.
        if (pAudio && !pInfo->nKindHidden && pAudio->IsArmed() && pAudio->GetAudioInput() != -1)
            pAudio->UpdateRecordMeters();
    }
}

void CZentConsoleView::UpdatePlaybackMeters()
{
    if (!m_bStripsCreated)
        return;
    // Only the meters' data changes here; the repaint comes on the user-interface thread.
    for (const SStripInfo* pInfo : m_visible) {
        if (pInfo->nKindHidden)
            continue;
        CBaseConsoleStrip* pStrip = pInfo->pStrip;
        const int nKind = pStrip->GetKind();
        // Armed audio strips are left out because their meters belong to UpdateRecordMeters. Main
        // strips are updated in any case, and MIDI and aux strips not at all.
        if (nKind == kMainBusStrip || (nKind == kAudioTrackStrip && !pStrip->IsArmed()))
            pStrip->UpdateMeters();
    }
}

void CZentConsoleView::EnableStripMeters(BOOL bOn)
{
    for (CBaseConsoleStrip* pStrip : GetVisibleStrips()) {
        if (bOn)
            pStrip->ClearMeters();
        else
            pStrip->StopMeters();
    }
}

// Called in each registered view when the active document changes. Only one console should tick
// while the transport is idle; during playback or recording nothing is switched, so running meters
// go on.
void CZentConsoleView::OnDocumentActivated(CDocument* pNew, CDocument* pOld)
{
    CDocument* pOwn = GetDocument();
    const BOOL bTransportIdle = !CTransport::IsPlaying() && !CTransport::IsRecording();
    if (pOwn != pNew) {
        if (pOwn == pOld && bTransportIdle)
            UpdateMeterTimer(FALSE);
        return;
    }
    if (!bTransportIdle)
        return;
    // The new document's view stops the old one's timer itself, so the result doesn't depend on
    // which of the two views is notified first.
    if (CZentConsoleView* pOther = FindViewOfDocument(dynamic_cast<CBaseDocument*>(pOld)); pOther && pOther != this)
        pOther->UpdateMeterTimer(FALSE);
    UpdateMeterTimer(TRUE);
}

// Project data is written while the strips still exist, and the timer is stopped before the
// strips' meters are.
void CZentConsoleView::OnDestroyView()
{
    UnregisterInstance(GetBaseDocument());
    WriteProjectData();
    UpdateMeterTimer(FALSE);
    // UpdateMeterTimer returns early while the timer isn't marked ready, so the stop is also made
    // directly.
    StopMeterTimer();
    EnableStripMeters(FALSE);
    UnregisterActiveDocumentSink(this);
}

void CZentConsoleView::OnCharKey(UINT nChar)
{
    UINT nCommand = 0;
    switch (nChar) {
    case 'c':
    case 'C':
        nCommand = ID_CONSOLE_RECORD_METERS;
        break;
    case 'm':
    case 'M':
        nCommand = ID_CONSOLE_TRACK_BUS_VISIBILITY;
        break;
    case 'p':
    case 'P':
        nCommand = ID_CONSOLE_PEAKS_ONLY;
        break;
    case 'y':
    case 'Y':
        nCommand = ID_CONSOLE_PLAYBACK_METERS;
        break;
    case 'z':
    case 'Z':
        nCommand = ID_CONSOLE_ZOOMABLE_CONTROLS;
        break;
    default:
        break;
    }
    // Posted, not run on the spot, so the command is handled after this key message is finished.
    // The key still goes on to the default handling.
    if (nCommand)
        PostMessage(WM_COMMAND, nCommand, reinterpret_cast<LPARAM>(GetSafeHwnd()));
    Default();
}

void CZentConsoleView::FocusStrip(CBaseConsoleStrip* pStrip, BOOL bForward)
{
    pStrip->SetFocus();
    pStrip->SetFocused(bForward);
}

// With bInGroup the walk stops at the aux group and tries the next bus strip inside it. When the
// group has no further one, focus passes to the strip after the group.
void CZentConsoleView::FocusNextStrip(CBaseConsoleStrip* pStrip, BOOL bInGroup)
{
    const std::vector<SStripInfo*> visible(m_visible);
    for (size_t i = 0; i < visible.size(); ++i) {
        CBaseConsoleStrip* pEach = visible[i]->pStrip;
        auto* pGroup = dynamic_cast<CAuxStripContainer*>(pEach);
        if (pEach != pStrip && !(bInGroup && pGroup))
            continue;
        if (bInGroup && pGroup) {
            if (CAuxStrip* pNext = pGroup->GetNextAuxStrip(dynamic_cast<CAuxStrip*>(pStrip), TRUE)) {
                FocusStrip(pNext, TRUE);
                return;
            }
        }
        // The remainder wraps the row around: with 5 visible strips, index 4 goes on to 0.
        FocusStrip(visible[(i + 1) % visible.size()]->pStrip, TRUE);
        return;
    }
}

void CZentConsoleView::FocusPreviousStrip(CBaseConsoleStrip* pStrip, BOOL bInGroup)
{
    const std::vector<SStripInfo*> visible(m_visible);
    // Tests and then decrements, so the unsigned index ends at 0 and an empty list is not entered.
    for (size_t j = visible.size(); j-- > 0;) {
        CBaseConsoleStrip* pEach = visible[j]->pStrip;
        auto* pGroup = dynamic_cast<CAuxStripContainer*>(pEach);
        if (pEach != pStrip && !(bInGroup && pGroup))
            continue;
        if (bInGroup && pGroup) {
            if (CAuxStrip* pPrevious = pGroup->GetNextAuxStrip(dynamic_cast<CAuxStrip*>(pStrip), FALSE)) {
                FocusStrip(pPrevious, FALSE);
                return;
            }
        }
        // Adding the size before subtracting keeps the unsigned value from going below zero: with
        // 5 strips, index 0 gives (0 + 5 - 1) % 5 = 4.
        FocusStrip(visible[(j + visible.size() - 1) % visible.size()]->pStrip, FALSE);
        return;
    }
}

// --- The view kind -------------------------------------------------------------------------------

CSize CZentConsoleView::GetToolBarSize()
{
    auto* pFrame = dynamic_cast<CConsoleViewFrame*>(GetParentFrame());
    if (!pFrame || !pFrame->GetConsoleToolBar().GetSafeHwnd())
        return CSize(0, 0);
    return CSize(pFrame->GetConsoleToolBar().GetTotalWidth(), pFrame->GetConsoleToolBar().GetHeight());
}

CZentConsoleViewFactory::CZentConsoleViewFactory()
    : CViewKind({.guid = kConsoleViewGuid,
                 .hostId = kMDIHostId,
                 .pfnNewView = &NewView<CZentConsoleView>,
                 .pfnFrame = &NewFrame<CConsoleViewMDIFrame>,
                 .pfnFloatingFrame = &NewFrame<CConsoleViewFloatingFrame>,
                 .nIconId = 420,
                 .pfnMatchesGUID = [](REFGUID guid, DWORD) -> BOOL {
                     // The kind registers under one GUID but also answers to two others, so a
                     // request with any of the three finds this view.
                     return guid == kConsoleViewGuid || guid == kConsoleViewGuidV2 || guid == kConsoleViewGuidV1;
                 }})
{
}

BOOL CZentConsoleViewFactory::Initialize()
{
    // A thread already running (the kinds registered again in the same process) serves as well;
    // without the thread the consoles only show no meters, so start-up goes on either way.
    GetScheduleThread().Start(THREAD_PRIORITY_NORMAL);
    return TRUE;
}

CZentConsoleViewFactory& GetConsoleViewFactory()
{
    // Created on the first call and shared from then on, so every caller gets the same factory.
    static CZentConsoleViewFactory s_factory;
    return s_factory;
}

// --- The tool bar's read-out and the manage-tracks dialog ----------------------------------------

CToolBarConsole* CZentConsoleView::GetReadoutBar()
{
    auto* pFrame = dynamic_cast<CConsoleViewFrame*>(GetParentFrame());
    return pFrame && pFrame->GetConsoleToolBar().GetSafeHwnd() ? &pFrame->GetConsoleToolBar() : nullptr;
}

void CZentConsoleView::ShowPatchReadout(CBaseConsoleControl* pControl, int nController, int nPort, int nChannel)
{
    CToolBarConsole* pBar = GetReadoutBar();
    if (!pControl || !pBar)
        return;
    // Controls can rest between whole numbers, so the value is rounded up: 63.2 is shown as 64.
    const int nValue = static_cast<int>(std::ceil(pControl->GetValue()));
    pBar->ShowControllerValue(nValue, nPort, nChannel, nController);
}

void CZentConsoleView::ShowGainReadout(CBaseConsoleControl* pControl)
{
    if (CToolBarConsole* pBar = GetReadoutBar(); pControl && pBar)
        pBar->ShowGain(static_cast<float>(FaderPosToGain(pControl->GetValue() / 127.0f)));
}

// --- The update guard --------------------------------------------------------------------------

void CZentConsoleView::EnterUpdateGuard(CBaseConsoleStrip* pStrip)
{
    if (m_nUpdateGuards++ == 0)
        m_pGuardedStrip = pStrip;
}

void CZentConsoleView::LeaveUpdateGuard()
{
    if (m_nUpdateGuards > 0 && --m_nUpdateGuards == 0)
        m_pGuardedStrip = nullptr;
}

// The two graph hints pass even to the guarded strip, because every strip has to know when the
// graph goes away and comes back.
BOOL CZentConsoleView::HandsHintTo(CBaseConsoleStrip* pStrip, LPARAM lHint) const
{
    return pStrip != m_pGuardedStrip || lHint == kHintGraphRebuilding || lHint == kHintGraphRebuilt;
}

// Ties the guard to a scope, so that it is lifted on every way out. A null view is allowed and
// makes both ends do nothing.
CConsoleUpdateGuard::CConsoleUpdateGuard(CZentConsoleView* pView, CBaseConsoleStrip* pStrip) : m_pView(pView)
{
    if (m_pView)
        m_pView->EnterUpdateGuard(pStrip);
}

CConsoleUpdateGuard::~CConsoleUpdateGuard()
{
    if (m_pView)
        m_pView->LeaveUpdateGuard();
}

void CZentConsoleView::ManageTracks()
{
    // Counted before the dialog, which works on the live entries. Going from 8 to 10 visible
    // strips passes TRUE to FitFrame; an equal or smaller count passes FALSE.
    const int nVisibleBefore = GetVisibleStripCount();
    CManageTracksDlg dlg(GetStripInfos(), this, m_bHardwareConsole);
    if (dlg.DoModal() != IDOK)
        return;
    RebuildVisibleList();
    RecalcLayout(TRUE);
    FitFrame(GetVisibleStripCount() > nVisibleBefore);
    MarkDocumentModified();
}
