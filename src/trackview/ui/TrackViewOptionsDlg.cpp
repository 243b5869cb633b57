/*
 * Runs the options dialog on copies: RunTrackViewOptionsDialog loads the settings of the frame and
 * the clips pane into the dialog's members and hands them back only after OK. Check boxes travel
 * through the properties bound in the constructor, the two viewer combo boxes through
 * DoDataExchange as plain indexes. A chosen viewer is stored as its position in kClipViewers, so
 * the order of that table is part of the saved format.
 */
#include "trackview/ui/TrackViewOptionsDlg.h"

#include "foundation/RegKey.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "trackview/ui/ClipsPaneFrame.h"
#include "trackview/ui/resources.h"

namespace {

// What a double click on a clip may open, in the order of the viewers' indexes.
const char* const kClipViewers[] = {"--Nothing--", "Loop Construction View", "Event List", "Lyrics View",
                                    "Piano Roll",  "Staff View",             "Clip Properties"};

// Moves an index between nIndex and the combo box in the direction pDX asks for. Both messages use
// -1 for no selection, so an unset viewer survives the round trip; picking "Piano Roll" saves 4.
void ExchangeComboIndex(CDataExchange* pDX, int nIDC, int& nIndex)
{
    CWnd* pDlg = pDX->m_pDlgWnd;
    if (pDX->m_bSaveAndValidate)
        nIndex = static_cast<int>(pDlg->SendDlgItemMessage(nIDC, CB_GETCURSEL));
    else
        pDlg->SendDlgItemMessage(nIDC, CB_SETCURSEL, static_cast<WPARAM>(nIndex));
}

}  // namespace

CTrackViewOptionsDlg::CTrackViewOptionsDlg(CWnd* pParent) : CGenDialog(IDD_TRACK_VIEW_OPTIONS, pParent)
{
    AddProperty(IDC_TV_VERTICAL_RULES, &m_verticalRules);
    AddProperty(IDC_TV_CLIP_NAMES, &m_clipNames);
    AddProperty(IDC_TV_CLIP_CONTENTS, &m_clipContents);
    AddProperty(IDC_TV_NOW_ON_RIGHT_CLICK, &m_nowOnRightClick);
    AddProperty(IDC_TV_NOW_ON_LEFT_CLICK, &m_nowOnLeftClick);
}

BOOL CTrackViewOptionsDlg::OnInitDialog()
{
    // The lists come before the framework's exchange selects in them.
    for (int nID : {IDC_TV_AUDIO_VIEWER, IDC_TV_MIDI_VIEWER})
        for (const char* pszViewer : kClipViewers)
            SendDlgItemMessage(nID, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszViewer));
    // In a still empty list CB_SETCURSEL would select nothing, and OK would then save -1 over the
    // stored viewer.
    return CGenDialog::OnInitDialog();
}

void CTrackViewOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenDialog::DoDataExchange(pDX);
    ExchangeComboIndex(pDX, IDC_TV_AUDIO_VIEWER, m_nAudioViewer);
    ExchangeComboIndex(pDX, IDC_TV_MIDI_VIEWER, m_nMidiViewer);
}

BOOL RunTrackViewOptionsDialog(IClipsPaneFrame& frame, CClipsViewOptions& options, CWnd* pParent)
{
    CTrackViewOptionsDlg dlg(pParent);
    dlg.m_verticalRules.Set(frame.GetVerticalRules());
    dlg.m_nowOnLeftClick.Set(frame.GetNowOnLeftClick());
    dlg.m_nowOnRightClick.Set(frame.GetNowOnRightClick());
    dlg.m_clipNames.Set(options.bDrawClipNames);
    dlg.m_clipContents.Set(options.bDrawClipContents);
    dlg.m_audioInDb.Set(options.bAudioAsDb);
    dlg.m_nAudioViewer = options.nAudioViewer;
    dlg.m_nMidiViewer = options.nMidiViewer;
    // Leaving here is enough to drop the edits, since nothing outside dlg has been touched yet.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    frame.SetVerticalRules(dlg.m_verticalRules.Get());
    frame.SetNowOnLeftClick(dlg.m_nowOnLeftClick.Get());
    frame.SetNowOnRightClick(dlg.m_nowOnRightClick.Get());
    options.bDrawClipNames = dlg.m_clipNames.Get();
    options.bDrawClipContents = dlg.m_clipContents.Get();
    options.bAudioAsDb = dlg.m_audioInDb.Get();
    options.nAudioViewer = dlg.m_nAudioViewer;
    options.nMidiViewer = dlg.m_nMidiViewer;
    // The booleans are stored as 0 or 1, and a viewer index of -1 is stored as it stands.
    CRegKey key("Track View", TRUE, kHiveCurrentUser);
    key.SetInt("DrawClipNames", options.bDrawClipNames ? 1 : 0);
    key.SetInt("DrawClipContents", options.bDrawClipContents ? 1 : 0);
    key.SetInt("AudioAsDb", options.bAudioAsDb ? 1 : 0);
    key.SetInt("AudioViewer", options.nAudioViewer);
    key.SetInt("MidiViewer", options.nMidiViewer);
    return TRUE;
}
