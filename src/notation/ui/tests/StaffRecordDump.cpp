// Saves a project with a staff view open (two tracks, a zoom, snap off) as the work file named by
// the first argument, and prints what each field of its window-instance record must hold, from
// the windows themselves, for tests/tools/window_record.py to compare with its own reading.
#include <cstdio>
#include <memory>
#include <string>

#include "editing/UndoEventActions.h"
#include "notation/StaffDoc.h"
#include "notation/StaffViewData.h"
#include "notation/resources.h"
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

const CViewKindRow kStaffKind[] = {{ID_VIEW_STAFF, &GetStaffViewFactory()}};

int Dump(const char* pszPath)
{
    InitShellUiForTesting();
    RegisterUndoActionResources();
    RegisterNotationResources();
    RegisterStaffViewResources();
    SetViewKindTable(kStaffKind);
    auto pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    if (!pStarted->bStarted || !pDoc)
        return 1;
    AddDumpClips(pDoc);
    pDoc->OnCmdMsg(ID_VIEW_STAFF, CN_COMMAND, nullptr, nullptr);
    PumpUiEvents();
    auto* pFrame = dynamic_cast<CStaffViewFrame*>(GetFocusedAppView());
    if (!pFrame || !pFrame->GetStaffView())
        return 1;
    pFrame->GetOwner()->MoveWindow(CRect(30, 20, 630, 420));
    PumpUiEvents();
    CStaffView* pView = pFrame->GetStaffView();
    pView->ShowTracks({0, 2});
    pView->SetPointSize(31);
    pView->ToggleSnap(false, nullptr);
    PumpUiEvents();
    if (!pDoc->DoSave(pszPath, TRUE))
        return 1;

    PrintRecordOpening(pDoc);
    WINDOWPLACEMENT placement;
    pFrame->GetFramePlacement(&placement);
    const RECT& rc = placement.rcNormalPosition;
    const CStaffDoc* pStaffDoc = pView->GetStaffDoc();
    std::string strTracks;
    for (int nTrack : pView->GetShownTracks())
        strTracks += (strTracks.empty() ? "" : ",") + std::to_string(nTrack);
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
    if (argc != 2)
        return 2;
    return Dump(argv[1]);
}
