/*
 * Loads the current sequence's SoundFont files into one matched device and publishes the preset
 * names of the loaded banks as an instrument. The functions share one state record: the devices
 * object, the matched device and port, the current sequence and its path. Matching fills in the
 * device and port, and the functions that drive the device return early without them. Loading a
 * project unloads the old banks, resolves and loads each stored file, makes the sequence current
 * and then builds the instrument. The build comes last because it takes the list titles from the
 * current sequence.
 */
#include "plugins/SoundFontBanks.h"

#include <cstdarg>
#include <filesystem>
#include <vector>

#include "foundation/ResString.h"
#include "instruments/InstrMgrHost.h"
#include "instruments/InstrumentMap.h"
#include "instruments/Instruments.h"
#include "instruments/NameLists.h"
#include "model/Seq.h"
#include "platform/base/SettingsKey.h"

namespace {

// The loops over banks start at 1, so bank 0 is never loaded, unloaded or named by them.
constexpr int kFirstBank = 1;
constexpr int kLastBank = 127;
constexpr int kPresets = 128;
constexpr WORD kNoDevice = 0xFFFF;

struct CSoundFontState
{
    ISoundFontDevices* pDevices = nullptr;
    WORD wDevice = kNoDevice;
    int nPort = -1;
    // Not owned. It has to be released or replaced before the sequence is destroyed, since a
    // rematch or a rebuild reads through it.
    CSeq* pSeq = nullptr;
    CString strProjectPath;   // the current sequence's project file
    CString (*pfnProjectFolder)() = nullptr;
};

// Constructed on the first call, so it is ready even for a caller that runs during static
// initialisation.
CSoundFontState& State()
{
    static CSoundFontState state;
    return state;
}

// The guard to pass before wDevice is handed to the devices object; kNoDevice is not an index.
bool HasDevice()
{
    return State().pDevices && State().wDevice != kNoDevice;
}

// Formats nothing itself. The host gets the va_list, which is valid only until va_end, so it must
// use the arguments during the call. Without a host the text is dropped.
void SetStatus(const char* pszFormat, ...)
{
    IInstrMgrHostApp* pHost = GetInstrMgrHost();
    if (!pHost)
        return;
    va_list args;
    va_start(args, pszFormat);
    pHost->SetStatusText(pszFormat, args);
    va_end(args);
}

// Codes outside the list get the general message, so a failure with an unknown code still shows a
// warning.
UINT MessageOfLoadError(int nCode)
{
    switch (nCode) {
    case kSoundFontInvalidBank: return IDS_SF_INVALID_BANK;
    case kSoundFontInvalidPath: return IDS_SF_INVALID_PATH;
    case kSoundFontInvalidDevice: return IDS_SF_INVALID_DEVICE;
    case kSoundFontDeviceInUse: return IDS_SF_DEVICE_IN_USE;
    case kSoundFontNoMemory: return IDS_SF_NO_MEMORY;
    case kSoundFontNoSystemMemory: return IDS_SF_NO_SYSTEM_MEMORY;
    case kSoundFontNoSoundFontMemory: return IDS_SF_NO_SOUNDFONT_MEMORY;
    default: return IDS_SF_UNDEFINED_ERROR;
    }
}

// Looked up by title on each call; no pointer is kept that could outlast the instrument.
CInstrument* DeviceInstrument()
{
    CInstrument* pInstrument = nullptr;
    return FindInstrument(kSoundFontInstrumentTitle, &pInstrument) ? pInstrument : nullptr;
}

// The instrument's own patch list of nBank when it is one this manager made.
CNameList* TransientListOfBank(CInstrument* pInstrument, int nBank)
{
    const auto& map = pInstrument->GetPatchMap();
    const auto it = map.find(CInstrument::MakeKey(nBank, -1));
    // SoundFontBuildInstrument sets the transient mark on its lists. A list without the mark gives
    // null here, so the unloading code leaves it alone.
    return it != map.end() && it->second->IsTransient() ? static_cast<CNameList*>(it->second) : nullptr;
}

// Retired, not freed, so a track still showing it reads a live object until it asks again.
void RemoveDeviceInstrument()
{
    CInstrument* pInstrument = DeviceInstrument();
    if (!pInstrument)
        return;
    // The lists go first because they are found through the instrument's own patch map.
    if (CNameListCollection* pLists = GetPatchNameLists())
        for (int nBank = kFirstBank; nBank <= kLastBank; ++nBank)
            if (CNameList* pList = TransientListOfBank(pInstrument, nBank))
                RemoveNameList(*pLists, pList);
    RetireInstrument(pInstrument);
}

// Paths stored by another system may use "\"; ours use "/".
std::string PortablePath(const char* pszPath)
{
    std::string strPath(pszPath);
    for (char& c : strPath)
        if (c == '\\')
            c = '/';
    return strPath;
}

bool IsFile(const std::filesystem::path& path)
{
    // The overload with an error code answers false for a path that cannot be examined, where the
    // other one would throw.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::vector<std::string> SearchPath(const char* pszProjectPath)
{
    std::vector<std::string> folders;
    // The project's folder must stay first: ResolveFile reads it as folders.front(). A project
    // path without a folder part makes this entry empty.
    folders.push_back(std::filesystem::path(PortablePath(pszProjectPath)).parent_path().string());
    if (State().pfnProjectFolder)
        folders.push_back(State().pfnProjectFolder().str());
    const std::string strFolders = GetSoundFontSearchFolders().str();
    // Splits at ";". For "a;b" (size 3), the first pass ends at 1 and adds "a"; the second starts
    // at 2, finds no separator, ends at 3 and adds "b"; nFrom becomes 4 and the loop stops. An
    // empty setting or a trailing ";" adds an empty entry, which ResolveFile skips.
    for (std::size_t nFrom = 0; nFrom <= strFolders.size();) {
        const std::size_t nEnd = std::min(strFolders.find(';', nFrom), strFolders.size());
        folders.push_back(PortablePath(strFolders.substr(nFrom, nEnd - nFrom).c_str()));
        nFrom = nEnd + 1;
    }
    return folders;
}

// An existing file made absolute; else its name found in a folder of the search path; else
// empty. A relative path is taken from the project's folder first.
std::string ResolveFile(const char* pszStored, const std::vector<std::string>& folders)
{
    const std::filesystem::path stored(PortablePath(pszStored));
    // The list must not be empty here; SearchPath guarantees at least the project's folder.
    const std::filesystem::path direct = stored.is_absolute() ? stored : std::filesystem::path(folders.front()) / stored;
    if (IsFile(direct)) {
        std::error_code error;
        const std::filesystem::path canonical = std::filesystem::canonical(direct, error);
        return error ? direct.string() : canonical.string();
    }
    // Only the file name counts now: a stored "old/fonts/Piano.sf2" is looked for as "Piano.sf2"
    // directly in each folder, and the first hit wins.
    for (const std::string& strFolder : folders)
        if (!strFolder.empty() && IsFile(std::filesystem::path(strFolder) / stored.filename()))
            return (std::filesystem::path(strFolder) / stored.filename()).string();
    return "";
}

// The text after the last separator, cut at the last ".".
CString FileTitle(const CString& strPath)
{
    const std::string strName = std::filesystem::path(PortablePath(strPath)).filename().string();
    // "Grand.v2.sf2" gives "Grand.v2"; a name without a dot is kept whole.
    const std::size_t nDot = strName.rfind('.');
    return CString(nDot == std::string::npos ? strName : strName.substr(0, nDot));
}

// The getters pass 0 and the setter passes 1.
CRegKeyBase SettingsKey(int nCreate)
{
    return CRegKeyBase(GetVersionedRootPath(), "SoundFonts", nCreate, kHiveCurrentUser);
}

}   // namespace

BOOL SoundFontStartup(ISoundFontDevices* pDevices)
{
    State().pDevices = pDevices;
    return pDevices ? SoundFontMatchDevice() : FALSE;
}

// Clears the old match first, so a failure leaves no device. It closes nothing: a device that is
// still open must be closed beforehand, as SoundFontRematch does.
BOOL SoundFontMatchDevice()
{
    CSoundFontState& state = State();
    state.wDevice = kNoDevice;
    state.nPort = -1;
    IInstrMgrHostApp* pHost = GetInstrMgrHost();
    if (!state.pDevices || !pHost)
        return FALSE;
    const int nDevices = state.pDevices->GetDeviceCount();
    // Ports are the outer loop, so the lowest port wins whatever the device order. With ports A, B
    // and devices B, A, port 0 takes device 1.
    for (int nPort = 0; nPort < pHost->GetPortCount(); ++nPort) {
        const CString strPort = pHost->GetPortName(nPort);
        for (int nDevice = 0; nDevice < nDevices && nDevice < kNoDevice; ++nDevice) {
            // The name is compared first, so devices with other names are not opened. One that
            // fails to open is passed over and the search goes on.
            if (state.pDevices->GetDeviceName(nDevice).CompareNoCase(strPort) != 0 || !state.pDevices->OpenDevice(nDevice))
                continue;
            state.wDevice = static_cast<WORD>(nDevice);
            state.nPort = nPort;
            state.pDevices->SetSynthEmulation(nDevice, GetSoundFontSynthEmulation());
            return TRUE;
        }
    }
    return FALSE;
}

WORD SoundFontDeviceId()
{
    return State().wDevice;
}

int SoundFontDevicePort()
{
    return State().nPort;
}

// The current sequence and its path stay recorded, so a later SoundFontRematch can load the
// project again.
void SoundFontCloseDevice()
{
    if (!HasDevice())
        return;
    State().pDevices->CloseDevice(State().wDevice);
    State().wDevice = kNoDevice;
    State().nPort = -1;
    RemoveDeviceInstrument();
}

// Unloads the banks at the device only; the instrument and its lists are left as they are. The
// reset also drops the project folder function, which must be set again after another start-up.
void SoundFontShutdown()
{
    if (!State().pDevices)
        return;
    if (HasDevice()) {
        for (int nBank = kFirstBank; nBank <= kLastBank; ++nBank)
            State().pDevices->UnloadBank(State().wDevice, nBank);
        State().pDevices->CloseDevice(State().wDevice);
    }
    State() = CSoundFontState{};
}

// The device is told to unload even when no list was built for the bank.
void SoundFontUnloadBank(int nBank)
{
    if (!HasDevice())
        return;
    State().pDevices->UnloadBank(State().wDevice, nBank);
    CInstrument* pInstrument = DeviceInstrument();
    CNameList* pList = pInstrument ? TransientListOfBank(pInstrument, nBank) : nullptr;
    if (!pList)
        return;
    if (CNameListCollection* pLists = GetPatchNameLists())
        RemoveNameList(*pLists, pList);
    // The instrument does not keep naming a bank that no longer plays.
    pInstrument->SetPatchNames(nBank, nullptr);
}

// Runs through all 127 banks without asking which are loaded, so the devices object must accept an
// unload of an empty bank.
void SoundFontUnloadAll()
{
    for (int nBank = kFirstBank; nBank <= kLastBank; ++nBank)
        SoundFontUnloadBank(nBank);
}

// Neither records the file in the sequence nor refreshes the preset names; SoundFontLoadProject
// does both around its calls.
BOOL SoundFontLoadBank(const char* pszPath, int nBank)
{
    if (!HasDevice())
        return FALSE;
    SetStatus(LoadResString(nullptr, IDS_SF_LOADING), pszPath);
    const int nResult = State().pDevices->LoadBank(State().wDevice, nBank, pszPath);
    if (nResult != 0)
        if (IInstrMgrHostApp* pHost = GetInstrMgrHost())
            pHost->WarningBox(LoadResString(nullptr, MessageOfLoadError(nResult)));
    SetStatus("");
    return nResult == 0;
}

BOOL SoundFontLoadProject(const char* pszProjectPath, CSeq* pSeq)
{
    if (!HasDevice()) {
        // Recorded even without a device, so that a later rematch knows which project to load.
        SoundFontMakeCurrent(pszProjectPath, pSeq);
        return FALSE;
    }
    SoundFontUnloadAll();
    const std::vector<std::string> folders = SearchPath(pszProjectPath);
    bool bAssigned = false;
    for (int nBank = kFirstBank; nBank <= kLastBank; ++nBank) {
        CString strStored;
        if (!pSeq->GetSoundFontForBank(nBank, strStored))
            continue;
        // Set before the file is looked for: a project whose assigned files are missing does not
        // fall back to the file beside it.
        bAssigned = true;
        const std::string strResolved = ResolveFile(strStored, folders);
        if (strResolved.empty())
            continue;
        // The path found replaces the stored one in the sequence. An unresolved assignment keeps
        // its stored path.
        pSeq->SetSoundFontForBank(nBank, strResolved.c_str());
        SoundFontLoadBank(strResolved.c_str(), nBank);
    }
    SoundFontMakeCurrent(pszProjectPath, pSeq);
    if (!bAssigned) {
        const std::string strProject = PortablePath(pszProjectPath);
        const std::size_t nDot = strProject.rfind('.');
        const std::size_t nSlash = strProject.rfind('/');
        // "/songs/tune.cwp" gives "/songs/tune.SF2". In "/songs.v1/tune" the last dot (6) comes
        // before the last slash (9), so it belongs to a folder and the result is empty.
        const std::string strBeside =
            nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash) ? "" : strProject.substr(0, nDot) + ".SF2";
        if (strBeside.empty() || !IsFile(strBeside) || !SoundFontLoadBank(strBeside.c_str(), kFirstBank)) {
            SoundFontBuildInstrument();
            return FALSE;
        }
        // Assigned only after a successful load, and before the build, which takes the list's
        // title from this path.
        pSeq->SetSoundFontForBank(kFirstBank, strBeside.c_str());
    }
    SoundFontBuildInstrument();
    return TRUE;
}

void SoundFontReleaseProject(CSeq* pSeq)
{
    // Releasing a sequence that is not current leaves the current one's banks loaded.
    if (!pSeq || pSeq != State().pSeq)
        return;
    SoundFontUnloadAll();
    RemoveDeviceInstrument();
    State().pSeq = nullptr;
    State().strProjectPath.Empty();
}

void SoundFontRematch()
{
    CSoundFontState& state = State();
    // The banks and instrument go while the old device is still matched; once wDevice is cleared,
    // SoundFontUnloadAll would do nothing.
    if (HasDevice()) {
        SoundFontUnloadAll();
        RemoveDeviceInstrument();
        state.pDevices->CloseDevice(state.wDevice);
        state.wDevice = kNoDevice;
        state.nPort = -1;
    }
    if (SoundFontMatchDevice() && state.pSeq) {
        // A copy, because SoundFontLoadProject ends by assigning its path argument to
        // strProjectPath; without it the string would be assigned from its own buffer.
        const CString strProject = state.strProjectPath;
        SoundFontLoadProject(strProject, state.pSeq);
    }
}

void SoundFontBuildInstrument()
{
    if (!HasDevice())
        return;
    CInstrument* pInstrument = DeviceInstrument();
    if (!pInstrument) {
        pInstrument = new CInstrument(kSoundFontInstrumentTitle);
        // An instrument that was not added still belongs to this function, so it is deleted here.
        if (!AddInstrument(pInstrument)) {
            delete pInstrument;
            return;
        }
    }
    pInstrument->SetTransient(1);
    for (int nChannel = 0; nChannel < 16; ++nChannel)
        AssignInstrument(State().nPort, nChannel, pInstrument);
    pInstrument->SetBankSelMethod(IInstrument::BankSelController0);
    CNameListCollection* pLists = GetPatchNameLists();
    for (int nBank = kFirstBank; nBank <= kLastBank && pLists; ++nBank) {
        if (!State().pDevices->QueryBank(State().wDevice, nBank))
            continue;
        CString strFile;
        if (State().pSeq)
            State().pSeq->GetSoundFontForBank(nBank, strFile);
        // "/fonts/Grand.sf2" gives "SF: Grand".
        const CString strTitle = CString("SF: ") + FileTitle(strFile);
        CNameList* pList = nullptr;
        if (FindNameList(*pLists, strTitle, &pList)) {
            // Emptied first, so presets without a name do not keep one from an earlier build.
            pList->RemoveAll();
        } else {
            pList = new CRealNameList(strTitle, kPresets);
            AddNameList(*pLists, pList);
        }
        pInstrument->SetPatchNames(nBank, pList);
        // Without this mark TransientListOfBank would not find the list again, and unloading would
        // leave it behind.
        pList->SetTransient(1);
        for (int nPreset = 0; nPreset < kPresets; ++nPreset) {
            const CString strName = State().pDevices->GetPresetName(State().wDevice, nBank, nPreset);
            if (strName.GetLength() >= 1)
                pList->SetName(nPreset, strName);
        }
        // Released on both paths after the last name is set; pList must not be used beyond this
        // point.
        pList->Release();
    }
}

CSeq* SoundFontCurrentSeq()
{
    return State().pSeq;
}

void SoundFontMakeCurrent(const char* pszProjectPath, CSeq* pSeq)
{
    State().pSeq = pSeq;
    State().strProjectPath = pszProjectPath;
}

int GetSoundFontSynthEmulation()
{
    return SettingsKey(0).GetInt("SFSynthEmu", 0);
}

CString GetSoundFontSearchFolders()
{
    CString strFolders;
    SettingsKey(0).GetString("SearchFolders", "", strFolders);
    return strFolders;
}

// The text is read afresh by each SearchPath call, so a change takes effect at the next project
// load.
void SetSoundFontSearchFolders(const char* pszFolders)
{
    SettingsKey(1).SetString("SearchFolders", pszFolders);
}

void SetSoundFontProjectFolderSource(CString (*pfnProjectFolder)())
{
    State().pfnProjectFolder = pfnProjectFolder;
}
