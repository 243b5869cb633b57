#pragma once
// One user control panel: the tree of widgets under its root cluster, and the registries of its
// dependency graph: the variables, kept in order of name without regard to case and found by
// name, and the sets of expressions, formulas, actions and widgets, which every node enters
// when it is made and leaves when it is destroyed. It carries the panel-wide state (name,
// author's password, modified flags, modes, stored placement), the track table binding it to
// tracks of the sequence, the selection with the edits that act on it, and the panel body it
// writes into the work file and panel files and reads back. It also keeps what the widgets ask
// of their panel while they are edited, read and copied: the update lock, the reader's id map
// and the bitmap table.
// Thread: user-interface thread only.
// Ownership: the root cluster, and through it the widget tree. The registries own nothing.
// Variables delete themselves with their last reference; a panel destroyed before its nodes
// cuts them loose, and deletes the variables nothing references any more.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Dict.h"
#include "foundation/Set.h"
#include "foundation/WArray.h"
#include "foundation/WList.h"
#include "panels/SharedBitmap.h"
#include "platform/base/Types.h"

class CChunkReader;
class CCommand;
class CDependent;
class CEvent;
class CMergedEventList;
class CFile;
class CExpression;
class CFormula;
class CSeq;
class CTrack;
class CVariable;
class CWCluster;
class CWidget;
class CWidgetTakes;
class CAction;
class IPanelWindow;
class IPanelorixHostApp;

class CPanel
{
public:
    // pSeq (not owned, may be null) holds the tracks the widgets drive and gives the update
    // passes their now time; pHost (not owned, may be null) the application's services. Starts
    // the panel engine's control factories and makes the root cluster, targeting track 1.
    explicit CPanel(CSeq* pSeq, IPanelorixHostApp* pHost = nullptr);
    ~CPanel();
    CPanel(const CPanel&) = delete;
    CPanel& operator=(const CPanel&) = delete;

    // The program-wide settings, copied from the host of every panel made with one: the
    // capacity of the panel undo history, the octave number of middle C's octave, and whether
    // widget bitmaps are drawn.
    static int GetMaxUndoSteps();
    static int GetBaseOctave();
    static BOOL GetShowWidgetBitmaps();

    // The stored window placement of the panel's frame: a 44-byte WINDOWPLACEMENT.
    static constexpr int kPlacementSize = 44;
    // The panel header of a body.
    static constexpr int kHeaderSize = 88;
    // How a body is read: restored from the project's instance data, or opened from a panel
    // file (which keeps the panel's tracks and takes the file's name).
    enum EReadMode : int
    {
        kReadInstance = 0,
        kReadPanelFile = 1
    };

    CSeq* GetSeq() const { return m_pSeq; }
    IPanelorixHostApp* GetHost() const { return m_pHost; }
    CWCluster* GetRoot() const { return m_root.get(); }
    // The window that shows the panel (not owned; null while none does). Its owner sets it
    // after creating the window and clears it before destroying it.
    void SetWindow(IPanelWindow* pWindow) { m_pWindow = pWindow; }
    IPanelWindow* GetWindow() const { return m_pWindow; }
    // The root control's rectangle; FALSE without a root control.
    BOOL GetRootRect(RECT& rect) const;
    // The widget under the point, and the innermost cluster holding it (else the root).
    CWidget* HitTest(int x, int y) const;
    CWCluster* FindClusterAt(int x, int y) const;

    // Identity. The title follows every change (host).
    void SetName(const char* pszName);
    const std::string& GetName() const { return m_strName; }
    // Leading blanks are dropped.
    void SetPassword(const char* pszPassword);
    const std::string& GetPassword() const { return m_strPassword; }
    BOOL IsUnlocked() const { return m_bUnlocked; }
    void SetUnlocked(BOOL bUnlocked) { m_bUnlocked = bUnlocked; }
    // Modified: changed since the body was last written into the work file; customized: since
    // the panel was last saved or opened from a panel file. SetModified sets both and tells
    // the host that the document changed.
    void SetModified();
    void ClearModified();
    // Sets the customized flag alone (the panel undo history puts it back as it was).
    void SetCustomized();
    void ClearCustomized();
    BOOL IsModified() const { return m_bModified; }
    BOOL IsCustomized() const { return m_bCustomized; }
    void GetModes(int& nRecord, int& nFollow) const;
    // Design mode: the widgets are edited, not played.
    void SetDesignMode(BOOL bDesign) { m_bDesignMode = bDesign; }
    BOOL IsDesignMode() const { return m_bDesignMode; }
    // The controls draw their bitmaps: when the program shows widget bitmaps, and always while
    // the panel is designed.
    BOOL IsDecoratedLook() const { return GetShowWidgetBitmaps() || m_bDesignMode; }
    void SetModes(int nRecord, int nFollow);
    void GetStoredPlacement(BYTE placement[kPlacementSize]) const;
    void SetStoredPlacement(const BYTE placement[kPlacementSize]);
    void GetHeader(BYTE header[kHeaderSize]) const;
    void SetHeader(const BYTE header[kHeaderSize]);

    // The track table: 0-based track indexes, ascending, with the sequence's track (null when
    // it has none).
    void AddTrack(int nIndex);
    void ClearTracks() { m_tracks.clear(); }
    int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
    // -1 past the end.
    int GetTrackIndexAt(int i) const;

    // Empties the widget tree (the root stays), the selection and the registries.
    void Clear();

    // The panel body: password, header, track indexes, widget tree, bitmaps. WriteBody clears
    // the modified flag; FALSE when the file fails. ReadBody reads exactly nLength bytes of
    // body at most; FALSE for a short or damaged body (widgets read until then stay).
    BOOL WriteBody(CFile& file);
    BOOL ReadBody(CFile& file, ULONGLONG nLength, EReadMode mode);
    // A panel file: signature, the host's current track, the body, the end.
    BOOL WriteFile(CFile& file);
    // Writes the panel file in one step: a failed save keeps the file that was there.
    BOOL SaveFile(const std::string& strPath);
    // Saves as strName (trimmed, checked) with the panel-file extension into strFolder, asking
    // before a file is replaced; FALSE, with a message unless the user cancelled, otherwise.
    // pstrPath, when given, receives the path written.
    BOOL SaveToFolder(const std::string& strFolder, const std::string& strName, std::string* pstrPath = nullptr);
    // The save flow: the author's lock checked, the name and password asked, the panel saved
    // into the host's panel folder. FALSE without a host, when cancelled or when saving fails
    // (the name and password then stay as they were); an empty name or one beginning with a
    // blank beeps. pstrPath, when given, receives the path written.
    BOOL SaveAs(std::string* pstrPath = nullptr);
    // TRUE when the panel is unlocked or has no password; else asks for the password until it
    // is typed (letter case aside), beeping at each wrong one; FALSE when cancelled.
    BOOL CheckPassword();

    // Actions run only while enabled: not while a body is read, pasted or built, so opening a
    // panel sends nothing and runs nothing.
    void SetActionsEnabled(BOOL bEnabled) { m_bActionsEnabled = bEnabled; }
    BOOL AreActionsEnabled() const { return m_bActionsEnabled; }

    // Nestable; while suspended, tree changes do not validate the root again. The last
    // EndUpdate validates it.
    void BeginUpdate() { ++m_nUpdateLock; }
    void EndUpdate();
    BOOL IsUpdateSuspended() const { return m_nUpdateLock > 0; }
    // Above 0 while a body is being read: widgets then leave their tracks alone.
    void BeginReading() { ++m_nReading; }
    void EndReading() { --m_nReading; }
    BOOL IsReading() const { return m_nReading > 0; }
    // Set while a body's widget tree is read into the emptied panel: widgets keep their ids.
    BOOL IsKeepingStoredIds() const { return m_bKeepStoredIds; }
    // Set by the panel window while it moves a left or top edge of the selection: clusters
    // then keep their children in place.
    void SetLeadingEdgeSizing(BOOL bSizing) { m_bLeadingEdgeSizing = bSizing; }
    BOOL IsLeadingEdgeSizing() const { return m_bLeadingEdgeSizing; }
    // Set by the panel window while the user operates a control in Use mode (mouse or value
    // keys): what changes then is the user's, not the song's feedback.
    void SetUserMoving(BOOL bMoving) { m_bUserMoving = bMoving; }
    BOOL IsUserMoving() const { return m_bUserMoving; }

    // Called by a widget's destructor: it leaves the selection and the widget set.
    void OnWidgetDestroyed(CWidget* pWidget);

    // The reader's map from stored ids to the widgets read; the first widget of an id keeps
    // it.
    void RegisterReadId(int nStoredId, CWidget* pWidget);
    CWidget* FindReadId(int nStoredId) const;
    int GetReadIdCount() const { return m_readIds.GetCount(); }
    void ClearReadIds() { m_readIds.RemoveAll(); }

    // The panel's bitmap table: a picture's key (entered once per image), and the picture a
    // key names; FALSE, out untouched, for an unknown key. Filled while records are written
    // or bitmap chunks read, emptied after each body.
    int EnterBitmap(const CSharedBitmap& bitmap);
    BOOL LookupBitmap(int nKey, CSharedBitmap& bitmap) const;

    // The selection, in the order of the widget tree.
    int GetSelectionCount() const { return m_selection.GetCount(); }
    CWidget* GetSelectedAt(int i) const { return m_selection.GetAt(i); }
    BOOL IsSelected(const CWidget* pWidget) const;
    // The widget or one of its ancestors is selected.
    BOOL IsSelectedOrInside(const CWidget* pWidget) const;
    // 1 when the widget is selected now, 0 when it left the selection (or is null).
    int ToggleSelect(CWidget* pWidget);
    BOOL HasSelection() const { return GetSelectionCount() > 0; }
    CWidget* GetFirstSelected() const { return GetSelectedAt(0); }
    void Deselect(CWidget* pWidget);
    void ClearSelection();
    // The first selected widget whose control holds the point.
    CWidget* SelectionHitTest(int x, int y) const;
    // The union of the selected controls' rectangles; FALSE, rect untouched, without any.
    BOOL GetSelectionBounds(RECT& rect) const;

    // Editing the selection. MoveSelection moves each selected widget by (dx, dy) into the
    // innermost cluster under its new corner and sizes it by (dw, dh); with bCopy a copy stays
    // behind. FALSE when the root cluster would move or be copied (the window beeps).
    BOOL MoveSelection(int dx, int dy, int dw, int dh, BOOL bCopy);
    // Deletes the selected widgets; the root is only emptied.
    void DeleteSelection();
    // Moves each selected widget to the front (or back) of its parent's children.
    void ReorderSelection(BOOL bToFront);
    // The selection becomes one radio group, or one proportional group led by the first
    // selected widget.
    void MakeGroup(BOOL bRadio);
    // Gives every selected control the items given (null for those left as they are).
    void SetSelectionLook(const CSharedBitmap* pForeground, const COLORREF* pForeColor,
                          const CSharedBitmap* pBackground, const COLORREF* pBackColor);
    // Every selected control takes its kind's default foreground (background) picture.
    void ApplyDefaultForeground();
    void ApplyDefaultBackground();
    // A proposed change of one edge of every selected widget, limited so that a widget keeps
    // 4 pixels and a cluster still holds its children.
    int LimitRightDelta(int nDelta) const;
    int LimitLeftDelta(int nDelta) const;
    int LimitBottomDelta(int nDelta) const;
    int LimitTopDelta(int nDelta) const;

    // The selection as the clipboard and the undo history carry it: the count, each widget's
    // chunk, the bitmaps they use. Ring ids name only widgets written too.
    BOOL WriteSelection(CFile& file);
    // Reads nLength bytes of such data as new widgets under the root and selects them; they
    // get fresh ids, except in an undo snapshot's copy context, where they go back under
    // their recorded parents with their recorded ids. FALSE for damaged data (widgets read
    // until then stay).
    BOOL ReadSelection(CFile& file, ULONGLONG nLength);

    // Builds the panel the view opens on tracks: one cluster per track (ascending), with mute,
    // controller knobs and a volume slider (an arm button for audio tracks). FALSE when a
    // widget cannot be made.
    BOOL BuildTrackPanel(const std::vector<int>& trackIndexes);

    // The program-wide copy context: the ids of the widgets a copy writes, so that records
    // name only ring members that are copied too. A clipboard copy keeps its own id list and
    // no parent list. A panel undo snapshot brings its own two lists (they must outlive the
    // context): the writer records there each written widget's parent id (0 for the root),
    // and the reader puts each widget read back under that parent.
    static void BeginCopy();
    static void BeginCopy(CWArray<DWORD>& ids, CWArray<DWORD>& parentIds);
    static void EndCopy();
    static BOOL IsCopying();
    static void AddCopyId(DWORD nId);
    static BOOL IsCopyListed(DWORD nId);
    static BOOL HasCopyParents();
    static void AddCopyParent(DWORD nParentId);
    // The next recorded parent id; FALSE without a parent list or when it is used up.
    static BOOL NextCopyParent(DWORD& nParentId);
    // While an undo snapshot is read back: the id its next widget had when it was written
    // (widgets are listed and read in the same order); FALSE outside a snapshot's context.
    static BOOL NextCopyId(DWORD& nId);

    // Enters pNode into the registry of its kind; a variable goes to its sorted place (before
    // the first variable whose name is not less).
    void Register(CDependent* pNode);
    void UnregisterVariable(CVariable* pVariable);
    void UnregisterFormula(CFormula* pFormula);
    void UnregisterExpression(CExpression* pExpression);
    void UnregisterAction(CDependent* pAction);

    // The variable named strName without regard to case, else null; unnamed ones are skipped.
    CVariable* FindVariable(std::string_view strName);
    // FindVariable, else a new variable of that name; null when none can be made.
    CVariable* GetVariable(std::string_view strName);
    int GetVariableCount() const { return m_variables.GetCount(); }
    // Null past the end.
    CVariable* GetVariableAt(int i) { return m_variables.GetAt(i); }

    // Following the song (with the follow mode on). The track streams keep, per track of the
    // sequence, a merged walk over its events and how many lie at or before the last follow
    // time; a track is scanned again only when that count changed (or on a full step).
    BOOL IsFollowing() const { return m_nFollowMode != 0; }
    void BuildTrkStreams();
    void ClearTrkStreams();
    void UpdateTrkStreams(int nNow, BOOL bFull);
    // The track's merged walk and, when it must be scanned, its count, else -1; FALSE when
    // the track has no record.
    BOOL GetTrkStreams(int nTrackIndex, CMergedEventList** ppList, int* pnCount);
    // One follow step up to nNow: the widgets show the latest matching events of their tracks
    // since the last step (since the start after a jump back or with bFull).
    void Follow(int nNow, BOOL bFull);
    int GetLastFollowTime() const { return m_nLastFollowTime; }
    // MIDI input: every action the event (a complete system-exclusive message) matches
    // applies it.
    void ApplyInputEvent(const CEvent& event);
    void ApplyInputSysex(const BYTE* pBytes, int nLength);
    // A track's properties changed (-1: any track's): its track-property actions read them.
    void NotifyTrackChanged(int nTrackIndex);
    // The widget the user holds with the mouse (the panel window sets it while it captures);
    // following leaves it and its proportional group alone.
    void SetCapturedWidget(CWidget* pWidget) { m_pCapturedWidget = pWidget; }
    CWidget* GetCapturedWidget() const { return m_pCapturedWidget; }

    // Widget recording. A take opens when the user presses a widget while the transport plays
    // (not records) with the record mode on; the panel's takes are its own.
    int BeginTake();
    int EndTake();
    BOOL IsTakeOpen() const { return m_bTakeOpen; }
    CWidgetTakes& GetTakes() { return *m_pTakes; }
    // Ends the take and hands the takes to the host, which writes them as one undoable
    // command; then frees them.
    void FinishRecording();
    // FinishRecording on every panel; the application calls it when playback stops.
    static void FinishAllRecordings();
    // Called by an action being destroyed: the takes drop its events.
    void ForgetTakeAction(CAction* pAction);
    // Every widget records its value into its track of pSeq at pSeq's now time; 1.
    int Snapshot(CSeq* pSeq, CCommand* pCommand = nullptr);

    int GetExpressionCount() const { return m_expressions.GetCount(); }
    int GetFormulaCount() const { return m_formulas.GetCount(); }
    int GetActionCount() const { return m_actions.GetCount(); }
    int GetWidgetCount() const { return m_widgets.GetCount(); }

private:
    // Repaints rect (panel coordinates) of the window, erased first; nothing without a window.
    void InvalidateOnWindow(const RECT& rect) const;
    // Suspends updates and actions for a read, paste or build, on every way out.
    class CQuietScope
    {
    public:
        explicit CQuietScope(CPanel& panel) : m_panel(panel)
        {
            m_panel.BeginUpdate();
            m_panel.SetActionsEnabled(FALSE);
        }
        ~CQuietScope()
        {
            m_panel.SetActionsEnabled(TRUE);
            m_panel.EndUpdate();
        }
        CQuietScope(const CQuietScope&) = delete;
        CQuietScope& operator=(const CQuietScope&) = delete;

    private:
        CPanel& m_panel;
    };

    BOOL WriteBitmapTable(CFile& file);
    BOOL ReadBitmapTable(CChunkReader& reader);
    BOOL ReadWidgetTree(CChunkReader& reader);
    BOOL ReadSelectedWidgets(CChunkReader& reader);
    // Where the next widget of a selection read goes: a new widget under pParent, or, with
    // pWidget set, read into that existing widget (the root).
    void TakePasteTarget(CWCluster*& pParent, CWidget*& pWidget);
    void ApplyDefaultPicture(bool bForeground);
    // The innermost cluster under the point that the selection may move into; the root when
    // there is none.
    CWCluster* FindDropCluster(int x, int y) const;
    // The limited delta of one edge: bLeading for the left (top) edge, bHorizontal for the
    // left and right edges.
    int LimitEdgeDelta(int nDelta, bool bHorizontal, bool bLeading) const;
    void TitleChanged();

    CSeq* m_pSeq;
    IPanelorixHostApp* m_pHost;
    std::string m_strName;
    std::string m_strPassword;
    BOOL m_bModified = FALSE;
    BOOL m_bCustomized = FALSE;
    BOOL m_bUnlocked = FALSE;
    BOOL m_bDesignMode = FALSE;
    int m_nRecordMode = 0;
    int m_nFollowMode = 1;
    BYTE m_placement[kPlacementSize] = {};
    std::map<int, CTrack*> m_tracks;
    int m_nUpdateLock = 0;
    int m_nReading = 0;
    BOOL m_bKeepStoredIds = FALSE;
    BOOL m_bActionsEnabled = TRUE;
    BOOL m_bLeadingEdgeSizing = FALSE;
    BOOL m_bUserMoving = FALSE;
    CWArray<CWidget*> m_selection{16};
    CDict<int, CWidget*> m_readIds;
    std::map<int, CSharedBitmap> m_bitmaps;
    CSet<CDependent*> m_widgets{16};
    CSet<CDependent*> m_actions{16};
    CWList<CVariable*> m_variables;
    CSet<CFormula*> m_formulas{16};
    CSet<CExpression*> m_expressions{16};
    struct CTrkStreams;
    std::map<int, std::unique_ptr<CTrkStreams>> m_trkStreams;
    int m_nLastFollowTime;
    CWidget* m_pCapturedWidget = nullptr;
    IPanelWindow* m_pWindow = nullptr;
    std::unique_ptr<CWidgetTakes> m_pTakes;
    BOOL m_bTakeOpen = FALSE;
    // Last: the widgets leave the registries above as the tree is destroyed.
    std::unique_ptr<CWCluster> m_root;
};
