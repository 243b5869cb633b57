#pragma once
// The tempo view's list column: one row per tempo change, its time and tempo, the rows inside
// the document's time selection selected and the caret on the change in force at the now
// time. Selecting rows selects the time they span (and moves the now time to the caret row
// unless the transport plays); Delete removes the selected changes, never the first, in one
// undo step "Change Tempo"; Insert and the properties command (Enter, a double-click) open the
// tempo dialog.
// Thread: user-interface thread. The pane belongs to its window; the document outlives it.
#include <vector>

#include "platform/ui/CView.h"
#include "platform/ui/Controls.h"

class CBaseDocument;
class CSeq;
class CTempoListView;

// The list: owner-drawn rows, Delete runs the delete command when it is enabled, else beeps.
class CTempoListBox : public CListBox
{
public:
    explicit CTempoListBox(CTempoListView& view) : m_view(view) {}
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CTempoListView& m_view;
};

class CTempoListView : public CView
{
public:
    CTempoListView();

    // Refills the rows from the tempo map, the selection and the now time.
    void RebuildList();
    CListBox& GetList() { return m_list; }
    std::vector<int> SelectedRows() const;
    // The delete command's state: rows selected, the first not among them, the pane shown.
    BOOL CanDelete() const;
    // The properties command's state: one row selected, the pane shown.
    BOOL CanChange() const;
    // Removes the selected changes in one undo step; FALSE when nothing was removed.
    BOOL DeleteSelected();

    CBaseDocument* GetBaseDocument() const;
    CSeq* GetSeq() const;

protected:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    friend class CTempoListBox;
    void OnSelectionChanged();
    BOOL IsShown() const;
    // The tempo dialog as an insert or a change; the list has the focus again afterwards.
    void RunDialog(BOOL bInsert);
    // A key of the list: TRUE when the list answers it (Delete).
    BOOL OnListKey(UINT nChar);

    CTempoListBox m_list{*this};
};
