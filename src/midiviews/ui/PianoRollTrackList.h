#pragma once
// The piano roll's track list pane, right of the note pane: one row per track of the frame with
// boxes that show or hide the track, mask it against editing and switch its mute, solo and
// record arm; selecting a row makes its track the document's current one, dragging a row
// reorders the frame's list (and so the note pane's drawing order). The last row is an empty
// end row, so a row can be dropped after every track.
// Thread: user-interface thread.
#include "platform/ui/CView.h"
#include "platform/ui/DragListBox.h"
#include "platform/ui/ToolTipCtrl.h"

class CBaseDocument;
class CPianoRollViewFrame;
class CTrack;

class CPianoRollTrackListBox : public CDragListBox
{
public:
    enum class Box
    {
        None,
        Show,
        Mask,
        Mute,
        Solo,
        Arm,
    };
    void SetFrame(CPianoRollViewFrame* pFrame) { m_pFrame = pFrame; }
    // One row per listed track and the end row, with tips over each row's show and mask boxes;
    // the current track's row selected.
    void Fill();
    const CToolTipCtrl& GetTips() const { return m_tips; }
    void SelectCurrentTrack();
    // Row nIndex in client coordinates, empty when it is not in view.
    CRect RowRect(int nIndex) const;
    // The box of a row at rcRow under pt.
    static Box BoxAt(const CRect& rcRow, CPoint pt);
    // A box of the row at rcRow; Box::None gives the name field beside the show and mask boxes.
    static CRect BoxRect(const CRect& rcRow, Box box);
    static int RowHeight();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void Dropped(int nSrcIndex, CPoint pt) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The document of the pane holding the box, and one of its tracks (null when missing).
    CBaseDocument* GetBaseDocument() const;
    CTrack* GetTrack(int nTrack) const;
    // TRUE when the press toggled a box; FALSE leaves it to the list's own handling.
    bool ToggleBox(CPoint pt);

    CPianoRollViewFrame* m_pFrame = nullptr;
    CToolTipCtrl m_tips;
};

class CPianoRollTrackListView : public CView
{
public:
    static CView* CreateObject() { return new CPianoRollTrackListView; }
    CPianoRollTrackListBox& GetListBox() { return m_list; }
    void FillTrackList() { m_list.Fill(); }
    void SelectCurrentTrack() { m_list.SelectCurrentTrack(); }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnInitialUpdate() override;
    // Track names and flags (5, 6) repaint; a removed track (17) leaves the frame, which closes
    // when none remain; renumbered tracks (18, 19) are renumbered in the frame; a new current
    // track (21) becomes the frame's.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC*) override {}
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The list's space below its rows in the face colour, like the rows.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    CPianoRollViewFrame* GetFrame() const;

    CPianoRollTrackListBox m_list;
};
