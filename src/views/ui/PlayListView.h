#pragma once
// The play list's view: one row per song and a last "End" row, drawn from the document on
// demand; while playing, the current and next songs are marked. It carries out the list's
// editing commands (add, remove, delay, drag of rows, dropped files) and drives playback
// through CPlayListPlayer, answering the transport's events while it exists (only one play
// list view is known to the transport: the newest).
// Thread: user-interface thread. The view belongs to its window; the document outlives it.
#include <memory>
#include <vector>

#include "platform/ui/CView.h"
#include "platform/ui/Controls.h"
#include "views/PlayList.h"

class CFileDropTarget;
class CPlayListDoc;
class CPlayListView;
class CZentrickDoc;

// The rows; a song row dragged onto another row moves it there (a copy with Ctrl).
class CPlayListBox : public CListBox
{
public:
    explicit CPlayListBox(CPlayListView& view) : m_view(view) {}
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum EDrag
    {
        kDragNone,
        kDragMove,
        kDragCopy,
    };
    void EndDrag(bool bDrop, int nTarget);
    // The row under the mouse message's point (the last row below the rows).
    int RowAt(LPARAM lParam) const;

    CPlayListView& m_view;
    EDrag m_nDrag = kDragNone;
    int m_nDragStart = -1;
};

class CPlayListView : public CView, public IPlayListHost
{
public:
    CPlayListView();
    ~CPlayListView() override;

    CPlayListDoc* GetPlayListDoc() const;
    CPlayListPlayer& GetPlayer() { return *m_pPlayer; }
    CListBox& GetList() { return m_list; }
    BOOL GetShowFullPath() const { return m_bShowFullPath; }
    BOOL GetStayOnTop() const { return m_bStayOnTop; }

    // Inserts song at the selected row (row 0 when none), the document marked modified; with
    // bRefresh the rows are rebuilt and the selection stays on the same song.
    void InsertSong(const CPlayListSong& song, BOOL bRefresh);
    // The selected song's delay through the delay dialog.
    void EditDelay();
    // Files dropped on the view: project, MIDI and bundle files are inserted at the selected row.
    void DropFiles(const std::vector<CString>& paths);
    // Rebuilds the rows: song count + 1, the selection kept (on the End row when past it).
    void RebuildRows();

    // IPlayListHost
    BOOL OpenSong(const CString& strPath, BOOL bToFront) override;
    BOOL IsSongOpen(const CString& strPath) override;
    void CloseSong(const CString& strPath) override;
    void SetPlaySong(const CString& strPath) override;
    void ClearNextSequence() override;
    BOOL WaitSongDelay(const CPlayListSong& song, BOOL bCanCancel) override;
    void RunPlayCommand(const CString& strPath) override;
    void EndCurrentSong() override;
    BOOL IsPlaying() override;
    int GetSelectedRow() override;
    void SelectRow(int nRow) override;
    void Redraw() override;
    void BringListForward() override;
    void Beep() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CPlayListBox;

    void OnPlay();
    void OnAddSong();
    void OnRemoveSong();
    // The project of an open song, or null.
    CZentrickDoc* FindOpenSong(const CString& strPath) const;
    // Makes the first window of pDoc the active one.
    static void ActivateSong(CZentrickDoc* pDoc);

    CPlayListBox m_list{*this};
    std::unique_ptr<CPlayListPlayer> m_pPlayer;
    std::unique_ptr<CFileDropTarget> m_pDropTarget;   // accepts song files while the view lives
    BOOL m_bShowFullPath = TRUE;
    BOOL m_bStayOnTop = TRUE;
    BOOL m_bShownOnce = FALSE;
};

// The play list view the transport talks to, or null.
CPlayListView* GetPlayListView();
// A listed path as a local file: Windows paths mapped, a bare name taken from the projects'
// folder.
CString ResolveSongPath(const CString& strPath);
