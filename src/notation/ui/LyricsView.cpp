/*
 * Shows one track's lyrics as editable text and writes what is typed back to the track as lyric
 * events. Typing restarts a timer; when it fires, ApplyText places the syllables on the track's
 * notes as one undoable step and RebuildText makes the text and its syllable map anew from the
 * track. OnUpdate follows changes made elsewhere and selects the syllable at the current time. A
 * pending timer stands for text not yet applied, so it has to be settled before the track changes
 * or the text is hyphenated. Fonts, saved state and printing work on the same edit control.
 */
#include "notation/ui/LyricsView.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "commands/ui/TrackPickDlgs.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoStreamActions.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/LyricsHyphenator.h"
#include "notation/LyricsTrack.h"
#include "notation/LyricsViewData.h"
#include "notation/ui/resources.h"
#include "platform/base/MessageBox.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/DocumentFrames.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ColorTable.h"
#include "uikit/InterfaceCharSet.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/BaseApp.h"

namespace {

constexpr char kSettingsKey[] = "Lyrics view";
constexpr UINT kFontButtonId = 1;
constexpr UINT kHyphenateButtonId = 4;
constexpr int kLastTrack = 2046;   // 2047 is the bus pseudo-track

// The "HyphenDir" setting's dictionary for the user's locale; empty when none is installed.
std::string HyphenDictionary()
{
    const auto* pApp = dynamic_cast<CBaseApp*>(AfxGetApp());
    const CString strSetting = pApp ? pApp->ReadIniString("HyphenDir", "") : CString();
    const char* pszLocale = nullptr;
    // The first variable that is set and not empty wins: with LC_ALL empty, LC_MESSAGES unset and
    // LANG "de_DE", the locale is "de_DE".
    for (const char* pszName : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* pszValue = std::getenv(pszName); !pszLocale && pszValue && *pszValue)
            pszLocale = pszValue;
    return CLyricsHyphenator::FindDictionary(strSetting.c_str(), pszLocale ? pszLocale : "en_US");
}

void OutOfMemory()
{
    WarningBoxById(IDS_SHELL_OUT_OF_MEMORY);
}

}  // namespace

// --- The edit ---------------------------------------------------------------------------------

BOOL CLyricsViewEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CEdit::PreTranslateMessage(pMsg);
    // The high bit of GetKeyState says that the key is down; the low bit is only its toggle state.
    const bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool bControl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // Tab would move the focus and "/" is a key of the main window's table: both are typed.
    if (pMsg->wParam == VK_TAB && !bControl) {
        ReplaceSel(" ", TRUE);
        return TRUE;
    }
    // With Shift the key goes the normal way, so on a US keyboard "?" can still be typed.
    if (pMsg->wParam == VK_OEM_2 && !bShift && !bControl) {
        ReplaceSel("/", TRUE);
        return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

int CLyricsViewEdit::LineHeight()
{
    // A fresh DC does not carry the edit's font, so it is selected for measuring and taken out
    // again before the DC goes. The result is at least 1 because CentreCaretLine divides by it.
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(GetFont());
    const int nLineHeight = std::max(1, dc.GetTextExtent("Xy").cy);
    dc.SelectObject(pOld);
    return nLineHeight;
}

void CLyricsViewEdit::CentreCaretLine()
{
    CRect rc;
    GetClientRect(&rc);
    const int nVisible = std::max(1, rc.Height() / LineHeight());
    // -1 asks for the caret's line or, with a selection, the line where the selection starts.
    const int nCaretLine = static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
    const int nFirst = static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE, 0, 0));
    SendMessage(EM_LINESCROLL, 0, std::max(0, nCaretLine - nVisible / 2) - nFirst);
}

void CLyricsViewEdit::UpdatePlayMarks()
{
    const bool bPlaying = IsAppPlaying();
    const int nCaretLine = static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
    // Nothing is marked while stopped, so moving the caret then needs no repaint; starting,
    // stopping or reaching another line during playback does.
    if (bPlaying == m_bPlaying && (!bPlaying || nCaretLine == m_nCaretLine))
        return;
    m_bPlaying = bPlaying;
    m_nCaretLine = nCaretLine;
    Invalidate();
}

void CLyricsViewEdit::OnDrawOverlay(CDC* pDC, const CRect& rcText)
{
    if (!m_bPlaying)
        return;
    CBrush frame(GetAppColor(kColorWindowBackground));
    pDC->FrameRect(&rcText, &frame);
    int nStart = 0;
    int nEnd = 0;
    GetSel(nStart, nEnd);
    const CPoint ptLine = PosFromChar(static_cast<UINT>(nStart));
    // (-1, -1) means that the character has no position, so there is no line to frame.
    if (ptLine.y == -1 && ptLine.x == -1)
        return;
    // One line and a pixel above and below; wider than the text area, so only its top and
    // bottom edges show.
    const CRect rcLine(rcText.left - 1, ptLine.y - 1, rcText.right + 1, ptLine.y + LineHeight() + 1);
    CPen pen(PS_SOLID, 1, GetAppColor(kColorMajorRules));
    CPen* pOldPen = pDC->SelectObject(&pen);
    auto* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    pDC->Rectangle(&rcLine);
    // The pen is a local object and must leave the DC before it is destroyed.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

// --- The view ---------------------------------------------------------------------------------

CView* CLyricsView::CreateObject()
{
    return new CLyricsView;
}

CLyricsView::CLyricsView() = default;

CLyricsView::~CLyricsView() = default;

CBaseDocument* CLyricsView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

CSeq* CLyricsView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

bool CLyricsView::IsJapanese() const
{
    return GetInterfaceLanguageCode() == kLanguageJapanese;
}

void CLyricsView::ReadSettings()
{
    CRegKey key(kSettingsKey, FALSE);
    // A negative setting counts as 0. Without a setting, text is applied one second after the last
    // keystroke.
    m_nUpdateDelay = static_cast<UINT>(std::max(0, key.GetInt("UpdateDelayMS", 1000)));
    const CString strDefaultFace = LoadResString(nullptr, IDS_LYRICS_DEFAULT_FACE);
    for (int i = 0; i < 2; ++i) {
        // The settings are numbered from 1 and the array from 0: "Font1Size" belongs to m_fonts[0]
        // and defaults to 12, "Font2Size" to m_fonts[1] with 24.
        const std::string strPrefix = "Font" + std::to_string(i + 1);
        CString strFace;
        key.GetString((strPrefix + "Name").c_str(), strDefaultFace, strFace);
        m_fonts[i].strFace = strFace.c_str();
        m_fonts[i].nSize = key.GetInt((strPrefix + "Size").c_str(), i == 0 ? 12 : 24);
        m_fonts[i].nWeight = key.GetInt((strPrefix + "Weight").c_str(), FW_NORMAL);
        m_fonts[i].bItalic = key.GetInt((strPrefix + "Italic").c_str(), 0) != 0;
    }
}

int CLyricsView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The first track the track view hands a new view; without a track view, the current one.
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = GetSeq();
    CTrackSet offered;
    if (pDoc)
        ForwardToTrackView(pDoc, 1, offered);
    const int nTrack = !offered.empty() ? *offered.begin() : pDoc ? pDoc->GetCurrentItem() : -1;
    m_pTrack = pSeq ? pSeq->GetTrack(nTrack) : nullptr;
    // Returning -1 makes the creation of the window fail, so a view that opens has a track.
    // m_pTrack becomes null later only when that track is removed, and the view then closes.
    if (!m_pTrack)
        return -1;
    m_nTrack = nTrack;
    ReadSettings();
    // Loaded only to learn whether the button is worth showing. Hyphenate loads the dictionary
    // again when it runs and has to cope with its being gone by then.
    m_bHasHyphenator = CLyricsHyphenator::Load(HyphenDictionary()) != nullptr;
    if (!m_edit.CreateEx(WS_EX_CLIENTEDGE, "Edit", "",
                         WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_NOHIDESEL | ES_WANTRETURN,
                         CRect(0, 0, 10, 10), this, 0) ||
        !m_fontButton.Create(LoadResString(nullptr, IDS_LYRICS_FONT_BUTTON), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                             CRect(0, 0, 10, 10), this, kFontButtonId))
        return -1;
    if (m_bHasHyphenator &&
        !m_hyphenateButton.Create(LoadResString(nullptr, IDS_LYRICS_HYPHENATE_BUTTON),
                                  WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 10, 10), this, kHyphenateButtonId))
        return -1;
    // No limit: the edit holds all of the track's lyrics, however long.
    m_edit.LimitText(0);
    m_fontButton.SetFont(&g_fontDialog);
    if (m_bHasHyphenator)
        m_hyphenateButton.SetFont(&g_fontDialog);
    // The tips are optional: the view opens without them when the tip window cannot be made.
    if (m_tips.Create(this)) {
        m_tips.AddToolFromString(&m_fontButton, IDS_LYRICS_FONT_TIP);
        if (m_bHasHyphenator)
            m_tips.AddToolFromString(&m_hyphenateButton, IDS_LYRICS_HYPHENATE_TIP);
    }
    // The font needs the settings read above, and the layout and the text need the edit, so these
    // steps come after the controls exist.
    RebuildScreenFont();
    AddCommands();
    LayOut();
    RebuildText();
    return 0;
}

void CLyricsView::OnDestroy()
{
    if (m_bTimerSet)
        KillTimer(kApplyTimer);
    m_bTimerSet = false;
    CView::OnDestroy();
}

void CLyricsView::AddCommands()
{
    AddCommand(ID_LYRICS_FONT_A, [this] { UseFont(1); });
    AddCommand(ID_LYRICS_FONT_B, [this] { UseFont(2); });
    AddUpdateCommandUI(ID_LYRICS_FONT_A, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(m_nCurrentFont == 1 ? 1 : 0);
    });
    AddUpdateCommandUI(ID_LYRICS_FONT_B, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(m_nCurrentFont == 2 ? 1 : 0);
    });
    AddCommand(ID_LYRICS_PICK_TRACK, [this] { PickTrack(); });
    AddUpdateCommandUI(ID_LYRICS_PICK_TRACK, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
    // The number may step outside the valid range here; SwitchTrack brings it back.
    AddCommand(ID_LYRICS_PREVIOUS_TRACK, [this] { SwitchTrack(m_nTrack - 1); });
    AddCommand(ID_LYRICS_NEXT_TRACK, [this] { SwitchTrack(m_nTrack + 1); });
    AddCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    AddCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
    AddCommand(ID_FILE_PRINT_PREVIEW, [this] {
        auto pInfo = std::make_unique<CPrintInfo>();
        pInfo->m_bPreview = TRUE;
        // The preview takes over the print info, and only when preparing succeeded; otherwise the
        // info is freed here.
        if (OnPreparePrinting(pInfo.get()))
            m_preview.Run(*this, std::move(pInfo));
    });
    for (UINT nID : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        AddUpdateCommandUI(nID, [this](CCmdUI* pCmdUI) {
            // Printing takes its text from the edit, so an empty edit has nothing to print.
            pCmdUI->Enable(!IsAppPlaying() && m_edit.m_hWnd && m_edit.GetWindowTextLength() > 0);
        });
}

void CLyricsView::LayOut()
{
    // A size message can arrive while the window is being created, before the edit exists.
    if (!m_edit.m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int w = std::max(1, g_nFontAveCharWidth);
    const int h = std::max(8, g_nFontLineHeight);
    const int yButton = h / 4;
    const int cyButton = 3 * h / 2;
    m_fontButton.MoveWindow(w, yButton, 12 * w, cyButton);
    if (m_hyphenateButton.m_hWnd)
        m_hyphenateButton.MoveWindow(15 * w, yButton, 14 * w, cyButton);
    // With a line height of 16 the buttons take y 4 to 28, the edit starts at 36, and 12 pixels
    // stay free below it. The size is cut off at 0 for windows too small for that.
    const int yEdit = 2 * h + h / 4;
    m_edit.MoveWindow(w, yEdit, std::max(0, rc.Width() - 2 * w), std::max(0, rc.Height() - 3 * h));
}

void CLyricsView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    LayOut();
}

void CLyricsView::OnSetFocus(CWnd*)
{
    // The view itself takes no typing, so the focus goes on to the edit.
    if (m_edit.m_hWnd)
        m_edit.SetFocus();
}

void CLyricsView::OnDraw(CDC*) {}

void CLyricsView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // A floating lyrics view brings its project's window forward; an MDI child already is one.
    auto* pAppView = dynamic_cast<CBaseAppView*>(GetParentFrame());
    if (bActivate && pActivateView == this && pAppView && pAppView->m_pFrame && pAppView->m_pFrame->IsFloating())
        ActivateDocumentFrame(GetDocument());
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// --- Text and events ----------------------------------------------------------------------------

void CLyricsView::RebuildText()
{
    if (!m_edit.m_hWnd)
        return;
    const CLyricsText built = BuildLyricsText(CollectLyricsSource(m_pTrack), IsJapanese());
    // The map holds positions in exactly this text, so both are replaced together;
    // SelectSyllableAt would otherwise select the wrong characters.
    m_map = built.map;
    // Selection and scroll position are read first because setting the text resets them.
    int nStart = 0;
    int nEnd = 0;
    m_edit.GetSel(nStart, nEnd);
    const int nFirstLine = static_cast<int>(m_edit.SendMessage(EM_GETFIRSTVISIBLELINE, 0, 0));
    // A change notice raised by this call must not pass for typing. OnTextChanged ignores notices
    // while the counter is above zero, which keeps a rebuild from starting another apply.
    ++m_nSettingText;
    m_edit.SetWindowText(built.text.c_str());
    --m_nSettingText;
    // An edge between CR and LF moves back onto the CR.
    auto onLine = [&](int nAt) {
        // In "ab\r\ncd" position 3 lies between CR and LF and becomes 2. Positions beyond a text
        // that has become shorter are first moved to its end.
        nAt = std::min(nAt, static_cast<int>(built.text.size()));
        return nAt > 0 && built.text[static_cast<size_t>(nAt) - 1] == '\r' ? nAt - 1 : nAt;
    };
    m_edit.SetSel(onLine(nStart), onLine(nEnd), TRUE);
    // Scrolls by the difference to the old top line, after SetSel, which may have scrolled by
    // itself.
    m_edit.SendMessage(EM_LINESCROLL, 0, nFirstLine - m_edit.SendMessage(EM_GETFIRSTVISIBLELINE, 0, 0));
    m_edit.Invalidate();
}

void CLyricsView::ApplyText()
{
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = GetSeq();
    if (!pDoc || !pSeq || !m_pTrack)
        return;
    CString strText;
    m_edit.GetWindowText(strText);
    const std::vector<CLyricsSourceEvent> source = CollectLyricsSource(m_pTrack);
    // The text holds no times: the syllables get theirs from the start ticks of the track's notes.
    const std::vector<CTimedSyllable> placed =
        PlaceSyllables(SplitLyricsText(strText.c_str(), IsJapanese()), NoteStartTicks(source));
    // The same lyrics again make no undo step.
    std::vector<CTimedSyllable> current;
    for (const CLyricsSourceEvent& event : source)
        if (!event.bNote)
            current.push_back({event.nTick, event.text});
    // Comparing with both end iterators also covers the count, so an added or removed syllable at
    // the end is a change.
    if (std::equal(placed.begin(), placed.end(), current.begin(), current.end(),
                   [](const CTimedSyllable& a, const CTimedSyllable& b) { return a.nTick == b.nTick && a.text == b.text; }))
        return;
    // Comes after the comparison, so unchanged lyrics do not create a clip on the track either.
    CStream* pClip = FindOrCreateClipAt(pSeq, m_nTrack, CStream::kClassMidi, FALSE, FALSE, nullptr);
    if (!pClip) {
        OutOfMemory();
        return;
    }
    const CWArray<CStream*>& streams = m_pTrack->GetStreamArray();
    // The lyrics go into the duplicate track, where the matching clip is found by its index; a
    // pointer into the original is of no use there.
    int nClip = -1;
    for (int s = 0; s < streams.GetCount(); ++s)
        if (streams.GetAt(s) == pClip)
            nClip = s;
    CWaitCursor wait;
    // One undoable step on duplicates of the track: a failed insert leaves the song as it was.
    CTrack* pCopy = nullptr;
    CUndoDupeAndSwap* pAction =
        CUndoDupeAndSwap::Create(IDS_LYRICS_VIEW_NAME, pDoc->GetCommandSelection(), m_pTrack, &pCopy);
    CWArray<CStream*>* pCopies = pCopy ? &pCopy->GetStreamArray() : nullptr;
    if (!pAction || nClip < 0 || nClip >= pCopies->GetCount() ||
        !ReplaceTrackLyrics(pCopy, pCopies->GetAt(nClip), placed)) {
        delete pAction;
        OutOfMemory();
        return;
    }
    // An action that was not committed still belongs to this method and is deleted here; after a
    // successful commit it must be left alone.
    if (!pAction->Commit())
        delete pAction;
    // The track number travels in the pointer argument itself and OnUpdate casts it back; it must
    // not be dereferenced.
    pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, reinterpret_cast<void*>(static_cast<intptr_t>(m_nTrack)));
}

void CLyricsView::OnTextChanged()
{
    if (m_nSettingText > 0)
        return;
    // The lyrics cannot be edited during playback: the typed change is replaced by the track's
    // text.
    if (IsAppPlaying()) {
        RebuildText();
        return;
    }
    // Each change starts the wait again, so a burst of typing becomes one undo step. With a delay
    // of 1000 ms, keys at 0 and 600 ms are applied at 1600 ms.
    if (m_bTimerSet)
        KillTimer(kApplyTimer);
    m_bTimerSet = SetTimer(kApplyTimer, m_nUpdateDelay) != 0;
    // Without a timer the text is applied at once, by the same path.
    if (!m_bTimerSet)
        OnTimer(kApplyTimer);
}

void CLyricsView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kApplyTimer) {
        CView::OnTimer(nIDEvent);
        return;
    }
    // Timers repeat, so this one is stopped before the work to make it fire once per pause in
    // typing.
    if (m_bTimerSet)
        KillTimer(kApplyTimer);
    m_bTimerSet = false;
    if (IsAppPlaying())
        return;
    ApplyText();
    // The text is made anew from the track, so it shows the lyrics as they were stored and the map
    // fits again.
    RebuildText();
}

void CLyricsView::SelectSyllableAt(int nTicks)
{
    const int nIndex = FindSyllableAt(m_map, nTicks);
    // No syllable at this time puts the caret at the start of the text.
    if (nIndex < 0)
        m_edit.SetSel(0, 0);
    else
        m_edit.SetSel(m_map[static_cast<size_t>(nIndex)].nFirst, m_map[static_cast<size_t>(nIndex)].nEnd);
    m_edit.SendMessage(EM_SCROLLCARET, 0, 0);
    // Centring has to follow the selection, whose line it reads, and the play marks come last for
    // the same reason.
    if (IsAppPlaying())
        m_edit.CentreCaretLine();
    m_edit.UpdatePlayMarks();
}

void CLyricsView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    // Hints can arrive before the edit exists, and also between CloseFrame and the arrival of the
    // close message, when m_pTrack may already be null.
    if (!m_edit.m_hWnd || m_bClosing)
        return;
    // What the pointer argument means depends on the hint: a track number with -1 for all tracks,
    // the current time in ticks, or a real stream pointer, which is cast separately below.
    const auto nObject = static_cast<int>(reinterpret_cast<intptr_t>(pHint));
    switch (lHint) {
    // These hints leave text, title and font alone. A hint not listed in this switch rebuilds the
    // text, so one that is new costs some time but does not leave old lyrics on show.
    case 2:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 21:
    case 22:
    case 23:
    case 27:
    case 28:
    case 29:
        break;
    case 5:
        if (nObject == -1 || nObject == m_nTrack)
            RetitleFrame();
        break;
    case 18:
    case 19:
        RetitleFrame();
        break;
    case kHintNowTime:
        SelectSyllableAt(nObject);
        break;
    case CBaseDocument::kHintStreamRemoved: {
        auto* pStream = reinterpret_cast<CStream*>(pHint);
        // The one stream still counted is the one being removed, so the track is about to have
        // none left to show.
        if (pStream && pStream->GetTrack() == m_pTrack && m_pTrack->GetStreamArray().GetCount() == 1)
            CloseFrame();
        break;
    }
    case CBaseDocument::kHintTrackRemoved:
        if (nObject == -1 || nObject == m_nTrack) {
            // Cleared before closing, because the close message is only posted and the view lives
            // on for a while without its track.
            m_pTrack = nullptr;
            CloseFrame();
        }
        break;
    case 25:
        RebuildScreenFont();
        break;
    case CBaseDocument::kHintTrackEvents:
        if (nObject != -1 && nObject != m_nTrack)
            break;
        RebuildText();
        break;
    default:
        RebuildText();
        break;
    }
}

BOOL CLyricsView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const HWND hFrom = reinterpret_cast<HWND>(lParam);
    if (hFrom && hFrom == m_edit.m_hWnd && HIWORD(wParam) == EN_CHANGE) {
        OnTextChanged();
        return TRUE;
    }
    if (hFrom && hFrom == m_fontButton.m_hWnd && HIWORD(wParam) == BN_CLICKED) {
        ChooseFont();
        return TRUE;
    }
    // hFrom is tested first because the button may not exist: its null handle would equal the null
    // lParam of a menu command.
    if (hFrom && hFrom == m_hyphenateButton.m_hWnd && HIWORD(wParam) == BN_CLICKED) {
        Hyphenate();
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}

void CLyricsView::RetitleFrame()
{
    if (CFrameWnd* pFrame = GetParentFrame(); pFrame && pFrame->m_hWnd)
        pFrame->OnUpdateFrameTitle(TRUE);
}

void CLyricsView::CloseFrame()
{
    if (m_bClosing)
        return;
    // Set once, so that several removal hints post a single close message and OnUpdate ignores
    // whatever follows.
    m_bClosing = true;
    if (m_bTimerSet)
        KillTimer(kApplyTimer);
    m_bTimerSet = false;
    // Posted rather than sent, so the frame is not destroyed while the document is still notifying
    // this view.
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->PostMessage(WM_CLOSE, 0, 0);
}

// --- Fonts ------------------------------------------------------------------------------------

BOOL CLyricsView::MakeFont(CFont& font, CLyricsFontDesc& desc, int nDpi, bool bNormalWeight)
{
    auto make = [&](const CLyricsFontDesc& d) {
        LOGFONT lf{};
        // Turns points into pixels; the minus sign asks for character height without internal
        // leading. 12 points at 96 dpi give -16.
        lf.lfHeight = -MulDiv(d.nSize, nDpi, 72);
        lf.lfWeight = bNormalWeight ? FW_NORMAL : d.nWeight;
        lf.lfItalic = d.bItalic ? 1 : 0;
        lf.lfCharSet = DEFAULT_CHARSET;
        // The structure starts zeroed and the last character is not written, so a long face name
        // is cut but stays terminated.
        std::strncpy(lf.lfFaceName, d.strFace.c_str(), LF_FACESIZE - 1);
        font.DeleteObject();
        return font.CreateFontIndirect(&lf);
    };
    if (make(desc))
        return TRUE;
    // The fallback overwrites the caller's description. RebuildScreenFont passes the stored choice
    // itself, which then changes; OnBeginPrinting passes a copy to prevent that.
    desc = {LoadResString(nullptr, IDS_LYRICS_FALLBACK_FACE), 8, 0, FALSE};
    return make(desc);
}

void CLyricsView::RebuildScreenFont()
{
    CClientDC dc(this);
    if (MakeFont(m_screenFont, m_fonts[m_nCurrentFont - 1], dc.GetDeviceCaps(LOGPIXELSY), false) && m_edit.m_hWnd)
        m_edit.SetFont(&m_screenFont);
}

void CLyricsView::UseFont(int nFont)
{
    // Anything other than 2 counts as 1, which keeps m_nCurrentFont - 1 a valid index into the two
    // fonts.
    m_nCurrentFont = nFont == 2 ? 2 : 1;
    RebuildScreenFont();
    // Another font height moves the lines, so the syllable at the current time is selected and
    // scrolled into view again.
    if (CSeq* pSeq = GetSeq())
        SelectSyllableAt(pSeq->GetNowTicks());
    m_edit.SetFocus();
}

void CLyricsView::ChooseFont()
{
    CLyricsFontDesc& desc = m_fonts[m_nCurrentFont - 1];
    LOGFONT lf{};
    CClientDC dc(this);
    lf.lfHeight = -MulDiv(desc.nSize, dc.GetDeviceCaps(LOGPIXELSY), 72);
    lf.lfWeight = desc.nWeight;
    lf.lfItalic = desc.bItalic ? 1 : 0;
    std::strncpy(lf.lfFaceName, desc.strFace.c_str(), LF_FACESIZE - 1);
    CFontDialog dialog(&lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOVECTORFONTS | CF_FORCEFONTEXIST, nullptr,
                       this);
    // The dialog counts in tenths of a point: 12 points go in as 120, and 125 coming back is
    // stored as 12.
    dialog.m_cf.iPointSize = desc.nSize * 10;
    if (dialog.DoModal() == IDOK) {
        desc.strFace = dialog.GetFaceName().c_str();
        desc.nSize = std::max(1, dialog.GetSize() / 10);
        desc.nWeight = dialog.m_lf.lfWeight;
        desc.bItalic = dialog.m_lf.lfItalic != 0;
        CRegKey key(kSettingsKey, TRUE);
        const std::string strPrefix = "Font" + std::to_string(m_nCurrentFont);
        key.SetString((strPrefix + "Name").c_str(), desc.strFace.c_str());
        key.SetInt((strPrefix + "Size").c_str(), desc.nSize);
        key.SetInt((strPrefix + "Weight").c_str(), desc.nWeight);
        key.SetInt((strPrefix + "Italic").c_str(), desc.bItalic ? 1 : 0);
        RebuildScreenFont();
    }
    m_edit.SetFocus();
}

// --- Tracks -----------------------------------------------------------------------------------

void CLyricsView::PickTrack()
{
    // Starts as the current track, which the dialog gets as its initial choice. After Cancel only
    // the focus has to be restored; SwitchTrack does that itself.
    int nPicked = m_nTrack;
    CPickTrackDlg dialog(kLastTrack + 1, &nPicked, this);
    if (dialog.DoModal() == IDOK)
        SwitchTrack(nPicked);
    else
        m_edit.SetFocus();
}

void CLyricsView::SwitchTrack(int nTrack)
{
    nTrack = std::clamp(nTrack, 0, kLastTrack);
    CSeq* pSeq = GetSeq();
    // A track number without a clip gets one here. When that fails, the view stays on its present
    // track.
    if (pSeq && FindOrCreateClipAt(pSeq, nTrack, CStream::kClassMidi, FALSE, TRUE, nullptr)) {
        if (CTrack* pTrack = pSeq->GetTrack(nTrack)) {
            // The waiting text belongs to the old track, and ApplyText writes to m_pTrack, so it
            // must run before the members change.
            if (m_bTimerSet) {
                KillTimer(kApplyTimer);
                m_bTimerSet = false;
                ApplyText();
            }
            m_pTrack = pTrack;
            m_nTrack = nTrack;
            RebuildText();
        }
    }
    m_edit.SetFocus();
    RetitleFrame();
}

// --- Hyphenation ------------------------------------------------------------------------------

void CLyricsView::Hyphenate()
{
    if (IsAppPlaying())
        return;
    // Typed text still waiting is applied first and the text rebuilt, so the selection read below
    // refers to the final text and hyphenation becomes an undo step of its own.
    if (m_bTimerSet) {
        KillTimer(kApplyTimer);
        m_bTimerSet = false;
        ApplyText();
        RebuildText();
    }
    CWaitCursor wait;
    const std::unique_ptr<CLyricsHyphenator> pHyphenator = CLyricsHyphenator::Load(HyphenDictionary());
    if (!pHyphenator) {
        AfxMessageBox("You need an updated hyphenator.");
        m_edit.SetFocus();
        return;
    }
    CString strText;
    m_edit.GetWindowText(strText);
    int nStart = 0;
    int nEnd = 0;
    m_edit.GetSel(nStart, nEnd);
    // Without a selection the whole text is hyphenated. It is also selected in the edit, because
    // ReplaceSel replaces just what is selected there.
    if (nStart == nEnd) {
        nStart = 0;
        nEnd = strText.GetLength();
        m_edit.SetSel(nStart, nEnd, TRUE);
    }
    const std::string strSelected(strText.c_str() + nStart, static_cast<size_t>(nEnd - nStart));
    const std::string strResult = HyphenateText(
        strSelected, [&](std::string_view word) { return pHyphenator->HyphenateWord(word); });
    // The change notice is held back because the result is applied right below, without waiting
    // for the timer.
    ++m_nSettingText;
    m_edit.ReplaceSel(strResult.c_str(), TRUE);
    --m_nSettingText;
    ApplyText();
    RebuildText();
    m_edit.SetFocus();
}

// --- Saved state ------------------------------------------------------------------------------

void CLyricsView::FillViewData(CLyricsViewData& data) const
{
    data.nFontChoice = m_nCurrentFont == 2 ? CLyricsViewData::kFont2 : CLyricsViewData::kFont1;
    data.nTrack = m_nTrack;
}

void CLyricsView::ApplyViewData(const CLyricsViewData& data, BOOL bKeepTrack)
{
    m_nCurrentFont = data.nFontChoice == CLyricsViewData::kFont2 ? 2 : 1;
    RebuildScreenFont();
    CSeq* pSeq = GetSeq();
    // The number comes from saved data, so it is checked against the range first. Unlike
    // SwitchTrack this creates no clip: when the track does not exist, the view keeps its own and
    // takes over the font choice only.
    CTrack* pTrack = pSeq && data.nTrack >= 0 && data.nTrack <= kLastTrack ? pSeq->GetTrack(data.nTrack) : nullptr;
    if (bKeepTrack || !pTrack)
        return;
    m_pTrack = pTrack;
    m_nTrack = data.nTrack;
    RebuildText();
    RetitleFrame();
}

// --- Printing ---------------------------------------------------------------------------------

BOOL CLyricsView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // -1 stands for a page count not yet known; OnPrint fills it in on reaching the last page.
    m_nPageCount = -1;
    return DoPreparePrinting(pInfo);
}

void CLyricsView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // Works on a copy, so a fallback needed for the printer does not change the font chosen for
    // the screen. The size is worked out for the printer's resolution.
    CLyricsFontDesc desc = m_fonts[m_nCurrentFont - 1];
    if (!MakeFont(m_printFont, desc, pDC->GetDeviceCaps(LOGPIXELSY), true))
        pInfo->m_bContinuePrinting = FALSE;
}

void CLyricsView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // The base gets no print info because it would end a document of unknown length after the
    // first page; the test below decides instead.
    CView::OnPrepareDC(pDC, nullptr);
    // Goes on while the count is unknown. Once it is 3, page 3 still prints and page 4 ends the
    // job; without a print font nothing is printed.
    if (pInfo)
        pInfo->m_bContinuePrinting =
            m_printFont.m_hObject && (m_nPageCount < 0 || static_cast<int>(pInfo->m_nCurPage) <= m_nPageCount);
}

void CLyricsView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // TRUE means that the text ends on this page, and only then is the number of pages known.
    if (PrintPages(pDC, pInfo->m_nCurPage)) {
        m_nPageCount = static_cast<int>(pInfo->m_nCurPage);
        pInfo->SetMaxPage(pInfo->m_nCurPage);
    }
}

void CLyricsView::OnEndPrinting(CDC*, CPrintInfo*)
{
    m_printFont.DeleteObject();
}

void CLyricsView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView)
{
    CView::OnEndPrintPreview(pDC, pInfo, point, pView);
    m_preview.ReturnFromMainFrame(*this);
}

BOOL CLyricsView::PrintPages(CDC* pDC, UINT nPage)
{
    auto* pProject = dynamic_cast<CZentrickDoc*>(GetDocument());
    const CString strTitle = pProject ? pProject->GetProjectTitle() : CString();
    const int nPageWidth = pDC->GetDeviceCaps(HORZRES);
    const int nPageHeight = pDC->GetDeviceCaps(VERTRES);
    // Half an inch, used as the margin on all four sides.
    const int m = pDC->GetDeviceCaps(LOGPIXELSY) / 2;
    CFont* pOldFont = pDC->SelectObject(&m_printFont);
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    const int h = tm.tmHeight + tm.tmExternalLeading;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    CString strText;
    m_edit.GetWindowText(strText);
    // Lines are measured in the print font, so it must already be selected in the DC.
    const std::vector<std::string> lines = WrapLyricsLines(
        PrintableLyrics(strText.c_str()),
        [&](std::string_view line) { return pDC->GetTextExtent(CString(std::string(line).c_str())).cx; },
        nPageWidth - 2 * m);
    size_t nLine = 0;
    BOOL bLast = FALSE;
    // Pages are laid out from the first one on every call and just the requested one is drawn. No
    // page starts need to be stored, and the preview can ask for pages in any order.
    for (UINT nOn = 1; nOn <= nPage && !bLast; ++nOn) {
        const bool bDraw = nOn == nPage;
        if (bDraw) {
            CString strHeader;
            strHeader.Format(LoadResString(nullptr, IDS_LYRICS_PRINT_HEADER), strTitle.c_str(), static_cast<int>(nOn));
            pDC->SetTextAlign(TA_CENTER | TA_TOP);
            pDC->TextOut(nPageWidth / 2, m, strHeader);
            pDC->SetTextAlign(TA_LEFT | TA_TOP);
        }
        // Leaves one and a half lines for the header. With a margin of 300, lines of 100 and a
        // page height of 6600, the first line is at 450 and the last at 6150, which makes 58
        // lines.
        int y = m + h + h / 2;
        // At least one line a page, so a line taller than the page cannot stall printing.
        for (bool bFirst = true; nLine < lines.size() && (bFirst || y + h <= nPageHeight - m); ++nLine, y += h) {
            bFirst = false;
            if (bDraw)
                pDC->TextOut(m, y, CString(lines[nLine].c_str()));
        }
        // Tested for the requested page only. When the text ends earlier, the loop still runs on
        // to nPage, prints its header and reports the end there.
        bLast = nLine >= lines.size() && nOn == nPage;
    }
    m_bMorePages = !bLast;
    // OnEndPrinting deletes the print font, so it must not stay selected in the DC.
    pDC->SelectObject(pOldFont);
    return bLast;
}
