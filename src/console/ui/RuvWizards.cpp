/*
 * Runs four modal property sheets and turns the choices made on their pages into posted main-frame
 * messages, device parameters and track routing. The pages are locals of the run functions, so
 * their choices can still be read after the sheet has closed. The recording and mixdown wizards
 * share RunWizardSheet, which brackets the modal loop with the device's wizard state and mode, and
 * both end with SyncDeviceState whether or not the user cancelled. The start wizard sets only the
 * mode, needs no document and leaves the opening of a project to the main frame.
 */
#include "console/ui/RuvWizards.h"

#include "automation/Z9Device.h"
#include "console/ui/RuvWizardPages.h"
#include "console/ui/RuvWizardResources.h"
#include "console/ui/RuvWizardTracks.h"
#include "console/ui/Z9WindowHost.h"
#include "platform/ui/CPropertySheet.h"
#include "shell/ui/MainFrameCommands.h"
#include "shell/ui/ProjectCommands.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/QuickStartDlg.h"

namespace {

// The device parameters the wizards set from the effect choices.
constexpr int kEffectsPathParam = 0x200247;
constexpr int kEffectsSendParam = 0x200270;
// Commands go to the main frame as from an accelerator.
constexpr int kFromAccelerator = 1;

// Runs the sheet between the start and end wizard states, with the wizard mode set around it;
// true when it was not cancelled.
bool RunWizardSheet(CPropertySheet& sheet, int nMode)
{
    sheet.SetWizardMode();
    SetZ9WizardState(kZ9WizardStarts, 0);
    SetWizardMode(nMode);
    const bool bDone = sheet.DoModal() != IDCANCEL;
    // The end state carries 1 for a finished sheet and 0 for a cancelled one, and goes out before
    // the mode returns to none.
    SetZ9WizardState(kZ9WizardEnds, bDone ? 1 : 0);
    SetWizardMode(kZ9WizardNone);
    return bDone;
}

// Posts instead of sending, so the wizard function can return before the main frame acts on the
// message. Without a main window the message is dropped.
void PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->PostMessage(message, wParam, lParam);
}

// The wizards walk the user through the device's own settings: the project's rows enable them
// only while the device is ready (and a disabled command does not run).
const CMainFrameCommand kRuvMainFrameCommands[] = {
    {ID_Z9_WIZARD_START, [] { RunRuvStartWizard(); }, &UpdateZ9DeviceCommand},
};

const CProjectCommand kRuvProjectCommands[] = {
    {ID_Z9_WIZARD_GUITAR, ID_Z9_WIZARD_GUITAR, [](CZentrickDoc& doc, UINT) { RunRuvRecordingWizard(doc, false); },
     nullptr},
    {ID_Z9_WIZARD_MICROPHONE, ID_Z9_WIZARD_MICROPHONE,
     [](CZentrickDoc& doc, UINT) { RunRuvRecordingWizard(doc, true); }, nullptr},
    {ID_Z9_WIZARD_MIXDOWN, ID_Z9_WIZARD_MIXDOWN, [](CZentrickDoc& doc, UINT) { RunRuvMixdownWizard(doc); }, nullptr},
};

} // namespace

void RunRuvStartWizard()
{
    CPropertySheet sheet;
    CRuvStartPropPage start;
    sheet.AddPage(&start);
    sheet.SetWizardMode();
    SetWizardMode(kZ9WizardStart);
    const bool bDone = sheet.DoModal() != IDCANCEL;
    // Placed ahead of the early return so that a cancelled sheet clears the mode too.
    SetWizardMode(kZ9WizardNone);
    if (!bDone)
        return;
    switch (start.GetChoice()) {
    case CRuvStartPropPage::kNewProject:
        // MAKEWPARAM puts the command id in the low word and 1 in the high word, the form
        // WM_COMMAND has when it comes from an accelerator.
        PostToMainFrame(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW_FROM_TEMPLATE, kFromAccelerator), 0);
        break;
    case CRuvStartPropPage::kOpenProject:
        PostToMainFrame(WM_COMMAND, MAKEWPARAM(ID_FILE_OPEN, kFromAccelerator), 0);
        break;
    case CRuvStartPropPage::kOpenLastProject: {
        // The message carries the path's address: it stays valid until the next start wizard.
        static CString s_strPath;
        const CZentrickApp* pApp = GetZentrickApp();
        // With no application object, an empty list or a blank first entry, nothing is posted and
        // s_strPath keeps its earlier value.
        if (!pApp || pApp->m_recentFiles.GetCount() == 0 || pApp->m_recentFiles[0].IsEmpty())
            break;
        s_strPath = pApp->m_recentFiles[0];
        PostToMainFrame(WM_OPEN_PROJECT_FILE, 0, reinterpret_cast<LPARAM>(s_strPath.c_str()));
        break;
    }
    }
}

void RunRuvRecordingWizard(CZentrickDoc& doc, bool bMicrophone)
{
    CPropertySheet sheet;
    CRuvGt1PropPage gt1;
    CRuvMic1PropPage mic1;
    CRuvGt2PropPage gt2(IDD_RUV_GT2_RECORD);
    CRuvGt3PropPage gt3;
    CRuvGt4PropPage gt4(TRUE);
    CRuvGt5PropPage gt5;
    CRuvGt6PropPage gt6;
    gt2.SetDocument(&doc);
    // Both candidate first pages are constructed, but only the one chosen by bMicrophone is added
    // to the sheet. The same page must be given to gt2 here, or gt2 would work with a page the
    // user never saw. The cast gives the two branches of the conditional a common type.
    gt2.SetTrackArm(bMicrophone ? static_cast<IZ9TrackArm*>(&mic1) : &gt1);
    gt5.SetDocument(&doc);
    sheet.AddPage(bMicrophone ? static_cast<CPropertyPage*>(&mic1) : &gt1);
    for (CPropertyPage* pPage : {static_cast<CPropertyPage*>(&gt2), static_cast<CPropertyPage*>(&gt3),
                                 static_cast<CPropertyPage*>(&gt4), static_cast<CPropertyPage*>(&gt5),
                                 static_cast<CPropertyPage*>(&gt6)})
        sheet.AddPage(pPage);
    if (!RunWizardSheet(sheet, bMicrophone ? kZ9WizardMicrophone : kZ9WizardGuitar)) {
        // After a cancel the tracks are reset through gt2 and neither effect parameter is sent.
        gt2.ResetTracks();
    } else {
        const bool bEffects = gt4.IsApplyEffects() != FALSE;
        // Applying effects sends 3 and then 6; declining sends 2 and then 0. The mixdown wizard
        // sets the same path parameter to 0, 1 or 3 and leaves the send parameter alone.
        SendDeviceParam(kEffectsPathParam, bEffects ? 3 : 2);
        SendDeviceParam(kEffectsSendParam, bEffects ? 6 : 0);
    }
    SyncDeviceState(doc.GetSeq(), TRUE);
}

void RunRuvMixdownWizard(CZentrickDoc& doc)
{
    CPropertySheet sheet;
    CRuvMix1PropPage mix1;
    CRuvGt2PropPage gt2(IDD_RUV_GT2_MIXDOWN);
    CRuvMix3PropPage mix3;
    CRuvGt4PropPage gt4(FALSE);
    CRuvMix4PropPage mix4;
    gt2.SetDocument(&doc);
    gt2.SetTrackArm(&mix1);
    for (CPropertyPage* pPage : {static_cast<CPropertyPage*>(&mix1), static_cast<CPropertyPage*>(&gt2),
                                 static_cast<CPropertyPage*>(&mix3), static_cast<CPropertyPage*>(&gt4),
                                 static_cast<CPropertyPage*>(&mix4)})
        sheet.AddPage(pPage);
    // Unlike the recording wizard, a cancelled mixdown skips the whole block, including
    // gt2.ResetTracks().
    if (RunWizardSheet(sheet, kZ9WizardMixdown)) {
        if (mix1.GetDestination() == CRuvMix1PropPage::kToOutsideRecorder)
            gt2.ResetTracks();
        switch (mix3.GetEffectType()) {
        case CRuvMix3PropPage::kNoEffects:
            SendDeviceParam(kEffectsPathParam, 0);
            break;
        case CRuvMix3PropPage::kSystemEffects:
            SendDeviceParam(kEffectsPathParam, 3);
            break;
        // kInsertWave2 skips the routing, so the tracks keep the ports they have; the path
        // parameter becomes 1 for every insert point.
        case CRuvMix3PropPage::kInsertEffects:
            // For the instrument and aux inputs every track first goes to the master bus.
            if (mix3.GetInsertPoint() != CRuvMix3PropPage::kInsertWave2)
                RouteWizardTracks(&doc, 8);
            SendDeviceParam(kEffectsPathParam, 1);
            break;
        }
    }
    // Comes last so that the full state is sent after the routing and parameter changes above.
    SyncDeviceState(doc.GetSeq(), TRUE);
}

void RegisterRuvWizardCommands()
{
    RegisterMainFrameCommands(kRuvMainFrameCommands);
    AddProjectCommands(kRuvProjectCommands);
}
