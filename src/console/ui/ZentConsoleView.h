#pragma once
// The application's mixing console: one view per project showing a strip for every track, the
// group of the aux buses and a strip per main bus, in that order. It builds the strips when it
// opens, follows the project's update hints (strips added, removed, renumbered and re-sorted),
// hides strips singly or by kind, drives the meters and offers the strip menu. The view kind is
// registered with the view framework under ID_VIEW_CONSOLE through CZentConsoleViewFactory.
// Thread: user-interface thread, except the meter tick (schedule thread, under the view's lock).
// The view owns its strips; the document outlives it.
#include <functional>
#include <vector>

#include "console/StripPlan.h"
#include "console/ui/AppStrips.h"
#include "console/ui/BaseConsoleView.h"
#include "foundation/Dict.h"
#include "shell/ui/ChildFrame.h"
#include "uikit/ui/ViewKind.h"
#include "uikit/ui/ExternalViewAccess.h"

class CMidiInConnection;
class CSeq;
class CSeqBagArray;
class CToolBarConsole;
class CTrack;

class CZentConsoleView : public CBaseConsoleView, public CChildFrame::IAdviseSink, public IExternalViewAccess
{
public:
    // What other programs reach: the controls of the strips by module kind, control id and
    // module index (FindControl); with notification the strip pushes the value on as the
    // user's change, without it the control only shows it.
    EExternalViewKind GetExternalViewKind() const override { return EExternalViewKind::kConsole; }
    BOOL GetControlValue(int nKind, int nControlId, int nIndex, float& fValue) override;
    BOOL SetControlValue(int nKind, int nControlId, int nIndex, float fValue, BOOL bNotify) override;
    // The strip's item that chooses among entries (the main strip's output field).
    IConsoleModuleItem* FindModuleItem(int nKind, int nItemId, int nIndex) override;
    // The effects bin of the strip by module kind and index (its patch point), null beyond the
    // strips; its text is the names of its effects.
    CPatchPointCtrl* FindPatchPoint(int nKind, int nIndex) { return FindEffectsBin(nKind, nIndex); }
    BOOL GetPatchPointText(int nKind, int nIndex, CString& strText) override;

    // bHardwareConsole: the hardware mixer's console, which keeps its own strips.
    explicit CZentConsoleView(BOOL bHardwareConsole = FALSE);
    ~CZentConsoleView() override;

    // The console of pDoc, or null.
    static CZentConsoleView* FindViewOfDocument(CBaseDocument* pDoc);

    // CAppView
    CBaseAppViewFactory* GetFactory() override;
    void GetCaption(CString& strCaption) override;
    // The frame's placement, show flags, strip mode and meter settings (136 bytes); the old
    // 92-byte form is read for views of the earlier kinds.
    BOOL SaveViewData(CFile* pFile) override;
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, LPVOID lpParam = nullptr) override;

    // CBaseConsoleView
    UINT GetAcceleratorId() override { return IDR_CONSOLE_ACCELERATORS; }
    // The frame's console tool bar: its width and its client height (none outside a console
    // frame).
    CSize GetToolBarSize() override;
    void ShowStripMenu(CBaseConsoleStrip* pStrip, int x, int y) override;
    // The control menu: the "Группа" submenu of the project's groups, leaving the group and its
    // properties. The chosen command is carried out before the menu call returns, while the
    // control still exists.
    void ShowControlMenu(CBaseConsoleControl* pControl, int x, int y, BOOL bSecondForm) override;
    CBaseConsoleControl* FindControl(int nKind, int nControlId, int nNumber) override;
    void OnDocumentActivated(CDocument* pNew, CDocument* pOld) override;
    BOOL CreateStrips() override;
    BOOL IsTransportPlaying() override;
    // The meter timer runs for armed tracks' record meters, and for the playback and main
    // meters while the transport plays or records and the audio engine feeds them.
    void UpdateMeterTimer(BOOL bEnable) override;
    void RefreshOnScreenStrips(int nNumber) override;
    void BroadcastUpdate(CView* pSender, LPARAM lHint, void* pHint, BOOL bOnScreenOnly) override;
    void OnDestroyView() override;
    void OnMeterTimerReady() override;
    void OnCharKey(UINT nChar) override;

    // CChildFrame::IAdviseSink
    void OnActiveDocumentChanged(CDocument* pOld, CDocument* pNew) override { OnDocumentActivated(pNew, pOld); }

    void SetCurrentTrackStrip(CBaseConsoleStrip* pStrip);
    CBaseConsoleStrip* GetCurrentTrackStrip() const { return m_pCurrentStrip; }
    BOOL AddTrackStrips(int nNumber);
    BOOL AddTrackStrip(int nNumber);
    void RemoveTrackStrip(int nNumber);
    // Track strips in number order, then the other strips in their order.
    void SortStripsByNumber();
    int IncrementArmedCount();
    int DecrementArmedCount();
    int GetArmedCount() const { return m_nArmed; }
    BOOL IsHardwareConsole() const { return m_bHardwareConsole; }

    // The control the control menu's commands act on: the strip's control nControlId when it
    // is an application console control, else none. Strips set it while a button holds one of
    // their controls (the control under the mouse) and forget it on the release; the console's
    // menus set it around themselves.
    void SetContextControl(CBaseConsoleStrip* pStrip, int nControlId);
    void ClearContextControl() { m_pContextControl = nullptr; }
    CZentConsoleControl* GetContextControl() const { return m_pContextControl; }
    // The context control's remote-control (MIDI-in) connection: 0 with a reference, 1 when it
    // has none; E_POINTER without a context control, E_FAIL when it has no parameter
    // connection, E_UNEXPECTED when that has no parameter or list of connections.
    HRESULT FindRemoteConnection(CMidiInConnection** ppConnection);
    // The remote-control dialog on the context control; OK binds (a new connection when it had
    // none) and programs the connection from the control's settings. Failures end it quietly.
    void EditRemoteControl();
    // Takes the context control's remote-control connection away; nothing without one.
    void CancelRemoteControl();

    // A new audio (nType 1) or MIDI (0) track at nNumber (bAtNumber) or after it, the tracks
    // from there on moving up, as one "Insert Track" step. While playing only a beep. TRUE
    // when the track was inserted; otherwise nothing changed and nothing is on the undo list.
    BOOL InsertTrackFromConsole(int nNumber, int nType, BOOL bAtNumber);

    // The console's project blocks (see console/ConsoleProjectData.h) in the song's bags.
    BOOL WriteVersionChunk();
    // FALSE, the version unchanged, for a version block without data; the oldest version when
    // the project has none.
    BOOL ReadVersionChunk();
    // pszName names the block in place of the console's own (the hardware console numbers its
    // blocks per system).
    BOOL WriteStripChunk(const char* pszName = nullptr);
    BOOL ReadStripChunk(const char* pszName = nullptr);
    BOOL WriteControlChunk(const char* pszName = nullptr);
    BOOL ReadControlChunk(const char* pszName = nullptr);
    // Turns the older remote-control block into connections and removes it; when the restore
    // stops early the block keeps the records not restored.
    BOOL ReadRemoteControlChunk(const char* pszName = nullptr);
    // Version, strips and controls: before the project is saved and when the view goes.
    void WriteProjectData();
    void OnBeforeSave() override { WriteProjectData(); }
    const GUID& GetConsoleVersion() const { return m_version; }
    int GetStripMode() const { return m_nStripMode; }
    void SetStripMode(int nMode) { m_nStripMode = nMode; }
    void SetConsoleVersion(REFGUID version) { m_version = version; }
    int GetShowFlag(int nKind) const;

    // What the document's automation interface finds: the strip by kind (an aux bus through its
    // group) and number, and its control object or effects bin.
    void* FindControlObject(int nKind, int nControlId, int nNumber);
    CPatchPointCtrl* FindEffectsBin(int nKind, int nNumber);
    // Not supported: answers E_NOTIMPL and changes nothing.
    HRESULT ApplyConsoleComponentIds(CSeq* pSeq, const void* pIds);

    // Keyboard moves between strips; bInGroup: the move starts inside the aux group.
    void FocusNextStrip(CBaseConsoleStrip* pStrip, BOOL bInGroup);
    void FocusPreviousStrip(CBaseConsoleStrip* pStrip, BOOL bInGroup);

    // The console tool bar shows pControl's value, rounded up, as controller nController of the
    // instrument of nPort and nChannel.
    void ShowPatchReadout(CBaseConsoleControl* pControl, int nController, int nPort, int nChannel);
    // The console tool bar shows pControl's position (0..127 on the faders' law) in decibels.
    void ShowGainReadout(CBaseConsoleControl* pControl);

    // While a strip changes the song under the update guard, the console hands that strip none
    // of the hints its change sends: the strip shows the change itself and is not entered again
    // half-way through it. The edit pause and resume hints still reach it (its meters follow the
    // audio graph), and every other strip hears every hint. Guards nest; CConsoleUpdateGuard
    // holds one for a scope.
    void EnterUpdateGuard(CBaseConsoleStrip* pStrip);
    void LeaveUpdateGuard();
    CBaseConsoleStrip* GetGuardedStrip() const { return m_pGuardedStrip; }
    // The manage-tracks dialog over the strip list; after OK the console shows the strips the
    // user checked and the project is modified.
    void ManageTracks();

    void EnableStripMeters(BOOL bOn);
    void UpdateRecordMeters();
    void UpdatePlaybackMeters();

protected:
    // Makes the window and controls of every listed strip (prepare, when given, then runs on
    // it), measures the row (the tallest strip that sizes itself, the widths summed) and lays the
    // strips out in it.
    void CreateStripRow(BOOL bRepaint, const std::function<void(CBaseConsoleStrip*)>& prepare = {});
    // Lays the created strips out left to right at the row height.
    void PlaceStripsInARow(BOOL bRepaint);
    // The strips are built: they are laid out and the frame fitted to them, the scroll bars
    // updated once at the end.
    void ShowBuiltStrips();
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void RunMeterTick() override;
    // The saved strip records given to the strips they name, then dropped.
    void ApplySavedStrips();
    // Every strip goes, under the strip lock.
    void DeleteStrips();
    // The song's bags, or null without a song.
    CSeqBagArray* GetBags();

private:
    // The frame's console tool bar once it is made, or null.
    CToolBarConsole* GetReadoutBar();
    // Whether a hint goes to pStrip: not while it holds the update guard, but for the edit
    // pause and resume hints.
    BOOL HandsHintTo(CBaseConsoleStrip* pStrip, LPARAM lHint) const;
    // The control menu's command nCommand on pControl; the group commands mark the project modified.
    void RunControlCommand(CZentConsoleControl* pControl, UINT nCommand);
    // The strip that a hint or command names by kind and number; kind 2 finds the group.
    CBaseConsoleStrip* FindStrip(int nKind, int nNumber);
    // The control nControlId of pStrip (null: none); of the group, the one of aux bus nNumber.
    CBaseConsoleControl* ControlOfStrip(CBaseConsoleStrip* pStrip, int nControlId, int nNumber);
    CTrackStrip* FindTrackStrip(int nNumber);
    void ForwardTrackHint(CView* pSender, LPARAM lHint, intptr_t nObject);
    void OnCurrentTrackHint(intptr_t nObject);
    void OnTracksShifted(intptr_t nObject);
    void OnTracksRemapped(const WORD* pTable);
    // Creates the strip window with its controls and the view's meter settings.
    BOOL CreateStripWindow(CBaseConsoleStrip* pStrip, const CRect& rc);
    void ToggleKind(int nKind);
    void HideContextStrip();
    void InsertTrack(UINT nCommand);
    // The control menu's range, default, automation and remote-control commands.
    void RunBindingCommand(CZentConsoleControl* pControl, UINT nCommand);
    void FocusStrip(CBaseConsoleStrip* pStrip, BOOL bForward);
    SStripInfo* FindInfo(CBaseConsoleStrip* pStrip);

    BOOL m_bHardwareConsole;
    int m_nArmed = 0;
    CBaseConsoleStrip* m_pCurrentStrip = nullptr;
    int m_nShowMidi = 1;
    int m_nShowAudio = 1;
    int m_nShowAux = 1;
    int m_nShowMains = 1;
    int m_nStripMode = 1;
    GUID m_version{};
    std::vector<SStripInfoPersist> m_savedStrips;   // read with the project, applied once
    CZentConsoleControl* m_pContextControl = nullptr;   // not owned; its menu runs or a button holds it
    CBaseConsoleStrip* m_pGuardedStrip = nullptr;       // not owned; the update guard's strip
    int m_nUpdateGuards = 0;
};

// Holds the console's update guard for pStrip over a scope; nothing without a console.
class CConsoleUpdateGuard
{
public:
    CConsoleUpdateGuard(CZentConsoleView* pView, CBaseConsoleStrip* pStrip);
    ~CConsoleUpdateGuard();
    CConsoleUpdateGuard(const CConsoleUpdateGuard&) = delete;
    CConsoleUpdateGuard& operator=(const CConsoleUpdateGuard&) = delete;

private:
    CZentConsoleView* m_pView;
};

class CZentConsoleViewFactory : public CViewKind
{
public:
    CZentConsoleViewFactory();
    // Starts the schedule thread that drives the consoles' meters.
    BOOL Initialize() override;
};

CZentConsoleViewFactory& GetConsoleViewFactory();

// Whether the control's parameter connection is of the two-state switch kind, which takes no
// part in automation writing.
bool IsOnSwitchParameter(CZentConsoleControl* pControl);
