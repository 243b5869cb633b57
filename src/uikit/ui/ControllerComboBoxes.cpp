/*
 * Fills three combo boxes and translates between their entries and MIDI numbers. The kind and
 * channel boxes work by list position, shifted by one when an optional first entry is offered. The
 * number box stores only names: filling, showing and reading each fetch the instrument's name list
 * anew through document, sequence and track, and release it afterwards. The kind given to the last
 * fill decides how the number box shows and reads its text, so a fill must come before either.
 */
#include "uikit/ui/ControllerComboBoxes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <span>
#include <vector>

#include "editing/BaseDocument.h"
#include "engine/Instrument.h"
#include "engine/NameList.h"
#include "foundation/ResString.h"
#include "model/resources.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/ui/CDC.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropPitch.h"

namespace {

// These values are also positions in kKindTextIds, so the table's order and the numbers must
// change together.
constexpr int kKindController = 3;
constexpr int kKindRpn = 4;
constexpr int kKindNrpn = 5;

// The kinds' texts in the list's order, velocity first.
constexpr UINT kKindTextIds[] = {IDS_CONTROLLER_KIND_VELOCITY, IDS_EVENT_WHEEL, IDS_EVENT_CHANAFT,
                                 IDS_EVENT_CONTROL,            IDS_EVENT_RPN,   IDS_EVENT_NRPN};

// Text that starts with neither a digit nor a sign and digit is no number, although the
// integer reading would take it as 0.
bool StartsLikeANumber(const char* psz)
{
    // "  -5" passes and "Volume" does not. Empty text ends at the terminating zero, which is no
    // digit. The cast below keeps characters above 127 from reaching isdigit as negative values,
    // which it does not allow.
    while (*psz == ' ')
        ++psz;
    if (*psz == '+' || *psz == '-')
        ++psz;
    return std::isdigit(static_cast<unsigned char>(*psz)) != 0;
}

// The width of the widest of texts in pFont.
int WidestTextWidth(CFont* pFont, std::span<const CString> texts)
{
    // A device context of the screen serves for measuring, so the width can be found before the
    // box has a window.
    CClientDC dc(nullptr);
    CFont* pOldFont = dc.SelectObject(pFont);
    int cxWidest = 0;
    for (const CString& strText : texts)
        cxWidest = std::max(cxWidest, dc.GetTextExtent(strText).cx);
    dc.SelectObject(pOldFont);
    return cxWidest;
}

// The channel box's entries: every channel by number, "all channels" first when offered.
std::vector<CString> ChannelTexts(BOOL bOfferAll)
{
    std::vector<CString> texts;
    if (bOfferAll)
        texts.push_back(LoadResString(nullptr, IDS_CONTROLLER_ALL_CHANNELS));
    for (int nChannel = 1; nChannel <= 16; ++nChannel) {
        CString strChannel;
        strChannel.Format(LoadResString(nullptr, IDS_CONTROLLER_CHANNEL), nChannel);
        texts.push_back(strChannel);
    }
    return texts;
}

}  // namespace

// --- CControllerTypeComboBox ----------------------------------------------------------------

int CControllerTypeComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The entries can be added only once the window exists. A velocity flag changed after this
    // point shows in the list only after another Fill.
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    Fill();
    return 0;
}

void CControllerTypeComboBox::Fill()
{
    ResetContent();
    // Without velocity the list starts at the second text, so position 0 is then the wheel, kind
    // 1.
    for (UINT nID : std::span(kKindTextIds).subspan(m_bOfferVelocity ? 0 : 1))
        AddString(LoadResString(nullptr, nID));
}

int CControllerTypeComboBox::WidestKindWidth(CFont* pFont)
{
    std::vector<CString> texts;
    for (UINT nID : kKindTextIds)
        texts.push_back(LoadResString(nullptr, nID));
    return WidestTextWidth(pFont, texts);
}

int CControllerTypeComboBox::GetKind() const
{
    // Without velocity, position 2 is kind 3, the controller.
    return GetCurSel() + (m_bOfferVelocity ? 0 : 1);
}

void CControllerTypeComboBox::SetKind(int nKind)
{
    // Asking for velocity when it is not offered gives -1, which the check below turns away.
    const int nIndex = m_bOfferVelocity ? nKind : nKind - 1;
    if (nIndex >= 0 && nIndex < GetCount())
        SetCurSel(nIndex);
}

// --- CControllerComboBox --------------------------------------------------------------------

CNameList* CControllerComboBox::GetNameList(int nKind) const
{
    // Any missing link in the chain leaves pInstrument null, and the default instrument then steps
    // in.
    CSeq* pSeq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
    CTrack* pTrack = pSeq ? pSeq->GetTrack(m_nTrack) : nullptr;
    IInstrument* pInstrument = pTrack ? pTrack->GetProps().GetInstrument() : nullptr;
    if (!pInstrument)
        pInstrument = m_pDefaultInstrument;
    if (!pInstrument)
        return nullptr;
    switch (nKind) {
    case kKindController: return pInstrument->GetControllerNames();
    case kKindRpn: return pInstrument->GetRpnNames();
    case kKindNrpn: return pInstrument->GetNrpnNames();
    default: return nullptr;
    }
}

bool CControllerComboBox::FillNames(int nKind)
{
    ResetContent();
    // Kept even when no names follow, because ShowNumber and GetNumber choose their number format
    // by it.
    m_nKind = nKind;
    if (nKind >= 0 && nKind < kKindController) {
        EnableWindow(FALSE);
        SetWindowText("");
        return false;
    }
    if (nKind < kKindController || nKind > kKindNrpn)
        return false;
    // Enabled before the names are looked up, so that a number can still be typed when the
    // instrument has no list.
    EnableWindow(TRUE);
    CNameList* pNames = GetNameList(nKind);
    if (!pNames)
        return false;
    int nPos = -1;
    int nValue = 0;
    CString strName;
    // Only the names go into the box. GetNumber later finds the number by looking the text up in
    // the name list.
    while (pNames->NextEntry(&nPos, &nValue, &strName))
        AddString(strName);
    pNames->Release();
    return true;
}

void CControllerComboBox::Fill(int nKind)
{
    // Drawing is held back while the entries change. Invalidate afterwards paints what was not
    // drawn in the meantime.
    SetRedraw(FALSE);
    if (FillNames(nKind)) {
        if (GetCount() > 0)
            SetCurSel(0);
        else
            ShowNumber(0);
    }
    SetRedraw(TRUE);
    Invalidate();
}

void CControllerComboBox::Fill(int nKind, int nNumber)
{
    SetRedraw(FALSE);
    if (FillNames(nKind))
        ShowNumber(nNumber);
    SetRedraw(TRUE);
    Invalidate();
}

void CControllerComboBox::ShowNumber(int nNumber)
{
    CString strText;
    if (CNameList* pNames = GetNameList(m_nKind)) {
        if (pNames->HasName(nNumber, TRUE))
            strText = pNames->GetName(nNumber);
        pNames->Release();
    }
    // A name that is known but not among the entries gives CB_ERR as well; it is then shown as
    // plain text below, without a selection.
    const int nIndex = strText.IsEmpty() ? CB_ERR : FindStringExact(-1, strText);
    if (nIndex != CB_ERR) {
        SetCurSel(nIndex);
        return;
    }
    if (strText.IsEmpty()) {
        if (m_nKind == kKindController)
            CPropInt(nNumber, INT_MIN, INT_MAX).Format(strText, nullptr);
        else
            CPropRPN(nNumber, 0).Format(strText, nullptr);
    }
    // The selection goes first: clearing it also empties the edit field, so the opposite order
    // would lose the text.
    SetCurSel(-1);
    SetWindowText(strText);
}

int CControllerComboBox::GetNumber() const
{
    CString strText;
    GetWindowText(strText);
    if (CNameList* pNames = GetNameList(m_nKind)) {
        int nValue = 0;
        // Names are tried before numbers, so a listed name that begins with a digit still gives
        // its own number.
        const BOOL bFound = pNames->FindValue(strText, &nValue);
        pNames->Release();
        if (bFound)
            return nValue;
    }
    // Without this check a mistyped name would be read as number 0 instead of being refused.
    if (!StartsLikeANumber(strText))
        return -1;
    if (m_nKind == kKindController) {
        CPropInt number(0, 0, 127);
        return number.Parse(strText, nullptr) ? number.Get() : -1;
    }
    CPropRPN number(0, 0);
    return number.Parse(strText, nullptr) ? number.Get() : -1;
}

// --- CControllerChannelComboBox -------------------------------------------------------------

void CControllerChannelComboBox::Fill(BOOL bEnable)
{
    SetRedraw(FALSE);
    ResetContent();
    if (bEnable) {
        EnableWindow(TRUE);
        for (const CString& strChannel : ChannelTexts(m_bOfferAll))
            AddString(strChannel);
        // The first entry is "all channels" when that is offered, so GetChannel then gives -1,
        // otherwise 0.
        SetCurSel(0);
    } else {
        EnableWindow(FALSE);
    }
    SetRedraw(TRUE);
}

int CControllerChannelComboBox::GetChannel() const
{
    // With "all channels" at position 0, the entry for channel 10 is at position 10 and gives 9;
    // without it that entry is at position 9 and gives 9 directly.
    return GetCurSel() - (m_bOfferAll ? 1 : 0);
}

int CControllerChannelComboBox::WidestChannelWidth(CFont* pFont)
{
    return WidestTextWidth(pFont, ChannelTexts(TRUE));
}
