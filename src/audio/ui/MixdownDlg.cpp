/*
 * Runs the bounce-to-tracks dialog over the caller's options. Start-up fills the layouts, lets the
 * shared helper set up the sources and then lists the destinations; OK reads everything back
 * before closing. The destination stays outside the data exchange: its track number travels as the
 * combo entry's item data.
 */
#include "audio/ui/MixdownDlg.h"

#include <algorithm>

#include "audio/ui/resources.h"
#include "commands/ui/MixdownOptionsDlg.h"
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

// Track 2 named Bass is shown as "<3> Bass" with item data 2: users count from one, the model from
// zero.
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
    // The layouts must be in the list before the base call, whose data exchange selects one by
    // index.
    FillMixdownLayouts(this, kTrackLayouts);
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
            // Taken before the MIDI test, so the new track also comes after the MIDI tracks: with
            // audio tracks 0 and 1 and MIDI track 4, the last entry shows <6> and stores 5. With
            // no track counted it shows <1> and stores 0.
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
    // Without a selection the options keep their earlier first track.
    if (nItem >= 0)
        m_options.nFirstTrack = static_cast<int>(pCombo->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nItem), 0));
    ReadSources(this);
    EndDialog(IDOK);
}
