#pragma once
// A window that shows a document. OnDraw paints it from the document; OnUpdate hears of the
// document's changes (the base invalidates the whole view); commands that reach the view and
// that it does not take go on to its document.
// Thread: user-interface thread. A view belongs to its window: it deletes itself once the
// window has gone (so views are made with new), and leaves its document's list then.
#include <functional>

#include "platform/ui/CWnd.h"

class CDocTemplate;
class CDocument;
class CObject;
class CPreviewView;
class CScrollBar;
class CView;
struct CPrintInfo;

// The print commands a view takes (it adds handlers that call OnFilePrint and
// OnFilePrintPreview for those it offers).
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;

// Passed as the lpParam of a frame's or a view's Create: a frame makes its view with
// m_newView, and the view joins m_pCurrentDoc.
struct CCreateContext
{
    std::function<CView*()> m_newView;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
};

class CView : public CWnd
{
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    // Called once the view's frame and document are set up; the base calls
    // OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // lHint and pHint say what changed (0 and null: everything); pSender is the view that
    // made the change, or null.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // Told when this view becomes active or stops being active.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

    // Own handlers first, then the document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Scrolls by nScrollCode: the low byte is the horizontal SB_ code and the high byte the
    // vertical one, 0xFF for none; nPos is the thumb position of a thumb code. Without
    // bDoScroll it only answers whether it could. The base view does not scroll.
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    // Scrolls by the amounts in device pixels; FALSE when the position could not change.
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
    // The bar the view scrolls with on nBar when it shares one with the other panes of a
    // splitter (SplitterWnd.h); null when it uses its own.
    CScrollBar* GetScrollBarCtrl(int nBar) const;

protected:
    // Turns a scroll message from the view's own or shared bar on nBar into OnScroll on that
    // axis; a thumb code carries the bar's whole track position (the message holds only its
    // low 16 bits). A message from another control's bar is not the view's to follow. Views
    // call it from OnHScroll and OnVScroll for the axes their bars move.
    void ScrollFromBar(int nBar, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

    virtual void OnDraw(CDC* pDC) = 0;
    // Sets up the DC before OnDraw (scroll views move its origin), and before each printed
    // page with pInfo: the base then ends the job after page 1 when the page count is unknown.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void PostNcDestroy() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CDocument* m_pDocument = nullptr;

private:
    friend class CDocument;

    void TakeKeysOnPress();

    // --- Printing (ViewPrinting.cpp) and print preview (PrintPreview.cpp) ---
public:
    // The print job: OnPreparePrinting, OnBeginPrinting, then per page OnPrepareDC and OnPrint
    // between StartPage and EndPage, then OnEndPrinting. Under ID_FILE_PRINT_DIRECT it prints
    // without asking.
    void OnFilePrint();
    // Shows the pages OnPrint draws in a preview window in the view's place in its frame.
    void OnFilePrintPreview();

protected:
    // Sets the page range (SetMaxPage ...); the base asks through DoPreparePrinting. FALSE
    // cancels.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    // Shows the print dialog (none for direct printing or preview). FALSE when cancelled.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Draws page pInfo->m_nCurPage inside pInfo->m_rectDraw; the base calls OnDraw.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The preview is closing; the base calls OnEndPrinting and gives the frame back to the view.
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);

private:
    friend class CPreviewView;
};
