#pragma once
// Print preview: a window that takes a view's place in its frame and shows one or two pages as
// the view's OnPrint draws them, scaled to fit, under a row of buttons that send the preview
// commands. Closing it (or printing from it) gives the frame back to the view through the
// view's OnEndPrintPreview.
// Thread: user-interface thread. The preview belongs to its window, as views do.
#include <memory>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CView.h"

// The preview's commands.
constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;
constexpr UINT AFX_ID_PREVIEW_NUMPAGE = 0xE301;     // one page or two
constexpr UINT AFX_ID_PREVIEW_NEXT = 0xE302;
constexpr UINT AFX_ID_PREVIEW_PREV = 0xE303;
constexpr UINT AFX_ID_PREVIEW_PRINT = 0xE304;
// The id the previewed view keeps while the preview has its place.
constexpr UINT AFX_IDW_PANE_SAVE = 0xEA21;

class CPreviewView : public CView
{
public:
    CPreviewView(CView* pPrintView, std::unique_ptr<CPrintInfo> pInfo);
    ~CPreviewView() override;

    // Takes pPrintView's place (id, rectangle, the frame's active view) and calls its
    // OnBeginPrinting. FALSE when it has no frame or the window cannot be made; the preview
    // has then deleted itself.
    BOOL Start();
    // Before Start: a button at the end of the bar that sends command nID to the previewed view
    // and draws the pages again afterwards (a setting that changes them, for example).
    void AddViewCommandButton(const char* pszText, UINT nID);
    // Ends the preview: the view's OnEndPrintPreview runs, and the window goes when the
    // messages waiting have been handled.
    void Close();
    // Puts the view back in its place; OnEndPrintPreview's base calls it.
    void RestoreView();

    // The first page shown and how many are shown (1 or 2).
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    UINT GetPagesShown() const { return m_nPages; }
    // The size of a page's image, pixels at the screen's 96 per inch (A4).
    CSize GetPageSize() const;

protected:
    void OnDraw(CDC* pDC) override;

private:
    void SetCurrentPage(UINT nPage);
    void UpdateButtons();
    // Draws page nPage through the view's OnPrint into the page DC.
    void RenderPage(UINT nPage);

    CView* m_pPrintView;
    std::unique_ptr<CPrintInfo> m_pInfo;
    CBitmap m_bmPage;              // the page's image (made before its DC, gone after it)
    CDC m_dcPage;
    UINT m_nViewID = 0;            // the view's own id, given back when the preview ends
    UINT m_nCurrentPage = 1;
    UINT m_nPages = 1;
    bool m_bClosing = false;
    bool m_bRestored = false;
    CButton m_btnPrint;
    CButton m_btnNext;
    CButton m_btnPrev;
    CButton m_btnNumPage;
    CButton m_btnClose;
    struct CViewCommandButton
    {
        CString strText;
        UINT nID;
        std::unique_ptr<CButton> pButton;
    };
    std::vector<CViewCommandButton> m_viewButtons;
};
