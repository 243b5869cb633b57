#pragma once
// Printing: a DC on a PDF file or a printer, the print dialog and the record of a print job.
// A printer DC draws with the same calls and rules as a window DC: each page is drawn on an
// image at the device's resolution, then sent to the device as that image with the page's text
// on top as real text (so a PDF's text can be searched and copied). Text therefore stays above
// anything drawn over it later on the same page.
// Thread: user-interface thread.
#include <memory>

#include "platform/base/CString.h"
#include "platform/base/MessageBox.h"    // IDOK, IDCANCEL
#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"

class CWnd;
class QPrinter;

// GetDeviceCaps indexes for the page, in device pixels unless named otherwise.
constexpr int HORZSIZE = 4;             // printable width, millimetres
constexpr int VERTSIZE = 6;             // printable height, millimetres
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

class CPrinterDC : public CDC
{
public:
    // A DC that prints A4 pages at nDpi to a new PDF file at lpszPath (written at EndDoc, removed
    // by AbortDoc). FALSE for a DC made already or a bad resolution; an unwritable path makes
    // StartDoc fail.
    BOOL CreatePdfDC(LPCTSTR lpszPath, int nDpi = 300);
    // A DC on a printer the print dialog set up; takes it over. FALSE without one.
    BOOL CreatePrinterDC(std::unique_ptr<QPrinter> pPrinter);
};

// The parts of the print dialog's record that callers read and set.
constexpr DWORD PD_ALLPAGES = 0x0000;
constexpr DWORD PD_SELECTION = 0x0001;
constexpr DWORD PD_PAGENUMS = 0x0002;
struct PRINTDLG
{
    DWORD Flags = PD_ALLPAGES;
    WORD nFromPage = 1;
    WORD nToPage = 0xFFFF;
    WORD nMinPage = 1;
    WORD nMaxPage = 0xFFFF;
    WORD nCopies = 1;
};

// Where print dialogs print when there is no printer to ask (offscreen or none installed): a
// PDF file at this path, or, while it is empty, nowhere (the dialog cancels). Empty at start.
void SetDefaultPrintPdfPath(LPCTSTR lpszPath);

// The print dialog. On a display with a printer it is Qt's print dialog; offscreen, or with
// no printer, it asks nothing and prints to the PDF file m_strPdfPath (cancelled when that is
// empty; it starts as the default path above).
class CPrintDialog
{
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags = PD_ALLPAGES, CWnd* pParentWnd = nullptr);
    ~CPrintDialog();
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // IDOK or IDCANCEL; the chosen page range lands in m_pd. With printers, Qt's print dialog
    // (which offers a PDF file too); without one, a save dialog for the PDF file, which
    // m_strPdfPath then names. Offscreen with m_strPdfPath set it prints there without asking.
    INT_PTR DoModal();
    // Chooses without asking: the default printer on a display that has one, else the PDF
    // file m_strPdfPath (FALSE when that is empty).
    BOOL GetDefaults();
    // Makes dc print where the dialog chose, after IDOK. FALSE before, or when the PDF path or
    // printer is refused.
    BOOL CreatePrinterDC(CPrinterDC& dc);
    BOOL PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }

    PRINTDLG m_pd;
    CString m_strPdfPath;
    int m_nPdfDpi = 300;

private:
    INT_PTR AskForPdfFile();

    CWnd* m_pParentWnd;
    std::unique_ptr<QPrinter> m_pPrinter;      // chosen in Qt's dialog
    bool m_bChosen = false;
};

// The record a view's printing steps share: the dialog, the page range and the page being
// printed. m_bContinuePrinting FALSE ends the job after the current page.
struct CPrintInfo
{
    CPrintInfo();
    ~CPrintInfo();

    void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    UINT GetFromPage() const;
    UINT GetToPage() const;

    std::unique_ptr<CPrintDialog> m_pPD;
    BOOL m_bDirect = FALSE;            // print without asking
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CString m_strPageDesc;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;                  // the page's printable area, in device pixels
};
