/*
 * Edits the song's information texts in a column of fields, shows its statistics on a button
 * press, and prints the texts. OnInitialUpdate fills the fields from CSeq; typing then only marks
 * the document as modified, and WriteBack copies the fields into CSeq on saving, before printing
 * and when the window goes. A field's index is also its control id and its place in kTexts, and
 * filling, writing back, focus and printing rely on that. For printing, OnBeginPrinting makes the
 * fonts, and PrintPages lays the text out again from page one for each page, so the last page is
 * found only on reaching it.
 */
#include "views/ui/FileInfoView.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <ctime>

#include "editing/BaseDocument.h"
#include "foundation/ResString.h"
#include "foundation/ui/DrawHelpers.h"
#include "model/Seq.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/FileStats.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/InterfaceCharSet.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ViewState.h"
#include "views/ui/ViewPlacement.h"
#include "views/ui/resources.h"

namespace {

const GUID kFileInfoViewGuid{0x35E187C0, 0x0A3D, 0x11D0, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};


// The song's texts in the order of the fields.
constexpr CSeq::EInfoText kTexts[CFileInfoView::kTextCount] = {CSeq::Title,     CSeq::Subtitle, CSeq::Instructions,
                                                               CSeq::Author,    CSeq::Copyright, CSeq::Keywords,
                                                               CSeq::Notes};

// The fields whose typing warns about a copyright notice: not the instructions or keywords.
bool WarnsOfCopyright(UINT nID)
{
    // The numbers are places in kTexts: 2 is Instructions and 5 is Keywords. Reordering that table
    // means changing them here too.
    return nID != 2 && nID != 5;
}

} // namespace

// Fills each line with as many words as measure narrower than nWidth. At one unit a character and
// a width of 8, "one two three" gives "one two" (7) and "three", since all three words would
// measure 13. Leading spaces are dropped and runs of spaces between words become one. An empty
// text gives one empty line.
std::vector<CString> BreakRunningText(const CString& text, int nWidth, const std::function<int(const CString&)>& measure)
{
    std::vector<CString> lines;
    const std::string& str = text.str();
    size_t nStart = 0;
    while (nStart <= str.size()) {
        size_t nEnd = str.find('\n', nStart);
        const bool bLast = nEnd == std::string::npos;
        if (bLast)
            nEnd = str.size();
        std::string paragraph = str.substr(nStart, nEnd - nStart);
        // Line ends may be CR LF; the search stops at the LF, so the CR is still attached to the
        // paragraph.
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.pop_back();
        if (bLast && paragraph.empty() && nStart == str.size() && nStart > 0)
            break;   // the text's own last line break starts no paragraph
        size_t nAt = 0;
        bool bAny = false;
        while (true) {
            while (nAt < paragraph.size() && paragraph[nAt] == ' ')
                ++nAt;
            if (nAt >= paragraph.size())
                break;
            std::string line;
            while (nAt < paragraph.size()) {
                size_t nWordEnd = paragraph.find(' ', nAt);
                if (nWordEnd == std::string::npos)
                    nWordEnd = paragraph.size();
                const std::string candidate = line.empty() ? paragraph.substr(nAt, nWordEnd - nAt)
                                                           : line + " " + paragraph.substr(nAt, nWordEnd - nAt);
                // A line's first word is accepted without measuring. A word wider than the page
                // thus gets a line of its own, and the loop always moves forward.
                if (!line.empty() && measure(CString(candidate.c_str())) >= nWidth)
                    break;
                line = candidate;
                nAt = nWordEnd;
                // Skipping the spaces now keeps trailing ones from starting another, empty line.
                while (nAt < paragraph.size() && paragraph[nAt] == ' ')
                    ++nAt;
            }
            lines.emplace_back(line.c_str());
            bAny = true;
        }
        // An empty paragraph, or one of spaces alone, still takes up one line, so blank lines in
        // the notes survive.
        if (!bAny)
            lines.emplace_back("");
        if (bLast)
            break;
        nStart = nEnd + 1;
    }
    return lines;
}

// Counterpart of BreakRunningText for text that may have no spaces between words: Qt's line
// boundaries say where a break is allowed. The rules for width, blank paragraphs and a final line
// break are the same.
std::vector<CString> BreakDoubleByteText(const CString& text, int nWidth,
                                         const std::function<int(const CString&)>& measure)
{
    std::vector<CString> lines;
    const QString all = QString::fromUtf8(text.c_str());
    for (QString paragraph : all.split(QLatin1Char('\n'))) {
        if (paragraph.endsWith(QLatin1Char('\r')))
            paragraph.chop(1);
        // Lines are measured and stored without outer spaces, so a space at the break costs no
        // width.
        const auto toText = [](const QString& line) { return CString(line.trimmed().toUtf8().constData()); };
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
        QString line;
        int nStart = 0;
        bool bAny = false;
        // The finder returns -1 after the last boundary, and at once for an empty paragraph, which
        // ends the loop.
        for (int nBreak = finder.toNextBoundary(); nBreak > 0; nBreak = finder.toNextBoundary()) {
            const QString piece = paragraph.mid(nStart, nBreak - nStart);
            nStart = nBreak;
            // The piece that did not fit is not lost: the line is stored without it, and it then
            // begins the next one. An empty line takes any piece, however wide.
            if (!line.isEmpty() && measure(toText(line + piece)) >= nWidth) {
                lines.push_back(toText(line));
                bAny = true;
                line.clear();
            }
            line += piece;
        }
        // Stores what is left over. The second test gives a blank paragraph its one empty line.
        if (!line.trimmed().isEmpty() || !bAny)
            lines.push_back(toText(line));
    }
    // Splitting "a\n" yields "a" and an empty part; that last part is only the text's closing line
    // break and is removed.
    if (!lines.empty() && all.endsWith(QLatin1Char('\n')) && lines.back().IsEmpty())
        lines.pop_back();
    return lines;
}

// --- the fields --------------------------------------------------------------------------------

template <class TBase>
LRESULT CFileInfoKeys<TBase>::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && wParam == VK_TAB) {
        // A negative key state means the key is down, so Shift with Tab goes backwards.
        m_view.MoveFocus(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
        return 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        m_view.CloseView();
        return 0;
    }
    // The key presses handled above also produce character messages. They are dropped here, or the
    // multi-line notes field would receive a tab.
    if (message == WM_CHAR && (wParam == '\t' || wParam == 0x1B))
        return 0;
    return TBase::WindowProc(message, wParam, lParam);
}

// The member's body is in this source file, so the two bases in use are instantiated here for the
// linker to find.
template class CFileInfoKeys<CEdit>;
template class CFileInfoKeys<CButton>;

// --- the view ----------------------------------------------------------------------------------

CFileInfoView::CFileInfoView() : CAppView(ID_VIEW_FILE_INFO)
{
    AddCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    AddCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
    AddCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    const auto enabled = [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); };
    AddUpdateCommandUI(ID_FILE_PRINT, enabled);
    AddUpdateCommandUI(ID_FILE_PRINT_DIRECT, enabled);
    AddUpdateCommandUI(ID_FILE_PRINT_PREVIEW, enabled);
    AddControlNotify(BN_CLICKED, kInfoButtonId, [this] { OnInfoButton(); });
}

CFileInfoView::~CFileInfoView() = default;

CBaseAppViewFactory* CFileInfoView::GetFactory()
{
    return &GetFileInfoViewFactory();
}

UINT CFileInfoView::GetOpenCommandId()
{
    return ID_VIEW_FILE_INFO;
}

void CFileInfoView::GetCaption(CString& strCaption)
{
    const CString strTitle = GetDocument() ? GetDocument()->GetTitle() : CString();
    // The resource string is the format itself and has to take exactly one string argument, the
    // title.
    strCaption.Format(LoadResString(nullptr, IDS_FILE_INFO_CAPTION), strTitle.c_str());
}

BOOL CFileInfoView::SaveViewData(CFile* pFile)
{
    return SaveFramePlacement(*this, pFile);
}

BOOL CFileInfoView::LoadViewData(CFile* pFile, REFGUID, DWORD cbData, BOOL)
{
    return LoadFramePlacement(*this, pFile, cbData);
}

CBaseDocument* CFileInfoView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

// Null without a document or with one of another class; the callers test for it.
CSeq* CFileInfoView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

int CFileInfoView::LabelColumnWidth()
{
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(&g_fontDialog);
    const int cx = dc.GetTextExtent(CString(LoadResString(nullptr, IDS_FILE_INFO_MEASURE))).cx;
    dc.SelectObject(pOld);
    // The column is at least 13 average characters wide. With an average width of 6, a measured
    // text of 60 gives max(78, 66) = 78, and one of 90 gives 96.
    return std::max(13 * g_nFontAveCharWidth, g_nFontAveCharWidth + cx);
}

int CFileInfoView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetFrame(dynamic_cast<CBaseAppFrame*>(GetParentFrame()));
    m_nLabelWidth = LabelColumnWidth();
    for (size_t i = 0; i < m_labels.size(); ++i) {
        // The label texts have consecutive resource ids, so the loop index selects them. The small
        // rectangles here and below are provisional; OnSize places the controls.
        if (!m_labels[i].Create(LoadResString(nullptr, IDS_FILE_INFO_LABEL_FIRST + static_cast<UINT>(i)),
                                WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, 10, 10), this))
            return -1;
        m_labels[i].SetFont(&g_fontDialog);
    }
    if (!m_infoButton.Create(LoadResString(nullptr, IDS_FILE_INFO_BUTTON), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                             CRect(0, 0, 10, 10), this, kInfoButtonId))
        return -1;
    m_infoButton.SetFont(&g_fontDialog);
    for (int i = 0; i < kTextCount; ++i) {
        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;
        // The last field holds the notes: it takes several lines and keeps Enter for itself. The
        // others are single lines that scroll sideways.
        dwStyle |= i == kTextCount - 1 ? ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | ES_AUTOVSCROLL : ES_AUTOHSCROLL;
        if (!m_edits[static_cast<size_t>(i)].Create(dwStyle, CRect(0, 0, 10, 10), this, static_cast<UINT>(i)))
            return -1;
        m_edits[static_cast<size_t>(i)].SetFont(&g_fontDialog);
    }
    m_nFocusId = 0;
    // The setting is copied into the view, where OnTextChanged clears it after the first warning.
    // The application's own setting stays untouched.
    if (CZentrickApp* pApp = GetZentrickApp())
        m_bCopyrightWarning = pApp->m_bCopyrightNotice ? TRUE : FALSE;
    return 0;
}

void CFileInfoView::OnInitialUpdate()
{
    auto* pProject = dynamic_cast<CZentrickDoc*>(GetDocument());
    CSeq* pSeq = GetSeq();
    if (pProject && pSeq)
        UpdateFileStats(pSeq, pProject->GetEditingClock(), FALSE, std::time(nullptr));
    m_bFilling = TRUE;
    for (int i = 0; pSeq && i < kTextCount; ++i)
        m_edits[static_cast<size_t>(i)].SetWindowText(pSeq->GetInfoText(kTexts[i]));
    m_bFilling = FALSE;
    m_edits[0].SetFocus();
    RegisterInstance(GetBaseDocument());
}

void CFileInfoView::OnDestroy()
{
    // A window is told of its destruction before its children are destroyed, so the fields can
    // still be read here.
    WriteBack();
    // Closing this view by itself means that the notes should not open with the song. When all of
    // the document's views are closing, the stored choice is kept.
    if (CSeq* pSeq = GetSeq(); pSeq && !IsClosingDocumentViews())
        pSeq->SetShowNotesOnOpen(FALSE);
    UnregisterInstance(GetBaseDocument());
    CView::OnDestroy();
}

void CFileInfoView::OnBeforeSave()
{
    WriteBack();
    // A minimized window counts as not shown, so the song then opens without its notes.
    if (CSeq* pSeq = GetSeq())
        pSeq->SetShowNotesOnOpen(FrameShowCmd(GetParentFrame()) != SW_SHOWMINIMIZED);
}

void CFileInfoView::WriteBack()
{
    CSeq* pSeq = GetSeq();
    for (int i = 0; pSeq && i < kTextCount; ++i) {
        // A field without a window has no text to give. Leaving here keeps the song's text from
        // being overwritten with an empty one.
        if (!m_edits[static_cast<size_t>(i)].m_hWnd)
            return;
        CString text;
        m_edits[static_cast<size_t>(i)].GetWindowText(text);
        pSeq->SetInfoText(kTexts[i], text);
    }
}

void CFileInfoView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A size message can arrive before OnCreate has made the controls.
    if (!m_infoButton.m_hWnd)
        return;
    const int u = g_nFontAveCharWidth;
    const int lh = g_nFontLineHeight;
    const int W = m_nLabelWidth;
    const int nFieldHeight = lh * 7 / 4;
    // The 10 characters taken off leave room for the button. With u = 6, W = 78 and cx = 500 a
    // field is max(30, 416) - 60 = 356 wide and ends at 434, while the button starts at 500 - 54 =
    // 446. In a very narrow window the result is negative, hence the lower bound of 1 below.
    const int nFieldWidth = std::max(5 * u, cx - u - W) - 10 * u;
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i].MoveWindow(u, lh + static_cast<int>(i) * 2 * lh, W - u, nFieldHeight);
    for (int i = 0; i < kTextCount - 1; ++i)
        m_edits[static_cast<size_t>(i)].MoveWindow(W, lh / 2 + i * 2 * lh, std::max(nFieldWidth, 1), nFieldHeight);
    m_infoButton.MoveWindow(cx - 9 * u, lh / 2, 8 * u, lh * 3 / 2);
    // With a line height of 16 the sixth field ends at 8 + 5 * 32 + 28 = 196 and the notes start
    // at 208. In a window 400 high they get 400 - 216 = 184, which leaves half a line free at the
    // bottom.
    m_edits[kTextCount - 1].MoveWindow(u, 13 * lh, std::max(cx - 2 * u, 1), std::max(nFieldHeight, cy - lh * 27 / 2));
}

BOOL CFileInfoView::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CFileInfoView::OnSetFocus(CWnd*)
{
    if (m_edits[0].m_hWnd)
        m_edits[0].SetFocus();
}

BOOL CFileInfoView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The title field has id 0, which command routing passes over, so the fields' changes are
    // taken here.
    if (HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) < kTextCount && lParam != 0) {
        OnTextChanged(LOWORD(wParam));
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}

void CFileInfoView::MoveFocus(int nStep)
{
    // The ring consists of the fields and then the button, so kInfoButtonId must equal kTextCount;
    // otherwise that position would index past the last field. Adding the ring's size first keeps
    // the remainder from going negative: with seven texts, a step back from 0 gives (0 - 1 + 8) %
    // 8 = 7, the button.
    m_nFocusId = (m_nFocusId + nStep + kTextCount + 1) % (kTextCount + 1);
    if (m_nFocusId == kInfoButtonId)
        m_infoButton.SetFocus();
    else
        m_edits[static_cast<size_t>(m_nFocusId)].SetFocus();
}

void CFileInfoView::CloseView()
{
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->PostMessage(WM_CLOSE, 0, 0);
}

void CFileInfoView::OnTextChanged(UINT nID)
{
    if (m_bFilling)
        return;
    if (CDocument* pDoc = GetDocument())
        pDoc->SetModifiedFlag(TRUE);
    CSeq* pSeq = GetSeq();
    // The notice is looked up in the song, not in the field, so one typed just now counts only
    // after the next WriteBack.
    if (m_bCopyrightWarning && WarnsOfCopyright(nID) && pSeq && !pSeq->GetInfoText(CSeq::Copyright).IsEmpty()) {
        // Cleared before the message box opens, since the box runs its own message loop and a
        // further change could otherwise warn again.
        m_bCopyrightWarning = FALSE;
        WarningBeep();
        MessageBox(m_hWnd, LoadResString(nullptr, IDS_COPYRIGHT_WARNING), "Zentrick Tonvale", MB_OK | MB_ICONEXCLAMATION);
    }
}

void CFileInfoView::OnInfoButton()
{
    // Noted before the statistics are shown, so that typing can go on in the same place. The
    // window is tested again afterwards, as it may have gone meanwhile.
    CWnd* pFocus = CWnd::GetFocus();
    ShowFileStats(GetSeq());
    if (pFocus && pFocus->m_hWnd)
        pFocus->SetFocus();
}

// --- printing ----------------------------------------------------------------------------------

BOOL CFileInfoView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // The page count is unknown until the text has been laid out, so both limits start out high,
    // and OnPrint lowers them at the last page. Resetting them here keeps an earlier job's length
    // from cutting this one short.
    m_nLastPage = 32767;
    pInfo->SetMaxPage(65535);
    return DoPreparePrinting(pInfo);
}

void CFileInfoView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // Pages are printed from the song's texts, so typing that is still only in the fields has to
    // be copied there first.
    WriteBack();
    LOGFONT lf;
    std::strncpy(lf.lfFaceName, LoadResString(nullptr, IDS_FILE_INFO_PRINT_FACE), LF_FACESIZE - 1);
    // Converts 12 points to device units: at 600 dots per inch, 12 * 600 / 72 = 100. The minus
    // sign asks for character height instead of cell height.
    lf.lfHeight = -(12 * pDC->GetDeviceCaps(LOGPIXELSY) / 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    const bool bDoubleByte = GetInterfaceCharSet() == 128;
    lf.lfCharSet = bDoubleByte ? GetTextCharSet() : GetInterfaceCharSet();
    // The font objects are reused from job to job and must let go of an old font before they can
    // take a new one.
    m_fontPrint.DeleteObject();
    m_fontPrintText.DeleteObject();
    // The text font is made only in the double-byte case; PrintPages tests its handle to decide
    // whether to switch to it.
    if (!m_fontPrint.CreateFontIndirect(&lf) || (bDoubleByte && !m_fontPrintText.CreateFontIndirect(&lf)))
        pInfo->m_bContinuePrinting = FALSE;
}

void CFileInfoView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // The base gets no print information, so it cannot decide about continuing; the test below
    // does that alone.
    CView::OnPrepareDC(pDC, nullptr);
    // Runs before a page is printed. Once OnPrint has stored page 3 as the last, the call for page
    // 4 ends the job, as does a missing font.
    if (pInfo)
        pInfo->m_bContinuePrinting = m_fontPrint.m_hObject && static_cast<int>(pInfo->m_nCurPage) <= m_nLastPage;
}

void CFileInfoView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (PrintPages(pDC, pInfo->m_nCurPage)) {
        m_nLastPage = static_cast<int>(pInfo->m_nCurPage);
        pInfo->SetMaxPage(pInfo->m_nCurPage);
    }
}

// Prints page nPage and returns TRUE if the text ends on it. Nothing is remembered between calls,
// so pages can be asked for in any order, as a preview may do.
BOOL CFileInfoView::PrintPages(CDC* pDC, UINT nPage)
{
    CSeq* pSeq = GetSeq();
    // With no song there is nothing to lay out, and TRUE makes this the last page.
    if (!pSeq)
        return TRUE;
    auto* pProject = dynamic_cast<CZentrickDoc*>(GetDocument());
    const CString strTitle = pProject ? pProject->GetProjectTitle() : CString();
    const int nPageWidth = pDC->GetDeviceCaps(HORZRES);
    const int nPageHeight = pDC->GetDeviceCaps(VERTRES);
    // Half the dots per inch gives margins of half an inch on all sides.
    const int mx = pDC->GetDeviceCaps(LOGPIXELSX) / 2;
    const int my = pDC->GetDeviceCaps(LOGPIXELSY) / 2;
    CFont* pOldFont = pDC->SelectObject(&m_fontPrint);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    const int nTextHeight = pDC->GetTextExtent(CString("Ag")).cy;
    // Measures in whichever font is selected at the time, so the print font has to be selected
    // before the notes are broken into lines.
    const auto measure = [pDC](const CString& text) { return pDC->GetTextExtent(text).cx; };
    const CString& strNotes = pSeq->GetInfoText(CSeq::Notes);
    const std::vector<CString> lines = GetInterfaceCharSet() == 128
                                           ? BreakDoubleByteText(strNotes, nPageWidth - 2 * mx, measure)
                                           : BreakRunningText(strNotes, nPageWidth - 2 * mx, measure);
    size_t nLine = 0;
    // Earlier pages go through the same steps without drawing, which is how nLine reaches the
    // first line of nPage. Any change to y must therefore happen outside the bDraw tests, or the
    // page breaks would shift.
    for (UINT nOn = 1; nOn <= nPage; ++nOn) {
        const bool bDraw = nOn == nPage;
        CString strHeader;
        strHeader.Format(LoadResString(nullptr, IDS_FILE_INFO_PRINT_HEADER), strTitle.c_str(), static_cast<int>(nOn));
        const CSize sizeHeader = pDC->GetTextExtent(strHeader);
        if (bDraw)
            pDC->TextOut((nPageWidth - sizeHeader.cx) / 2, my, strHeader);
        int y = my + sizeHeader.cy * 3 / 2;
        if (nOn == 1) {
            const int xText = mx + pDC->GetTextExtent(CString(LoadResString(nullptr, IDS_FILE_INFO_MEASURE))).cx;
            for (int i = 0; i < CFileInfoView::kTextCount - 1; ++i) {
                if (bDraw) {
                    pDC->TextOut(mx, y, CString(LoadResString(nullptr, IDS_FILE_INFO_PRINT_LABEL_FIRST + static_cast<UINT>(i))));
                    if (m_fontPrintText.m_hObject)
                        pDC->SelectObject(&m_fontPrintText);
                    pDC->TextOut(xText, y, pSeq->GetInfoText(kTexts[i]));
                    pDC->SelectObject(&m_fontPrint);
                }
                y += nTextHeight * 3 / 2;
            }
            if (bDraw)
                FillRectPrinterAware(pDC, mx, y, nPageWidth - 2 * mx, y);
            y += nTextHeight * 3 / 2;
        }
        // A line is placed only if it fits completely above the bottom margin. On a later page
        // 6600 dots high, with margins of 300, a header of 110 and lines of 110, y starts at 465
        // and 53 lines fit.
        while (nLine < lines.size() && y + nTextHeight <= nPageHeight - my) {
            if (bDraw) {
                if (m_fontPrintText.m_hObject)
                    pDC->SelectObject(&m_fontPrintText);
                pDC->TextOut(mx, y, lines[nLine]);
                pDC->SelectObject(&m_fontPrint);
            }
            ++nLine;
            y += nTextHeight;
        }
        // Tested right after the page is filled, so notes that end exactly at the bottom margin do
        // not cause an empty extra page. The result is FALSE when the text ran out before nPage,
        // in which case nothing was drawn.
        if (nLine >= lines.size()) {
            pDC->SelectObject(pOldFont);
            return nOn == nPage;
        }
    }
    pDC->SelectObject(pOldFont);
    // Lines are left over after nPage, so another page follows.
    return FALSE;
}

void CFileInfoView::OnEndPrinting(CDC*, CPrintInfo*)
{
    m_fontPrint.DeleteObject();
    m_fontPrintText.DeleteObject();
}

// --- the kind ----------------------------------------------------------------------------------

CViewKind& GetFileInfoViewFactory()
{
    // Created on the first call and then shared. It names no floating frame, so this kind supplies
    // only the child frame.
    static CViewKind s_kind({.guid = kFileInfoViewGuid,
                             .hostId = kMDIHostId,
                             .pfnNewView = &NewView<CFileInfoView>,
                             .pfnFrame = &NewFrame<CChildFrame>,
                             .nIconId = IDI_FILE_INFO});
    return s_kind;
}
