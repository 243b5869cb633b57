// Saves a project with a piano roll open (two tracks, zooms, tool, snap and a hidden track list
// set), or with "--event-list" an event list (two tracks, moved), as the work file named by the
// last argument, and prints what each field of its window-instance record must hold, from the
// windows themselves, for tests/tools/window_record.py to compare with its own reading.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "editing/UndoEventActions.h"
#include "midiviews/PianoRollState.h"
#include "midiviews/ui/ControllerView.h"
#include "midiviews/ui/EventView.h"
#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/PianoRollView.h"
#include "midiviews/ui/resources.h"
#include "platform/base/Guid.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/tests/RecordDumpSupport.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppViewFactory.h"
#include "uikit/ui/TimeRulerView.h"
#include "uikit/ui/ViewState.h"

namespace {

// Both kinds are registered whichever one is dumped, so one start of the program serves either
// mode and Dump only chooses which view to open.
const CViewKindRow kMidiViewKinds[] = {{ID_VIEW_PIANO_ROLL, &GetPianoRollViewFactory()},
                                       {ID_VIEW_EVENT_LIST, &GetEventViewFactory()}};

// The event list's record: the frame's placement and the shown tracks.
bool DumpEventList(CZentrickDoc* pDoc, const char* pszPath)
{
    auto* pView = dynamic_cast<CEventView*>(OpenDocumentView(pDoc, ID_VIEW_EVENT_LIST, TRUE));
    PumpUiEvents();
    if (!pView || !pView->GetParentFrame())
        return false;
    // The move and the track choice come before DoSave, and nothing changes them afterwards, so
    // the values read from the window below are the ones the saved record was made from.
    pView->GetParentFrame()->MoveWindow(CRect(40, 30, 540, 330));
    pView->ShowTracks({0, 2});
    PumpUiEvents();
    if (!pDoc->DoSave(pszPath, TRUE))
        return false;

    // Printing starts only once the save has succeeded: a view that fails to open or a save that
    // fails returns false before this function prints a line.
    PrintRecordOpening(pDoc);
    GUID kind;
    GetEventViewFactory().GetGUID(kind);
    WINDOWPLACEMENT placement;
    pView->GetFramePlacement(&placement);
    const RECT& rc = placement.rcNormalPosition;
    CTrackSet shown;
    pView->GetTrackSet(1, shown);
    std::string strTracks;
    for (int nTrack : shown)
        strTracks += (strTracks.empty() ? "" : ",") + std::to_string(nTrack);
    // The expected length is 48 bytes plus 4 for each shown track: with tracks 0 and 2 shown that
    // is 48 + 8 = 56. GetTrackSet's answer is used for both the count and the list, so the two
    // cannot disagree.
    std::printf("window %s kind %s length %zu show %u normal %ld %ld %ld %ld tracks %s frame %s version 1 locked %d\n",
                GuidToString(kMDIFrameKind).c_str(), GuidToString(kind).c_str(), 48 + 4 * shown.size(),
                placement.showCmd, long(rc.left), long(rc.top), long(rc.right), long(rc.bottom), strTracks.c_str(),
                GuidToString(kMDIFrameRecordTag).c_str(), pView->m_pFrame->IsLocked() ? 1 : 0);
    return true;
}

// Works in the same order as DumpEventList: open, change, save, then read the expected values back
// from the live window instead of repeating the numbers set here.
bool DumpPianoRoll(CZentrickDoc* pDoc, const char* pszPath)
{
    pDoc->OnCmdMsg(ID_VIEW_PIANO_ROLL, CN_COMMAND, nullptr, nullptr);
    PumpUiEvents();
    auto* pFrame = dynamic_cast<CPianoRollViewFrame*>(GetFocusedAppView());
    if (!pFrame)
        return false;
    pFrame->GetOwner()->MoveWindow(CRect(30, 20, 630, 420));
    PumpUiEvents();
    // Adds a second track to the list the view opened with, so the record carries a track list of
    // more than one entry.
    pFrame->GetTracks().Append(2);
    CTimeRulerView* pRuler = pFrame->GetTimeRuler();
    pRuler->SetZoom(44);
    pFrame->SetVerticalZoom(4);
    pFrame->SelectTool(kToolErase);
    pRuler->GetSnapGrid().SetResolution(480);
    pFrame->ToggleTrackPane();
    PumpUiEvents();
    if (!pDoc->DoSave(pszPath, TRUE))
        return false;

    PrintRecordOpening(pDoc);
    WINDOWPLACEMENT placement;
    pFrame->GetFramePlacement(&placement);
    const RECT& rc = placement.rcNormalPosition;
    int cyControllers = 0;
    int cxNotes = 0;
    int cxTracks = 0;
    int nMin = 0;
    // The splitter sizes are read after the track pane was toggled, so they describe the layout as
    // saved. Row 2 of the inner splitter is the controller row; columns 0 and 1 of the outer one
    // are the notes and the track list. nMin only receives the minimum sizes, which are not
    // printed.
    pFrame->GetInnerSplitter().GetRowInfo(2, cyControllers, nMin);
    pFrame->GetOuterSplitter().GetColumnInfo(0, cxNotes, nMin);
    pFrame->GetOuterSplitter().GetColumnInfo(1, cxTracks, nMin);
    CSnapGrid& snap = pRuler->GetSnapGrid();
    const bool bSnap = snap.IsEnabled() != FALSE;
    const CControllerView* pValues = pFrame->GetControllerView();
    // The order is the record's field order, so an entry must not be moved or dropped. With
    // snapping off, the resolution and the step are expected as 1 and the zero crossing as 0,
    // whatever the grid still holds; the mode is printed as it stands in both cases.
    const int fields[] = {cyControllers,
                          pFrame->GetNoteView()->GetTopPitch(),
                          pRuler->GetZoom(),
                          pFrame->GetVerticalZoom(),
                          pValues->GetAxis().nPerPixel,
                          bSnap ? 1 : 0,
                          bSnap ? snap.GetResolution() : 1,
                          0,
                          snap.GetMode(),
                          bSnap ? static_cast<int>(snap.GetAbsStep()) : 1,
                          bSnap ? snap.GetZeroCrossing() : 0,
                          static_cast<int>(pValues->GetKind()),
                          pValues->GetNumber(),
                          pValues->GetChannelFilter(),
                          pFrame->GetToolType(),
                          *pRuler->GetMoveMode(),
                          cxNotes,
                          cxTracks,
                          0,
                          0};
    std::string strFields;
    for (int nField : fields)
        strFields += (strFields.empty() ? "" : " ") + std::to_string(nField);
    std::string strTracks;
    for (int nTrack : pFrame->GetTracks().GetList())
        strTracks += (strTracks.empty() ? "" : ",") + std::to_string(nTrack);
    // The length here is 128 bytes plus 4 for each listed track, so a list of two gives 136.
    std::printf("window %s kind %s length %zu show %u normal %ld %ld %ld %ld fields %s tracks %s frame %s version 1 "
                "locked %d\n",
                GuidToString(kMDIFrameKind).c_str(), GuidToString(kPianoRollViewGuid).c_str(),
                128 + 4 * pFrame->GetTracks().GetList().size(), placement.showCmd, long(rc.left), long(rc.top),
                long(rc.right), long(rc.bottom), strFields.c_str(), strTracks.c_str(),
                GuidToString(kMDIFrameRecordTag).c_str(), pFrame->m_pFrame->IsLocked() ? 1 : 0);
    return true;
}

// The resources and the view kind table are set before CStartedApp is made, because the views are
// opened by the started program. Returns 0 when the whole record was printed and 1 when the start,
// the view or the save failed.
int Dump(const char* pszPath, bool bEventList)
{
    InitShellUiForTesting();
    RegisterUndoActionResources();
    RegisterMidiViewsUiResources();
    SetViewKindTable(kMidiViewKinds);
    auto pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    if (!pStarted->bStarted || !pDoc)
        return 1;
    AddDumpClips(pDoc);
    if (!(bEventList ? DumpEventList(pDoc, pszPath) : DumpPianoRoll(pDoc, pszPath)))
        return 1;
    // The end line is printed only after a complete dump, so a reader can tell a finished output
    // from one cut short.
    std::printf("end %s\n", GuidToString(kEndChunk).c_str());
    // With the modified flag cleared, closing the program finds no unsaved change to ask about.
    // The table is emptied only after the program is gone.
    pDoc->SetModifiedFlag(FALSE);
    pStarted.reset();
    SetViewKindTable({});
    return 0;
}

}  // namespace

// Takes the path alone, or "--event-list" and then the path; the path is the last argument in both
// forms. Other argument counts, or another first word before the path, give exit code 2, apart
// from Dump's 1 for a failed run.
int main(int argc, char** argv)
{
    const bool bEventList = argc == 3 && std::strcmp(argv[1], "--event-list") == 0;
    if (argc != 2 && !bEventList)
        return 2;
    return Dump(argv[argc - 1], bEventList);
}
