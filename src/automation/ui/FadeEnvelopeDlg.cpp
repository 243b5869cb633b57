/*
 * Offers stock fade shapes in a combo box whose entries carry the engine's fade kind as item data,
 * so a choice is read by kind and not by position. Picking an entry or pressing reset runs
 * LoadSelectedKind, which records the kind and reloads the curve. The curve control belongs to the
 * caller and may be null; the dialog then only chooses a kind.
 */
#include "automation/ui/FadeEnvelopeDlg.h"

#include <iterator>

#include "automation/ui/EnvelopeCtl.h"
#include "automation/ui/resources.h"
#include "foundation/ResString.h"
#include "platform/audioengine/AudFade.h"
#include "platform/ui/CtrlDefs.h"

namespace {

struct CFadeShape
{
    int nKind;
    UINT nNameId;
};

constexpr CFadeShape kFadeShapes[] = {
    {AudFadeExponentialIn, IDS_FADE_EXPONENTIAL_IN},
    {AudFadeExponentialOut, IDS_FADE_EXPONENTIAL_OUT},
    {AudFadeInverseExponentialIn, IDS_FADE_INVERSE_EXPONENTIAL_IN},
    {AudFadeInverseExponentialOut, IDS_FADE_INVERSE_EXPONENTIAL_OUT},
    {AudFadeLinearIn, IDS_FADE_LINEAR_IN},
    {AudFadeLinearOut, IDS_FADE_LINEAR_OUT},
};

// Only out kinds stand for crossfades, so an in kind passed to the constructor matches no entry
// here.
constexpr CFadeShape kCrossfadeShapes[] = {
    {AudFadeExponentialOut, IDS_CROSSFADE_EXPONENTIAL},
    {AudFadeInverseExponentialOut, IDS_CROSSFADE_INVERSE_EXPONENTIAL},
    {AudFadeLinearOut, IDS_CROSSFADE_LINEAR},
};

}   // namespace

CFadeEnvelopeDlg::CFadeEnvelopeDlg(CEnvelopeCtl* pCurve, int nKind, BOOL bCrossfade, CWnd* pParent)
    : CGenDialog(IDD_FADE_ENVELOPE, pParent), m_bCrossfade(bCrossfade), m_nKind(nKind), m_pCurve(pCurve)
{
}

BOOL CFadeEnvelopeDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    if (m_bCrossfade)
        SetWindowText(LoadResString(nullptr, IDS_CROSSFADE_CAPTION));
    m_shapes.SubclassDlgItem(IDC_FADE_SHAPES, this);
    const CFadeShape* pFirst = m_bCrossfade ? std::begin(kCrossfadeShapes) : std::begin(kFadeShapes);
    const CFadeShape* pEnd = m_bCrossfade ? std::end(kCrossfadeShapes) : std::end(kFadeShapes);
    for (const CFadeShape* p = pFirst; p != pEnd; ++p) {
        const int nIndex = m_shapes.AddString(LoadResString(nullptr, p->nNameId));
        m_shapes.SetItemData(nIndex, static_cast<DWORD_PTR>(p->nKind));
        // When no entry matches, nothing is selected here and GetKind keeps returning the kind the
        // caller passed.
        if (p->nKind == m_nKind)
            m_shapes.SetCurSel(nIndex);
    }
    if (m_pCurve)
        m_pCurve->CreateInPlaceOf(this, IDC_FADE_CURVE);
    return TRUE;
}

BOOL CFadeEnvelopeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The message still goes on to the base class after the curve is loaded.
    if ((LOWORD(wParam) == IDC_FADE_SHAPES && HIWORD(wParam) == CBN_SELCHANGE) || LOWORD(wParam) == IDC_FADE_RESET)
        LoadSelectedKind();
    return CGenDialog::OnCommand(wParam, lParam);
}

void CFadeEnvelopeDlg::LoadSelectedKind()
{
    const int nIndex = m_shapes.GetCurSel();
    // GetCurSel gives -1 with nothing selected; a reset then leaves both the kind and the curve
    // alone.
    if (nIndex < 0)
        return;
    m_nKind = static_cast<int>(m_shapes.GetItemData(nIndex));
    if (m_pCurve) {
        m_pCurve->LoadStockFade(m_nKind);
        m_pCurve->Invalidate();
    }
}
