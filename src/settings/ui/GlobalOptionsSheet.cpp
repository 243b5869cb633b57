/*
 * Shows the four option pages over copies of the program's current values and writes them back
 * after OK. The values loaded before the sheet opens are kept, so that most general options are
 * written only when they differ. Changes go to the stored setting and to the running program's
 * state, and then to the windows that show them. The MIDI options, the folders and the
 * drag-and-drop options are handed over at each OK without such a comparison. Cancel returns
 * before any of this, with only the page position noted.
 */
#include "settings/ui/GlobalOptionsSheet.h"

#include <algorithm>
#include <cstdint>

#include "automation/EnvelopeManager.h"
#include "commands/DragDrop.h"
#include "commands/Paste.h"
#include "engine/SysxBuffers.h"
#include "fileio/MidiFileOptions.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "settings/GlobalSettings.h"
#include "settings/MidiOptions.h"
#include "settings/RememberedPage.h"
#include "settings/ui/ActivityMonitor.h"
#include "settings/ui/EditPropPage.h"
#include "settings/ui/FoldersPropPage.h"
#include "settings/ui/GeneralPropPage.h"
#include "settings/ui/MidiPropPage.h"
#include "settings/ui/resources.h"
#include "shell/ui/AppSettings.h"
#include "shell/ui/LoopPunchCommands.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "uikit/DisplayModes.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/OurToolTipCtrl.h"
#include "uikit/ui/TrackViewQuery.h"

namespace {

// Outlives the sheet, which is built anew for each call, so the page it was left on is still known
// next time.
CRememberedPage g_globalPage;

// A marker with all bits set that tells the views every object is meant; it points at nothing and
// must not be dereferenced.
void* AllObjects()
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(-1));
}

int ReadClamped(EGlobalSetting nSetting)
{
    const CGlobalSetting& setting = GetGlobalSetting(nSetting);
    // A stored number outside the setting's range is brought to the nearer limit: with limits 0
    // and 1, a stored 7 reads as 1.
    return std::clamp(ReadGlobalSetting(nSetting), setting.nMin, setting.nMax);
}

// Writes a number or switch, and tells whether it differs from what was loaded.
bool WriteWhenChanged(EGlobalSetting nSetting, int nLoaded, int nChosen)
{
    // Plain numbers are compared, so two BOOLs that are both true but hold 1 and 2 count as a
    // change.
    if (nLoaded == nChosen)
        return false;
    WriteGlobalSetting(nSetting, nChosen);
    return true;
}

// The folders in the page's order, with the settings they are.
struct CFolderSetting
{
    CFoldersPropPage::EFolder nFolder;
    // A pointer to member, so one table serves both for reading the folders from the program and
    // for writing them back.
    CUserPath CZentrickApp::*pPath;
};
constexpr CFolderSetting kFolderSettings[] = {
    {CFoldersPropPage::kSongs, &CZentrickApp::m_pathWrk},
    {CFoldersPropPage::kTemplates, &CZentrickApp::m_pathTpl},
    {CFoldersPropPage::kLayouts, &CZentrickApp::m_pathLayout},
    {CFoldersPropPage::kWaves, &CZentrickApp::m_pathWav},
    {CFoldersPropPage::kVideos, &CZentrickApp::m_pathVideo},
};

// Every open project's track view ruler shows times as the program's time display now does.
void SwitchTrackViewRulers(bool bSmpte)
{
    for (CZentrickDoc* pDoc : GetOpenProjects()) {
        // A project without a track view gives null here and is passed over, as is a ruler that
        // has no window yet.
        auto* pTrackView = dynamic_cast<ITrackViewQuery*>(FindTrackViewOwner(pDoc));
        CWnd* pRuler = pTrackView ? pTrackView->GetTimeRulerWnd() : nullptr;
        // Posted and not sent, so each ruler switches when the message loop gets to it, after the
        // new display flag has been set.
        if (pRuler && pRuler->GetSafeHwnd())
            pRuler->PostMessage(WM_COMMAND, bSmpte ? ID_RULER_FORMAT_HMSF : ID_RULER_FORMAT_MBT);
    }
}

// Takes the values from the running program's state, so the sheet shows what is in force now.
CGeneralOptions LoadGeneralOptions(const CZentrickApp& app, CMainFrame* pFrame)
{
    CGeneralOptions options;
    options.bToolTips = GetToolTipsActive();
    // Without a main frame the bar counts as hidden; ApplyGeneralOptions then leaves it alone.
    options.bStatusBar = pFrame && (pFrame->GetStatusBar().GetStyle() & WS_VISIBLE) != 0;
    options.bActivityMonitor = IsActivityMonitorRunning();
    options.bDisplaySmpte = g_bDisplayTimeSmpte;
    options.bAskSysxAutoSend = app.m_bAskSysxAutoSend;
    options.bAlwaysUseSysxBanks = GetSmfOptions().bAlwaysUseSysxBanks;
    options.bUseCableMetaEvents = GetUseCableMetaEvents();
    options.bAllowUnarmedRecord = app.m_bAllowUnArmedRecord;
    options.nAutoSaveMinutes = app.m_nAutoSaveMinutes;
    options.nAutoSaveChanges = app.m_nAutoSaveChanges;
    options.nBaseOctave = g_nBaseOctave;
    options.nAuditionSeconds = app.m_nAuditionDuration;
    options.bDisplayLeftOnTop = GetDisplayLeftOnTop();
    options.nSmpteSwitchMode = app.m_nSmpteSwitchMode;
    return options;
}

CMidiOptions LoadMidiOptions(CSeq* pSeq)
{
    CMidiOptions options;
    // The transport's sequence has its own record filter; the default mask stands in when there is
    // no sequence.
    options.dwEventMask = pSeq ? static_cast<DWORD>(pSeq->GetRecordFilterRecord().nFilter) : GetDefaultRecordEventMask();
    options.bSysxRecord = IsSysxRecordEnabled();
    options.nSysxBuffers = GetSysxRecordBuffers();
    // This switch and the pump time below come from the stored settings, so they are limited to
    // their valid range.
    options.bSysxEcho = ReadClamped(kSettingSysxEchoEnabled);
    options.nPumpDataMsec = ReadClamped(kSettingPumpDataMsec);
    return options;
}

// Each value where it lives, in a fixed order; the ones that take effect in windows tell them.
void ApplyGeneralOptions(const CGeneralOptions& loaded, const CGeneralOptions& chosen, bool bLoadedCrossfade,
                         bool bChosenCrossfade, CZentrickApp& app, CMainFrame* pFrame, CZentrickDoc* pCurrent)
{
    if (WriteWhenChanged(kSettingToolTips, loaded.bToolTips, chosen.bToolTips)) {
        SetToolTipsActive(chosen.bToolTips);
        if (pFrame)
            pFrame->SetToolTips();
    }
    // Compared with the monitor's state now and not with the loaded one, because the call only
    // toggles. If the monitor was closed while the sheet was open and the box is still ticked,
    // this starts it again; a comparison with the loaded value would do nothing.
    if ((chosen.bActivityMonitor != FALSE) != (IsActivityMonitorRunning() != FALSE))
        ToggleActivityMonitor();
    if ((chosen.bDisplaySmpte != FALSE) != (g_bDisplayTimeSmpte != FALSE)) {
        g_bDisplayTimeSmpte = chosen.bDisplaySmpte;
        // The stored setting has the opposite sense: SMPTE display on is written as 0, off as 1.
        WriteGlobalSetting(kSettingDisplayTimeMbt, chosen.bDisplaySmpte ? 0 : 1);
        SwitchTrackViewRulers(chosen.bDisplaySmpte != FALSE);
    }
    // The status bar itself holds this state, so nothing is stored here; the last FALSE asks for
    // the change without delay.
    if (pFrame && chosen.bStatusBar != loaded.bStatusBar)
        pFrame->ShowControlBar(&pFrame->GetStatusBar(), chosen.bStatusBar, FALSE);
    if (WriteWhenChanged(kSettingAskSysxAutoSend, loaded.bAskSysxAutoSend, chosen.bAskSysxAutoSend))
        app.m_bAskSysxAutoSend = chosen.bAskSysxAutoSend != FALSE;
    if (chosen.bAlwaysUseSysxBanks != loaded.bAlwaysUseSysxBanks)
        SetAlwaysUseSysxBanks(chosen.bAlwaysUseSysxBanks != FALSE);
    if (chosen.bUseCableMetaEvents != loaded.bUseCableMetaEvents)
        SetUseCableMetaEvents(chosen.bUseCableMetaEvents != FALSE);
    // Stored on at every OK: the start-up takes its value from here.
    SetSingleDocMode(TRUE);
    // The two limits are written as a pair, even when only one of them changed.
    if (chosen.nAutoSaveMinutes != loaded.nAutoSaveMinutes || chosen.nAutoSaveChanges != loaded.nAutoSaveChanges) {
        app.m_nAutoSaveMinutes = chosen.nAutoSaveMinutes;
        app.m_nAutoSaveChanges = chosen.nAutoSaveChanges;
        WriteGlobalSetting(kSettingAutoSaveMinutes, chosen.nAutoSaveMinutes);
        WriteGlobalSetting(kSettingAutoSaveChanges, chosen.nAutoSaveChanges);
    }
    // The switch is held in three places, the stored setting, the SetAutoCrossfade state and the
    // program object, and all three must agree.
    if (WriteWhenChanged(kSettingAutoCrossfade, bLoadedCrossfade, bChosenCrossfade)) {
        SetAutoCrossfade(bChosenCrossfade);
        app.m_bAutoCrossfade = bChosenCrossfade;
    }
    if (WriteWhenChanged(kSettingAuditionDuration, loaded.nAuditionSeconds, chosen.nAuditionSeconds))
        app.m_nAuditionDuration = chosen.nAuditionSeconds;
    if (WriteWhenChanged(kSettingBaseOctave, loaded.nBaseOctave, chosen.nBaseOctave)) {
        // Set before the views are told, so that they redraw with the new octave; only the current
        // project's views are notified.
        g_nBaseOctave = chosen.nBaseOctave;
        if (pCurrent)
            pCurrent->NotifyViews(nullptr, kHintTrackEvents, AllObjects());
    }
    if (WriteWhenChanged(kSettingAllowUnarmedRecord, loaded.bAllowUnarmedRecord, chosen.bAllowUnarmedRecord))
        app.m_bAllowUnArmedRecord = chosen.bAllowUnarmedRecord != FALSE;
    if (chosen.bDisplayLeftOnTop != loaded.bDisplayLeftOnTop) {
        SetDisplayLeftOnTop(chosen.bDisplayLeftOnTop);
        if (pCurrent)
            pCurrent->NotifyViews(nullptr, kHintEnvelopeOrder, AllObjects());
    }
    // Written without comparison. The page has no control for it, so this is the value that was
    // loaded.
    app.m_nSmpteSwitchMode = chosen.nSmpteSwitchMode;
    WriteGlobalSetting(kSettingSmpteSwitchMode, chosen.nSmpteSwitchMode);
}

} // namespace

void ShowGlobalOptions(CMainFrame* pFrame, int nPage)
{
    CZentrickApp* pApp = GetZentrickApp();
    if (!pApp)
        return;
    CZentrickApp& app = *pApp;
    CSeq* pSeq = GetTransportSeq();

    CGeneralPropPage general;
    // Kept unchanged while the sheet is open; ApplyGeneralOptions compares the chosen values with
    // it.
    const CGeneralOptions loadedGeneral = LoadGeneralOptions(app, pFrame);
    general.SetOptions(loadedGeneral);
    CMidiPropPage midi;
    midi.SetOptions(LoadMidiOptions(pSeq));
    CFoldersPropPage folders;
    for (const CFolderSetting& folder : kFolderSettings)
        folders.Folder(folder.nFolder).Set((app.*folder.pPath).GetFolder());
    // Brings the shared drag-and-drop options up to date before they are copied for the page.
    LoadDragDropOptions();
    CEditOptionsRecord loadedEdit;
    loadedEdit.dragDrop = GetDragDropOptions();
    loadedEdit.autoCrossfade.Set(GetAutoCrossfade());
    // The page edits this copy directly. The loaded record stays as it was for the crossfade
    // comparison, and after Cancel the copy is simply dropped.
    CEditOptionsRecord editRecord = loadedEdit;
    CEditPropPage edit(editRecord);

    CGenPropertySheet sheet(LoadResString(nullptr, IDS_GLOBAL_OPTIONS), nullptr,
                            static_cast<UINT>(g_globalPage.GetStartPage(nPage)));
    // The order gives the page numbers that nPage and the remembered page use: 0 general, 1 MIDI,
    // 2 folders, 3 editing. The sheet holds pointers to these locals, so they must live until
    // DoModal returns.
    for (CGenPropertyPage* pPage : {static_cast<CGenPropertyPage*>(&general), static_cast<CGenPropertyPage*>(&midi),
                                    static_cast<CGenPropertyPage*>(&folders), static_cast<CGenPropertyPage*>(&edit)})
        sheet.AddPage(pPage);
    const INT_PTR nAnswer = sheet.DoModal();
    // Stands before the test of the answer, so the page is noted after Cancel too.
    g_globalPage.OnSheetClosed(nPage, sheet.GetActiveIndex());
    if (nAnswer != IDOK)
        return;

    // Fetched again, because messages are still handled while the sheet is open and the transport
    // may have another sequence by now.
    CSeq* pCurrentSeq = GetTransportSeq();
    ApplyGeneralOptions(loadedGeneral, general.GetOptions(), loadedEdit.autoCrossfade.Get() != FALSE,
                        editRecord.autoCrossfade.Get() != FALSE, app, pFrame, FindProjectOfSeq(pCurrentSeq));
    ApplyMidiOptions(midi.GetOptions(), pCurrentSeq);
    for (const CFolderSetting& folder : kFolderSettings)
        (app.*folder.pPath).SetFolder(folders.Folder(folder.nFolder).Get(), TRUE);
    // The shared object is changed in place, one value at a time, and stored only when all four
    // are in.
    CDragDropProps& dragDrop = GetDragDropOptions();
    dragDrop.askEveryTime.Set(editRecord.dragDrop.askEveryTime.Get());
    dragDrop.linkedClips.Set(editRecord.dragDrop.linkedClips.Get());
    dragDrop.measureAlign.Set(editRecord.dragDrop.measureAlign.Get());
    dragDrop.dropBehavior.Set(editRecord.dragDrop.dropBehavior.Get());
    StoreDragDropOptions(true);
}
