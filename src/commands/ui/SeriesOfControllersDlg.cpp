/*
 * Edits the options for inserting controllers of one of four types. m_shown is the type whose
 * values the controls hold; a click on another type button saves the controls, switches the
 * options and refills the controls, in that order. The number is not bound as a property:
 * ShowNumbers fills its box, and OnOK reads it back through ReadNumber and checks it against
 * HighestNumber. The names offered depend on a track chosen once, at construction.
 */
#include "commands/ui/SeriesOfControllersDlg.h"

#include <cstdlib>
#include <cstring>

#include "commands/ui/resources.h"
#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "engine/NameList.h"
#include "instruments/Instruments.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/ui/MessageBeep.h"

namespace {

// The order must match the values of EControllerType, as OnCommand casts the index to the type.
constexpr int kTypeButtons[] = {IDC_SERIES_PITCH_WHEEL, IDC_SERIES_CONTROLLER, IDC_SERIES_RPN, IDC_SERIES_NRPN};

// The number box's kind of value for a type: the wheel, then controller, RPN and NRPN.
int BoxKind(EControllerType type)
{
    // The wheel gives 1 and the others 3, 4 and 5; 2 does not occur.
    return type == EControllerType::kPitchWheel ? 1 : static_cast<int>(type) + 2;
}

// Null is accepted and counts as no MIDI track, as does a negative port.
bool IsMidiPortTrack(CTrack* pTrack)
{
    return pTrack && pTrack->GetProps().GetPort() >= 0;
}

// The first selected MIDI track in track order, else the current track when it is a MIDI
// track; -1 when neither is.
int FindNameTrack(CSelection* pSelection)
{
    CSeq* pSeq = pSelection ? pSelection->GetSeq() : nullptr;
    if (!pSeq)
        return -1;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        int nNumber = 0;
        CTrack* pTrack = nullptr;
        if (tracks.GetEntryAt(i, nNumber, pTrack) && IsMidiPortTrack(pTrack) && pSelection->IsTrackSelected(nNumber, FALSE))
            return nNumber;
    }
    CBaseDocument* pDoc = pSelection->GetDocument();
    const int nCurrent = pDoc ? pDoc->GetCurrentItem() : -1;
    return IsMidiPortTrack(pSeq->GetTrack(nCurrent)) ? nCurrent : -1;
}

}  // namespace

// "1:5" gives 1 * 128 + 5 = 133 for an RPN or NRPN. For a controller the colon only ends the
// number, so "7:x" gives 7. Text without leading digits gives 0.
int ParseControllerNumber(const char* pszText, EControllerType type)
{
    const char* pszColon = std::strchr(pszText, ':');
    if (pszColon && type != EControllerType::kController)
        return std::atoi(pszText) * 128 + std::atoi(pszColon + 1);
    return std::atoi(pszText);
}

// The number box's initialiser uses m_nNameTrack, and members are initialised in the order of
// their declaration, so the track must stay declared before the box.
CSeriesOfControllersDlg::CSeriesOfControllersDlg(CInsertControllersOptions& options, CSelection* pSelection,
                                                 CWnd* pParent)
    : CGenDialog(IDD_SERIES_OF_CONTROLLERS, pParent),
      m_options(options),
      m_shown(options.type.Get()),
      m_nNameTrack(FindNameTrack(pSelection)),
      m_numberBox(pSelection ? pSelection->GetDocument() : nullptr, m_nNameTrack)
{
    SetContextSeq(pSelection ? pSelection->GetSeq() : nullptr);
    m_numberBox.SetDefaultInstrument(GetDefaultInstrument());
    AddProperty(IDC_SERIES_FROM, &options.from);
    AddProperty(IDC_SERIES_THRU, &options.thru);
    AddProperty(IDC_SERIES_CHANNEL, &options.channel);
    AddProperty(IDC_SERIES_BEGIN, &options.begin);
    AddProperty(IDC_SERIES_END, &options.end);
    AddProperty(IDC_SERIES_PITCH_WHEEL, &options.type);
}

BOOL CSeriesOfControllersDlg::OnInitDialog()
{
    // Called with the same type twice, before the base's initialisation, so what it sets is in
    // place when the controls are first filled.
    m_options.SwitchType(m_shown, m_shown);
    m_numberBox.SubclassDlgItem(IDC_SERIES_NUMBER, this);
    const BOOL bFocusDefault = CGenDialog::OnInitDialog();
    ShowNumbers();
    return bFocusDefault;
}

void CSeriesOfControllersDlg::ShowNumbers()
{
    m_numberBox.Fill(BoxKind(m_shown), m_options.number.Get());
    // Without names the box is still to show the number.
    if (m_shown != EControllerType::kPitchWheel && m_numberBox.GetCount() == 0)
        m_numberBox.ShowNumber(m_options.number.Get());
}

int CSeriesOfControllersDlg::ReadNumber() const
{
    CString text;
    m_numberBox.GetWindowText(text);
    // A listed name is tried before the text is parsed as a number. The list must be released on
    // both paths, hence before the result is tested.
    if (CNameList* pNames = m_numberBox.GetNameList(BoxKind(m_shown))) {
        int nNumber = 0;
        const BOOL bListed = pNames->FindValue(text, &nNumber);
        pNames->Release();
        if (bListed)
            return nNumber;
    }
    return ParseControllerNumber(text.c_str(), m_shown);
}

// A name list with range 128 allows up to 127. Without a usable range the limit is 127 for a
// controller, else 16383, which is 127 * 128 + 127, or "127:127".
int CSeriesOfControllersDlg::HighestNumber() const
{
    if (CNameList* pNames = m_numberBox.GetNameList(BoxKind(m_shown))) {
        const int nRange = pNames->GetRange();
        pNames->Release();
        if (nRange > 0)
            return nRange - 1;
    }
    return m_shown == EControllerType::kController ? 127 : 16383;
}

BOOL CSeriesOfControllersDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    for (int i = 0; i < 4; ++i) {
        if (HIWORD(wParam) != BN_CLICKED || nID != kTypeButtons[i])
            continue;
        // The values shown stay with the type left; the new type shows its own.
        const auto type = static_cast<EControllerType>(i);
        // UpdateData must run while the options still belong to the old type; if it fails, no
        // switch takes place.
        if (type != m_shown && UpdateData(TRUE)) {
            m_options.SwitchType(m_shown, type);
            m_shown = type;
            UpdateData(FALSE);
            ShowNumbers();
        }
        // Clicks on the type buttons end here, even on the type already shown, and do not reach
        // the base.
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CSeriesOfControllersDlg::OnOK()
{
    if (m_shown != EControllerType::kPitchWheel) {
        const int nNumber = ReadNumber();
        // A bad number beeps and leaves the dialog open with the stored number untouched, for
        // example 128 where the limit is 127. The wheel has no number and skips the check.
        if (nNumber < 0 || nNumber > HighestNumber()) {
            MessageBeep(0xFFFFFFFF);
            return;
        }
        m_options.number.Set(nNumber);
    }
    CGenDialog::OnOK();
}
