/*
 * Binds the settings struct of the effect dialog to a page of controls and moves values between
 * the two. The constructor ties the settings to control ids; Activate makes the window, fills the
 * return-track box, sets which controls are enabled and only then places and shows the page. Apply
 * takes the box's choice first and lets UpdateData carry over the rest. The box and m_comboTracks
 * are filled together, entry for entry, so a selection index in one is a valid index in the other.
 */
#include "plugins/ui/MixingPropPage.h"

#include <algorithm>
#include <string>

#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/CodePage.h"
#include "platform/base/TaskMem.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "plugins/ui/resources.h"
#include "uikit/ActiveSong.h"
#include "uikit/ui/ActiveObjects.h"

namespace {

constexpr int kDefaultPageSize = 100;

} // namespace

CMixingPropPage::CMixingPropPage(MixingTabProps* pProps) : CGenPropertyPage(IDD_MIXING_TAB), m_pProps(pProps)
{
    AddProperty(IDC_MIX_IN_PLACE_MONO, &pProps->mixMode);
    // The id -1 ties this setting to no control: FillReturnTracks and Apply set it by hand,
    // because the box holds list positions and the setting holds a track number.
    AddProperty(-1, &pProps->returnTrack);
    AddProperty(IDC_MIX_KEEP_SOURCE, &pProps->keepSource);
    // The range covers the mode buttons by id, so their ids must stay consecutive from the first
    // to the last for each click to refresh the dependent controls.
    AddCommandRange(IDC_MIX_IN_PLACE_MONO, IDC_MIX_SUBMIX_SEND, [this](UINT) { UpdateEnabledStates(); });
}

HRESULT CMixingPropPage::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (riid != IID_IPropertyPage && riid != IID_IUnknown)
        return E_NOINTERFACE;
    *ppvObject = static_cast<IPropertyPage*>(this);
    AddRef();
    return S_OK;
}

ULONG CMixingPropPage::AddRef()
{
    return ++m_nRefs;
}

// The count is unsigned and stops at 0; one Release too many would otherwise wrap it to a huge
// number.
ULONG CMixingPropPage::Release()
{
    return m_nRefs > 0 ? --m_nRefs : 0;
}

HRESULT CMixingPropPage::SetPageSite(IPropertyPageSite*)
{
    return S_OK;
}

HRESULT CMixingPropPage::Activate(HWND hWndParent, const RECT* pRect, BOOL)
{
    if (!pRect)
        return E_POINTER;
    if (!Create(IDD_MIXING_TAB, CWnd::FromHandle(hWndParent)))
        return E_OUTOFMEMORY;
    CBaseDocument* pDoc = GetActiveBaseDocument();
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    // UpdateEnabledStates leaves this button alone, so it stays disabled until the page is
    // activated again.
    if (pSelection && pSelection->HasSelectedLoopClips())
        GetDlgItem(IDC_MIX_SUBMIX_SEND)->EnableWindow(FALSE);
    FillReturnTracks();
    UpdateEnabledStates();
    Move(pRect);
    ShowWindow(SW_SHOWNORMAL);
    return S_OK;
}

HRESULT CMixingPropPage::Deactivate()
{
    if (!m_hWnd)
        return E_UNEXPECTED;
    DestroyWindow();
    return S_OK;
}

HRESULT CMixingPropPage::GetPageInfo(PROPPAGEINFO* pPageInfo)
{
    if (!pPageInfo)
        return E_POINTER;
    *pPageInfo = PROPPAGEINFO{};
    pPageInfo->cb = sizeof(PROPPAGEINFO);
    // This size stands when there is no template; with one, it is replaced below.
    pPageInfo->size = SIZE{kDefaultPageSize, kDefaultPageSize};
    const CDialogTemplate* pTemplate = GetResources().FindDialog(IDD_MIXING_TAB);
    if (!pTemplate)
        return S_OK;
    // Template sizes are in dialog units, which scale with the dialog's font, so the font's base
    // units are needed to get pixels.
    const CRect rc = DialogUnitsToPixels(CRect(0, 0, pTemplate->rect.cx, pTemplate->rect.cy),
                                         GetDialogBaseUnits(pTemplate->strFontFace.c_str(), pTemplate->nPointSize));
    pPageInfo->size = SIZE{rc.Width(), rc.Height()};
    const std::u16string title = Utf8ToUtf16(pTemplate->strCaption);
    // The title needs one element more than its length for the terminating zero: 6 characters take
    // 7. It is task memory because the caller of GetPageInfo frees it.
    auto* pTitle = static_cast<LPOLESTR>(CoTaskMemAlloc((title.size() + 1) * sizeof(OLECHAR)));
    if (!pTitle)
        return E_OUTOFMEMORY;
    std::copy(title.begin(), title.end(), pTitle);
    pTitle[title.size()] = 0;
    pPageInfo->pszTitle = pTitle;
    return S_OK;
}

HRESULT CMixingPropPage::SetObjects(ULONG, IUnknown**)
{
    return S_OK;
}

HRESULT CMixingPropPage::Show(UINT nCmdShow)
{
    if (nCmdShow != SW_HIDE && nCmdShow != SW_SHOWNORMAL && nCmdShow != SW_SHOW)
        return E_INVALIDARG;
    // Without a window an accepted command still succeeds and has no effect.
    if (m_hWnd) {
        ShowWindow(static_cast<int>(nCmdShow));
        Invalidate();
    }
    return S_OK;
}

HRESULT CMixingPropPage::Move(const RECT* pRect)
{
    if (!pRect)
        return E_POINTER;
    // MoveWindow takes a width and a height, not a right and bottom edge: left 10 and right 110
    // give a width of 100.
    if (m_hWnd)
        MoveWindow(pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top, TRUE);
    return S_OK;
}

// S_OK means "changed" here. The page tracks no edits, so it gives this answer every time.
HRESULT CMixingPropPage::IsPageDirty()
{
    return S_OK;
}

HRESULT CMixingPropPage::Apply()
{
    if (!m_hWnd)
        return E_UNEXPECTED;
    // GetCurSel gives a negative index when nothing is selected; the range check below turns that
    // into -1, no track.
    const int nSel = static_cast<CComboBox*>(GetDlgItem(IDC_MIX_RETURN_TRACK))->GetCurSel();
    m_pProps->returnTrack.Set(nSel >= 0 && nSel < static_cast<int>(m_comboTracks.size())
                                  ? m_comboTracks[static_cast<size_t>(nSel)]
                                  : -1);
    UpdateData(TRUE);
    return S_OK;
}

HRESULT CMixingPropPage::Help(LPCOLESTR)
{
    return E_NOTIMPL;
}

HRESULT CMixingPropPage::TranslateAccelerator(MSG*)
{
    return E_NOTIMPL;
}

int CMixingPropPage::NewReturnTrackNumber(CSeq* pSong)
{
    if (!pSong)
        return 0;
    // The search starts at the count, so gaps below it are not filled: with tracks 0, 1 and 3 the
    // count is 3, which is taken, and the result is 4.
    int nNumber = pSong->GetTrackDict().GetCount();
    while (pSong->GetTrackDict().Lookup(nNumber))
        ++nNumber;
    return nNumber;
}

int CMixingPropPage::DefaultReturnTrack(CSeq* pSong)
{
    constexpr int kLastReturnTrack = 2046;
    // The loop tests 0 to 2045; 2046 is the fallback when none of them is free or empty. A null
    // song ends the loop at once.
    for (int nTrack = 0; pSong && nTrack < kLastReturnTrack; ++nTrack) {
        CTrack* pTrack = pSong->GetTrack(nTrack);
        if (!pTrack || pTrack->GetStreamArray().GetCount() == 0)
            return nTrack;
    }
    return pSong ? kLastReturnTrack : 0;
}

void CMixingPropPage::FillReturnTracks()
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_MIX_RETURN_TRACK));
    pCombo->ResetContent();
    m_comboTracks.clear();
    CSeq* pSong = LookUpActiveSong();
    const auto addEntry = [&](int nTrack, const CString& strName) {
        CString strEntry;
        // Entries show numbers from 1 while m_comboTracks keeps the number from 0: track 0 appears
        // as "1: name".
        strEntry.Format("%d: %s", nTrack + 1, strName.c_str());
        pCombo->AddString(strEntry);
        m_comboTracks.push_back(nTrack);
    };
    if (pSong) {
        CDict<int, CTrack*>& tracks = pSong->GetTrackDict();
        for (int i = 0; i < tracks.GetCount(); ++i) {
            int nTrack = 0;
            CTrack* pTrack = nullptr;
            if (tracks.GetEntryAt(i, nTrack, pTrack) && pTrack && pTrack->GetProps().GetPort() < 0 &&
                nTrack != CTrack::kBusTrackNumber)
                addEntry(nTrack, pTrack->GetName());
        }
    }
    const std::string* pNew = GetResources().FindString(IDS_MIX_NEW_TRACK);
    // This entry is added with or without a song, so m_comboTracks is never empty below and back()
    // is valid.
    addEntry(NewReturnTrackNumber(pSong), pNew ? pNew->c_str() : "");

    const auto found = std::find(m_comboTracks.begin(), m_comboTracks.end(), m_pProps->returnTrack.Get());
    if (found == m_comboTracks.end()) {
        // A stored track that is not in the list is replaced by the new-track entry in the
        // settings right away, before any Apply.
        m_pProps->returnTrack.Set(m_comboTracks.back());
        pCombo->SetCurSel(static_cast<int>(m_comboTracks.size()) - 1);
    } else {
        pCombo->SetCurSel(static_cast<int>(found - m_comboTracks.begin()));
    }
}

void CMixingPropPage::UpdateEnabledStates()
{
    const BOOL bSend = IsDlgButtonChecked(IDC_MIX_SUBMIX_SEND) == BST_CHECKED;
    for (int nID : {IDC_MIX_RETURN_TRACK, IDC_MIX_RETURN_LABEL, IDC_MIX_KEEP_SOURCE})
        GetDlgItem(nID)->EnableWindow(bSend);
    // Leaving the send clears the box, so choosing the send again starts with it unchecked.
    if (!bSend)
        CheckDlgButton(IDC_MIX_KEEP_SOURCE, BST_UNCHECKED);
}
