#pragma once
// The meter/key view: the song's meter and key-signature changes, one row per entry of the
// meter map. Changes are inserted, changed and deleted through the meter/key dialog, each in
// one undo step "Change Meter/Key"; selecting rows selects the time they span (and moves the
// now time to the caret row unless the transport plays). No View-menu command opens it; the
// kind is registered so that projects reopen it. InsertMeterKeyAtNow serves the document
// command that proposes the change in force at the now time.
// Thread: user-interface thread. The view belongs to its window; the document outlives it.
#include <vector>

#include "platform/ui/CToolBar.h"
#include "platform/ui/Controls.h"
#include "views/ui/PlacedView.h"

class CBaseDocument;
class CMeterKeyView;
class CSeq;
struct CMeterEntry;

// A row's text: the measure, the meter and the key's name, tab-separated.
CString MeterKeyRowText(const CMeterEntry& entry);

// The list: owner-drawn rows; Enter, Insert and Delete run the change, insert and delete
// commands when they are enabled, else beep.
class CMeterKeyListBox : public CListBox
{
public:
    explicit CMeterKeyListBox(CMeterKeyView& view) : m_view(view) {}
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CMeterKeyView& m_view;
};

class CMeterKeyView : public CPlacedView
{
public:
    CMeterKeyView();
    ~CMeterKeyView() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Refills the rows from the meter map, the selection and the now time.
    void RebuildList();
    CListBox& GetList() { return m_list; }
    std::vector<int> SelectedRows() const;

protected:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSetFocus(CWnd* pOldWnd) override;

private:
    friend class CMeterKeyListBox;

    void OnInsert();
    void OnChange();
    void OnDelete();
    void OnSelectionChanged();
    // A key of the list: TRUE when it was Enter, Insert or Delete.
    BOOL OnListKey(UINT nChar);

    CToolBar m_toolBar;
    CMeterKeyListBox m_list{*this};
    HACCEL m_hAccel = nullptr;
    BOOL m_bShownOnce = FALSE;
};

// The kind: one view per document, no View-menu command.
CViewKind& GetMeterKeyViewFactory();

// Opens (or brings up) the document's meter/key view; null when it cannot be made.
CMeterKeyView* OpenMeterKeyView(CBaseDocument* pDoc);

// The document command: the dialog on the change in force at the now time (its own measure),
// then that change added (replacing the one at its measure) in one undo step. TRUE when the
// map changed; failures are silent.
BOOL InsertMeterKeyAtNow(CBaseDocument* pDoc);
