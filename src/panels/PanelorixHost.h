#pragma once
// The application services a panel asks for, through the host object its view gives it; the
// view's host answers them for the open document.
// Thread: user-interface thread only.
#include <string>

#include "platform/base/Types.h"

class CComboBox;
class CWidgetTakes;

class IPanelorixHostApp
{
public:
    virtual ~IPanelorixHostApp() = default;
    // The properties of the track with this 0-based index changed (views redraw it).
    virtual void TrackChanged(int nTrackIndex) = 0;
    // The panel's name or modified state changed: the view's title follows.
    virtual void TitleChanged() = 0;
    // A body was read: the view takes back its placement and modes from the panel.
    virtual void RestoreView() = 0;
    // The document's current track number, stored in panel files.
    virtual int GetCurrentTrack() = 0;
    // Whether the document can give the track with this index a clip container at time 0.
    virtual int IsTrackUsable(int nTrackIndex) = 0;
    virtual void SetDocumentModified() = 0;
    // The name of the panel file being opened (its title without the extension).
    virtual std::string GetPendingPanelName() = 0;
    // The folder panel files are saved into (the application's panel folder).
    virtual std::string GetPanelFolder() = 0;
    // The program's settings every panel copies when it is made (see CPanel's program-wide
    // settings).
    virtual int GetMaxPanelUndoSteps() = 0;
    virtual int GetBaseOctave() = 0;
    virtual int GetShowWidgetBitmaps() = 0;

    // The transport: whether it plays, and whether it records into tracks.
    virtual int IsPlaying() = 0;
    virtual int IsRecording() = 0;
    // A panel starts (1) or stops (0) recording widget motion; the main frame's record button
    // shows it.
    virtual void SetPanelRecording(int nRecording) = 0;
    // Runs an undoable "Recording" command (CCmdWidgetRecord) for the takes on the document and
    // adds it to the undo list when it is done. The caller frees the takes afterwards.
    virtual void RecordTakes(CWidgetTakes& takes) = 0;
    // Executes the application command with this id; while one is running, only beeps.
    virtual void RunCommand(UINT nCommandId) = 0;
    // Runs a script program on the document. With pszVariable set, the program reads and may
    // change *pnValue under that name. The interpreter's result.
    virtual int RunScript(const char* pszProgram, const char* pszVariable, int* pnValue) = 0;
    // How the hardware control surface is attached: 0 to 3 (keystroke macros pick their keys
    // by it), and a named transport command with a value sent to it.
    virtual int GetHardwareMode() = 0;
    virtual void SendHardwareCommand(const char* pszCommand, int nValue) = 0;

    // The services only a view's host gives; a host without a view answers as nothing is
    // attached.
    // The panel window inserted a widget with its armed tool.
    virtual void OnToolUsed() {}
    // The frame's placement and the view's record and follow modes go into the panel.
    virtual void StorePlacement() {}
    // Fills a combo box with the application's commands, selecting dwSelected; reads the
    // chosen one (0xFFFFFFFF without a choice) and frees the list's entries.
    virtual void FillCommandList(CComboBox*, DWORD) {}
    virtual DWORD ReadCommandList(CComboBox*) { return 0xFFFFFFFF; }
    // A key the panel window does not handle itself; 0 declines it.
    virtual int HandleKey(UINT) { return 0; }
    // The application's shared percent-done report; FALSE when the user cancelled.
    virtual BOOL ReportProgress(long long, long long, const char*, BOOL) { return TRUE; }
    virtual int GetCompilationEnable() { return 0; }
};
