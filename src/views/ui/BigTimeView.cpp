/*
 * Shows the song's now time in large digits and keeps the chosen font in the registry.
 * OnInitialUpdate reads the settings and makes the font, which also sizes the frame; from then on
 * the document's hints reach OnUpdate, which invalidates the window, and OnDraw formats the
 * current time afresh. OnSize decides between the full and the minimised drawing. The minimised
 * drawing remembers the measure and beat it showed, and OnUpdate compares later times with them.
 */
#include "views/ui/BigTimeView.h"

#include <cstdlib>
#include <cstring>

#include "editing/BaseDocument.h"
#include "foundation/ResString.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/DisplayModes.h"
#include "uikit/InterfaceCharSet.h"
#include "uikit/PropTime.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/OffscreenDC.h"
#include "views/ui/TimeFont.h"
#include "views/ui/ViewPlacement.h"
#include "views/ui/resources.h"

namespace {

const GUID kBigTimeViewGuid{0x1464678B, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

// Read in OnInitialUpdate and written in ChooseTimeFont, so both must use the same key and value
// names.
constexpr const char* kSettingsKey = "Big Time";

} // namespace

CBigTimeView::CBigTimeView()
    : CPlacedView(GetBigTimeViewFactory(), ID_VIEW_BIG_TIME, IDS_BIG_TIME_CAPTION), m_bSmpte(g_bDisplayTimeSmpte ? TRUE : FALSE)
{
}

CBigTimeView::~CBigTimeView() = default;

int CBigTimeView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetFrame(dynamic_cast<CBaseAppFrame*>(GetParentFrame()));
    return 0;
}

void CBigTimeView::OnInitialUpdate()
{
    // Paired with UnregisterInstance in OnDestroy; both look the document up through the view.
    RegisterInstance(dynamic_cast<CBaseDocument*>(GetDocument()));
    const CRegKey key(kSettingsKey, FALSE, kHiveCurrentUser);
    key.GetString("FontName", LoadResString(nullptr, IDS_BIG_TIME_FACE), m_strFontName);
    m_nFontSize = key.GetInt("FontSize", 30);
    CString strColor;
    // The colour is kept as decimal text. The default 255 is 0x0000FF, pure red, because a
    // COLORREF has red in its lowest byte.
    key.GetString("FontColor", "255", strColor);
    m_crFont = static_cast<COLORREF>(std::atol(strColor.c_str()));
    CreateTimeFont(TRUE);
    CView::OnInitialUpdate();
}

void CBigTimeView::OnDestroy()
{
    UnregisterInstance(dynamic_cast<CBaseDocument*>(GetDocument()));
    m_font.DeleteObject();
    CView::OnDestroy();
}

void CBigTimeView::CreateTimeFont(BOOL bResize)
{
    // Without even the fallback font the view draws with the DC's own.
    MakeTimeFont(m_font, m_strFontName, m_nFontSize);
    // The text is measured with the main window's DC when there is one, otherwise with the view's
    // own.
    CWnd* pMain = AfxGetMainWnd();
    CClientDC dc(pMain ? pMain : this);
    CFont* pOld = m_font.m_hObject ? dc.SelectObject(&m_font) : nullptr;
    // A sample with a five-digit measure stands in for the longest expected text, so the frame
    // does not need a new size as the song runs.
    const CSize sizeText = dc.GetTextExtent(CString("10000:99:000"));
    if (pOld)
        dc.SelectObject(pOld);
    // The ideal size is that of the whole frame: the text plus caption and borders. It is renewed
    // even when bResize is FALSE and the frame keeps its present size.
    m_sizeIdeal = CSize(sizeText.cx + 3 * GetSystemMetrics(SM_CXFRAME),
                        GetSystemMetrics(SM_CYCAPTION) + 3 * GetSystemMetrics(SM_CYFRAME) + sizeText.cy);
    if (bResize)
        SizeFrameUnlessMaximised(GetParentFrame(), m_sizeIdeal.cx, m_sizeIdeal.cy);
    Invalidate();
}

CString CBigTimeView::FormatNow() const
{
    // Without a song the text is empty, and OnDraw then paints just the background.
    CSeq* pSeq = GetSeq();
    CString text;
    if (!pSeq)
        return text;
    const int nNow = pSeq->GetNowTicks();
    if (m_bSmpte)
        CPropHMSF(nNow, nNow, nNow).Format(text, pSeq);
    else
        CPropMBT(nNow, nNow, nNow).Format(text, pSeq);
    return text;
}

BOOL CBigTimeView::NowMeasureAndBeat(int nTicks, int& nMeasure, int& nBeat) const
{
    // On FALSE the caller's measure and beat are left as they were. The tick within the beat is
    // worked out too but dropped.
    CSeq* pSeq = GetSeq();
    if (!pSeq || !pSeq->GetMeterMap())
        return FALSE;
    int nTick = 0;
    pSeq->GetMeterMap()->TicksToMbt(nTicks, nMeasure, nBeat, nTick);
    return TRUE;
}

BOOL CBigTimeView::OnEraseBkgnd(CDC*)
{
    // Claims the erasing as done, so Windows does not clear the window before OnDraw copies the
    // finished picture over it; clearing first would bring back the flicker.
    return TRUE;
}

void CBigTimeView::OnDraw(CDC* pDC)
{
    if (m_bMinimised) {
        DrawMinimised(pDC);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    COffscreenDC dcMemory;
    // A bitmap needs at least one pixel each way, while a client area can shrink to zero.
    if (!dcMemory.PrepareBitmap(pDC, std::max<int>(rc.Width(), 1), std::max<int>(rc.Height(), 1)))
        return;
    // Black digits get a white background; any other colour is drawn on black.
    dcMemory.SetBkColor(m_crFont == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    dcMemory.SetTextColor(m_crFont);
    CFont* pOld = m_font.m_hObject ? dcMemory.SelectObject(&m_font) : nullptr;
    const CString text = FormatNow();
    const CSize size = dcMemory.GetTextExtent(text);
    dcMemory.SetTextAlign(TA_LEFT | TA_TOP);
    // ETO_OPAQUE fills the whole client area with the background colour, so no separate fill is
    // needed. Text wider than the window starts at a negative x and loses the same amount on both
    // sides: 300 in 200 starts at -50.
    dcMemory.ExtTextOut((rc.Width() - size.cx) / 2, (rc.Height() - size.cy) / 2, ETO_OPAQUE, &rc, text,
                        static_cast<UINT>(text.GetLength()));
    if (pOld)
        dcMemory.SelectObject(pOld);
    pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &dcMemory, 0, 0, SRCCOPY);
}

void CBigTimeView::DrawMinimised(CDC* pDC)
{
    CSeq* pSeq = GetSeq();
    // Stores the shown measure and beat in the members, which OnUpdate needs to tell whether a new
    // time would look different.
    if (!pSeq || !NowMeasureAndBeat(pSeq->GetNowTicks(), m_nMeasure, m_nBeat))
        return;
    CRect rc;
    GetClientRect(&rc);
    // The hollow brush makes Rectangle draw just the outline; the inside is filled by the opaque
    // text output below.
    CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(HOLLOW_BRUSH));
    pDC->Rectangle(&rc);
    pDC->SelectObject(pOldBrush);
    // Leaves the one-pixel outline outside the area that the text output fills and clips to.
    rc.DeflateRect(1, 1);
    pDC->SetBkColor(RGB(255, 255, 255));
    pDC->SetTextColor(RGB(0, 0, 0));
    CFont* pOld = pDC->SelectObject(&g_fontSmall);
    CString text;
    text.Format(LoadResString(nullptr, IDS_BIG_TIME_MINIMISED), m_nMeasure, m_nBeat);
    const CSize size = pDC->GetTextExtent(text);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->ExtTextOut(rc.left + (rc.Width() - size.cx) / 2, rc.top + (rc.Height() - size.cy) / 2, ETO_OPAQUE | ETO_CLIPPED,
                    &rc, text, static_cast<UINT>(text.GetLength()));
    pDC->SelectObject(pOld);
}

void CBigTimeView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    switch (lHint) {
    case kHintTempoMap:
    case kHintMeterMap:
    case kHintTimebase:
        Invalidate(FALSE);
        break;
    case kHintNowTime:
        if (m_bMinimised) {
            int nMeasure = 0, nBeat = 0;
            // For this hint the pointer argument carries the now time in ticks, not an object, so
            // it must not be dereferenced.
            if (NowMeasureAndBeat(static_cast<int>(reinterpret_cast<intptr_t>(pHint)), nMeasure, nBeat)
                && (nMeasure != m_nMeasure || nBeat != m_nBeat))
                Invalidate(FALSE);
        } else {
            Invalidate(FALSE);
        }
        break;
    default:
        break;
    }
}

void CBigTimeView::OnSize(UINT nType, int cx, int cy)
{
    // The view is a child window, so its own size message may not say that the frame was
    // minimised; the frame's show state is asked as well.
    m_bMinimised = nType == SIZE_MINIMIZED || FrameShowCmd(GetParentFrame()) == SW_SHOWMINIMIZED;
    CView::OnSize(nType, cx, cy);
}

void CBigTimeView::OnLButtonDown(UINT, CPoint)
{
    ToggleFormat();
}

void CBigTimeView::OnRButtonDown(UINT, CPoint)
{
    ChooseTimeFont();
}

void CBigTimeView::ToggleFormat()
{
    // Changes this view alone: the program-wide setting is read in the constructor and not written
    // back here.
    m_bSmpte = !m_bSmpte;
    Invalidate(TRUE);
}

void CBigTimeView::ChooseTimeFont()
{
    // A cancelled dialog ends here, before the registry or the font is touched.
    if (!PickTimeFont(this, m_strFontName, m_nFontSize, m_crFont))
        return;
    CRegKey key(kSettingsKey, TRUE, kHiveCurrentUser);
    key.SetString("FontName", m_strFontName.c_str());
    key.SetInt("FontSize", m_nFontSize);
    CString strColor;
    // Written as the decimal text that OnInitialUpdate turns back with atol; blue, 0xFF0000,
    // becomes "16711680".
    strColor.Format("%ld", static_cast<long>(m_crFont));
    key.SetString("FontColor", strColor.c_str());
    // FALSE keeps the frame at the size the user gave it.
    CreateTimeFont(FALSE);
    Invalidate();
}

// --- the kind ----------------------------------------------------------------------------------

CViewKind& GetBigTimeViewFactory()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static CViewKind s_kind(PlacedViewKind(kBigTimeViewGuid, IDI_BIG_TIME, IDS_BIG_TIME_NAME, &NewView<CBigTimeView>));
    return s_kind;
}
