#pragma once
// One open project: its song, the selection holder, the undo history and the file statistics
// clock. Every change the views must show goes through NotifyViews with a hint code from the
// table below; all but the view-only hints mark the project modified. The modified flag may be
// set from any thread: a call from another thread is queued and applied, in order, on the
// user-interface thread.
// Thread: user-interface thread, except SetModifiedFlag.
// Ownership: owns its song, selection holder and undo list; frames and views own themselves.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "editing/BaseDocument.h"
#include "editing/UndoList.h"
#include "editing/WipeRanges.h"
#include "foundation/Dict.h"
#include "foundation/ThreadMsg.h"
#include "foundation/XTime.h"
#include "platform/ui/CDocument.h"
#include "shell/FileStats.h"

class CDocSelection;
class CSeq;
class CTrack;
class ITrackViewQuery;

// Update hints (the hint object, pointer-sized, in brackets).
enum EProjectHint : int
{
    kHintAll = 0,                    // refresh everything
    kHintMarkers = 1,                // -1
    kHintTempoMap = 2,               // -1
    kHintMeterMap = 3,               // -1
    kHintTrackName = 5,              // track
    kHintTrackProps = 6,             // track, -1 all
    kHintTrackOutput = 7,            // track
    kHintTrackBank = 8,              // track
    kHintTrackPatch = 9,             // track
    kHintTrackVolPan = 10,           // track
    kHintTrackOffsets = 11,          // track
    kHintSelection = 12,             // the selection holder's two snapshot records, or 0
    kHintNowTime = 13,               // now time in ticks
    kHintTrackEvents = 14,           // track, -1 all
    kHintTimebase = 15,              // new timebase << 16 | old
    kHintStreamRemoved = 16,         // the stream leaving the song
    kHintTrackDeleted = 17,          // track
    kHintTracksShifted = 18,         // (shift << 16) | (first track & 0xFFFF), shift signed
    kHintTracksRemapped = 19,        // a 2048-entry table of new track numbers
    kHintCurrentTrack = 21,          // new track << 16 | (old & 0xFFFF)
    kHintEffects = 22,               // -1
    kHintInstruments = 23,           // 0 or -1
    kHintRedraw = 24,                // -1
    kHintAudioConfig = 26,           // -1
    kHintHardwareState = 27,         // 0
    kHintGraphRebuilding = 28,       // 0 or -1
    kHintGraphRebuilt = 29,          // 0 or -1
    kHintEnvelopeOrder = 30,         // -1
    kHintFileDrop = 31,              // 1 when playback was stopped for the drop
};
// View-only hints leave the modified flag alone.
bool IsViewOnlyHint(int nHint);

class CUndoAutomationRecord;

class CZentrickDoc : public CDocument, public CBaseDocument, public CThreadMsg
{
public:
    CZentrickDoc();
    ~CZentrickDoc() override;

    // The project rows (ProjectCommands.h) first, then the project's own handlers.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // CBaseDocument
    CSeq* GetSeq() override { return m_pSeq; }
    CUndoList& GetUndoList() override { return m_undoList; }
    CSelection* GetCommandSelection() override;
    BOOL NotifyViews(CView* pSender, int nHint, void* pHint) override;
    void NotifySelectionChanged() override;

    // Any thread. On the user-interface thread it applies at once; elsewhere it is queued and
    // applied there in order (never dropped, never waiting).
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    // User-interface thread: the framework's flag, and the change count (reset by FALSE).
    void ApplyModifiedFlag(BOOL bModified);
    // Applies the flags other threads queued; the message handler and idle work call it.
    void ApplyQueuedModifiedFlags();
    int GetChangeCount() const { return m_nChangeCount; }

    // The track strips pane of the project's track view, found through the frame that owns it
    // and kept while it shows this project; null when the project has none.
    CView* GetTrackView();
    // The time at the track view ruler's left edge as a musical time: the ruler's 48 utick bits
    // with 0xFFFF above them. FALSE, nTime unchanged, until GetTrackView has found the view.
    BOOL GetTrackViewStartTime(ULONGLONG& nTime);
    // Forgets the track view when it leaves the project.
    void OnChangedViewList() override;

    int GetCurrentItem() const override { return m_nCurrentTrack; }
    // Returns the previous track; the new current track's settings go to the hardware
    // (SendTrackPatch); hint 21 when bNotify and the track changed (or the song has exactly
    // one track).
    int SetCurrentItem(int nTrack, BOOL bNotify) override;
    // Pushes track nTrack's output settings (and, for a thru that follows the current track,
    // the thru's) to the engine, only while this project holds the hardware state and the
    // track is in its dictionary.
    void SendTrackPatch(int nTrack);
    // Whether the song's system-exclusive banks marked for it are sent when the project gets
    // the MIDI hardware (SysxAutoSend.h): decided once, while the project is open.
    enum { kSysxNotDecided = 0, kSysxDontSend = 1, kSysxSend = 2 };
    int m_nSysxAutoSend = kSysxNotDecided;

    // Files.
    void DeleteContents() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // Reads the file into a new song and puts it in place of the project's only when the read
    // succeeded (hint 14 for every track then); STG_E_FILENOTFOUND leaves the project as it
    // was. For other programs, so no box shows.
    HRESULT OpenFromPath(LPCTSTR lpszPathName);
    // Writes the song to lpszPathName in its save format; FALSE after the failure was told.
    BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Writes the project with its audio as a bundle at pszPath; FALSE after the failure was told.
    BOOL SaveBundle(const char* pszPath);
    void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
    // Saves to lpszPathName, or through the save dialog when null; with bReplace the project
    // takes the new path. FALSE when cancelled or failed.
    BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    BOOL DoSaveAs(LPCTSTR lpszPathName, BOOL bReplace) { return DoSave(lpszPathName, bReplace); }
    // Modified also while a hardware console's mixer holds values the project has not saved.
    BOOL IsModified() override;
    // Asks to save a modified project (Yes saves, No discards, Cancel keeps it open).
    BOOL SaveModified() override;
    // TRUE at once when not modified; else asks (OK saves, to the dialog when untitled; Cancel
    // answers FALSE).
    BOOL SaveIfModifiedPrompt();
    void OnCloseDocument() override;
    // Reads the song or MIDI file at pszPath into the song clipboard, its range the whole song,
    // so that it can be pasted here. FALSE after the failure was told; nothing is held then.
    BOOL ImportToClipboard(const char* pszPath);

    CString GetTitleOrUntitled() const;
    CString GetProjectTitle() const;

    // Auto-save: the timer marks the project due, idle work saves it.
    void CheckAutoSaveDue(DWORD dwNow, int nMinutes, int nChanges);
    BOOL AutoSaveIfDue();
    BOOL AutoSave();
    // "Autosave Copy of <title>.wrk" in the work folder, numbered when an earlier open project
    // has the same title.
    CString GetAutoSavePath() const;
    BOOL IsAutoSaveDue() const { return m_bAutoSaveDue; }

    CEditingClock& GetEditingClock() { return m_editingClock; }

    // Move a punch point to a sample position: the song's musical punch time follows, and the
    // audio document keeps the position exactly as given (not as rounded through ticks).
    void SetPunchInSamples(LONG nSamples);
    void SetPunchOutSamples(LONG nSamples);

    // The song's tracks by number, without the hidden bus pseudo-track; rebuilt first when
    // empty (hint 17 empties it, hints 14, 18 and 19 rebuild it).
    CDict<int, CTrack*>& GetTrackDict();
    void RebuildTrackDict();
    // The track's index in the dictionary, -1 when it is not there.
    int FindTrackIndex(int nTrack);
    // The hidden pseudo-track of the buses, or null.
    CTrack* GetBusTrack() const;
    // Marks an existing track 2047 as the bus pseudo-track, or creates it so; FALSE when it
    // cannot be created.
    BOOL CreateBusTrack();

    // The hardware-mixer system the next hardware console view shows (-1 none): the View menu's
    // console entries set it, the console view reads and resets it.
    int m_nPendingConsoleSystem = -1;
    // The hardware systems whose consoles this project has bound, in binding order: a system's
    // place plus 1 numbers its console's blocks.
    std::vector<CLSID> m_qarvexSystems;

    // Recording: the ranges an overwrite pass wipes, the track a record start armed because
    // none was (-1 none; the completion disarms it), and the passes that recorded something
    // (their clips are named by it).
    CWipeRanges m_wipeRanges;
    int m_nTempArmedTrack = -1;
    int m_nRecordingPasses = 0;

    // The automation-record undo record of the pass: begun at every play start (bSnapshot 1 for
    // an automation snapshot); the start's result, below 0 on failure. The end files it as a
    // step of its own unless bDiscard or it prepared nothing; its answer (1 without a record).
    LONG BeginAutomationRecord(BOOL bSnapshot);
    BOOL EndAutomationRecord(BOOL bDiscard);

    // The automation document's record options, each the engine's answer; E_FAIL (the getters
    // a zero time) when the song has no automation document. The mode cannot change while
    // recording (E_FAIL). Punch times go to the engine as reference time and come back as
    // times of the song.
    HRESULT SetAutomationRecordMode(LONG nMode);
    HRESULT SetAutomationRecordOption(LONG nOption);
    HRESULT SetAutomationPunchIn(const CXTime& time);
    HRESULT SetAutomationPunchOut(const CXTime& time);
    CXTime GetAutomationPunchIn();
    CXTime GetAutomationPunchOut();
    HRESULT SetAllAutomationArm(BOOL bArm);
    BOOL HasArmedAutomation();

protected:
    void OnMessage(WPARAM wParam, LPARAM lParam) override;

private:
    // Shows the message of a failed load or save: the status's, or for a load rejected as not
    // a project, the one naming the other program's kind of file its extension shows.
    // nSystemError: the system's cause of a failed write, named in its message (0 unknown).
    void ReportSaveLoadException(const char* pszPath, int nStatus, BOOL bSaving, int nSystemError = 0);
    // After a song was read in place: the console's old control configurations go, the bus
    // track and the track dictionary are made, and the clock is the internal one unless audio.
    void PrepareReadSeq();
    // Events of track nTrack (-1: every track) changed: its counts are worked out anew.
    void DropTrackCaches(int nTrack);
    // Puts a new song in place of the current one (entered in the document registry).
    void ReplaceSeq(CSeq* pSeq);
    // TRUE when another open project has the path pszPath (letter case ignored).
    BOOL IsPathOfAnotherProject(const char* pszPath) const;

    CSeq* m_pSeq = nullptr;                          // owned
    CView* m_pTrackView = nullptr;                   // borrowed: one of this project's views
    ITrackViewQuery* m_pTrackViewOwner = nullptr;    // the frame of m_pTrackView
    std::unique_ptr<CDocSelection> m_pSelection;
    CUndoList m_undoList;
    int m_nCurrentTrack = 0;
    int m_nChangeCount = 0;
    CString m_strFileTitle;
    CEditingClock m_editingClock;
    DWORD m_dwLastAutoSave = 0xFFFFFFFF;
    int m_nAutoSaveChangeMark = 0;
    bool m_bAutoSaveDue = false;

    CDict<int, CTrack*> m_trackDict;                 // borrowed tracks of m_pSeq
    CUndoAutomationRecord* m_pAutomationRecord = nullptr;   // owned until its end files it

    std::mutex m_queueLock;                          // guards m_queuedFlags only
    std::vector<BOOL> m_queuedFlags;                 // guarded by m_queueLock
};

// The project that owns pSeq, or null.
CZentrickDoc* FindProjectOfSeq(CSeq* pSeq);
// Every open project, in the order opened.
std::vector<CZentrickDoc*> GetOpenProjects();
// NotifyViews(null, nHint, pHint) on every open project; the last result.
BOOL NotifyAllDocuments(int nHint, void* pHint);
// After the instrument assignments or the ports changed: every project's tracks take their bank
// select method anew and the views show the new names (hint kHintInstruments).
void NotifyInstrumentsChanged();
