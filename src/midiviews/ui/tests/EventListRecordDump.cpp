// Saves a project with an event list open (two tracks, moved and sized) as the work file named
// by the first argument, and prints what each field of its window-instance record must hold,
// from the windows themselves, for tests/tools/window_record.py to compare with its own reading.
#include <cstdio>
#include <memory>
#include <string>

#include "editing/UndoEventActions.h"
#include "midiviews/ui/EventView.h"
#include "midiviews/ui/resources.h"
#include "platform/base/Guid.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/tests/RecordDumpSupport.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppViewFactory.h"
#include "uikit/ui/ViewState.h"

namespace {

// The one view kind registered for this run. Its factory serves the event-list command when the
// view is opened, and later supplies the kind GUID printed in the window line.
const CViewKindRow kEventListKind[] = {{ID_VIEW_EVENT_LIST, &GetEventViewFactory()}};

// Returns 1 if startup, opening the view or saving fails, and 0 once the whole record is printed.
int Dump(const char* pszPath)
{
    InitShellUiForTesting();
    RegisterUndoActionResources();
    RegisterMidiViewsUiResources();
    SetViewKindTable(kEventListKind);
    auto pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    if (!pStarted->bStarted || !pDoc)
        return 1;
    AddDumpClips(pDoc);
    // The cast gives null both for no view and for a view of another class, so the check after the
    // pump covers either.
    auto* pView = dynamic_cast<CEventView*>(OpenDocumentView(pDoc, ID_VIEW_EVENT_LIST, TRUE));
    PumpUiEvents();
    if (!pView || !pView->GetParentFrame())
        return 1;
    // Left, top, right, bottom: a frame 500 wide and 300 high, set before the save so that the
    // file holds it.
    pView->GetParentFrame()->MoveWindow(CRect(40, 30, 540, 330));
    pView->ShowTracks({0, 2});
    PumpUiEvents();
    if (!pDoc->DoSave(pszPath, TRUE))
        return 1;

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
    // The length is 48 fixed bytes plus 4 per shown track, so tracks 0 and 2 give 56 and the list
    // "0,2".
    std::printf("window %s kind %s length %zu show %u normal %ld %ld %ld %ld tracks %s frame %s version 1 locked %d\n",
                GuidToString(kMDIFrameKind).c_str(), GuidToString(kind).c_str(), 48 + 4 * shown.size(),
                placement.showCmd, long(rc.left), long(rc.top), long(rc.right), long(rc.bottom), strTracks.c_str(),
                GuidToString(kMDIFrameRecordTag).c_str(), pView->m_pFrame->IsLocked() ? 1 : 0);
    std::printf("end %s\n", GuidToString(kEndChunk).c_str());
    pDoc->SetModifiedFlag(FALSE);
    // Destroys the application while the view-kind table is still filled; pDoc and pView must not
    // be used afterwards.
    pStarted.reset();
    SetViewKindTable({});
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit code 2 marks wrong usage, apart from the 1 of a failed dump.
    if (argc != 2)
        return 2;
    return Dump(argv[1]);
}
