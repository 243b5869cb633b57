/*
 * Runs three modal dialogs on a hardware system: choosing its clock sources, setting a source's
 * varispeed, and patching outputs to groups. The two Run functions fetch an enumerator and pass it
 * to a dialog, which takes a reference of its own. Choices go to the hardware at once. Closing the
 * patcher with Cancel puts back the sources noted at the start, while the clock dialog has no such
 * step. List and combo items carry raw pointers, so OnOK and OnCancel empty the controls and
 * release the references before the window goes.
 */
#include "console/ui/QarvexDialogs.h"

#include <algorithm>
#include <cmath>

#include "console/GainTaper.h"
#include "platform/base/MessageBox.h"
#include "platform/hwmixer/QrvxInterfaces.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinDefs.h"

namespace {

// The object's name (IQrvxNamed); FALSE when it has none.
BOOL GetQrvxName(IUnknown* pObject, CString& strName)
{
    IQrvxNamed* pNamed = nullptr;
    // A null object or one without the interface gives FALSE, and the dialogs leave such nameless
    // items out of their lists.
    if (!pObject || FAILED(pObject->QueryInterface(IID_IQrvxNamed, reinterpret_cast<void**>(&pNamed))))
        return FALSE;
    const HRESULT hr = WideResultToString(strName, pNamed, &IQrvxNamed::GetName);
    pNamed->Release();
    return SUCCEEDED(hr);
}

BOOL HasVarispeed(IQrvxClockSource* pSource)
{
    float fFirst = 0.0f;
    float fSecond = 0.0f;
    // The range itself is thrown away: a source has varispeed exactly when it can report one.
    return SUCCEEDED(pSource->GetVarispeedRange(&fFirst, &fSecond));
}

BOOL IsActive(IQrvxClockSource* pSource)
{
    int nActive = 0;
    // A source that cannot answer counts as inactive.
    return SUCCEEDED(pSource->GetActive(&nActive)) && nActive != 0;
}

// The result carries a reference the caller has to release; null when the output does not let its
// source be chosen.
IQrvxSourceSelect* SourceSelectOf(IQrvxIO* pOutput)
{
    IQrvxSourceSelect* pSelect = nullptr;
    if (FAILED(pOutput->QueryInterface(IID_IQrvxSourceSelect, reinterpret_cast<void**>(&pSelect))))
        return nullptr;
    return pSelect;
}

// Calls each(item) for every item of the enumeration after a reset; each takes the reference.
template <class Item, class Enum, class Each>
void ForEachQrvxItem(Enum* pEnum, Each each)
{
    // The patcher walks the same enumerator again each time another group is picked; without the
    // reset the second walk would start at the end and find nothing.
    pEnum->Reset();
    Item* pItem = nullptr;
    while (pEnum->Next(1, &pItem, nullptr) == S_OK && pItem) {
        each(pItem);
        // The callback now owns the item. Clearing the pointer keeps the next test from taking the
        // old item for a new one.
        pItem = nullptr;
    }
}

}   // namespace

BOOL RunQrvxOutputPatcher(IQrvxSystem* pSystem, CWnd* pParent)
{
    IEnumQrvxIO* pOutputs = nullptr;
    if (!pSystem || FAILED(pSystem->EnumOutputs(&pOutputs)) || !pOutputs)
        return FALSE;
    CQrvxBusOutputDlg dlg(pOutputs, pParent);
    // The dialog took its own reference in the constructor, so this one can go before DoModal.
    // TRUE below means the dialog was run, not that it was closed with OK.
    pOutputs->Release();
    dlg.DoModal();
    return TRUE;
}

BOOL RunQarvexClockSources(IQrvxSystem* pSystem, CWnd* pParent)
{
    IEnumQrvxClockSources* pSources = nullptr;
    if (!pSystem || FAILED(pSystem->EnumClockSources(&pSources)) || !pSources)
        return FALSE;
    CQarvexClockSourcesDlg dlg(pSources, pParent);
    pSources->Release();
    dlg.DoModal();
    return TRUE;
}

// ---------------------------------------------------------------------------------------------

CQarvexClockSourcesDlg::CQarvexClockSourcesDlg(IEnumQrvxClockSources* pSources, CWnd* pParent)
    : CGenDialog(IDD_QARVEX_CLOCK_SOURCES, pParent), m_pSources(pSources)
{
    if (m_pSources)
        m_pSources->AddRef();
}

CQarvexClockSourcesDlg::~CQarvexClockSourcesDlg()
{
    // Needed for a dialog that was never closed through OnOK or OnCancel; after either of them
    // there is nothing left to release.
    ReleaseAll();
}

CListBox* CQarvexClockSourcesDlg::List() const
{
    return static_cast<CListBox*>(GetDlgItem(IDC_QARVEX_CLOCK_LIST));
}

CQarvexClockSourcesDlg::CEntry* CQarvexClockSourcesDlg::EntryAt(int nIndex) const
{
    // The list holds plain pointers into m_entries, so an entry must not be freed while its item
    // is still in the list.
    return static_cast<CEntry*>(List()->GetItemDataPtr(nIndex));
}

BOOL CQarvexClockSourcesDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    CListBox* pList = List();
    if (m_pSources && pList) {
        ForEachQrvxItem<IQrvxClockSource>(m_pSources, [&](IQrvxClockSource* pSource) {
            CString strName;
            if (!GetQrvxName(pSource, strName)) {
                pSource->Release();
                return;
            }
            // The entry takes over the source's reference. It is allocated on its own so that its
            // address stays the same when the vector grows, as the list item points to it.
            m_entries.push_back(std::make_unique<CEntry>(CEntry{pSource, 0}));
            const int nIndex = pList->AddString(strName);
            pList->SetItemDataPtr(nIndex, m_entries.back().get());
        });
        // Runs only after all names are in, because a sorted list can insert a name above earlier
        // ones and shift their indexes.
        for (int i = 0; i < pList->GetCount(); ++i) {
            CEntry* pEntry = EntryAt(i);
            if (IsActive(pEntry->pSource)) {
                // nActive keeps the hardware state last seen, which ApplySelection and
                // FollowHardware compare with the list and with the source.
                pEntry->nActive = 1;
                pList->SetSel(i, TRUE);
            }
        }
    }
    EnableVarispeed();
    return TRUE;
}

BOOL CQarvexClockSourcesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_QARVEX_CLOCK_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
        // The user's choice goes to the hardware first, then the list is corrected to what the
        // hardware made of it, and the button is judged by the corrected selection.
        ApplySelection();
        FollowHardware();
        EnableVarispeed();
        return TRUE;
    }
    if (LOWORD(wParam) == IDC_QARVEX_VARISPEED && HIWORD(wParam) == BN_CLICKED) {
        OpenVarispeed();
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CQarvexClockSourcesDlg::ApplySelection()
{
    CListBox* pList = List();
    for (int i = 0; i < pList->GetCount(); ++i) {
        CEntry* pEntry = EntryAt(i);
        const BOOL bSelected = pList->GetSel(i) > 0;
        // Only differences between the list and the last known state are sent, so an active source
        // that stays selected is not switched again. nActive is left alone here; FollowHardware
        // updates it.
        if (bSelected && !pEntry->nActive) {
            HRESULT hr;
            {
                // The inner block ends the wait cursor before the message box below can appear.
                CWaitCursor wait;
                hr = pEntry->pSource->SetActive(1);
            }
            if (FAILED(hr)) {
                AfxMessageBox(IDS_QARVEX_CLOCK_REFUSED, MB_ICONWARNING);
                // Deselected so that the next change in the list does not try the refused source
                // again.
                pList->SetSel(i, FALSE);
            }
        } else if (!bSelected && pEntry->nActive) {
            pEntry->pSource->SetActive(0);
        }
    }
}

void CQarvexClockSourcesDlg::FollowHardware()
{
    CListBox* pList = List();
    for (int i = 0; i < pList->GetCount(); ++i) {
        CEntry* pEntry = EntryAt(i);
        const BOOL bActive = IsActive(pEntry->pSource);
        // Catches sources the hardware switched by itself. If activating B turned A off, A still
        // has nActive 1 but reports inactive, so it is deselected and set to 0. SetSel sends no
        // selection message, so this does not call OnCommand again.
        if (!bActive && pEntry->nActive) {
            pList->SetSel(i, FALSE);
            pEntry->nActive = 0;
        } else if (bActive && !pEntry->nActive) {
            pList->SetSel(i, TRUE);
            pEntry->nActive = 1;
        }
    }
}

void CQarvexClockSourcesDlg::EnableVarispeed()
{
    CWnd* pButton = GetDlgItem(IDC_QARVEX_VARISPEED);
    CListBox* pList = List();
    if (!pButton || !pList)
        return;
    BOOL bEnable = FALSE;
    // One selected source with varispeed is enough, and the loop ends there.
    for (int i = 0; i < pList->GetCount() && !bEnable; ++i)
        bEnable = pList->GetSel(i) > 0 && HasVarispeed(EntryAt(i)->pSource);
    pButton->EnableWindow(bEnable);
}

void CQarvexClockSourcesDlg::OpenVarispeed()
{
    CListBox* pList = List();
    for (int i = 0; i < pList->GetCount(); ++i) {
        IQrvxClockSource* pSource = EntryAt(i)->pSource;
        // Goes by the hardware's state and not by the selection, and opens the dialog for the
        // first match only.
        if (IsActive(pSource) && HasVarispeed(pSource)) {
            CQarvexVarispeedDlg dlg(pSource, this);
            dlg.DoModal();
            return;
        }
    }
}

void CQarvexClockSourcesDlg::OnOK()
{
    // The items point into m_entries, so the list is emptied before ReleaseAll frees them.
    if (CListBox* pList = List())
        pList->ResetContent();
    ReleaseAll();
    CGenDialog::OnOK();
}

void CQarvexClockSourcesDlg::OnCancel()
{
    if (CListBox* pList = List())
        pList->ResetContent();
    ReleaseAll();
    CGenDialog::OnCancel();
}

void CQarvexClockSourcesDlg::ReleaseAll()
{
    for (const std::unique_ptr<CEntry>& pEntry : m_entries)
        pEntry->pSource->Release();
    // With the vector emptied and the enumerator pointer set to null, a second call from the
    // destructor does nothing.
    m_entries.clear();
    if (m_pSources) {
        m_pSources->Release();
        m_pSources = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------

CQarvexVarispeedDlg::CQarvexVarispeedDlg(IQrvxClockSource* pSource, CWnd* pParent)
    : CDialog(IDD_QARVEX_VARISPEED, pParent), m_pSource(pSource)
{
    if (m_pSource)
        m_pSource->AddRef();
}

CQarvexVarispeedDlg::~CQarvexVarispeedDlg()
{
    if (m_pSource)
        m_pSource->Release();
}

BOOL CQarvexVarispeedDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    constexpr int kFaderWidth = 33;
    constexpr int kFaderHeight = 191;
    CRect rcPlace(0, 0, 0, 0);
    // The placeholder supplies only the position; the size is fixed. A placeholder at 20, 10 gives
    // a fader from 20, 10 to 53, 201. It is destroyed once its place is known, so that it does not
    // lie under the fader.
    if (CWnd* pPlace = GetDlgItem(IDC_QARVEX_FADER_PLACE)) {
        pPlace->GetWindowRect(&rcPlace);
        ScreenToClient(&rcPlace);
        pPlace->DestroyWindow();
    }
    const CRect rcFader(rcPlace.left, rcPlace.top, rcPlace.left + kFaderWidth, rcPlace.top + kFaderHeight);
    if (m_fader.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rcFader, this, IDC_QARVEX_VARISPEED_FADER)) {
        m_backing.Attach(LoadImage(nullptr, "IDB_FADER_BACKING", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        // Without the bitmap the fader gets no background instead of an empty one. The bitmap is a
        // member because the fader is given its address.
        m_fader.SetBackground(m_backing.GetSafeHandle() ? &m_backing : nullptr);
        float fFirst = 0.0f;
        float fSecond = 0.0f;
        if (m_pSource && SUCCEEDED(m_pSource->GetVarispeedRange(&fFirst, &fSecond))) {
            float fSpeed = 1.0f;
            m_pSource->GetSpeed(&fSpeed);
            m_fader.SetRange(fFirst, fSecond, fSpeed, fFirst, fSecond);
            m_fader.SetColor(0);
            m_fader.SetDefault(1.0f);
            m_fader.SetTitle("%");
            m_fader.SetMarkCount(3);
            CString strMark;
            // Rounded down here and up for fFirst below, so the labels stay inside the range:
            // 0.875 to 1.125 is marked 88 and 112, not 87 and 113.
            strMark.Format("%d", static_cast<int>(std::floor(fSecond * 100.0f)));
            m_fader.SetMark(0, strMark, fSecond, 0);
            m_fader.SetMark(1, "100", 1.0f, 0);
            strMark.Format("%d", static_cast<int>(std::ceil(fFirst * 100.0f)));
            m_fader.SetMark(2, strMark, fFirst, 0);
        }
    }
    ShowSpeed();
    ShowRateIfChanged();
    // The sample rate is polled once a second. The speed text needs no timer, as it is rewritten
    // after each accepted fader move.
    SetTimer(kRateTimer, 1000);
    return TRUE;
}

void CQarvexVarispeedDlg::ShowSpeed()
{
    float fSpeed = 0.0f;
    if (!m_pSource || FAILED(m_pSource->GetSpeed(&fSpeed)))
        return;
    CString strText;
    // The speed is a factor, so 1.0 is shown as 100.00%.
    strText.Format("%.2f%%", static_cast<double>(fSpeed) * 100.0);
    SetDlgItemText(IDC_QARVEX_SPEED_TEXT, strText);
}

void CQarvexVarispeedDlg::ShowRateIfChanged()
{
    DWORD dwRate = 0;
    // An unchanged rate leaves the text alone, which spares a repaint every second.
    if (!m_pSource || FAILED(m_pSource->GetSampleRate(&dwRate)) || dwRate == m_dwShownRate)
        return;
    CString strText;
    // Turns hertz into kilohertz: 44100 is shown as 44.100 KHz.
    strText.Format("%.3f KHz", static_cast<double>(dwRate) * 0.001);
    SetDlgItemText(IDC_QARVEX_RATE_TEXT, strText);
    m_dwShownRate = dwRate;
}

void CQarvexVarispeedDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kRateTimer)
        ShowRateIfChanged();
    else
        CDialog::OnTimer(nIDEvent);
}

BOOL CQarvexVarispeedDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_QARVEX_VARISPEED_FADER && HIWORD(wParam) == 0x8000) {
        // ShowSpeed reads the speed back from the source, so the text shows what the hardware took
        // and not what the fader asked for. After a failure the old text stays.
        if (m_pSource && SUCCEEDED(m_pSource->SetSpeed(m_fader.GetValue())))
            ShowSpeed();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CQarvexVarispeedDlg::OnDestroy()
{
    KillTimer(kRateTimer);
    CDialog::OnDestroy();
}

// ---------------------------------------------------------------------------------------------

CQrvxBusOutputDlg::CQrvxBusOutputDlg(IEnumQrvxIO* pOutputs, CWnd* pParent)
    : CGenDialog(IDD_QRVX_BUS_OUTPUT, pParent), m_pOutputs(pOutputs)
{
    if (m_pOutputs)
        m_pOutputs->AddRef();
}

CQrvxBusOutputDlg::~CQrvxBusOutputDlg()
{
    // Releases only the pairs and the enumerator. The references held by the controls can be
    // reached only while the window exists, so OnOK and OnCancel give those back.
    ReleasePairs();
}

CComboBox* CQrvxBusOutputDlg::Groups() const
{
    return static_cast<CComboBox*>(GetDlgItem(IDC_QRVX_GROUP_COMBO));
}

CListBox* CQrvxBusOutputDlg::Outputs() const
{
    return static_cast<CListBox*>(GetDlgItem(IDC_QRVX_OUTPUT_LIST));
}

IQrvxPatchGroup* CQrvxBusOutputDlg::SelectedGroup() const
{
    CComboBox* pGroups = Groups();
    const int nSel = pGroups ? pGroups->GetCurSel() : CB_ERR;
    // The pointer is borrowed: the combo item keeps the reference, and the caller must not release
    // it.
    return nSel == CB_ERR ? nullptr : static_cast<IQrvxPatchGroup*>(pGroups->GetItemDataPtr(nSel));
}

BOOL CQrvxBusOutputDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    CComboBox* pGroups = Groups();
    if (!m_pOutputs || !pGroups || !Outputs())
        return TRUE;
    std::vector<IQrvxPatchGroup*> collected;   // one reference each
    ForEachQrvxItem<IQrvxIO>(m_pOutputs, [&](IQrvxIO* pOutput) {
        IQrvxSourceSelect* pSelect = SourceSelectOf(pOutput);
        if (!pSelect) {
            pOutput->Release();
            return;
        }
        IQrvxPatchGroup* pCurrent = nullptr;
        // The pair takes over both references, on the output and on its present source, which may
        // be null. OnCancel restores from these pairs.
        if (SUCCEEDED(pSelect->GetSource(&pCurrent)))
            m_pairs.push_back({pOutput, pCurrent});
        else
            pOutput->Release();
        IEnumQrvxPatchGroups* pChoices = nullptr;
        if (SUCCEEDED(pSelect->EnumSources(&pChoices)) && pChoices) {
            ForEachQrvxItem<IQrvxPatchGroup>(pChoices, [&](IQrvxPatchGroup* pGroup) {
                // Several outputs can offer the same group. The first sighting keeps its
                // reference, and each repeat is released so that the combo lists the group once.
                if (std::find(collected.begin(), collected.end(), pGroup) == collected.end())
                    collected.push_back(pGroup);
                else
                    pGroup->Release();
            });
            pChoices->Release();
        }
        pSelect->Release();
    });
    for (IQrvxPatchGroup* pGroup : collected) {
        CString strName;
        if (!GetQrvxName(pGroup, strName)) {
            // A nameless group cannot be listed, so its reference ends here; for the others it
            // passes to the combo item and ends in ReleaseGroups.
            pGroup->Release();
            continue;
        }
        pGroups->SetItemDataPtr(pGroups->AddString(strName), pGroup);
    }
    // With an empty combo this selects nothing, SelectedGroup returns null and FillOutputs leaves
    // the list empty.
    pGroups->SetCurSel(0);
    FillOutputs();
    return TRUE;
}

void CQrvxBusOutputDlg::FillOutputs()
{
    // The old items hold references, so they are released before the list is filled for another
    // group.
    ReleaseListItems();
    IQrvxPatchGroup* pGroup = SelectedGroup();
    CListBox* pList = Outputs();
    if (!pGroup || !pList)
        return;
    ForEachQrvxItem<IQrvxIO>(m_pOutputs, [&](IQrvxIO* pOutput) {
        IQrvxSourceSelect* pSelect = SourceSelectOf(pOutput);
        CString strName;
        // Only S_OK means the output accepts this group; S_FALSE is a success code but counts as
        // no. Rejected outputs are released here because no list item will own them.
        if (!pSelect || pSelect->TestSource(pGroup) != S_OK || !GetQrvxName(pOutput, strName)) {
            if (pSelect)
                pSelect->Release();
            pOutput->Release();
            return;
        }
        const int nIndex = pList->AddString(strName);
        pList->SetItemDataPtr(nIndex, pOutput);
        IQrvxPatchGroup* pCurrent = nullptr;
        if (SUCCEEDED(pSelect->GetSource(&pCurrent)) && pCurrent) {
            // Compared by pointer. An output now patched to another group is listed but not
            // selected.
            if (pCurrent == pGroup)
                pList->SetSel(nIndex, TRUE);
            pCurrent->Release();
        }
        pSelect->Release();
    });
}

BOOL CQrvxBusOutputDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_QRVX_GROUP_COMBO && HIWORD(wParam) == CBN_SELCHANGE) {
        FillOutputs();
        return TRUE;
    }
    if (LOWORD(wParam) == IDC_QRVX_OUTPUT_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
        PatchSelected();
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CQrvxBusOutputDlg::PatchSelected()
{
    IQrvxPatchGroup* pGroup = SelectedGroup();
    CListBox* pList = Outputs();
    if (!pGroup || !pList)
        return;
    for (int i = 0; i < pList->GetCount(); ++i) {
        // Only selected outputs are patched, including those that already have this group as their
        // source.
        if (pList->GetSel(i) <= 0)
            continue;
        IQrvxSourceSelect* pSelect = SourceSelectOf(static_cast<IQrvxIO*>(pList->GetItemDataPtr(i)));
        // An output that no longer offers the interface is treated like a refused patch.
        const HRESULT hr = pSelect ? pSelect->SetSource(pGroup) : E_NOINTERFACE;
        if (pSelect)
            pSelect->Release();
        if (FAILED(hr)) {
            // The failed output is deselected and the loop goes on, so one refusal does not stop
            // the others.
            pList->SetSel(i, FALSE);
            ::MessageBox(GetSafeHwnd(), "Unable to patch to this output.", "Patch Failed", MB_OK);
        }
    }
}

void CQrvxBusOutputDlg::OnOK()
{
    // The references in the controls go back while the controls still exist. The patches already
    // made stay, and the noted originals are dropped.
    ReleaseGroups();
    ReleaseListItems();
    ReleasePairs();
    CGenDialog::OnOK();
}

void CQrvxBusOutputDlg::OnCancel()
{
    ReleaseGroups();
    ReleaseListItems();
    // The pairs hold references of their own, so they remain valid after the lists were emptied.
    // They may be released only after this loop.
    for (const CInputPair& pair : m_pairs) {
        if (IQrvxSourceSelect* pSelect = SourceSelectOf(pair.pOutput)) {
            // A null original is passed on as it is, for an output that had no source when the
            // dialog opened.
            pSelect->SetSource(pair.pOriginal);
            pSelect->Release();
        }
    }
    ReleasePairs();
    CGenDialog::OnCancel();
}

void CQrvxBusOutputDlg::ReleaseListItems()
{
    CListBox* pList = Outputs();
    if (!pList)
        return;
    // Emptying the list would lose the pointers, so every item is released first.
    for (int i = 0; i < pList->GetCount(); ++i)
        static_cast<IQrvxIO*>(pList->GetItemDataPtr(i))->Release();
    pList->ResetContent();
}

void CQrvxBusOutputDlg::ReleaseGroups()
{
    CComboBox* pGroups = Groups();
    if (!pGroups)
        return;
    for (int i = 0; i < pGroups->GetCount(); ++i)
        static_cast<IQrvxPatchGroup*>(pGroups->GetItemDataPtr(i))->Release();
    pGroups->ResetContent();
}

void CQrvxBusOutputDlg::ReleasePairs()
{
    for (const CInputPair& pair : m_pairs) {
        pair.pOutput->Release();
        // The output is set in every pair, but the original may be null when the output had no
        // source.
        if (pair.pOriginal)
            pair.pOriginal->Release();
    }
    m_pairs.clear();
    if (m_pOutputs) {
        m_pOutputs->Release();
        // Set to null so that the destructor's call after OnOK or OnCancel does not release the
        // enumerator twice.
        m_pOutputs = nullptr;
    }
}
