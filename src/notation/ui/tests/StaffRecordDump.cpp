// Saves a project with a staff view open (two tracks, a zoom, snap off), or with "--lyrics" a
// lyrics view (font B, track 2), as the work file named by the last argument, and prints what each field of its window-instance record must hold, from
// the windows themselves, for tests/tools/window_record.py to compare with its own reading.
#include <cstdio>
#include <memory>
#include <string>

#include "editing/UndoEventActions.h"
#include "notation/StaffDoc.h"
#include "notation/LyricsViewData.h"
#include "notation/StaffViewData.h"
#include "notation/resources.h"
#include "notation/ui/LyricsView.h"
#include "notation/ui/LyricsViewFrame.h"
#include "notation/ui/StaffView.h"
#include "notation/ui/StaffViewFrame.h"
#include "notation/ui/resources.h"
#include "platform/base/Guid.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/tests/RecordDumpSupport.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/ViewState.h"

namespace {

// Ties each view command to the factory that makes its window. The table has to be installed
// before the program starts, and Dump replaces it with an empty one once the program is gone.
const CViewKindRow kNotationKinds[] = {{ID_VIEW_STAFF, &GetStaffViewFactory()},
                                       {ID_VIEW_LYRICS, &GetLyricsViewFactory()}};

// Saves the project and prints the record's opening; the frame's placement as it was saved.
bool SaveAndOpenRecord(CZentrickDoc* pDoc, const char* pszPath, CBaseAppView* pFrame, WINDOWPLACEMENT& placement)
{
    // On failure the placement stays unfilled, so a caller has to return before it reads it.
    if (!pDoc->DoSave(pszPath, TRUE))
        return false;
    PrintRecordOpening(pDoc);
    pFrame->GetFramePlacement(&placement);
    return true;
}

// Opens the lyrics view through the project's command, gives it a known place and font, saves, and
// prints the expected fields from the live window. It returns 1 when no view opened or the save
// failed. Closing the program is left to Dump, on failure as well.
int DumpLyrics(CZentrickDoc* pDoc, const char* pszPath)
{
    pDoc->SetCurrentItem(2, FALSE);
    pDoc->OnCmdMsg(ID_VIEW_LYRICS, CN_COMMAND, nullptr, nullptr);
    PumpUiEvents();
    // The view is taken from the focus, so the command must have left the new frame focused; a
    // focused view of another kind gives null here.
    auto* pFrame = dynamic_cast<CLyricsViewFrame*>(GetFocusedAppView());
    if (!pFrame || !pFrame->GetLyricsView())
        return 1;
    pFrame->GetOwner()->MoveWindow(CRect(40, 30, 540, 330));
    pFrame->GetOwner()->SendMessage(WM_COMMAND, ID_LYRICS_FONT_B, 0);
    PumpUiEvents();
    WINDOWPLACEMENT placement;
    if (!SaveAndOpenRecord(pDoc, pszPath, pFrame, placement))
        return 1;
    const RECT& rc = placement.rcNormalPosition;
    CLyricsViewData data;
    pFrame->GetLyricsView()->FillViewData(data);
    // The casts to long make the rectangle's fields match %ld whatever their own width is.
    std::printf("window %s kind %s length %zu show %u normal %ld %ld %ld %ld font %d track %d frame %s version 1 "
                "locked %d\n",
                GuidToString(kMDIFrameKind).c_str(), GuidToString(kLyricsViewGuid).c_str(), CLyricsViewData::kBytes,
                placement.showCmd, long(rc.left), long(rc.top), long(rc.right), long(rc.bottom), data.nFontChoice,
                data.nTrack, GuidToString(kMDIFrameRecordTag).c_str(), pFrame->m_pFrame->IsLocked() ? 1 : 0);
    std::printf("end %s\n", GuidToString(kEndChunk).c_str());
    return 0;
}

// Returns the process's exit code: 0 for a record printed, 1 when the program, the view or the
// save failed.
int Dump(const char* pszPath, bool bLyrics)
{
    InitShellUiForTesting();
    RegisterUndoActionResources();
    RegisterNotationResources();
    RegisterStaffViewResources();
    SetViewKindTable(kNotationKinds);
    // Held by pointer, so that the program can be ended with reset() before the view table is
    // emptied.
    auto pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    if (!pStarted->bStarted || !pDoc)
        return 1;
    AddDumpClips(pDoc);
    if (bLyrics) {
        const int nResult = DumpLyrics(pDoc, pszPath);
        // Cleared so that the project closes without unsaved changes to ask about.
        pDoc->SetModifiedFlag(FALSE);
        pStarted.reset();
        SetViewKindTable({});
        return nResult;
    }
    pDoc->OnCmdMsg(ID_VIEW_STAFF, CN_COMMAND, nullptr, nullptr);
    PumpUiEvents();
    auto* pFrame = dynamic_cast<CStaffViewFrame*>(GetFocusedAppView());
    if (!pFrame || !pFrame->GetStaffView())
        return 1;
    pFrame->GetOwner()->MoveWindow(CRect(30, 20, 630, 420));
    PumpUiEvents();
    CStaffView* pView = pFrame->GetStaffView();
    // Tracks 0 and 2 leave a gap, so a reader that took a count or a range for the list would be
    // found out.
    pView->ShowTracks({0, 2});
    pView->SetPointSize(31);
    pView->ToggleSnap(false, nullptr);
    PumpUiEvents();
    WINDOWPLACEMENT placement;
    if (!SaveAndOpenRecord(pDoc, pszPath, pFrame, placement))
        return 1;
    const RECT& rc = placement.rcNormalPosition;
    const CStaffDoc* pStaffDoc = pView->GetStaffDoc();
    // Joins the shown tracks with commas and no spaces, which keeps the list one word of the
    // output line: "0,2".
    std::string strTracks;
    for (int nTrack : pView->GetShownTracks())
        strTracks += (strTracks.empty() ? "" : ",") + std::to_string(nTrack);
    // The record's length follows from the list: the fixed part plus four bytes for each shown
    // track, so 8 more bytes for the two tracks here.
    std::printf("window %s kind %s length %zu show %u normal %ld %ld %ld %ld snap %d fill %d trim %d resolution %d "
                "first_row %d point_size %d tool %d tracks %s frame %s version 1 locked %d\n",
                GuidToString(kMDIFrameKind).c_str(), GuidToString(kStaffViewGuid).c_str(),
                CStaffViewData::kFixedBytes + 4 * pView->GetShownTracks().size(), placement.showCmd, long(rc.left),
                long(rc.top), long(rc.right), long(rc.bottom), pView->IsSnapOn() ? 1 : 0,
                pStaffDoc->m_bDurationFill ? 1 : 0, pStaffDoc->m_bDurationTrim ? 1 : 0,
                pStaffDoc->m_nResolutionShift, pView->GetFirstVisibleRow(), pView->GetPointSize(), pView->GetTool(),
                strTracks.c_str(), GuidToString(kMDIFrameRecordTag).c_str(), pFrame->m_pFrame->IsLocked() ? 1 : 0);
    std::printf("end %s\n", GuidToString(kEndChunk).c_str());
    pDoc->SetModifiedFlag(FALSE);
    pStarted.reset();
    SetViewKindTable({});
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The switch counts only with a path behind it. A single argument is taken as the path
    // whatever it says, and other argument counts end with exit code 2.
    const bool bLyrics = argc == 3 && std::string(argv[1]) == "--lyrics";
    if (argc != 2 && !bLyrics)
        return 2;
    return Dump(argv[argc - 1], bLyrics);
}
