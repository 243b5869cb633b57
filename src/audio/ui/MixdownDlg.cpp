#include "audio/ui/MixdownDlg.h"

#include <algorithm>

#include "audio/ui/resources.h"
#include "editing/BaseDocument.h"
#include "foundation/Dict.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "shell/MixdownOptions.h"

namespace {

// The layouts of a bounce to tracks, in the order of their channel formats.
constexpr const char* kTrackLayouts[] = {"Mix to Single Track Stereo Event(s)", "Mix to Separate Left and Right Tracks",
                                         "Mix Stereo Content to Mono"};
// The options dialog offers stereo and mono only.
constexpr const char* kStreamLayouts[] = {"Mix To Stereo Stream", "Mix To Mono Stream"};

template <size_t N>
void FillLayouts(CWnd* pDlg, const char* const (&layouts)[N])
{
    for (const char* pszLayout : layouts)
        pDlg->SendDlgItemMessage(IDC_MIX_LAYOUT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszLayout));
}

void AddDestination(CWnd* pCombo, int nShown, const CString& strName, int nTrack)
{
    CString strText;
    strText.Format("<%d> %s", nShown, strName.c_str());
    const auto nItem = static_cast<int>(pCombo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strText.c_str())));
    pCombo->SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nItem), nTrack);
}

} // namespace

CMixdownDlg::CMixdownDlg(CBaseDocument* pDoc, CMixdownOptions& options, CWnd* pParent)
    : CGenDialog(IDD_MIXDOWN, pParent), CMixDlgHlpr(pDoc, options)
{
    AddCommand(IDC_MIX_EACH_SOURCE,
               [this] { m_options.bEachSourceSeparate = IsDlgButtonChecked(IDC_MIX_EACH_SOURCE) ? 1 : 0; });
    AddControlNotify(LBN_KILLFOCUS, IDC_MIX_SOURCES, [this] { UpdateEachSourceCheck(this); });
}

BOOL CMixdownDlg::OnInitDialog()
{
    FillLayouts(this, kTrackLayouts);
    CGenDialog::OnInitDialog();
    if (!Init(this)) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    CWnd* pCombo = GetDlgItem(IDC_MIX_DESTINATION);
    int nHighest = -1;
    if (CSeq* pSeq = GetSeq()) {
        CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
        for (int i = 0; i < tracks.GetCount(); ++i) {
            CTrack* pTrack = tracks.GetAt(i);
            if (pTrack->GetProps().IsArchived() || pTrack->IsBusTrack())
                continue;
            nHighest = std::max(nHighest, pTrack->GetNumber());
            if (!pTrack->IsMidiSide())
                AddDestination(pCombo, pTrack->GetNumber() + 1, pTrack->GetName(), pTrack->GetNumber());
        }
    }
    AddDestination(pCombo, nHighest + 2, LoadResString(nullptr, IDS_MIXDOWN_NEW_TRACK), nHighest + 1);
    pCombo->SendMessage(CB_SETCURSEL, pCombo->SendMessage(CB_GETCOUNT, 0, 0) - 1, 0);
    return TRUE;
}

void CMixdownDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_MIX_LAYOUT, m_options.nChannelLayout);
    DDX_Check(pDX, IDC_MIX_EACH_SOURCE, m_options.bEachSourceSeparate);
    ExchangeMixBoxes(pDX);
}

void CMixdownDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CWnd* pCombo = GetDlgItem(IDC_MIX_DESTINATION);
    const LRESULT nItem = pCombo->SendMessage(CB_GETCURSEL, 0, 0);
    if (nItem >= 0)
        m_options.nFirstTrack = static_cast<int>(pCombo->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nItem), 0));
    ReadSources(this);
    EndDialog(IDOK);
}

CMixdownOptionsDlg::CMixdownOptionsDlg(CBaseDocument* pDoc, CMixdownOptions& options, CWnd* pParent)
    : CGenDialog(IDD_MIXDOWN_OPTIONS, pParent), CMixDlgHlpr(pDoc, options)
{
    AddControlNotify(LBN_KILLFOCUS, IDC_MIX_SOURCES, [this] { UpdateEachSourceCheck(this); });
    m_nLayoutEntry = options.nChannelLayout == kExportMono ? 1 : 0;
}

BOOL CMixdownOptionsDlg::OnInitDialog()
{
    FillLayouts(this, kStreamLayouts);
    CGenDialog::OnInitDialog();
    if (!Init(this)) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    return TRUE;
}

void CMixdownOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_MIX_LAYOUT, m_nLayoutEntry);
    ExchangeMixBoxes(pDX);
}

void CMixdownOptionsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The second entry is the mono mix, not the mix into separate sides.
    m_options.nChannelLayout = m_nLayoutEntry == 1 ? kExportMono : kExportStereo;
    ReadSources(this);
    EndDialog(IDOK);
}
