/*
 * Runs two options pages whose choices are the selected lines of list boxes: which recording
 * devices are monitored, and which input and output drivers are enabled. Each OnInitDialog fills
 * its lists from the configuration and then copies the selection into flag vectors, which
 * OnCommand refreshes on each selection change. ApplyValues works from those vectors, not from the
 * controls. A line's position serves as the device or driver index, so the lists must keep the
 * order in which they are filled.
 */
#include "settings/ui/AudCfgDriverPages.h"

#include <algorithm>

#include "platform/audioengine/AudioEngine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "settings/ui/resources.h"

namespace {

constexpr int kDriverNameChars = 256;

// Copies the selection of every line of the list into flags.
void TakeSelection(CWnd* pPage, int nID, std::vector<BOOL>& flags)
{
    auto* pList = static_cast<CListBox*>(pPage->GetDlgItem(nID));
    // A negative count, the list box's error answer, is taken as 0 and gives an empty vector.
    flags.assign(static_cast<std::size_t>(std::max(0, pList->GetCount())), FALSE);
    // GetSel answers above 0 for a selected line; 0 and the negative error value both count as not
    // selected.
    for (std::size_t i = 0; i < flags.size(); ++i)
        flags[i] = pList->GetSel(static_cast<int>(i)) > 0;
}

// One line per driver, "n: name" numbered from 1, selected when enabled; stops at the first
// driver the configuration will not tell of.
void FillDrivers(IAudConfig* pConfig, CListBox* pList, bool bInputs)
{
    int nCount = 0;
    // Without a count the list stays empty, so applying has no driver of this kind to write.
    if (FAILED(bInputs ? pConfig->GetInputDriverCount(&nCount) : pConfig->GetOutputDriverCount(&nCount)))
        return;
    for (int i = 0; i < nCount; ++i) {
        char szName[kDriverNameChars] = {};
        BOOL bEnabled = FALSE;
        if (FAILED(bInputs ? pConfig->GetInputDriverName(i, szName, kDriverNameChars)
                           : pConfig->GetOutputDriverName(i, szName, kDriverNameChars)) ||
            FAILED(bInputs ? pConfig->IsInputDriverEnabled(i, &bEnabled) : pConfig->IsOutputDriverEnabled(i, &bEnabled)))
            return;
        CString strLine;
        strLine.Format("%d: %s", i + 1, szName);
        const int nIndex = pList->AddString(strLine);
        if (nIndex < 0)
            return;
        pList->SetSel(nIndex, bEnabled);
    }
}

} // namespace

CAudCfgInputMonitorPropPage::CAudCfgInputMonitorPropPage() : CAudCfgPropPage(IDD_AUDIO_INPUT_MONITOR)
{
}

// Fills the list after the base call, as this page binds no properties. Any failure returns early
// and skips both the copy of the selection and setting m_bInitialized.
BOOL CAudCfgInputMonitorPropPage::OnInitDialog()
{
    const BOOL bResult = CAudCfgPropPage::OnInitDialog();
    if (!m_pConfig)
        return bResult;
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_AUDIO_INPUT_LIST));
    int nCount = 0;
    if (FAILED(m_pConfig->GetRecordingDeviceCount(&nCount)))
        return bResult;
    for (int i = 0; i < nCount; ++i) {
        int nDriver = 0;
        char szName[kDriverNameChars] = {};
        BOOL bMonitored = FALSE;
        // A recording device has no name of its own here: its index leads to a driver index, and
        // that to the name. The line still stands for device i, not for the driver.
        if (FAILED(m_pConfig->GetRecordingDeviceDriver(i, &nDriver)) ||
            FAILED(m_pConfig->GetInputDriverName(nDriver, szName, kDriverNameChars)) ||
            FAILED(m_pConfig->IsInputMonitored(i, &bMonitored)))
            return bResult;
        const int nIndex = pList->AddString(szName);
        if (nIndex < 0)
            return bResult;
        pList->SetSel(nIndex, bMonitored);
    }
    TakeSelection(this, IDC_AUDIO_INPUT_LIST, m_monitored);
    m_bInitialized = true;
    return bResult;
}

BOOL CAudCfgInputMonitorPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The whole list is copied again, since one action may change several lines. The message still
    // goes on to the base class.
    if (LOWORD(wParam) == IDC_AUDIO_INPUT_LIST && HIWORD(wParam) == LBN_SELCHANGE)
        TakeSelection(this, IDC_AUDIO_INPUT_LIST, m_monitored);
    return CAudCfgPropPage::OnCommand(wParam, lParam);
}

// Writes every flag, changed or not, and stops at the first failure. An empty vector returns S_OK
// without using m_pConfig.
HRESULT CAudCfgInputMonitorPropPage::ApplyValues()
{
    for (std::size_t i = 0; i < m_monitored.size(); ++i)
        if (const HRESULT hr = m_pConfig->SetInputMonitored(static_cast<int>(i), m_monitored[i]); FAILED(hr))
            return hr;
    return S_OK;
}

CAudCfgDriversPropPage::CAudCfgDriversPropPage() : CAudCfgPropPage(IDD_AUDIO_DRIVERS)
{
}

BOOL CAudCfgDriversPropPage::OnInitDialog()
{
    const BOOL bResult = CAudCfgPropPage::OnInitDialog();
    if (!m_pConfig)
        return bResult;
    // FillDrivers reports no failure, so a list cut short is accepted as it stands and the flags
    // cover just the lines that were added.
    FillDrivers(m_pConfig, static_cast<CListBox*>(GetDlgItem(IDC_AUDIO_INPUT_LIST)), true);
    FillDrivers(m_pConfig, static_cast<CListBox*>(GetDlgItem(IDC_AUDIO_OUTPUT_LIST)), false);
    TakeSelection(this, IDC_AUDIO_INPUT_LIST, m_inputs);
    TakeSelection(this, IDC_AUDIO_OUTPUT_LIST, m_outputs);
    m_bInitialized = true;
    return bResult;
}

int CAudCfgDriversPropPage::CountEnabledInputs() const
{
    // Counting entries equal to TRUE works because TakeSelection stores only 0 or 1. The result
    // follows the current selection, including changes not yet applied.
    return static_cast<int>(std::count(m_inputs.begin(), m_inputs.end(), TRUE));
}

int CAudCfgDriversPropPage::CountEnabledOutputs() const
{
    return static_cast<int>(std::count(m_outputs.begin(), m_outputs.end(), TRUE));
}

BOOL CAudCfgDriversPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == LBN_SELCHANGE) {
        if (LOWORD(wParam) == IDC_AUDIO_INPUT_LIST)
            TakeSelection(this, IDC_AUDIO_INPUT_LIST, m_inputs);
        else if (LOWORD(wParam) == IDC_AUDIO_OUTPUT_LIST)
            TakeSelection(this, IDC_AUDIO_OUTPUT_LIST, m_outputs);
    }
    return CAudCfgPropPage::OnCommand(wParam, lParam);
}

// Writes the inputs, then the outputs. A failure ends the run with the earlier drivers already
// switched and any restart request kept.
HRESULT CAudCfgDriversPropPage::ApplyValues()
{
    for (bool bInputs : {true, false}) {
        const std::vector<BOOL>& flags = bInputs ? m_inputs : m_outputs;
        for (int i = 0; i < static_cast<int>(flags.size()); ++i) {
            BOOL bStored = FALSE;
            HRESULT hr = bInputs ? m_pConfig->IsInputDriverEnabled(i, &bStored) : m_pConfig->IsOutputDriverEnabled(i, &bStored);
            if (FAILED(hr))
                return hr;
            // The stored state must be read before the driver is switched, or no change would
            // show. Both sides are reduced to true or false first, so a stored 2 and a flag of 1
            // count as equal.
            m_bRestart |= (bStored != FALSE) != (flags[i] != FALSE);
            hr = bInputs ? m_pConfig->EnableInputDriver(i, flags[i]) : m_pConfig->EnableOutputDriver(i, flags[i]);
            if (FAILED(hr))
                return hr;
        }
    }
    return S_OK;
}
