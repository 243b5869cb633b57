/*
 * Keeps a combo box, a preset store and the remembered choice of one class id in step. Fill builds
 * the list and tags its items, and LoadSelected reads the tag to pick the store call. Saving and
 * deleting go by the text in the field instead of the selection. Operations that reach the store
 * test m_bUsable first, so a null combo box or persistence object ends them early.
 */
#include "uikit/ui/PresetCombo.h"

#include "platform/base/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBeep.h"
#include "uikit/ui/resources.h"

namespace {

constexpr INT_PTR kUserPresetData = -1;
constexpr int kMaxPresetNameChars = 256;

} // namespace

CPresetCombo::CPresetCombo(CComboBox* pCombo, const GUID& classId, IAdviseNewPreset* pAdvise,
                           IPersistStream* pPersist, IUnknown* pPlugIn)
    : m_pCombo(pCombo), m_classId(classId), m_pAdvise(pAdvise), m_bUsable(pCombo && pPersist),
      m_store(classId, pPersist, pPlugIn)
{
}

CPresetMemory* CPresetCombo::AttachRecord()
{
    // Looked up once and then kept, so the record has to stay at its address while this object
    // lives.
    if (!m_pRecord)
        m_pRecord = FindPresetMemory(m_classId);
    return m_pRecord;
}

void CPresetCombo::RememberTab(int nTab)
{
    if (nTab != -1)
        AttachRecord()->nTab = nTab;
}

void CPresetCombo::Fill(BOOL bInitial)
{
    if (!m_bUsable)
        return;
    m_pCombo->ResetContent();
    const std::vector<CString> factory = m_store.GetFactoryPresetNames();
    m_nFactory = static_cast<int>(factory.size());
    // The data goes to the index AddString returns, because a sorted box need not append; three
    // factory presets get 0, 1 and 2 wherever they land.
    for (int i = 0; i < m_nFactory; ++i)
        m_pCombo->SetItemData(m_pCombo->AddString(factory[static_cast<size_t>(i)]), static_cast<DWORD_PTR>(i));
    for (const CString& strName : m_store.GetUserPresetNames())
        m_pCombo->SetItemData(m_pCombo->AddString(strName), static_cast<DWORD_PTR>(kUserPresetData));
    // The record holds a list position, not a name. With -1 nothing is selected, and LoadSelected
    // returns at once without telling the sink.
    m_pCombo->SetCurSel(bInitial ? AttachRecord()->nPreset : -1);
    LoadSelected();
}

BOOL CPresetCombo::LoadSelected()
{
    const int nSel = m_bUsable ? m_pCombo->GetCurSel() : -1;
    if (nSel < 0)
        return FALSE;
    const auto nData = static_cast<INT_PTR>(m_pCombo->GetItemData(nSel));
    BOOL bLoaded = FALSE;
    if (nData == kUserPresetData) {
        CString strName;
        m_pCombo->GetLBText(nSel, strName);
        bLoaded = m_store.LoadUserPreset(strName);
    } else {
        bLoaded = m_store.LoadFactoryPreset(static_cast<int>(nData));
    }
    if (!bLoaded)
        return FALSE;
    if (m_pAdvise)
        m_pAdvise->OnNewPreset();
    AttachRecord()->nPreset = m_pCombo->GetCurSel();
    return TRUE;
}

BOOL CPresetCombo::SaveCurrent()
{
    const CString strName = m_bUsable ? GetFieldText() : CString();
    if (strName.IsEmpty())
        return FALSE;
    if (m_pCombo->FindStringExact(-1, strName) >= 0 &&
        AfxMessageBox(IDS_OVERWRITE_PRESET, MB_OKCANCEL, kOverwritePresetHelpId) != IDOK)
        return FALSE;
    const BOOL bSaved = m_store.SaveUserPreset(strName);
    if (bSaved)
        AddItem(strName, kUserPresetData);
    AttachRecord()->nPreset = m_pCombo->GetCurSel();
    return bSaved;
}

BOOL CPresetCombo::DeleteSelected()
{
    const CString strName = m_bUsable ? GetFieldText() : CString();
    const int nItem = strName.IsEmpty() ? -1 : m_pCombo->FindStringExact(-1, strName);
    if (nItem < 0)
        return FALSE;
    if (static_cast<INT_PTR>(m_pCombo->GetItemData(nItem)) != kUserPresetData) {
        MessageBeep(0xFFFFFFFF);
        return FALSE;
    }
    // The item leaves the list even when the store does not know the name. strName is a copy, so
    // clearing the selection does not affect it.
    m_pCombo->DeleteString(static_cast<UINT>(nItem));
    m_pCombo->SetCurSel(-1);
    if (!m_store.IsUserPreset(strName))
        return FALSE;
    m_store.DeleteUserPreset(strName);
    AttachRecord()->nPreset = -1;
    return TRUE;
}

// An item already of that name stays in place and only its data changes, so a factory item saved
// over is tagged as a user preset.
void CPresetCombo::AddItem(const CString& strName, INT_PTR nData)
{
    int nItem = m_pCombo->FindStringExact(-1, strName);
    if (nItem < 0)
        nItem = m_pCombo->AddString(strName);
    m_pCombo->SetCurSel(nItem);
    m_pCombo->SetItemData(nItem, static_cast<DWORD_PTR>(nData));
}

CString CPresetCombo::GetFieldText() const
{
    CString strText;
    m_pCombo->GetWindowText(strText);
    return strText.Left(kMaxPresetNameChars);
}
