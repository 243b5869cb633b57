// Saves a project whose track view has its zoom, snap, tab, column, bus pane and time format
// set as the work file named by the first argument, and prints what each field of its
// window-instance record must hold, from the windows themselves, for tests/tools/window_record.py
// to compare with its own reading.
#include <cstdio>
#include <memory>
#include <string>

#include "editing/UndoEventActions.h"
#include "platform/base/Guid.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/tests/RecordDumpSupport.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "trackview/BusPaneState.h"
#include "trackview/TrackViewState.h"
#include "platform/base/CMemFile.h"
#include "trackview/ui/TVTrackStrip.h"
#include "trackview/ui/TVAudioTrackStrip.h"
#include "trackview/ui/MainsView.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/XTimeRulerView.h"
#include "trackview/ui/resources.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/ViewState.h"

namespace {

// The single row handed to SetViewKindTable, so the started program opens its project in the track
// view; Dump puts an empty table back before it returns 0.
const CViewKindRow kTrackViewKind[] = {{kTrackViewCommandId, &GetTrackViewFactory()}};

// Takes the first application view that casts to CTrackViewFrame. Null means no track view is
// open, and Dump then returns 1.
CTrackViewFrame* FindFrame()
{
    for (CBaseAppView* pView : GetAppViews())
        if (auto* pFrame = dynamic_cast<CTrackViewFrame*>(pView))
            return pFrame;
    return nullptr;
}

// Sets the windows up, saves the project, then reads the same windows back to build the expected
// text. The "window" and "end" lines are printed after the last check that can return 1, so a
// failed run does not print them.
int Dump(const char* pszPath)
{
    // The resources and the view kind table must be in place before CStartedApp is built, because
    // the project and its frame are looked up straight after the start.
    InitShellUiForTesting();
    RegisterUndoActionResources();
    RegisterTrackViewUiResources();
    SetViewKindTable(kTrackViewKind);
    auto pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    CTrackViewFrame* pFrame = FindFrame();
    if (!pStarted->bStarted || !pDoc || !pFrame)
        return 1;
    // Restored first, so that the 700 x 500 rectangle is given to a window in its normal state.
    pFrame->MDIRestore();
    pFrame->MoveWindow(CRect(30, 20, 730, 520));
    PumpUiEvents();
    CXTimeRulerView* pRuler = pFrame->GetRuler();
    // The fraction is deliberate: the expected field is cast to a whole number, so 250.5 is
    // expected as 250.
    pRuler->SetZoom(250.5f);
    pRuler->SetDisplayFormat(CXTimeRulerView::kFormatSamples);
    CSnapGrid& snap = pRuler->GetSnapGrid();
    // Snap has to be on for the step set below to count: with snap off the field list expects 1 in
    // place of the absolute step.
    snap.SetEnabled(TRUE);
    snap.SetResolution(480);
    snap.SetMode(CSnapGrid::kModeSeconds);
    snap.SetAbsStep(5000000);
    *pRuler->GetMoveMode() = 1;
    pFrame->SetLayoutTab(3);
    pFrame->ToggleBusPane();
    pFrame->OnSplitterDoubleClick(CSplitterWnd::hSplitterBar1);
    // Lets the layout settle before the strips are made and the pane sizes are read.
    PumpUiEvents();
    // Two strips (an audio track's and a MIDI track's), one resized, and the record meters
    // switched off.
    if (auto* pPane = dynamic_cast<CTrackView*>(pFrame->GetPane(1, 0))) {
        // A track the project already has is kept. A missing one is created with -1 for track 0,
        // the audio track, and 0 for track 1, the MIDI track.
        for (int nTrack : {0, 1})
            if (!pDoc->GetSeq()->GetTrack(nTrack))
                CTrack::Create(pDoc->GetSeq(), nTrack, nTrack == 0 ? -1 : 0);
        pDoc->RebuildTrackDict();
        // Strips are made from the tracks, so this comes after the tracks exist and before
        // FindStrip looks for number 1.
        pPane->InitStrips();
        // Only the height reaches the expected text, so this strip's entry should begin "1:33";
        // the width of 200 is not printed.
        if (CTVStripBase* pStrip = pPane->FindStrip(1))
            pStrip->SetSize(200, 33);
        pPane->ToggleRecordMeters();
    }
    // The values below are read after this save, so nothing between here and the output may change
    // the windows, or the text would no longer match the file.
    if (!pDoc->DoSave(pszPath, TRUE))
        return 1;

    PrintRecordOpening(pDoc);
    WINDOWPLACEMENT placement;
    pFrame->GetFramePlacement(&placement);
    const RECT& rc = placement.rcNormalPosition;
    int cxStrips = 0;
    int cyTracks = 0;
    int cyBuses = 0;
    // Receives the minimum sizes the splitter calls also return; they are overwritten and not
    // printed.
    int nMin = 0;
    pFrame->GetSplitter().GetColumnInfo(0, cxStrips, nMin);
    pFrame->GetSplitter().GetRowInfo(1, cyTracks, nMin);
    pFrame->GetSplitter().GetRowInfo(2, cyBuses, nMin);
    // The order is the order of the printed fields, so the constant zeros must keep their places.
    // The column width is given in average characters, and std::max keeps the divisor from being
    // zero.
    const long long fields[] = {cxStrips / std::max(1, g_nFontAveCharWidth),
                                static_cast<long long>(pRuler->GetZoom()),
                                pFrame->GetVerticalZoom(),
                                snap.IsEnabled() ? 1 : 0,
                                *pRuler->GetMoveMode(),
                                snap.GetResolution(),
                                snap.IsEnabled() ? snap.GetAbsStep() : 1,
                                snap.GetMode(),
                                pFrame->GetLayoutTab(),
                                snap.GetZeroCrossing() ? 1 : 0,
                                0,
                                pDoc->GetSelectEnvelopesWithClips(),
                                0,
                                cyTracks,
                                cyBuses,
                                pRuler->GetDisplayFormat(),
                                0};
    std::string strFields;
    for (long long nField : fields)
        strFields += (strFields.empty() ? "" : " ") + std::to_string(nField);
    // The strips pane's record, from the pane.
    auto* pStrips = dynamic_cast<CTrackView*>(pFrame->GetPane(1, 0));
    if (!pStrips)
        return 1;
    CTrackStripsMeters meters = pStrips->GetMeterSettings();
    // The play flag comes from the pane's GetMetersOn(); only this local copy is changed.
    meters.bPlayOn = pStrips->GetMetersOn();
    std::string strStrips = "version 3 meters";
    for (int nValue : {meters.bPlayOn, meters.bRecordOn, meters.nPlayMode, meters.nRecordMode, meters.nPlayRange,
                       meters.nRecordRange, meters.nPlayTap, meters.nRecordTap, meters.nPlayOptions,
                       meters.nRecordOptions})
        strStrips += " " + std::to_string(nValue);
    std::string strTracks;
    // Passing true takes in hidden strips too, so count and index must both use it.
    for (int i = 0; i < pStrips->GetStripCount(true); ++i) {
        SIZE size;
        pStrips->GetStrip(i, true)->GetSize(&size);
        // Entries are "number:height" joined by commas, with an audio strip's meter values
        // appended after "/record".
        strTracks += (strTracks.empty() ? "" : ",") + std::to_string(pStrips->GetStrip(i, true)->GetObjectNumber()) +
                     ":" + std::to_string(size.cy);
        // An audio strip's record meter: range and whether it is shown.
        if (auto* pAudio = dynamic_cast<CTVAudioTrackStrip*>(pStrips->GetStrip(i, true)))
            strTracks += "/record " + std::to_string(pAudio->GetRecordMeterRange()) + " " +
                         std::to_string(pAudio->IsRecordMeterShown());
    }
    // A lone "-" stands for an empty list, so the word after "tracks" is there in either case.
    strStrips += " tracks " + (strTracks.empty() ? std::string("-") : strTracks) + " linear 1";
    CMemFile stripsRecord;
    // Written to memory only for its length, which goes into the total below.
    pStrips->SaveStripData(&stripsRecord);
    // The bus pane's block, from the pane: its meters, then each strip's bus key and height.
    auto* pBuses = dynamic_cast<CMainsView*>(pFrame->GetPane(2, 0));
    if (!pBuses)
        return 1;
    std::string strBuses = "version 5 meters";
    for (int nValue : {pBuses->GetMetersOn(), pBuses->GetMeterMode(), pBuses->GetMeterRange(),
                       pBuses->GetMeterLocation(), pBuses->GetMeterStyle()})
        strBuses += " " + std::to_string(nValue);
    std::string strKeys;
    for (int i = 0; i < pBuses->GetStripCount(true); ++i) {
        CTVStripBase* pStrip = pBuses->GetStrip(i, true);
        SIZE size;
        pStrip->GetSize(&size);
        // The key is built from the strip's number and whether it is an aux bus, not from its
        // position in the pane.
        strKeys += (strKeys.empty() ? "" : ",") +
                   std::to_string(BusKey::Make(pStrip->GetKind() == CTVStripBase::kAuxBus, pStrip->GetObjectNumber())) +
                   ":" + std::to_string(size.cy);
    }
    strBuses += " keys " + (strKeys.empty() ? std::string("-") : strKeys);
    CMemFile busesBlock;
    pBuses->SavePaneState(&busesBlock);
    // The length is the frame's fixed record plus the strips record and the bus block. The casts
    // make the arguments fit %zu and %ld whatever the width of the underlying types.
    std::printf("window %s kind %s length %zu version 5 show %u normal %ld %ld %ld %ld fields %s strips %s buses %s "
                "frame %s version 1 locked %d\n",
                GuidToString(kMDIFrameKind).c_str(), GuidToString(kTrackViewGuid).c_str(),
                static_cast<size_t>(CTrackViewState::kRecordBytes + stripsRecord.GetLength() + busesBlock.GetLength()),
                placement.showCmd, long(rc.left), long(rc.top), long(rc.right), long(rc.bottom), strFields.c_str(),
                strStrips.c_str(), strBuses.c_str(),
                GuidToString(kMDIFrameRecordTag).c_str(),
                pFrame->m_pFrame->IsLocked() ? 1 : 0);
    std::printf("end %s\n", GuidToString(kEndChunk).c_str());
    // Cleared before the shutdown, so that closing finds no modified project.
    pDoc->SetModifiedFlag(FALSE);
    // The program goes first and the table is emptied after it; pDoc and pFrame must not be used
    // from here on.
    pStarted.reset();
    SetViewKindTable({});
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means a wrong argument count, 1 a failed run and 0 a complete dump.
    if (argc != 2)
        return 2;
    return Dump(argv[1]);
}
