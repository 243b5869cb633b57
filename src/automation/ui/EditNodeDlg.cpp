/*
 * Turns a node's value into the unit of its parameter, lets the user edit it beside the time, and
 * turns it back on OK. The constructor creates the one value property that fits the kind, and
 * ReadValue later reads that same property, so their two switches must stay inverse to each other.
 * The time goes its own way: its text is parsed into m_time when the field loses focus or a format
 * button is clicked.
 */
#include "automation/ui/EditNodeDlg.h"

#include <cmath>
#include <iterator>

#include "automation/EnvelopeManager.h"
#include "automation/ui/resources.h"
#include "platform/ui/CtrlDefs.h"

namespace {

// The time format radio buttons, in the order of CPropXTime's modes.
constexpr int kFormatButtons[] = {IDC_NODE_FORMAT_MBT, IDC_NODE_FORMAT_SAMPLES, IDC_NODE_FORMAT_SMPTE,
                                  IDC_NODE_FORMAT_SECONDS};

// v on 0..nMax, rounded half up.
int Scaled(double v, int nMax)
{
    return static_cast<int>(std::floor(v * nMax + 0.5));
}

}   // namespace

CEditNodeDlg::CEditNodeDlg(CSeq* pSeq, const CXTime& time, double dValue, int nValueKind, CWnd* pParent)
    : CGenDialog(IDD_EDIT_NODE, pParent), m_pSeq(pSeq), m_dValue(dValue), m_nValueKind(nValueKind),
      m_time(time, nullptr, nullptr)
{
    SetContextSeq(pSeq);
    AddProperty(IDC_NODE_TIME, &m_time);
    switch (nValueKind) {
    case kDecibels:
        m_pDecibels = std::make_unique<CPropDBFine>(0.0, -144.0, 6.0);
        // The value goes in as a gain, without the scaling of the other kinds, and ReadValue takes
        // it back with GetGain.
        m_pDecibels->SetGain(static_cast<float>(dValue));
        AddProperty(IDC_NODE_VALUE, m_pDecibels.get());
        break;
    case kPan:
        // 0.25 becomes 0.25 * 200 - 100 = -50, and ReadValue returns (-50 + 100) * 0.005 = 0.25.
        m_pPan = std::make_unique<CPropPan>(dValue * 200.0 - 100.0, -100.0, 100.0);
        AddProperty(IDC_NODE_VALUE, m_pPan.get());
        break;
    case kMidiValue:
        m_pInt = std::make_unique<CPropInt>(Scaled(dValue, 127), 0, 127);
        AddProperty(IDC_NODE_VALUE, m_pInt.get());
        break;
    case kFourteenBit:
        m_pInt = std::make_unique<CPropInt>(Scaled(dValue, 16383), 0, 16383);
        AddProperty(IDC_NODE_VALUE, m_pInt.get());
        break;
    case kPitchWheel:
        // The middle lands on zero: 0.5 * 16383 = 8191.5 rounds up to 8192, less 8192 is 0. The
        // ends become -8192 and 8191.
        m_pInt = std::make_unique<CPropInt>(Scaled(dValue, 16383) - 8192, -8192, 8191);
        AddProperty(IDC_NODE_VALUE, m_pInt.get());
        break;
    default:
        m_nValueKind = kPercent;
        m_pPercent = std::make_unique<CPropDouble>(dValue * 100.0, 0.0, 100.0);
        AddProperty(IDC_NODE_VALUE, m_pPercent.get());
        break;
    }
}

CEditNodeDlg::~CEditNodeDlg() = default;

int CEditNodeDlg::ValueKindOf(CStream* pStream)
{
    // The tests answer "is not", so a zero result means a match. The first match wins and percent
    // is what remains.
    if (!EnvelopeIsNotDecibel(pStream))
        return kDecibels;
    if (!EnvelopeIsNotPan(pStream))
        return kPan;
    if (!EnvelopeIsNotController(pStream))
        return kMidiValue;
    if (!EnvelopeIsNotRpn(pStream))
        return kFourteenBit;
    if (!EnvelopeIsNotWheel(pStream))
        return kPitchWheel;
    return kPercent;
}

INT_PTR CEditNodeDlg::DoModal()
{
    const INT_PTR nResult = CGenDialog::DoModal();
    if (nResult == IDOK)
        m_dValue = ReadValue();
    return nResult;
}

BOOL CEditNodeDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    const int nMode = m_time.GetMode();
    // The mode serves as an index, so one without a button leaves the radio group unchecked.
    if (nMode >= 0 && nMode < static_cast<int>(std::size(kFormatButtons)))
        CheckRadioButton(IDC_NODE_FORMAT_MBT, IDC_NODE_FORMAT_SECONDS, kFormatButtons[nMode]);
    return bResult;
}

double CEditNodeDlg::ReadValue() const
{
    switch (m_nValueKind) {
    case kDecibels: return m_pDecibels->GetGain();
    case kPan: return (m_pPan->Get() + 100.0) * 0.005;
    // Whole steps do not keep every value: 0.5 is shown as 64 and comes back as 64 / 127, about
    // 0.504.
    case kMidiValue: return m_pInt->Get() * (1.0 / 127);
    case kFourteenBit: return m_pInt->Get() * (1.0 / 16383);
    case kPitchWheel: return (m_pInt->Get() + 8192) * (1.0 / 16383);
    default: return m_pPercent->Get() * 0.01;
    }
}

void CEditNodeDlg::ParseTimeText()
{
    CString strText;
    GetDlgItemText(IDC_NODE_TIME, strText);
    // Parsing works on a copy, so a failed parse cannot leave m_time half changed.
    const std::unique_ptr<CProperty> pParsed = m_time.Clone();
    if (pParsed->Parse(strText.c_str(), m_pSeq))
        m_time.Assign(*pParsed);
}

void CEditNodeDlg::SwitchTimeFormat(int nFormat)
{
    // The text is still in the old format, so it has to be parsed before the mode changes.
    ParseTimeText();
    m_time.SetMode(nFormat);
    CString strText;
    m_time.Format(strText, m_pSeq);
    SetDlgItemText(IDC_NODE_TIME, strText.c_str());
}

BOOL CEditNodeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    const WORD wCode = HIWORD(wParam);
    if (nId == IDC_NODE_TIME && wCode == EN_KILLFOCUS) {
        ParseTimeText();
        return TRUE;
    }
    if (wCode == BN_CLICKED) {
        for (int nFormat = 0; nFormat < static_cast<int>(std::size(kFormatButtons)); ++nFormat) {
            // The index of the button is the mode handed to SetMode, so the table's order matters.
            if (kFormatButtons[nFormat] == nId) {
                SwitchTimeFormat(nFormat);
                return TRUE;
            }
        }
    }
    return CGenDialog::OnCommand(wParam, lParam);
}
