/*
 * Turns keystrokes, timer ticks and menu commands into edits, highlights and script runs.
 * OnInitialUpdate fills the control from the document, and from then on OnEditChange copies each
 * edit back. Typing ")" may replace the user's selection for a moment, so the key, character and
 * mouse handlers call EndHighlight before they do anything else. Run and StartRecording first
 * bring a project window to the front through FindProjectWindow and do nothing more without one.
 * Which view records is kept in one file-wide pointer that the command states, StopRecording and
 * the view's teardown all consult.
 */
#include "script/ui/ZelView.h"

#include <string>

#include "engine/Transport.h"
#include "foundation/HelpCommand.h"
#include "foundation/ResString.h"
#include "platform/base/Profile.h"
#include "platform/base/VirtualKeys.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/MessageBeep.h"
#include "script/ZelError.h"
#include "script/ZelHost.h"
#include "script/ZelInterpreter.h"
#include "script/ui/ZelDoc.h"
#include "script/ui/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/ColorPens.h"

namespace {

constexpr UINT_PTR kHighlightTimer = 1;
constexpr const char* kSettingsSection = "ZEL View";
constexpr int kFontPoints = 9;

CZelView* g_pRecordingView = nullptr;

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

bool IsWordBreak(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '(' || ch == ')';
}

} // namespace

// Both settings are read once per view, so a changed profile value shows only in views made
// afterwards.
CZelView::CZelView()
    : m_nTabSize(static_cast<int>(GetProfileInt(kSettingsSection, "TabSize", 2)))
    , m_nKissTime(static_cast<int>(GetProfileInt(kSettingsSection, "KissTime", 350)))
{
}

CZelView::~CZelView()
{
    if (g_pRecordingView == this)
        g_pRecordingView = nullptr;
}

CZelDoc* CZelView::GetZelDoc() const
{
    return dynamic_cast<CZelDoc*>(GetDocument());
}

CZelView* CZelView::GetRecordingView()
{
    return g_pRecordingView;
}

CString CZelView::GetCaption() const
{
    CZelDoc* pDoc = GetZelDoc();
    if (!pDoc)
        return CString();
    CString strCaption = pDoc->GetTitle();
    if (pDoc->IsModified())
        strCaption += "*";
    strCaption += " - ";
    strCaption += LoadResString(nullptr, IDS_ZEL_VIEW_NAME);
    return strCaption;
}

// A null result tells the frame's OnCtlColor to fall back to its base class.
HBRUSH CZelView::CtlColor(CDC* pDC)
{
    pDC->SetTextColor(GetAppColor(kColorWindowText));
    pDC->SetBkColor(GetAppColor(kColorWindowBackground));
    CBrush* pBrush = GetBackgroundBrush();
    return pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr;
}

void CZelView::OnInitialUpdate()
{
    CEditView::OnInitialUpdate();
    {
        CClientDC dc(this);
        // Points become pixels at 72 points to the inch: 9 points at 96 dots per inch give 9 * 96
        // / 72 = 12. The minus sign asks for that character height instead of a cell height.
        const int nHeight = -(kFontPoints * dc.GetDeviceCaps(LOGPIXELSY) / 72);
        m_font.DeleteObject();
        if (m_font.CreateFont(nHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Terminal"))
            SetFont(&m_font);
    }
    // Edit controls measure tab stops in dialog units, a quarter of the average character width
    // each, so the default of 2 characters becomes 8 units.
    SetTabStops(4 * m_nTabSize);
    CZelDoc* pDoc = GetZelDoc();
    if (pDoc) {
        // Filling the control can raise a change notification; the flag keeps OnEditChange from
        // handing the document its own text back as an edit.
        m_bSettingText = true;
        SetWindowText(pDoc->GetText());
        m_bSettingText = false;
        // Text still equal to the new-script text opens with a fixed part of it selected, so the
        // first typing replaces that part.
        if (pDoc->GetText() == CZelDoc::kNewScriptText)
            SetSel(CZelDoc::kNewScriptNilStart, CZelDoc::kNewScriptNilEnd);
    }
    UpdateTitle();
}

BOOL CZelView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view's own rows get the command first; the edit control's handling sees only what they
    // leave.
    return RouteToCommandRows(CommandRows(), *this, this, nID, nCode, pExtra, pHandlerInfo)
           || CEditView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

std::span<const CWindowCommand<CZelView>> CZelView::CommandRows()
{
    // The table is static because the returned span only points at it. Run is greyed during
    // playback and in the recording view itself, but another view's recording does not block it.
    // Stop is enabled only in the view that records.
    static const CWindowCommand<CZelView> s_rows[] = {
        {ID_ZEL_RUN, ID_ZEL_RUN, [](CZelView& view, UINT) { view.Run(); },
         [](CZelView& view, CCmdUI& cmdUI) { cmdUI.Enable(!CTransport::IsPlaying() && g_pRecordingView != &view); }},
        {ID_ZEL_RECORD, ID_ZEL_RECORD, [](CZelView& view, UINT) { view.StartRecording(); },
         [](CZelView& view, CCmdUI& cmdUI) { cmdUI.Enable(g_pRecordingView != &view); }},
        {ID_ZEL_STOP_RECORDING, ID_ZEL_STOP_RECORDING, [](CZelView& view, UINT) { view.StopRecording(); },
         [](CZelView& view, CCmdUI& cmdUI) { cmdUI.Enable(g_pRecordingView == &view); }},
        {ID_HELP, ID_HELP, [](CZelView& view, UINT) { view.ShowKeywordHelp(); },
         [](CZelView&, CCmdUI& cmdUI) { cmdUI.Enable(TRUE); }},
    };
    return s_rows;
}

CString CZelView::GetText() const
{
    CString strText;
    GetWindowText(strText);
    return strText;
}

std::string CZelView::GetTextAndSelection(int& nStart, int& nEnd) const
{
    GetSel(nStart, nEnd);
    return static_cast<const char*>(GetText());
}

void CZelView::UpdateTitle()
{
    // The frame's OnUpdateFrameTitle comes back to GetCaption for the words.
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->OnUpdateFrameTitle(TRUE);
}

void CZelView::OnEditChange()
{
    CZelDoc* pDoc = GetZelDoc();
    if (!m_bSettingText && pDoc)
        pDoc->SetText(GetText());
}

void CZelView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Must come before any insertion: while the highlight is on, the "(" is the selection, and
    // typed text would overwrite it.
    EndHighlight();
    // The high bit of the key state means the key is down. Tab or Enter with Ctrl or Alt goes on
    // to the base class.
    const bool bPlain = (GetKeyState(VK_CONTROL) & 0x8000) == 0 && (GetKeyState(VK_MENU) & 0x8000) == 0;
    if (nChar == VK_TAB && bPlain) {
        ReplaceSel("\t");
        return;
    }
    if (nChar == VK_RETURN && bPlain) {
        InsertIndentedLineBreak();
        return;
    }
    CEditView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CZelView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    EndHighlight();
    // Tab and Enter were handled as their keys went down.
    if (nChar == '\t' || nChar == '\r' || nChar == '\n')
        return;
    CEditView::OnChar(nChar, nRepCnt, nFlags);
    // The check follows the base call, so the ")" is already in the text when its partner is
    // sought. A KissTime of 0 also silences the beep for an unmatched one.
    if (nChar == ')' && m_nKissTime != 0)
        ShowMatchingParenthesis();
}

void CZelView::OnLButtonDown(UINT nFlags, CPoint point)
{
    EndHighlight();
    CEditView::OnLButtonDown(nFlags, point);
}

void CZelView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kHighlightTimer) {
        EndHighlight();
        return;
    }
    CEditView::OnTimer(nIDEvent);
}

void CZelView::OnDestroy()
{
    // Stop and the enabling rules must never reach a view that is gone.
    if (g_pRecordingView == this)
        g_pRecordingView = nullptr;
    KillTimer(kHighlightTimer);
    CEditView::OnDestroy();
}

void CZelView::InsertIndentedLineBreak()
{
    int nStart = 0;
    int nEnd = 0;
    const std::string text = GetTextAndSelection(nStart, nEnd);
    const size_t nCaret = std::min(static_cast<size_t>(nStart), text.size());
    // The search starts one before the caret, since a break at the caret ends this line and does
    // not begin it. A caret at 0 is kept apart because 0 - 1 would wrap around.
    const size_t nBreak = nCaret == 0 ? std::string::npos : text.rfind('\n', nCaret - 1);
    const size_t nLineStart = nBreak == std::string::npos ? 0 : nBreak + 1;
    size_t nIndentEnd = nLineStart;
    while (nIndentEnd < text.size() && IsBlank(text[nIndentEnd]))
        ++nIndentEnd;
    // With a tab and "(a" on the line and the caret at its end, this inserts a line break and one
    // tab. The whole leading run is copied even when the caret stands inside it.
    ReplaceSel(("\r\n" + text.substr(nLineStart, nIndentEnd - nLineStart)).c_str());
}

void CZelView::ShowMatchingParenthesis()
{
    int nStart = 0;
    int nEnd = 0;
    const std::string text = GetTextAndSelection(nStart, nEnd);
    // The typed ")" stands just before the caret.
    int nOpen = -1;
    if (nEnd >= 2 && static_cast<size_t>(nEnd) <= text.size()) {
        // Depth starts at 1 for the typed ")" at nEnd - 1, and the scan runs back from the
        // character before it. In "(a (b))" with the caret at 7, index 5 raises the depth to 2,
        // index 3 lowers it to 1, and index 0 reaches 0 and is the match.
        int nDepth = 1;
        for (int i = nEnd - 2; i >= 0; --i) {
            if (text[static_cast<size_t>(i)] == ')')
                ++nDepth;
            else if (text[static_cast<size_t>(i)] == '(' && --nDepth == 0) {
                nOpen = i;
                break;
            }
        }
    }
    if (nOpen < 0) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    // The selection is saved before SetSel moves it; EndHighlight restores exactly these values,
    // on the timer or on the next key or click, whichever comes first.
    m_nSelStart = nStart;
    m_nSelEnd = nEnd;
    m_bHighlighting = true;
    SetSel(nOpen, nOpen + 1);
    SetTimer(kHighlightTimer, static_cast<UINT>(m_nKissTime));
}

void CZelView::EndHighlight()
{
    // Most calls arrive with no highlight showing, and restoring then would throw the caret back
    // to an old position.
    if (!m_bHighlighting)
        return;
    m_bHighlighting = false;
    KillTimer(kHighlightTimer);
    SetSel(m_nSelStart, m_nSelEnd);
}

CZentrickDoc* CZelView::FindProjectWindow()
{
    CFrameWnd* pOwnFrame = GetParentFrame();
    auto* pChild = dynamic_cast<CMDIChildWnd*>(pOwnFrame);
    CMDIFrameWnd* pMain = pChild ? pChild->GetMDIFrame() : nullptr;
    if (pMain) {
        // Each child once at most: the walk ends where it began.
        for (int nTurns = 0; nTurns < 1000; ++nTurns) {
            // The search really activates windows, so a project that is found stays in front after
            // the return. Reaching this view's own frame again means that no other window held
            // one.
            pMain->MDINext();
            CMDIChildWnd* pActive = pMain->MDIGetActive();
            if (!pActive || pActive == pOwnFrame)
                break;
            if (auto* pProject = dynamic_cast<CZentrickDoc*>(pActive->GetActiveDocument()))
                return pProject;
        }
    }
    WarningBoxById(IDS_ZEL_NEEDS_PROJECT);
    return nullptr;
}

void CZelView::Run()
{
    if (CTransport::IsPlaying())
        return;
    CZentrickDoc* pProject = FindProjectWindow();
    CZelDoc* pDoc = GetZelDoc();
    if (!pProject || !pDoc)
        return;
    // A refusal from the document is reported with the interpreter's own cancel message.
    if (!pDoc->MayRun()) {
        GetZelHost()->WarningBox(FormatZelErrorMessage(kZelErrCancel, std::string()).c_str());
        return;
    }
    // The text comes straight from the control, so unsaved edits run too.
    const CString strText = GetText();
    CZelInterpreter::Get().Run(pProject, strText, nullptr, 0, nullptr, nullptr);
}

void CZelView::StartRecording()
{
    if (!FindProjectWindow())
        return;
    g_pRecordingView = this;
    // The start line goes in at the caret and replaces whatever is selected.
    ReplaceSel(LoadResString(nullptr, IDS_ZEL_RECORDING_START));
}

void CZelView::StopRecording()
{
    if (g_pRecordingView != this)
        return;
    ReplaceSel(LoadResString(nullptr, IDS_ZEL_RECORDING_END));
    g_pRecordingView = nullptr;
}

void CZelView::ShowKeywordHelp()
{
    CZentrickApp* pApp = GetZentrickApp();
    if (!pApp)
        return;
    int nStart = 0;
    int nEnd = 0;
    const std::string text = GetTextAndSelection(nStart, nEnd);
    // The word grows both ways from the selection's start. In "(getInt n" with the caret at 4 it
    // spans 1 to 7, "getInt"; between two break characters it stays empty and the general topic
    // opens.
    size_t nFrom = std::min(static_cast<size_t>(nStart), text.size());
    size_t nTo = nFrom;
    while (nFrom > 0 && !IsWordBreak(text[nFrom - 1]))
        --nFrom;
    while (nTo < text.size() && !IsWordBreak(text[nTo]))
        ++nTo;
    if (nFrom == nTo) {
        pApp->WinHelp(kZelHelpContext, HELP_CONTEXT);
        return;
    }
    const std::string strWord = text.substr(nFrom, nTo - nFrom);
    pApp->WinHelp(reinterpret_cast<DWORD_PTR>(strWord.c_str()), HELP_PARTIALKEY);
}
