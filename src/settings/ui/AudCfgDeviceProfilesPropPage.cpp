/*
 * Edits the driver profiles of the audio configuration through one set of controls that shows a
 * single profile at a time. OnInitDialog labels the rate columns, lists the profiles and reads the
 * remembered one. Choosing another profile writes the current one before loading the next, so
 * edits reach the configuration at that moment and not only on apply. m_nProfile is the
 * configuration's index, while g_nShownProfileEntry is a position in the combo box; the item data
 * links the two.
 */
#include "settings/ui/AudCfgDeviceProfilesPropPage.h"

#include <algorithm>
#include <cstdint>

#include "foundation/ResString.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "settings/ui/resources.h"

namespace {

constexpr int kProfileNameChars = 256;
constexpr int kMonoAccess = 1;
constexpr int kStereoAccess = 2;
// The position in this list is the format number exchanged with the configuration, so the order
// must not change.
constexpr const char* kHighBitFormats[] = {"3 bytes", "4 bytes right-justified", "4 bytes left-justified",
                                           "32 bit PCM, right-justified", "32 bit PCM, left-justified"};

// The combo box entry of the profile shown, for the run of the program.
int g_nShownProfileEntry = 0;

struct CDmaRow { int nBits; BOOL bMono; };
// Each entry describes the row of the same index in kAudioDmaRows and in the size array, so the
// three must keep one order.
constexpr CDmaRow kDmaRows[CAudCfgDeviceProfilesPropPage::kRows] = {{16, FALSE}, {16, TRUE}, {24, FALSE}, {24, TRUE}};

} // namespace

CAudCfgDeviceProfilesPropPage::CAudCfgDeviceProfilesPropPage() : CAudCfgPropPage(IDD_AUDIO_PROFILES)
{
    if (!m_pConfig)
        return;
    // Sizes lie column by column in the array, while control IDs step by 2 for each column. Column
    // 2, row 3 uses the row's base ID plus 4 and array element 2 * 4 + 3 = 11.
    for (int nColumn = 0; nColumn < kRateColumns; ++nColumn)
        for (int nRow = 0; nRow < kRows; ++nRow)
            AddProperty(kAudioDmaRows[nRow] + 2 * nColumn, &m_dmaSizes[nColumn * kRows + nRow]);
    AddProperty(IDC_AUDIO_MONO_ACCESS, &m_monoAccess);
    AddProperty(IDC_AUDIO_ACCELERATION, &m_acceleration);
}

BOOL CAudCfgDeviceProfilesPropPage::OnInitDialog()
{
    auto* pFormats = static_cast<CComboBox*>(GetDlgItem(IDC_AUDIO_HIGH_BIT_FORMAT));
    for (const char* pszFormat : kHighBitFormats)
        pFormats->AddString(pszFormat);
    // The engine has no driver mode that accelerates buffering.
    GetDlgItem(IDC_AUDIO_ACCELERATION)->EnableWindow(FALSE);
    if (!m_pConfig)
        return CAudCfgPropPage::OnInitDialog();
    const bool bFilled = [this, pFormats] {
        int nRates = 0;
        if (FAILED(m_pConfig->GetSampleRateCount(&nRates)))
            return false;
        std::array<int, kRateColumns> rates{};
        // At most five rates are asked for, even if the engine has more: with 7 offered the
        // request is for 5. The count returned in m_nColumns bounds the loops of ReadProfile and
        // WriteProfile.
        if (FAILED(m_pConfig->GetSampleRates(rates.data(), std::min(nRates, kRateColumns), &m_nColumns)))
            return false;
        for (int nColumn = 0; nColumn < m_nColumns; ++nColumn) {
            CString strLabel;
            strLabel.Format(LoadResString(nullptr, IDS_AUDIO_RATE_ENTRY), static_cast<long>(rates[nColumn]));
            SetDlgItemText(kAudioRateLabels[nColumn], strLabel);
        }
        auto* pProfiles = static_cast<CComboBox*>(GetDlgItem(IDC_AUDIO_PROFILE));
        int nProfiles = 0;
        if (FAILED(m_pConfig->GetProfileCount(&nProfiles)))
            return false;
        for (int i = 0; i < nProfiles; ++i) {
            char szName[kProfileNameChars] = {};
            // A name that cannot be read ends the list but does not fail the page; the profiles
            // already added stay usable.
            if (FAILED(m_pConfig->GetProfileName(i, szName, kProfileNameChars)))
                break;
            const int nIndex = pProfiles->AddString(szName);
            if (nIndex < 0)
                break;
            // The configuration's index travels with the entry, so it need not equal the entry's
            // position.
            pProfiles->SetItemData(nIndex, static_cast<DWORD_PTR>(i));
        }
        pProfiles->SetCurSel(g_nShownProfileEntry);
        const int nSel = pProfiles->GetCurSel();
        // No selection, as with an empty list, becomes -1, which ReadProfile and ApplyValues both
        // test for.
        m_nProfile = nSel < 0 ? -1 : static_cast<int>(pProfiles->GetItemData(nSel));
        m_nFormat = pFormats->GetCurSel();
        return SUCCEEDED(ReadProfile());
    }();
    const BOOL bResult = CAudCfgPropPage::OnInitDialog();
    m_bInitialized = bFilled;
    return bResult;
}

// Loads the profile m_nProfile into the properties and the format list. Having no profiles counts
// as success and changes nothing, but profiles with none selected is a failure. The bound controls
// show the new values only after a later transfer, such as the UpdateData(FALSE) in OnCommand.
HRESULT CAudCfgDeviceProfilesPropPage::ReadProfile()
{
    int nProfiles = 0;
    if (FAILED(m_pConfig->GetProfileCount(&nProfiles)) || nProfiles == 0)
        return S_OK;
    if (m_nProfile < 0)
        return E_FAIL;
    int nMin = 0;
    int nMax = 0;
    HRESULT hr = m_pConfig->GetDmaBufferRange(&nMin, &nMax);
    if (FAILED(hr))
        return hr;
    for (int nColumn = 0; nColumn < m_nColumns; ++nColumn)
        for (int nRow = 0; nRow < kRows; ++nRow) {
            CPropInt& size = m_dmaSizes[nColumn * kRows + nRow];
            // The range goes in first, so that the size is set with the engine's limits already in
            // place.
            size.SetRange(nMin, nMax);
            int nFrames = 0;
            if (FAILED(hr = m_pConfig->GetDmaBufferSize(m_nProfile, nColumn, kDmaRows[nRow].nBits, kDmaRows[nRow].bMono,
                                                        &nFrames)))
                return hr;
            size.Set(nFrames);
        }
    BOOL bAcceleration = FALSE;
    int nMode = 0;
    if (FAILED(hr = m_pConfig->GetAcceleration(m_nProfile, &bAcceleration)) ||
        FAILED(hr = m_pConfig->GetHighBitFormat(m_nProfile, &m_nFormat)) ||
        FAILED(hr = m_pConfig->GetAccessMode(m_nProfile, &nMode)))
        return hr;
    m_acceleration.Set(bAcceleration);
    static_cast<CComboBox*>(GetDlgItem(IDC_AUDIO_HIGH_BIT_FORMAT))->SetCurSel(m_nFormat);
    // Any mode other than 1 shows a clear box, which WriteProfile stores as 2.
    m_monoAccess.Set(nMode == kMonoAccess);
    return S_OK;
}

// Writes the properties to the profile m_nProfile, which must be a valid index. A failure returns
// at once and leaves the sizes already written in place.
HRESULT CAudCfgDeviceProfilesPropPage::WriteProfile()
{
    HRESULT hr = S_OK;
    for (int nColumn = 0; nColumn < m_nColumns; ++nColumn)
        for (int nRow = 0; nRow < kRows; ++nRow)
            if (FAILED(hr = m_pConfig->SetDmaBufferSize(m_nProfile, nColumn, kDmaRows[nRow].nBits, kDmaRows[nRow].bMono,
                                                        m_dmaSizes[nColumn * kRows + nRow].Get())))
                return hr;
    int nMode = 0;
    if (FAILED(hr = m_pConfig->SetAcceleration(m_nProfile, m_acceleration.Get())) ||
        FAILED(hr = m_pConfig->SetHighBitFormat(m_nProfile, m_nFormat)) ||
        FAILED(hr = m_pConfig->GetAccessMode(m_nProfile, &nMode)))
        return hr;
    const int nNewMode = m_monoAccess.Get() ? kMonoAccess : kStereoAccess;
    // The stored mode is compared before SetAccessMode replaces it. Clearing the box on a profile
    // in mode 1 gives 2 and asks for a restart.
    m_bRestart |= nMode != nNewMode;
    return m_pConfig->SetAccessMode(m_nProfile, nNewMode);
}

BOOL CAudCfgDeviceProfilesPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Selection changes are ignored until the page has been filled successfully.
    if (m_bInitialized && HIWORD(wParam) == CBN_SELCHANGE) {
        if (LOWORD(wParam) == IDC_AUDIO_PROFILE) {
            auto* pProfiles = static_cast<CComboBox*>(GetDlgItem(IDC_AUDIO_PROFILE));
            // The order matters: the controls are saved and written while m_nProfile still names
            // the old profile. Switching the index first would put the old profile's edits into
            // the new one.
            SaveControlValues(this);
            WriteProfile();
            g_nShownProfileEntry = pProfiles->GetCurSel();
            m_nProfile = static_cast<int>(pProfiles->GetItemData(g_nShownProfileEntry));
            ReadProfile();
            UpdateData(FALSE);
        } else if (LOWORD(wParam) == IDC_AUDIO_HIGH_BIT_FORMAT) {
            // The format has no bound property, so its selection is kept here for WriteProfile.
            m_nFormat = static_cast<CComboBox*>(GetDlgItem(IDC_AUDIO_HIGH_BIT_FORMAT))->GetCurSel();
        }
    }
    return CAudCfgPropPage::OnCommand(wParam, lParam);
}

HRESULT CAudCfgDeviceProfilesPropPage::ApplyValues()
{
    // With no profile selected there is nothing to write, and apply succeeds.
    return m_nProfile < 0 ? S_OK : WriteProfile();
}
