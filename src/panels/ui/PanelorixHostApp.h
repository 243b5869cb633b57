#pragma once
// The application's services as a panel view's panel asks for them: the document's hints,
// tracks and modified flag, the frame's title and placement, scripts and bound commands, the
// transport's state, recording takes as undoable commands, the hardware device's commands and
// the program's panel settings (read each time they are asked for: the application's profile
// file wins over the registry, which wins over the default).
// A panel read from a file outside the configuration folder may hold scripts the user never
// saw: its script actions run only after the user agreed once (see SetScriptSource).
// Thread: user-interface thread only.
// Ownership: the view owns its host; the host borrows the view.
#include <string>

#include "panels/PanelorixHost.h"

class CPanelView;

class CPanelorixHostApp final : public IPanelorixHostApp
{
public:
    explicit CPanelorixHostApp(CPanelView* pView) : m_pView(pView) {}

    void TrackChanged(int nTrackIndex) override;
    void TitleChanged() override;
    void OnToolUsed() override {}
    void StorePlacement() override;
    void RestoreView() override;
    int RunScript(const char* pszProgram, const char* pszVariable, int* pnValue) override;
    // Leaves the binding to the view, which runs it once the panel has returned.
    void RunCommand(UINT nCommandId) override;
    void FillCommandList(CComboBox* pCombo, DWORD dwSelected) override;
    DWORD ReadCommandList(CComboBox* pCombo) override;
    int GetCurrentTrack() override;
    int IsTrackUsable(int nTrackIndex) override;
    int HandleKey(UINT) override { return 0; }
    void SetDocumentModified() override;
    std::string GetPendingPanelName() override;
    int IsPlaying() override;
    int IsRecording() override;
    void SetPanelRecording(int nRecording) override;
    int GetHardwareMode() override;
    void SendHardwareCommand(const char* pszCommand, int nValue) override;
    std::string GetPanelFolder() override;
    int GetMaxPanelUndoSteps() override;
    int GetBaseOctave() override;
    int GetShowWidgetBitmaps() override;
    void RecordTakes(CWidgetTakes& takes) override;
    BOOL ReportProgress(long long nDone, long long nTotal, const char* pszCaption, BOOL bCancellable) override;
    int GetCompilationEnable() override;

    // Where the panel's body came from: its bytes and the file they were read from. A file
    // outside the configuration folder is asked about before its first script runs; an empty
    // path (a panel built or pasted in the program) runs its scripts freely.
    void SetScriptSource(std::string strPath, std::string bytes);
    // The panel's scripts run without a question: built in the program, or agreed to.
    bool MayRunScriptsWithoutAsking() const { return m_trust == EScriptTrust::kFree; }

private:
    // Whether the panel's script actions may run; asks at most once while the view is open.
    bool MayRunScripts();

    CPanelView* m_pView;
    std::string m_strScriptPath;
    std::string m_scriptBytes;
    enum class EScriptTrust
    {
        kFree,
        kAsk,
        kRefused
    };
    EScriptTrust m_trust = EScriptTrust::kFree;
};

// The panel settings, as every panel host reads them.
int ReadPanelSetting(const char* pszName, int nDefault);
