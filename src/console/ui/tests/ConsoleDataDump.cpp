// Saves a project with its console open (three MIDI tracks, one strip hidden, meter settings
// and a default value changed) as the work file named by the
// argument, and prints what the console's blocks and view data must hold, from the console
// itself, for tests/tools/console_data_decode.py to compare with its own reading.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands/resources.h"
#include "console/tests/ConsoleTracks.h"
#include "console/ui/ViewKindRows.h"
#include "console/ui/ZentConsoleView.h"
#include "console/ui/resources.h"
#include "foundation/resources.h"
#include "platform/base/Guid.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/tests/ShellUiTestSupport.h"

namespace {

// Works in two stages on one live project: main registers the resources and the view kinds, starts
// the application and hands its active document to Dump. Dump edits the console, saves, and only
// then prints, so the lines come from the view that was saved and not from reading the file back.
// Each line opens with a word that tells its record apart. The exit code is 2 for a wrong argument
// count, 1 when starting or dumping fails, and 0 otherwise.
void PrintMeters(const char* pszName, const CMeterSettings& meters)
{
    std::printf("%s on %d style %d flags %d range %d tap %d\n", pszName, meters.nOn, meters.nStyle, meters.nFlags,
                meters.nRange, meters.nTap);
}

bool Dump(CZentrickDoc* pDoc, const char* pszPath)
{
    for (int n = 0; n < 3; ++n)
        AddTracks(pDoc->GetSeq(), {{n, 0}});
    // The tracks went straight into the song, so the document's track dictionary is rebuilt before
    // the console opens on it.
    pDoc->RebuildTrackDict();
    auto* pView = dynamic_cast<CZentConsoleView*>(OpenDocumentView(pDoc, ID_VIEW_CONSOLE, TRUE));
    PumpUiEvents();
    if (!pView)
        return false;
    std::vector<SStripInfo*> infos = pView->GetStripInfos();
    // The hide command names no strip itself; it works on the context strip, which therefore has
    // to be set first.
    pView->SetContextStrip(infos[1]->pStrip);
    pView->SendMessage(WM_COMMAND, ID_CONSOLE_HIDE_STRIP);
    pView->SetPlayMeterRange(42);
    pView->SetRecordMeterStyle(1);
    if (auto* pFader = dynamic_cast<CZentConsoleControl*>(infos[0]->pStrip->GetControl(kStripVolume)))
        pFader->SetDefaultValue(33.5f);
    // Events left by the changes run before the save, so that the file and the lines printed later
    // show the same settled state.
    PumpUiEvents();
    if (!pDoc->DoSave(pszPath, TRUE))
        return false;

    // The version block names the kind that wrote it: this console.
    GUID kind;
    GetConsoleViewFactory().GetGUID(kind);
    std::printf("version %s\n", GuidToString(kind).c_str());
    for (SStripInfo* pInfo : pView->GetStripInfos()) {
        CBaseConsoleStrip* pStrip = pInfo->pStrip;
        std::printf("strip %d kind %d hidden %d visible %d range %d divisions %d\n",
                    pStrip->GetKind() == kAuxGroupStrip ? -1 : pStrip->GetStripNumber(), pStrip->GetKind(),
                    pInfo->nKindHidden, pInfo->nVisible, pStrip->GetMeterRange(), pStrip->GetMeterDivisions());
    }
    for (SStripInfo* pInfo : pView->GetStripInfos()) {
        std::vector<CBaseConsoleControl*> controls;
        pInfo->pStrip->AddControls(controls);
        for (CBaseConsoleControl* pControl : controls) {
            auto* pStrip = dynamic_cast<CBaseConsoleStrip*>(pControl->GetBaseStrip());
            // A control whose base strip is null or of another class prints as kind 8, number -1.
            const int nKind = pStrip ? pStrip->GetKind() : 8;
            // Kinds above kAuxBusStrip other than the main bus print -1, so the reader must not
            // look for a strip number there.
            const bool bNumbered = pStrip && (nKind <= kAuxBusStrip || nKind == kMainBusStrip);
            std::printf("control %d kind %d number %d default %.6g\n", pControl->GetControlId(), nKind,
                        bNumbered ? pStrip->GetStripNumber() : -1, pControl->GetDefaultValue());
        }
    }
    WINDOWPLACEMENT placement;
    pView->GetFramePlacement(&placement);
    const RECT& rc = placement.rcNormalPosition;
    // The casts make the arguments fit %ld whatever the width of the RECT fields.
    std::printf("view strips %zu normal %ld %ld %ld %ld\n", pView->GetStripInfos().size(), long(rc.left),
                long(rc.top), long(rc.right), long(rc.bottom));
    std::printf("show %d %d %d %d mode %d\n", pView->GetShowFlag(kMidiTrackStrip),
                pView->GetShowFlag(kAudioTrackStrip), pView->GetShowFlag(kAuxGroupStrip),
                pView->GetShowFlag(kMainBusStrip), pView->GetStripMode());
    PrintMeters("play", pView->GetPlayMeters());
    PrintMeters("record", pView->GetRecordMeters());
    PrintMeters("main", pView->GetMainMeters());
    std::printf("peaks %d\n", pView->IsPeaksOnly() ? 1 : 0);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    InitShellUiForTesting();
    RegisterFoundationResources();
    RegisterConsoleUiResources();
    RegisterCommandResources();
    SetViewKindTable(GetConsoleViewKindRows());
    auto pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    if (!pStarted->bStarted || !pDoc || !Dump(pDoc, argv[1]))
        return 1;
    // A document still marked as modified could stop the shutdown with a question about saving.
    pDoc->SetModifiedFlag(FALSE);
    pStarted.reset();
    // The view kind table is emptied only after the application that used it is gone.
    SetViewKindTable({});
    return 0;
}
