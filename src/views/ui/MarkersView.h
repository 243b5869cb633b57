#pragma once
// The markers view: the song's markers, one row per marker in time order, drawn from the
// marker list on demand (the list keeps no text). Rows can be inserted, deleted, changed,
// locked to SMPTE time and unlocked, always through undoable marker actions; selecting rows
// selects the time range from the first selected marker to the marker after the last; the
// row of the now time follows playback; and the list prints in pages with a header line,
// column titles and rules.
// Thread: user-interface thread. The view belongs to its window; the document outlives it.
#include <vector>

#include "platform/ui/Accelerators.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/Controls.h"
#include "uikit/ui/ExternalViewAccess.h"
#include "views/ui/PlacedView.h"

class CBaseDocument;
class CMarkersView;
class CSeq;

// The list: its rows are drawn from the view's song, and its row texts (LB_GETTEXT) are built
// on demand. Enter, Insert and Delete run the change, insert and delete commands when they are
// enabled, else beep.
class CListBoxMv : public CListBox
{
public:
    explicit CListBoxMv(CMarkersView& view) : m_view(view) {}
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CMarkersView& m_view;
};

class CMarkersView : public CPlacedView, public IExternalViewAccess
{
public:
    CMarkersView();
    ~CMarkersView() override;

    // What other programs reach: the rows' texts.
    EExternalViewKind GetExternalViewKind() const override { return EExternalViewKind::kMarkers; }
    BOOL GetListItemText(int nIndex, CString& strText) override { return GetRowText(nIndex, strText); }

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The text of a row ("L" or "U", SMPTE, measure:beat:tick, the name cut at 255
    // characters); FALSE, the text empty, past the last row.
    BOOL GetRowText(int nRow, CString& strText);
    // 0 none of the selected markers locked, 1 all, 2 mixed or nothing selected.
    int GetSelectionLockState();
    // Refills the list from the marker list, selecting the markers inside the document
    // selection's range, the caret on the marker at or before the now time.
    void RebuildList();
    CListBox& GetList() { return m_list; }

protected:
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSetFocus(CWnd* pOldWnd) override;

    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

private:
    friend class CListBoxMv;

    void OnInsertMarker();
    void OnDeleteMarker();
    void OnChangeMarker();
    void OnLockMarker();
    void OnPrintFont();
    void OnSelectionChanged();
    // A key of the list: TRUE when it was Enter, Insert or Delete (the command posted, or a
    // beep when it is disabled).
    BOOL OnListKey(UINT nChar);
    // The selected rows, ascending.
    std::vector<int> SelectedRows() const;
    // Makes the print fonts at the printer's resolution; FALSE when one cannot be made.
    BOOL MakePrintFonts(CDC* pDC);
    // Lays pages 1 to nPage out, drawing only nPage; TRUE when the last marker lies on it.
    BOOL PrintPages(CDC* pDC, UINT nPage);

    CToolBar m_toolBar;
    CListBoxMv m_list{*this};
    HACCEL m_hAccel = nullptr;
    CFont m_fontPrint;
    CFont m_fontPrintName;       // the names' font in double-byte mode
    LOGFONT m_lfPrint;
    BOOL m_bPrintFontSetUp = FALSE;
    int m_nLastPage = -1;        // -1 until the last page is found
    int m_nPrintPointSize = 10;
    BOOL m_bShownOnce = FALSE;
};

// The kind of the markers view: no command opens it from the View menu (its subsystem's tool
// bar and the rulers do), so it is registered without a command id.
CViewKind& GetMarkersViewFactory();

// Opens (or brings up) the document's markers view; null when it cannot be made.
CMarkersView* OpenMarkersView(CBaseDocument* pDoc);
