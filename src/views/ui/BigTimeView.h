#pragma once
// The big time view: the project's now time in large digits, as measure:beat:tick or as SMPTE
// (a left click switches), in a font, size and colour the user chooses with a right click and
// the registry keeps for all projects ("Big Time"). Each repaint draws into a memory bitmap
// and copies it at once, so the digits do not flicker; while the frame is minimised a small
// measure:beat display is drawn instead, repainted only when the measure or beat changes.
// Thread: user-interface thread. The view belongs to its window; the document outlives it.
#include "platform/ui/CGdiObject.h"
#include "views/ui/PlacedView.h"

class CBaseDocument;
class CSeq;

// Its stored data is the frame's placement, so a reopened project shows the view where it was.
class CBigTimeView : public CPlacedView
{
public:
    CBigTimeView();
    ~CBigTimeView() override;

    // Makes the display font from the face, size and colour; a font that cannot be made falls
    // back to 8-point "MS Sans Serif". With bResize the frame takes the ideal size for the
    // font unless it is maximised.
    void CreateTimeFont(BOOL bResize);
    // The font dialog; a confirmed choice becomes the view's and the registry's.
    void ChooseTimeFont();
    void ToggleFormat();

    BOOL IsSmpte() const { return m_bSmpte; }
    // The text the view shows for the song's now time.
    CString FormatNow() const;
    const CString& GetFontName() const { return m_strFontName; }
    int GetFontSize() const { return m_nFontSize; }
    COLORREF GetFontColor() const { return m_crFont; }
    CSize GetIdealFrameSize() const { return m_sizeIdeal; }

protected:
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;

private:
    void DrawMinimised(CDC* pDC);
    // The now time's measure and beat; FALSE without a song.
    BOOL NowMeasureAndBeat(int nTicks, int& nMeasure, int& nBeat) const;

    CFont m_font;
    int m_nFontSize = 30;
    COLORREF m_crFont = 255;
    CString m_strFontName;
    BOOL m_bSmpte = FALSE;
    BOOL m_bMinimised = FALSE;
    int m_nMeasure = -1;
    int m_nBeat = -1;
    CSize m_sizeIdeal;
};

CViewKind& GetBigTimeViewFactory();
