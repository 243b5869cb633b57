/*
 * Answers a panel's requests by forwarding them to the view that owns this object, to that view's
 * document, or to application-wide functions and settings. The document and panel are fetched from
 * the view on each call and may be null, so those methods then do nothing or return a neutral
 * value. Script calls pass through a permission state that SetScriptSource sets and the first
 * answered question settles. The numeric settings share one lookup and are normalised before the
 * panel sees them.
 */
#include "panels/ui/PanelorixHostApp.h"

#include <algorithm>

#include "automation/Z9Device.h"
#include "editing/Command.h"
#include "foundation/RegKey.h"
#include "model/Seq.h"
#include "panels/Panel.h"
#include "panels/WidgetRecording.h"
#include "panels/ui/PanelView.h"
#include "platform/base/MessageBox.h"
#include "platform/base/WindowPlacementRecord.h"
#include "platform/ui/MessageBeep.h"
#include "script/ZelFile.h"
#include "script/ZelInterpreter.h"
#include "shell/ui/AppProgress.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/KeyBindings.h"
#include "shell/ui/TransportCommands.h"
#include "shell/ui/WindowLayouts.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/BaseApp.h"

int ReadPanelSetting(const char* pszName, int nDefault)
{
    // The registry result, which is already nDefault if there is no entry, becomes the fallback
    // for the profile lookup. With a default of 128, a registry value of 64 and no profile entry,
    // the result is 64.
    const int nStored = CRegKey("", FALSE).GetInt(pszName, nDefault);
    const auto* pApp = dynamic_cast<CBaseApp*>(AfxGetApp());
    return pApp ? pApp->ReadIniInt(pszName, nStored) : nStored;
}

void CPanelorixHostApp::TrackChanged(int nTrackIndex)
{
    CZentrickDoc* pDoc = m_pView->GetProjectDoc();
    if (!pDoc)
        return;
    // The index itself travels in the pointer-sized hint argument. It is widened to intptr_t first
    // so the cast suits 64-bit pointers; a receiver must cast it back and never dereference it.
    void* pTrack = reinterpret_cast<void*>(static_cast<intptr_t>(nTrackIndex));
    pDoc->NotifyViews(m_pView, CZentrickDoc::kHintTrackProps, pTrack);
    pDoc->NotifyViews(m_pView, CZentrickDoc::kHintTrackVolPan, pTrack);
}

void CPanelorixHostApp::TitleChanged()
{
    m_pView->UpdateFrameTitle();
}

void CPanelorixHostApp::StorePlacement()
{
    // Placement and modes are stored together or not at all: with no panel or no frame placement,
    // the panel keeps what it had.
    CPanel* pPanel = m_pView->GetPanel();
    WINDOWPLACEMENT placement;
    if (!pPanel || !m_pView->GetFramePlacement(&placement))
        return;
    pPanel->SetStoredPlacement(WindowPlacementToBytes(placement).data());
    pPanel->SetModes(m_pView->GetRecordMode(), m_pView->GetFollowMode());
}

void CPanelorixHostApp::RestoreView()
{
    // Runs before the null check, so the modes are read even when the view has no panel.
    m_pView->ReadModes();
    CPanel* pPanel = m_pView->GetPanel();
    BYTE bytes[CPanel::kPlacementSize];
    WINDOWPLACEMENT placement;
    if (!pPanel)
        return;
    pPanel->GetStoredPlacement(bytes);
    // Bytes that don't convert, or a normal rectangle without positive width (left 100, right
    // 100), fall back to the view's own placement routine.
    if (WindowPlacementFromBytes(bytes, sizeof bytes, placement) && placement.rcNormalPosition.right > placement.rcNormalPosition.left)
        m_pView->RestoreFramePlacement(placement);
    else
        m_pView->RestorePlacement();
}

void CPanelorixHostApp::SetScriptSource(std::string strPath, std::string bytes)
{
    m_strScriptPath = std::move(strPath);
    m_scriptBytes = std::move(bytes);
    // Every call resets the permission, so an answer given for an earlier source doesn't carry
    // over to the new one.
    m_trust = m_strScriptPath.empty() ? EScriptTrust::kFree : EScriptTrust::kAsk;
}

bool CPanelorixHostApp::MayRunScripts()
{
    // Only kAsk leads to the question, and either answer replaces it. A refusal therefore persists
    // without asking again until SetScriptSource is called.
    if (m_trust == EScriptTrust::kAsk)
        m_trust = AskToRunScriptFile(m_strScriptPath.c_str(), m_scriptBytes) ? EScriptTrust::kFree
                                                                             : EScriptTrust::kRefused;
    return m_trust == EScriptTrust::kFree;
}

int CPanelorixHostApp::RunScript(const char* pszProgram, const char* pszVariable, int* pnValue)
{
    CZentrickDoc* pDoc = m_pView->GetProjectDoc();
    // The permission check comes last, so the user isn't asked when there is no document or
    // program to run.
    if (!pDoc || !pszProgram || !MayRunScripts())
        return 0;
    // pnValue is both input and output: the script starts from the caller's value and the result
    // is copied back. When it is null, no variable name is passed either.
    int32_t nValue = pnValue ? *pnValue : 0;
    const int nResult = RunZelText(pDoc, pszProgram, nullptr, 0, pnValue ? pszVariable : nullptr,
                                   pnValue ? &nValue : nullptr);
    if (pnValue)
        *pnValue = nValue;
    return nResult;
}

void CPanelorixHostApp::RunCommand(UINT nCommandId)
{
    m_pView->RunBindingLater(nCommandId);
}

void CPanelorixHostApp::FillCommandList(CComboBox* pCombo, DWORD dwSelected)
{
    FillCommandCombo(pCombo, &dwSelected);
}

DWORD CPanelorixHostApp::ReadCommandList(CComboBox* pCombo)
{
    // This preset is what the caller receives if ReadCommandCombo leaves the value untouched.
    DWORD dwValue = 0xFFFFFFFF;
    ReadCommandCombo(pCombo, &dwValue);
    return dwValue;
}

int CPanelorixHostApp::GetCurrentTrack()
{
    CZentrickDoc* pDoc = m_pView->GetProjectDoc();
    return pDoc ? pDoc->GetCurrentItem() : 0;
}

int CPanelorixHostApp::IsTrackUsable(int nTrackIndex)
{
    CZentrickDoc* pDoc = m_pView->GetProjectDoc();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    return pSeq && pSeq->GetTrack(nTrackIndex) ? 1 : 0;
}

void CPanelorixHostApp::SetDocumentModified()
{
    if (CZentrickDoc* pDoc = m_pView->GetProjectDoc())
        pDoc->SetModifiedFlag(TRUE);
}

std::string CPanelorixHostApp::GetPendingPanelName()
{
    return g_strLayoutPanelTitle.c_str();
}

int CPanelorixHostApp::IsPlaying()
{
    return IsAppPlaying() ? 1 : 0;
}

int CPanelorixHostApp::IsRecording()
{
    return IsAppRecording() ? 1 : 0;
}

void CPanelorixHostApp::SetPanelRecording(int nRecording)
{
    SetPanelRecordingFlag(nRecording != 0);
}

int CPanelorixHostApp::GetHardwareMode()
{
    // Modes 1 and 3 answer a hardware mode of the main window or of the window library, which
    // this program's windows do not have.
    return IsZ9DeviceReady() ? 2 : 0;
}

void CPanelorixHostApp::SendHardwareCommand(const char* pszCommand, int nValue)
{
    ExecutePanelCommand(pszCommand, nValue);
}

std::string CPanelorixHostApp::GetPanelFolder()
{
    CZentrickApp* pApp = GetZentrickApp();
    return pApp ? std::string(pApp->m_pathPanel.GetFolder().c_str()) : std::string();
}

int CPanelorixHostApp::GetMaxPanelUndoSteps()
{
    // The general undo limit serves as the default for the panel limit. With no panel entry and
    // MaxUndoSteps at 50, the result is 50; with neither, it is 128.
    return ReadPanelSetting("MaxPanelUndoSteps", ReadPanelSetting("MaxUndoSteps", 128));
}

int CPanelorixHostApp::GetBaseOctave()
{
    // Out-of-range settings are pulled to the nearest bound, so 100 becomes 89 and -20 becomes -8.
    return std::clamp(ReadPanelSetting("BaseOctave", 0), -8, 89);
}

int CPanelorixHostApp::GetShowWidgetBitmaps()
{
    return ReadPanelSetting("PanelsShowWidgetBitmaps", 1) != 0 ? 1 : 0;
}

int CPanelorixHostApp::GetCompilationEnable()
{
    return ReadPanelSetting("PanelorixCompilationEnable", 0) != 0 ? 1 : 0;
}

void CPanelorixHostApp::RecordTakes(CWidgetTakes& takes)
{
    // Without a document no command is created, and the takes stay as the caller passed them.
    if (CZentrickDoc* pDoc = m_pView->GetProjectDoc())
        RunDocumentCommand(pDoc, new CCmdWidgetRecord(takes));
}

BOOL CPanelorixHostApp::ReportProgress(long long nDone, long long nTotal, const char* pszCaption, BOOL bCancellable)
{
    return ReportPercentDone(m_pView, nDone, nTotal, pszCaption, bCancellable);
}
