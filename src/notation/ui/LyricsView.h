#pragma once
// The lyrics view: the lyric events of one track as plain text in a multi-line edit. Typing is
// applied after a pause ("UpdateDelayMS") as one undoable action that places the syllables on
// the track's notes; while the song plays, the edit follows the now time by selecting the
// syllable being sung and typing snaps back to the events. Two font presets, hyphenation with
// an installed dictionary, track switching and printing. The text logic lives in
// notation/LyricsText.h; the view only moves text between the edit and the song.
// Thread: user-interface thread. The view belongs to its frame; the track is the document's.
#include <string>
#include <vector>

#include "notation/LyricsText.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CView.h"
#include "platform/ui/Controls.h"
#include "uikit/ui/MainFramePreview.h"
#include "uikit/ui/OurToolTipCtrl.h"

class CBaseDocument;
class CSeq;
class CTrack;
class CLyricsView;
struct CLyricsViewData;

// The edit: Tab types a space and "/" is typed rather than taken by a key table. While the
// song plays it frames its text area in the window background colour and boxes the caret's
// line in the major rules colour, so the sung line stands out.
class CLyricsViewEdit : public CEdit
{
public:
    explicit CLyricsViewEdit(CLyricsView& view) : m_view(view) {}
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Scrolls so that the caret's line sits in the middle of the visible lines.
    void CentreCaretLine();
    // Redraws when the play state or the caret's line changed since the last look.
    void UpdatePlayMarks();

protected:
    void OnDrawOverlay(CDC* pDC, const CRect& rcText) override;

private:
    // The height of "Xy" in the edit's font.
    int LineHeight();

    CLyricsView& m_view;
    bool m_bPlaying = false;        // as seen at the last look
    int m_nCaretLine = -1;
};

// A font preset: face, size in points, weight and italic flag.
struct CLyricsFontDesc
{
    std::string strFace;
    int nSize = 12;
    int nWeight = FW_NORMAL;
    BOOL bItalic = FALSE;
};

class CLyricsView : public CView
{
public:
    static constexpr UINT kApplyTimer = 1;

    CLyricsView();
    ~CLyricsView() override;
    static CView* CreateObject();

    CTrack* GetTrack() const { return m_pTrack; }
    int GetTrackNumber() const { return m_nTrack; }
    CSeq* GetSeq() const;
    CLyricsViewEdit& GetEdit() { return m_edit; }
    CButton& GetHyphenateButton() { return m_hyphenateButton; }
    bool HasHyphenator() const { return m_bHasHyphenator; }
    // 1 or 2.
    int GetCurrentFont() const { return m_nCurrentFont; }
    const CLyricsFontDesc& GetFontDesc(int nFont) const { return m_fonts[nFont == 2 ? 1 : 0]; }
    const std::vector<CSyllableSpan>& GetSyllableMap() const { return m_map; }
    int GetPageCount() const { return m_nPageCount; }

    // The view's commands, as the buttons, keys and tool bar give them.
    void ChooseFont();
    void Hyphenate();
    void UseFont(int nFont);
    // The picked track, or the current one moved by nStep (-1, +1).
    void PickTrack();
    void SwitchTrack(int nTrack);
    // Applies the edit's text to the track now (the timer's work).
    void ApplyText();
    // The edit's text from the track's events, keeping the first visible line and selection.
    void RebuildText();
    // Selects the syllable sung at nTicks and scrolls it into view.
    void SelectSyllableAt(int nTicks);

    // The saved state of the view's part: the font choice and the track. Reading takes the
    // track over unless bKeepTrack.
    void FillViewData(CLyricsViewData& data) const;
    void ApplyViewData(const CLyricsViewData& data, BOOL bKeepTrack);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnDraw(CDC* pDC) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;

private:
    CBaseDocument* GetBaseDocument() const;
    void AddCommands();
    void ReadSettings();
    void LayOut();
    void OnTextChanged();
    // The screen font from the current preset, set into the edit; a preset that makes no font
    // falls back to the fallback face at 8 points.
    void RebuildScreenFont();
    BOOL MakeFont(CFont& font, CLyricsFontDesc& desc, int nDpi, bool bNormalWeight);
    // Page nPage drawn (earlier pages laid out only); TRUE when the text ended on it.
    BOOL PrintPages(CDC* pDC, UINT nPage);
    void RetitleFrame();
    void CloseFrame();
    bool IsJapanese() const;

    CTrack* m_pTrack = nullptr;
    int m_nTrack = 0;
    std::vector<CSyllableSpan> m_map;
    CLyricsFontDesc m_fonts[2];
    int m_nCurrentFont = 1;
    CFont m_screenFont;
    CFont m_printFont;
    int m_nPageCount = -1;
    BOOL m_bMorePages = FALSE;
    CLyricsViewEdit m_edit{*this};
    CButton m_fontButton;
    CButton m_hyphenateButton;
    COurToolTipCtrl m_tips;
    bool m_bHasHyphenator = false;
    UINT m_nUpdateDelay = 1000;
    bool m_bTimerSet = false;
    int m_nSettingText = 0;    // the edit's change notices are the view's own while set
    bool m_bClosing = false;
    CMainFramePreview m_preview;
};
