/*
 * Moves one page of audio options between the engine configuration, the registry, the application
 * object and property members bound to dialog controls. The constructor binds the properties,
 * OnInitDialog fills them before the base class sets up the dialog, and ApplyValues writes them
 * back. Browsing and leaving the page work on the same folder properties, so the controls have to
 * be saved into them before they are read. Without a configuration no property is bound or filled.
 */
#include "settings/ui/AudCfgAdvancedPropPage.h"

#include <cstdint>

#include "foundation/PathHelpers.h"
#include "foundation/resources.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CtrlDefs.h"
#include "settings/ui/resources.h"
#include "shell/ui/ZentrickApp.h"
#include "uikit/ui/SinglePropDlg.h"

namespace {

constexpr char kCoreValue[] = "Core";
constexpr char kReleaseWaveValue[] = "ReleaseWaveForOtherApps";
// The driver mode of "Core" that does not count as the box checked.
constexpr int kCoreIgnored = 2000;
// What a checked box stores on this system (not Windows 9x).
constexpr int kCoreMme = 32;
constexpr int kFolderChars = 1024;

int ReadCore()
{
    // An absent value reads as 0, which is also what an unchecked box stores.
    return CRegKey("", FALSE, kHiveLocalMachine).GetInt(kCoreValue, 0);
}

bool IsMissingFolder(const CString& strFolder)
{
    // An empty path does not count as missing, so a blank folder field never raises the offer to
    // create it.
    return !strFolder.IsEmpty() && !IsExistingFolder(strFolder);
}

} // namespace

CAudCfgAdvancedPropPage::CAudCfgAdvancedPropPage() : CAudCfgPropPage(IDD_AUDIO_ADVANCED)
{
    if (!m_pConfig)
        return;
    AddProperty(IDC_AUDIO_DATA_FOLDER, &m_dataFolder);
    AddProperty(IDC_AUDIO_PICTURE_FOLDER, &m_pictureFolder);
    AddProperty(IDC_AUDIO_READ_CACHING, &m_readCaching);
    AddProperty(IDC_AUDIO_WRITE_CACHING, &m_writeCaching);
    AddProperty(IDC_AUDIO_MANAGE_IMPORTS, &m_manageImports);
    AddProperty(IDC_AUDIO_IO_BUFFER, &m_ioBufferKb);
    AddProperty(IDC_AUDIO_MME, &m_mme);
    AddProperty(IDC_AUDIO_DITHER, &m_dither);
    AddProperty(IDC_AUDIO_RELEASE_WAVE, &m_releaseWave);
    AddProperty(IDC_AUDIO_EFFECT_TAILS, &m_effectTails);
    // The synchronisation value is given no control of its own. OnInitDialog sets it and
    // ApplyValues hands it back; no other method here touches it.
    AddProperty(-1, &m_synch);
}

BOOL CAudCfgAdvancedPropPage::OnInitDialog()
{
    if (!m_pConfig)
        return CAudCfgPropPage::OnInitDialog();
    // The lambda lets any failed read end the filling at once. Properties not reached keep their
    // earlier values, the dialog still opens, and m_bInitialized ends up false.
    const bool bFilled = [this] {
        char szFolder[kFolderChars] = {};
        BOOL bValue = FALSE;
        int nValue = 0;
        if (FAILED(m_pConfig->GetDataFolder(szFolder, kFolderChars)))
            return false;
        m_dataFolder.Set(szFolder);
        if (FAILED(m_pConfig->GetPictureFolder(szFolder, kFolderChars)))
            return false;
        m_pictureFolder.Set(szFolder);
        for (const auto& [pfnGet, pProp] : {std::pair{&IAudConfig::GetReadCaching, &m_readCaching},
                                            std::pair{&IAudConfig::GetWriteCaching, &m_writeCaching},
                                            std::pair{&IAudConfig::GetManageImports, &m_manageImports}}) {
            if (FAILED((m_pConfig->*pfnGet)(&bValue)))
                return false;
            pProp->Set(bValue);
        }
        if (FAILED(m_pConfig->GetIoBufferKb(&nValue)))
            return false;
        m_ioBufferKb.Set(nValue);
        if (FAILED(m_pConfig->GetDither(&bValue)))
            return false;
        m_dither.Set(bValue);
        if (FAILED(m_pConfig->GetSyncMode(&nValue)))
            return false;
        m_synch.Set(static_cast<ESynch>(nValue));
        if (FAILED(m_pConfig->GetCutTailsAtStop(&bValue)))
            return false;
        // The configuration holds the opposite of the box: TRUE there means tails are cut at stop,
        // so the box is clear. ApplyValues inverts it again.
        m_effectTails.Set(!bValue);
        const int nCore = ReadCore();
        // 0 and 2000 show a clear box; any other number, such as 32 or 1, shows a checked one.
        m_mme.Set(nCore != 0 && nCore != kCoreIgnored);
        const CZentrickApp* pApp = GetZentrickApp();
        m_releaseWave.Set(pApp && pApp->m_bReleaseWaveForOtherApps);
        return true;
    }();
    // The base call follows the filling so that it starts from the configuration's values.
    const BOOL bResult = CAudCfgPropPage::OnInitDialog();
    m_bInitialized = bFilled;
    return bResult;
}

// Returning FALSE keeps the page active. The data folder is handled first, and if it cannot be
// created the picture folder is not asked about.
BOOL CAudCfgAdvancedPropPage::OnKillActive()
{
    if (!CAudCfgPropPage::OnKillActive())
        return FALSE;
    for (const CPropText* pFolder : {&m_dataFolder, &m_pictureFolder})
        if (IsMissingFolder(pFolder->Get()) && FAILED(CreateFolderPath(pFolder->Get(), IDS_CREATE_FOLDER_PROMPT)))
            return FALSE;
    return TRUE;
}

BOOL CAudCfgAdvancedPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && m_pConfig) {
        const int nID = LOWORD(wParam);
        CPropText* pFolder = nID == IDC_AUDIO_DATA_BROWSE      ? &m_dataFolder
                             : nID == IDC_AUDIO_PICTURE_BROWSE ? &m_pictureFolder
                                                               : nullptr;
        if (pFolder) {
            // Saving first keeps edits made in the other controls, which UpdateData(FALSE) below
            // would otherwise overwrite, and lets browsing start from the folder just typed.
            SaveControlValues(this);
            const UINT nTitle = pFolder == &m_dataFolder ? IDS_AUDIO_DATA_FOLDER_TITLE : IDS_AUDIO_PICTURE_FOLDER_TITLE;
            if (BrowseForFolderProp(this, nTitle, pFolder, pFolder->Get()))
                UpdateData(FALSE);
            return TRUE;
        }
    }
    return CAudCfgPropPage::OnCommand(wParam, lParam);
}

// Stops at the first setter that fails. Values set before it stay set, while the registry and the
// application object are touched only after all configuration setters succeed.
HRESULT CAudCfgAdvancedPropPage::ApplyValues()
{
    HRESULT hr = S_OK;
    if (FAILED(hr = m_pConfig->SetDataFolder(m_dataFolder.Get())) ||
        FAILED(hr = m_pConfig->SetPictureFolder(m_pictureFolder.Get())) ||
        FAILED(hr = m_pConfig->SetReadCaching(m_readCaching.Get())) ||
        FAILED(hr = m_pConfig->SetWriteCaching(m_writeCaching.Get())) ||
        FAILED(hr = m_pConfig->SetManageImports(m_manageImports.Get())) ||
        FAILED(hr = m_pConfig->SetIoBufferKb(m_ioBufferKb.Get())) || FAILED(hr = m_pConfig->SetDither(m_dither.Get())) ||
        FAILED(hr = m_pConfig->SetSyncMode(m_synch.Get())) ||
        FAILED(hr = m_pConfig->SetCutTailsAtStop(!m_effectTails.Get())))
        return hr;
    const int nCore = m_mme.Get() ? kCoreMme : 0;
    // The old number has to be read before the write below, or the comparison would find no
    // change. Going from 32 to 0 asks for a restart, 32 to 32 does not, and a request raised
    // earlier is kept.
    const int nBefore = ReadCore();
    CRegKey("", TRUE, kHiveLocalMachine).SetInt(kCoreValue, nCore);
    m_bRestart |= nCore != nBefore;
    // The running program takes the choice at once; the per-user registry value is written as
    // well, even when there is no application object.
    if (CZentrickApp* pApp = GetZentrickApp())
        pApp->m_bReleaseWaveForOtherApps = m_releaseWave.Get() != FALSE;
    CRegKey("", TRUE, kHiveCurrentUser).SetInt(kReleaseWaveValue, m_releaseWave.Get() ? 1 : 0);
    return S_OK;
}
