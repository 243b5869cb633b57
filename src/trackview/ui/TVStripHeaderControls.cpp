/*
 * Draws the name fields and size buttons of a strip's header and turns mouse and key input on them
 * into renames and size changes. A rename follows one path: EditName takes the current text from
 * the virtual GetNameText, lets the site run the editor and hands a confirmed text to the virtual
 * ApplyName, so the bus variants mainly replace where the text is read and written. The size
 * buttons end in Click, which asks the strip for another size. Their checked state is set
 * separately through SetChecked and selects the picture and the tool tip.
 */
#include "trackview/ui/TVStripHeaderControls.h"

#include <limits>
#include <memory>

#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/WinDefs.h"
#include "trackview/ui/TVStripBase.h"
#include "trackview/ui/resources.h"
#include "uikit/PropText.h"
#include "uikit/ui/StripControlDrawing.h"

namespace {

constexpr UINT kNameKeyF2 = 113;
constexpr int kHintTrackChanged = 5;
constexpr int kHintBusChanged = 7;
constexpr COLORREF kMaskColor = RGB(255, 0, 255);

// The three pictures side by side on the mask colour: a bar at the foot (minimise), a window
// (maximise) and two windows over each other (restore).
std::unique_ptr<CImageList> MakeSizeButtonPictures()
{
    constexpr int w = CTVSizeButton::kWidth;
    constexpr int h = CTVSizeButton::kHeight;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap strip;
    strip.CreateCompatibleBitmap(&dc, 3 * w, h);
    CBitmap* pOld = dc.SelectObject(&strip);
    dc.FillSolidRect(0, 0, 3 * w, h, kMaskColor);
    const COLORREF ink = RGB(0, 0, 0);
    dc.FillSolidRect(4, 8, 8, 2, ink);
    // An outline with a top edge of two pixels and the other edges of one; window(w + 3, 2, 10, 9)
    // covers x 19 to 28 and y 2 to 10.
    auto window = [&](int x, int y, int cx, int cy) {
        dc.FillSolidRect(x, y, cx, 2, ink);
        dc.FillSolidRect(x, y, 1, cy, ink);
        dc.FillSolidRect(x + cx - 1, y, 1, cy, ink);
        dc.FillSolidRect(x, y + cy - 1, cx, 1, ink);
    };
    window(w + 3, 2, 10, 9);
    window(2 * w + 6, 1, 7, 6);
    // Wipes the front window's area first, or the lines of the back window would show through
    // where they overlap, at x 38 to 42 and y 4 to 6.
    dc.FillSolidRect(2 * w + 3, 4, 8, 7, kMaskColor);
    window(2 * w + 3, 4, 8, 7);
    // The strip must leave the DC before Add reads it, since a bitmap can be selected into only
    // one DC at a time.
    dc.SelectObject(pOld);
    auto pList = std::make_unique<CImageList>();
    pList->Create(w, h, ILC_COLOR24 | ILC_MASK, 3, 0);
    // The list cuts the 48-pixel strip into three pictures of 16, so the drawing order above has
    // to match the kPicture indexes 0, 1 and 2.
    pList->Add(&strip, kMaskColor);
    return pList;
}

}  // namespace

// Name controls ---------------------------------------------------------------------------

CTVNameControl::CTVNameControl(CTVControlSite* pSite) : CTVControl(pSite)
{
    SetPinned(true);
    SetIdentity(kIdentity);
}

// Looked up by the site's object number on each call, so the control follows a strip that changes
// its track. Null without a site or a sequence.
CTrack* CTVNameControl::GetTrack() const
{
    CSeq* pSeq = GetSite() ? GetSite()->GetSeq() : nullptr;
    return pSeq ? pSeq->GetTrack(GetSite()->GetObjectNumber()) : nullptr;
}

// The right and bottom edges are outside: a control ending at x 120 has its grip at 115 to 119.
BOOL CTVNameControl::HitGrip(POINT pt) const
{
    return IsVisible() && pt.x >= m_rcGrip.left && pt.x < m_rcGrip.right && pt.y >= m_rcGrip.top &&
           pt.y < m_rcGrip.bottom;
}

void CTVNameControl::GetNameText(CString* pText) const
{
    CTrack* pTrack = GetTrack();
    *pText = pTrack ? pTrack->GetName() : CString();
    // An unnamed track gets a text from its number, counted from 1. The editor starts from this
    // text too, so confirming it stores it as the track's name.
    if (pText->IsEmpty())
        pText->Format(LoadResString(nullptr, IDS_STRIP_TRACK_NAME), GetSite()->GetObjectNumber() + 1);
}

BOOL CTVNameControl::EditName()
{
    CString strText;
    GetNameText(&strText);
    CPropText value(strText, std::numeric_limits<UINT>::max());   // no length limit
    int bConfirmed = 0;
    // The editor writes into value and sets bConfirmed; it stays 0 on a cancel, and then nothing
    // is applied.
    GetSite()->EditControlValue(&value, &GetRect(), &bConfirmed);
    if (!bConfirmed)
        return 0;
    ApplyName(value.Get());
    return 1;
}

void CTVNameControl::ApplyName(const CString& strName)
{
    // The track's own name, not an undoable step.
    if (CTrack* pTrack = GetTrack())
        pTrack->SetName(strName);
    GetSite()->UpdateAllViews(kHintTrackChanged, GetSite()->GetObjectNumber());
    GetSite()->InvalidateControl(this);
}

void CTVNameControl::Draw(CDC* pDC)
{
    // A hidden control keeps its dirty mark, as only a finished drawing clears it.
    if (!IsVisible())
        return;
    const RECT& rc = GetRect();
    CString strName;
    GetNameText(&strName);
    CFont* pFont = GetStripControlFont();
    CFont* pOldFont = pFont ? pDC->SelectObject(pFont) : nullptr;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(RGB(0, 0, 0));
    RECT rcText = rc;
    // DT_NOPREFIX keeps an ampersand in a name from being drawn as an underline.
    pDC->DrawText(strName, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
    // The width grip: a sunken 2-pixel line at the right end, one pixel shorter at both ends.
    const CTVControlColors& colors = GetColors();
    const RECT rcLine = {rc.right - 2, rc.top + 1, rc.right, rc.bottom - 1};
    pDC->Draw3dRect(&rcLine, colors.shadow, colors.highlight);
    DrawControlFocus(pDC, *this);
    SetDirty(false);
}

void CTVNameControl::SetSize(int cx, int cy, bool bRepaint)
{
    CTVControl::SetSize(cx, cy, bRepaint);
    // Only the first width given is kept for GetFirstWidth; -1 means none has been recorded yet.
    if (m_nFirstWidth == -1)
        m_nFirstWidth = cx;
    // The grip is derived from the control's rectangle, so it is recomputed after the base class
    // has changed that, here and in MoveTo.
    UpdateGrip();
}

void CTVNameControl::MoveTo(const POINT* pPoint, bool bRepaint)
{
    CTVControl::MoveTo(pPoint, bRepaint);
    UpdateGrip();
}

void CTVNameControl::UpdateGrip()
{
    const RECT& rc = GetRect();
    m_rcGrip = {rc.right - kGripWidth, rc.top, rc.right, rc.bottom};
}

void CTVNameControl::OnButtonDown(UINT nFlags, int x, int y)
{
    // Set before the base class handles the press, so whatever that calls already finds
    // IsGripPressed true.
    if (HitGrip({x, y}))
        m_bGripPressed = 1;
    CTVControl::OnButtonDown(nFlags, x, y);
}

void CTVNameControl::OnButtonUp(UINT nFlags, int x, int y)
{
    m_bGripPressed = 0;
    CTVControl::OnButtonUp(nFlags, x, y);
}

void CTVNameControl::OnDoubleClick(UINT, int, int)
{
    EditName();
}

BOOL CTVNameControl::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags)
{
    if (nKey == VK_RETURN || nKey == kNameKeyF2) {
        EditName();
        return 1;
    }
    return CTVControl::OnKeyDown(nKey, nRepeat, nFlags);
}

void CTVAuxBusNameControl::GetNameText(CString* pText) const
{
    GetLabel(pText);
}

void CTVAuxBusNameControl::ApplyName(const CString& strName)
{
    // The label changes first, so it already holds the new name when the strip and the views are
    // told.
    SetLabel(strName);
    GetSite()->InvalidateControl(this);
    // The aux strip renames its bus from the label it is handed.
    GetSite()->OnStripNotify(strName);
    GetSite()->UpdateAllViews(kHintBusChanged, -1);
}

CAudDocument* CTVMainBusNameCtrl::GetAudDocument() const
{
    CSeq* pSeq = GetSite() ? GetSite()->GetSeq() : nullptr;
    return pSeq ? pSeq->GetAudDocument() : nullptr;
}

bool CTVMainBusNameCtrl::ReadDescription(CString* pText) const
{
    CAudDocument* pAud = GetAudDocument();
    // Valid buses run from 0 to count - 1; with 4 buses, 4 is refused. On false the caller's text
    // is untouched.
    if (!pAud || m_nBus < 0 || m_nBus >= pAud->GetVirtualBusCount())
        return false;
    *pText = pAud->GetVirtualBusDescription(m_nBus);
    return true;
}

void CTVMainBusNameCtrl::GetNameText(CString* pText) const
{
    if (!ReadDescription(pText))
        pText->Empty();
}

BOOL CTVMainBusNameCtrl::EditName()
{
    CString strText;
    // The text read here is only a test and is dropped; the base class reads it again through
    // GetNameText.
    if (!ReadDescription(&strText))
        return 0;
    return CTVNameControl::EditName();
}

void CTVMainBusNameCtrl::ApplyName(const CString& strName)
{
    if (CAudDocument* pAud = GetAudDocument())
        pAud->SetVirtualBusDescription(m_nBus, strName);
    SetLabel(strName);
    GetSite()->InvalidateControl(this);
    GetSite()->UpdateAllViews(kHintBusChanged, -1);
}

// Size buttons ----------------------------------------------------------------------------

CTVSizeButton::CTVSizeButton(CTVStripBase* pStrip) : CTVControl(pStrip), m_pStrip(pStrip)
{
    SetPinned(true);
    CTVControl::SetSize(kWidth, kHeight, false);
}

CImageList* CTVSizeButton::GetPictures()
{
    // Kept for the rest of the run, as the strips of any pane use them.
    static std::unique_ptr<CImageList> s_pPictures = MakeSizeButtonPictures();
    return s_pPictures.get();
}

void CTVSizeButton::SetChecked(int bPressed)
{
    // Reduced to 0 or 1 so that two different non-zero values count as the same state and cause no
    // redraw.
    bPressed = bPressed ? 1 : 0;
    if (bPressed == m_bPressed)
        return;
    m_bPressed = bPressed;
    SetDirty(true);
    GetSite()->InvalidateControl(this);
}

void CTVSizeButton::Draw(CDC* pDC)
{
    const RECT& rc = GetRect();
    GetPictures()->Draw(pDC, GetPicture(), {rc.left, rc.top}, ILD_TRANSPARENT);
    DrawControlFocus(pDC, *this);
    if (IsHover()) {
        const CTVControlColors& colors = GetColors();
        // Highlight first and shadow second make the edge look raised while the mouse is over the
        // button.
        pDC->Draw3dRect(&rc, colors.highlight, colors.shadow);
    }
    SetDirty(false);
}

void CTVSizeButton::OnButtonUp(UINT nFlags, int x, int y)
{
    Click();
    CTVControl::OnButtonUp(nFlags, x, y);
}

BOOL CTVSizeButton::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags)
{
    if (nKey == VK_RETURN) {
        Click();
        return 1;
    }
    return CTVControl::OnKeyDown(nKey, nRepeat, nFlags);
}

void CTVSizeButton::OnMouseEnter()
{
    SetHover(true);
    SetDirty(true);
    GetSite()->InvalidateControl(this);
}

void CTVSizeButton::OnMouseLeave()
{
    SetHover(false);
    SetDirty(true);
    GetSite()->InvalidateControl(this);
}

CTVMinimizeButton::CTVMinimizeButton(CTVStripBase* pStrip) : CTVSizeButton(pStrip)
{
    SetIdentity(kIdentity);
}

void CTVMinimizeButton::Click()
{
    // State 1 is treated as minimised and restored; from any other state, a maximised one
    // included, the strip is minimised directly.
    if (GetStrip()->GetSizeState() == 1)
        GetStrip()->RestoreSize();
    else
        GetStrip()->Minimize(true);
}

// The tip goes by the checked state while Click goes by the strip's size state, so SetChecked has
// to follow size changes for the two to agree.
void CTVMinimizeButton::GetToolTipText(CString* pText) const
{
    *pText = LoadResString(nullptr, IsChecked() ? IDS_STRIP_RESTORE_SIZE : IDS_STRIP_MINIMIZE);
}

CTVMaximizeButton::CTVMaximizeButton(CTVStripBase* pStrip) : CTVSizeButton(pStrip)
{
    SetIdentity(kIdentity);
}

void CTVMaximizeButton::Click()
{
    // The counterpart of the minimise button, with state 0 taken as maximised.
    if (GetStrip()->GetSizeState() == 0)
        GetStrip()->RestoreSize();
    else
        GetStrip()->Maximize(true);
}

void CTVMaximizeButton::GetToolTipText(CString* pText) const
{
    *pText = LoadResString(nullptr, IsChecked() ? IDS_STRIP_RESTORE_SIZE : IDS_STRIP_MAXIMIZE);
}
