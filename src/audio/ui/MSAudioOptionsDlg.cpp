/*
 * Edits the caller's Windows Media options in place. The texts and the stereo box go through the
 * data exchange, while the two lists write their numbers into the record as soon as the user picks
 * them. A new sample rate or stereo state refills the bit rates, and that refill also decides
 * whether OK is available.
 */
#include "audio/ui/MSAudioOptionsDlg.h"

#include "audio/WmaEncoder.h"
#include "audio/ui/resources.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"

namespace {

CComboBox* Combo(CWnd* pDlg, int nID)
{
    return static_cast<CComboBox*>(pDlg->GetDlgItem(nID));
}

} // namespace

CMSAudioOptionsDlg::CMSAudioOptionsDlg(CWmaExportOptions& options, CWnd* pParent)
    : CDialog(IDD_MS_AUDIO_OPTIONS, pParent), m_options(options)
{
    AddControlNotify(CBN_SELCHANGE, IDC_WMA_SAMPLE_RATE, [this] { RebuildBitRates(); });
    AddControlNotify(CBN_SELCHANGE, IDC_WMA_BIT_RATE, [this] { OnBitRateChosen(); });
    AddCommand(IDC_WMA_STEREO, [this] { RebuildBitRates(); });
}

BOOL CMSAudioOptionsDlg::OnInitDialog()
{
    // The base call comes first: its data exchange sets the stereo box, which RebuildBitRates
    // reads from the control.
    CDialog::OnInitDialog();
    CComboBox* pRates = Combo(this, IDC_WMA_SAMPLE_RATE);
    for (int nRate : kWmaSampleRates) {
        CString strText;
        strText.Format("%d kHz", nRate);
        const int nItem = pRates->AddString(strText);
        pRates->SetItemData(nItem, static_cast<DWORD_PTR>(nRate));
        // A stored rate outside the table selects nothing, and RebuildBitRates then leaves that
        // rate in the options.
        if (nRate == m_options.nSampleRate)
            pRates->SetCurSel(nItem);
    }
    RebuildBitRates();
    return TRUE;
}

void CMSAudioOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_WMA_TITLE, m_options.strTitle);
    DDX_Text(pDX, IDC_WMA_AUTHOR, m_options.strAuthor);
    DDX_Text(pDX, IDC_WMA_DESCRIPTION, m_options.strDescription);
    DDX_Text(pDX, IDC_WMA_RATING, m_options.strRating);
    DDX_Text(pDX, IDC_WMA_COPYRIGHT, m_options.strCopyright);
    DDX_Check(pDX, IDC_WMA_STEREO, m_options.bStereo);
}

void CMSAudioOptionsDlg::RebuildBitRates()
{
    CComboBox* pRates = Combo(this, IDC_WMA_SAMPLE_RATE);
    const int nRateItem = pRates->GetCurSel();
    if (nRateItem >= 0)
        m_options.nSampleRate = static_cast<int>(pRates->GetItemData(nRateItem));
    // Asked of the control, since m_options.bStereo follows only at the next data exchange.
    const BOOL bStereo = IsDlgButtonChecked(IDC_WMA_STEREO) != 0;
    CComboBox* pBitRates = Combo(this, IDC_WMA_BIT_RATE);
    pBitRates->ResetContent();
    int nSelected = -1;
    for (int nBitRate : kWmaBitRates) {
        if (!IsWmaBitRateAllowed(nBitRate, m_options.nSampleRate, bStereo))
            continue;
        CString strText;
        strText.Format("%d Kbps", nBitRate);
        const int nItem = pBitRates->AddString(strText);
        pBitRates->SetItemData(nItem, static_cast<DWORD_PTR>(nBitRate));
        if (nBitRate == m_options.nBitRate)
            nSelected = nItem;
    }
    // The earlier bit rate is not offered any more. The first allowed one goes into the options as
    // well as the list, so the record never differs from what is shown.
    if (nSelected < 0 && pBitRates->GetCount() > 0) {
        nSelected = 0;
        m_options.nBitRate = static_cast<int>(pBitRates->GetItemData(0));
    }
    pBitRates->SetCurSel(nSelected);
    // Nothing to encode with: no rate reaches the writer, and OK waits for another choice.
    if (nSelected < 0)
        m_options.nBitRate = 0;
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->EnableWindow(nSelected >= 0);
}

void CMSAudioOptionsDlg::OnBitRateChosen()
{
    CComboBox* pBitRates = Combo(this, IDC_WMA_BIT_RATE);
    // An empty list reports -1, which has no item data to read.
    const int nItem = pBitRates->GetCurSel();
    if (nItem >= 0)
        m_options.nBitRate = static_cast<int>(pBitRates->GetItemData(nItem));
}
