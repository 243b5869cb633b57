/*
 * Keeps one process-wide CAudSettings in step with section "Aud" of AUD.INI and answers the
 * engine's questions from it. Load turns the section's text into clamped values, with one driver
 * entry per back-end, and Save merges the values back over the keys already in the file. The free
 * functions share one store: they take its mutex, let the first question after a reload enumerate
 * the back-ends and read the file, then copy out what they need. Device numbers count only enabled
 * drivers, while driver numbers index the whole list, so a lookup goes from stored name to device
 * number to driver index.
 */
#include "platform/audioengine/AudSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <strings.h>

#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/base/Profile.h"

namespace {

constexpr char kAudIni[] = "AUD.INI";
constexpr char kAudSection[] = "Aud";

// The section's keys as read: names in file order with their values.
using CKeyValues = std::vector<std::pair<std::string, std::string>>;

// Returns an empty list when the section is missing or empty: the zero-filled buffer then ends the
// walk at once.
CKeyValues ReadSection()
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const DWORD nRead = GetPrivateProfileSection(kAudSection, buffer.data(), static_cast<DWORD>(buffer.size()), kAudIni);
        // A buffer too small makes the call return its size less 2, so 65534 for 65536 bytes means
        // the text was cut. The size is doubled and the section read again until there is room to
        // spare.
        if (nRead + 2 < buffer.size())
            break;
        buffer.resize(buffer.size() * 2);
    }
    CKeyValues keys;
    // The text is a run of null-terminated lines closed by an empty one, so each step passes a
    // line and its terminator.
    for (const char* p = buffer.data(); *p; p += std::char_traits<char>::length(p) + 1) {
        const std::string line = p;
        const std::size_t nEquals = line.find('=');
        // Split at the first '=', so a value may hold more of them; a line without one is skipped.
        if (nEquals != std::string::npos)
            keys.emplace_back(line.substr(0, nEquals), line.substr(nEquals + 1));
    }
    return keys;
}

// Reads through the values of one section, names compared without case as the profile does.
class CSectionReader
{
public:
    explicit CSectionReader(CKeyValues keys) : m_keys(std::move(keys)) {}

    // Of duplicate names the first wins, the same one that Save overwrites. The pointer goes into
    // m_keys and is good only while the reader lives.
    const std::string* Find(const std::string& strKey) const
    {
        for (const auto& [key, value] : m_keys)
            if (strcasecmp(key.c_str(), strKey.c_str()) == 0)
                return &value;
        return nullptr;
    }
    // A missing or empty value gives nDefault unclamped; anything else is clamped. Text that is no
    // number parses as 0 and is then clamped too, so "abc" with a range of 2 to 500 gives 2.
    int Int(const std::string& strKey, int nDefault, int nMin, int nMax) const
    {
        const std::string* pValue = Find(strKey);
        if (!pValue || pValue->empty())
            return nDefault;
        // Clamped as long before the cast, so a number too large for an int ends at nMax instead
        // of wrapping.
        return static_cast<int>(std::clamp(std::strtol(pValue->c_str(), nullptr, 10), static_cast<long>(nMin),
                                           static_cast<long>(nMax)));
    }
    BOOL Bool(const std::string& strKey, BOOL bDefault) const { return Int(strKey, bDefault, 0, 1); }
    CString Text(const std::string& strKey) const
    {
        const std::string* pValue = Find(strKey);
        return pValue ? CString(pValue->c_str()) : CString();
    }

private:
    CKeyValues m_keys;
};

// For driver "alsa" and "Latency" this is "Driver.alsa.Latency". Load and Save both build their
// names here, so a change of form orphans the values already stored.
std::string DriverKey(const CString& strDriver, const char* pszWhat)
{
    return std::string("Driver.") + static_cast<const char*>(strDriver) + "." + pszWhat;
}

// One key per rate, bit depth and layout: driver "alsa", 44100, 0, 1 gives
// "Driver.alsa.Dma44100.16M".
std::string DmaKey(const CString& strDriver, int nRate, int nBitsIndex, int nLayout)
{
    return DriverKey(strDriver, "Dma") + std::to_string(nRate) + (nBitsIndex == 0 ? ".16" : ".24") +
           (nLayout == 0 ? "S" : "M");
}

// The nDevice-th driver for which bEnabled holds; -1 when there are fewer.
template <class TEnabled>
int NthEnabled(const std::vector<CAudDriverSettings>& drivers, int nDevice, TEnabled bEnabled)
{
    // The count drops only at enabled drivers, since && skips the decrement for the others. With
    // drivers on, off, on, device 1 is index 2. A negative nDevice never meets 0 and so gives -1,
    // which lets callers pass on a "none" unchecked.
    for (int i = 0; i < static_cast<int>(drivers.size()); ++i)
        if (bEnabled(drivers[i]) && nDevice-- == 0)
            return i;
    return -1;
}

template <class TEnabled>
int CountEnabled(const std::vector<CAudDriverSettings>& drivers, TEnabled bEnabled)
{
    return static_cast<int>(std::count_if(drivers.begin(), drivers.end(), bEnabled));
}

// The device the stored driver name stands for among the enabled drivers: the first for an
// empty name, -1 for "none", a driver not there or not enabled.
template <class TEnabled>
int DeviceOf(const std::vector<CAudDriverSettings>& drivers, const CString& strDriver, TEnabled bEnabled)
{
    if (strDriver.IsEmpty())
        return CountEnabled(drivers, bEnabled) > 0 ? 0 : -1;
    // The inverse of NthEnabled: with drivers on, off, on, the name of the third gives device 1,
    // not index 2.
    int nDevice = 0;
    for (const CAudDriverSettings& driver : drivers) {
        if (!bEnabled(driver))
            continue;
        if (strcasecmp(driver.strName, strDriver) == 0)
            return nDevice;
        ++nDevice;
    }
    return -1;
}

const auto kOutputEnabled = [](const CAudDriverSettings& driver) { return driver.bOutputEnabled != FALSE; };
const auto kInputEnabled = [](const CAudDriverSettings& driver) { return driver.bInputEnabled != FALSE; };

} // namespace

// Replaces everything held, drivers included, so values changed but not saved are lost. The
// drivers keep the order of driverNames, which the device numbers depend on.
void CAudSettings::Load(const std::vector<CString>& driverNames, const std::vector<CString>& descriptions)
{
    const CSectionReader section(ReadSection());
    *this = CAudSettings();
    strPlaybackDriver = section.Text("Device");
    strRecordingDriver = section.Text("InputDevice");
    nBuses = section.Int("AuxBusCount", CAudBusCounts::kDefaultAuxBuses, 0, CAudBusCounts::kMaxAuxBuses);
    nMains = section.Int("VirtualBusCount", CAudBusCounts::kDefaultVirtualBuses, 0, CAudBusCounts::kMaxVirtualBuses);
    nDefaultSampleRate = section.Int("DefaultSampleRate", kDefaultSampleRate, 1, 1000000);
    // A rate outside the supported list falls back rather than moving to the nearest: 11025 gives
    // 44100.
    if (std::find(kSampleRates.begin(), kSampleRates.end(), nDefaultSampleRate) == kSampleRates.end())
        nDefaultSampleRate = kDefaultSampleRate;
    nDriverBits = section.Int("DriverBitDepth", 16, 16, 24);
    // Only 16 and 24 are kept here, so 20 becomes 16, whereas nDriverBits above may stay at 20.
    nFileBits = section.Int("FileBitDepth", 16, 16, 24) == 24 ? 24 : 16;
    strDataFolder = section.Text("DataDir");
    strPictureFolder = section.Text("PictureDir");
    bReadCaching = section.Bool("ReadCaching", TRUE);
    bWriteCaching = section.Bool("WriteCaching", TRUE);
    bManageImports = section.Bool("ManageImports", TRUE);
    // The full int range sets no limit of its own; it only keeps the conversion from long in
    // bounds.
    nIoBufferKb = section.Int("IoBufferKb", 64, INT32_MIN, INT32_MAX);
    bDither = section.Bool("Dither", FALSE);
    bCutTailsAtStop = section.Bool("CutTailsAtStop", FALSE);
    nSyncMode = section.Int("SyncMode", 0, 0, 1);
    for (std::size_t i = 0; i < driverNames.size(); ++i) {
        CAudDriverSettings driver;
        driver.strName = driverNames[i];
        // A description list shorter than the names leaves the name to serve as description.
        driver.strDescription = i < descriptions.size() ? descriptions[i] : driverNames[i];
        const CString& strName = driver.strName;
        driver.bOutputEnabled = section.Bool(DriverKey(strName, "Output"), TRUE);
        driver.bInputEnabled = section.Bool(DriverKey(strName, "Input"), TRUE);
        driver.bMonitored = section.Bool(DriverKey(strName, "Monitor"), FALSE);
        driver.nBuffers = section.Int(DriverKey(strName, "Buffers"), 2, kMinBuffers, kMaxBuffers);
        driver.nLatencyMsec = section.Int(DriverKey(strName, "Latency"), 20, kMinLatencyMsec, kMaxLatencyMsec);
        driver.nAccessMode = section.Int(DriverKey(strName, "AccessMode"), 2, 1, 2);
        driver.bAcceleration = section.Bool(DriverKey(strName, "Acceleration"), FALSE);
        driver.nHighBitFormat = section.Int(DriverKey(strName, "HighBitFormat"), 0, 0, 4);
        // The rows must exist before the loops index them, one for each entry of kSampleRates.
        driver.dmaSizes.resize(kSampleRates.size());
        for (std::size_t r = 0; r < kSampleRates.size(); ++r)
            for (int b = 0; b < CAudDriverSettings::kBitDepths; ++b)
                for (int m = 0; m < CAudDriverSettings::kLayouts; ++m)
                    driver.dmaSizes[r][b][m] = section.Int(DmaKey(strName, kSampleRates[r], b, m), kDefaultDmaFrames,
                                                           kMinDmaFrames, kMaxDmaFrames);
        drivers.push_back(driver);
    }
}

// Starts from the section as the file has it now, because the write replaces the whole of it. Keys
// not set here, such as those of a driver not listed at present, are carried over that way.
BOOL CAudSettings::Save() const
{
    CKeyValues keys = ReadSection();
    auto put = [&keys](const std::string& strKey, const std::string& strValue) {
        // A key already there changes in place and keeps its position and spelling; a new one goes
        // to the end.
        for (auto& [key, value] : keys)
            if (strcasecmp(key.c_str(), strKey.c_str()) == 0) {
                value = strValue;
                return;
            }
        keys.emplace_back(strKey, strValue);
    };
    auto putInt = [&put](const std::string& strKey, int nValue) { put(strKey, std::to_string(nValue)); };
    put("Device", static_cast<const char*>(strPlaybackDriver));
    put("InputDevice", static_cast<const char*>(strRecordingDriver));
    putInt("AuxBusCount", nBuses);
    putInt("VirtualBusCount", nMains);
    putInt("DefaultSampleRate", nDefaultSampleRate);
    putInt("DriverBitDepth", nDriverBits);
    putInt("FileBitDepth", nFileBits);
    put("DataDir", static_cast<const char*>(strDataFolder));
    put("PictureDir", static_cast<const char*>(strPictureFolder));
    putInt("ReadCaching", bReadCaching);
    putInt("WriteCaching", bWriteCaching);
    putInt("ManageImports", bManageImports);
    putInt("IoBufferKb", nIoBufferKb);
    putInt("Dither", bDither);
    putInt("CutTailsAtStop", bCutTailsAtStop);
    putInt("SyncMode", nSyncMode);
    for (const CAudDriverSettings& driver : drivers) {
        const CString& strName = driver.strName;
        putInt(DriverKey(strName, "Output"), driver.bOutputEnabled);
        putInt(DriverKey(strName, "Input"), driver.bInputEnabled);
        putInt(DriverKey(strName, "Monitor"), driver.bMonitored);
        putInt(DriverKey(strName, "Buffers"), driver.nBuffers);
        putInt(DriverKey(strName, "Latency"), driver.nLatencyMsec);
        putInt(DriverKey(strName, "AccessMode"), driver.nAccessMode);
        putInt(DriverKey(strName, "Acceleration"), driver.bAcceleration);
        putInt(DriverKey(strName, "HighBitFormat"), driver.nHighBitFormat);
        // Bounded by both sizes, as an entry not filled by Load may have fewer rows or none.
        for (std::size_t r = 0; r < driver.dmaSizes.size() && r < kSampleRates.size(); ++r)
            for (int b = 0; b < CAudDriverSettings::kBitDepths; ++b)
                for (int m = 0; m < CAudDriverSettings::kLayouts; ++m)
                    putInt(DmaKey(strName, kSampleRates[r], b, m), driver.dmaSizes[r][b][m]);
    }
    // The block form the profile call expects: "key=value" lines each ended by a null, then one
    // more null. The nulls are appended as characters, since a string literal would stop at them.
    std::string list;
    for (const auto& [key, value] : keys)
        list += key + "=" + value + '\0';
    list += '\0';
    return WritePrivateProfileSection(kAudSection, list.c_str(), kAudIni);
}

int CAudSettings::PlaybackDriver(int nDevice) const
{
    return NthEnabled(drivers, nDevice, kOutputEnabled);
}

int CAudSettings::RecordingDriver(int nDevice) const
{
    return NthEnabled(drivers, nDevice, kInputEnabled);
}

int CAudSettings::PlaybackDeviceCount() const
{
    return CountEnabled(drivers, kOutputEnabled);
}

int CAudSettings::RecordingDeviceCount() const
{
    return CountEnabled(drivers, kInputEnabled);
}

int CAudSettings::PlaybackDevice() const
{
    return strcasecmp(strPlaybackDriver, kAudNoDevice) == 0 ? -1 : DeviceOf(drivers, strPlaybackDriver, kOutputEnabled);
}

int CAudSettings::RecordingDevice() const
{
    return strcasecmp(strRecordingDriver, kAudNoDevice) == 0 ? -1 : DeviceOf(drivers, strRecordingDriver, kInputEnabled);
}

namespace {

struct CSettingsStore
{
    std::mutex mutex;           // guards the fields below; held while a caller uses them
    // False until the first read and again after a reload; settings may be used only once it is
    // true.
    bool bRead = false;
    CAudSettings settings;
};

CSettingsStore& Store()
{
    static CSettingsStore store;
    return store;
}

// The caller holds store.mutex, so other askers wait while the back-ends are enumerated. bRead is
// set last: if anything throws before that, the next question tries again.
void ReadLocked(CSettingsStore& store)
{
    std::vector<CString> names;
    std::vector<CString> descriptions;
    for (const CAudBackend& backend : AudGetBackends()) {
        names.push_back(backend.strName);
        descriptions.push_back(backend.strDescription);
    }
    store.settings.Load(names, descriptions);
    store.bRead = true;
}

} // namespace

// The mutex is not recursive: a thread holding this lock must not call the functions below that
// take it themselves, such as AudGetFileBitDepth.
std::unique_lock<std::mutex> AudLockSettings()
{
    return std::unique_lock(Store().mutex);
}

// Call only with the lock from AudLockSettings held. The reference stays valid, but a later read
// rebuilds the drivers, so pointers to its entries must not outlive the lock.
CAudSettings& AudGetSettingsLocked()
{
    CSettingsStore& store = Store();
    if (!store.bRead)
        ReadLocked(store);
    return store.settings;
}

void AudReloadSettings()
{
    CSettingsStore& store = Store();
    std::lock_guard lock(store.mutex);
    // Read at the next question: enumerating the audio systems takes a while, and an engine
    // opened for a file's sake may never be asked.
    store.bRead = false;
}

int AudGetDefaultSampleRate()
{
    auto lock = AudLockSettings();
    return AudGetSettingsLocked().nDefaultSampleRate;
}

int AudGetFileBitDepth()
{
    auto lock = AudLockSettings();
    return AudGetSettingsLocked().nFileBits;
}

int AudGetPlaybackLatencyMsec()
{
    constexpr int kWithoutDevice = 20;
    auto lock = AudLockSettings();
    const CAudSettings& settings = AudGetSettingsLocked();
    // From stored name to device number to driver index. With no device the -1 passes through
    // PlaybackDriver and ends in the fallback.
    const int nDriver = settings.PlaybackDriver(settings.PlaybackDevice());
    return nDriver >= 0 ? settings.drivers[nDriver].nLatencyMsec : kWithoutDevice;
}

BOOL AudIsRecordingInputMonitored()
{
    auto lock = AudLockSettings();
    const CAudSettings& settings = AudGetSettingsLocked();
    const int nDriver = settings.RecordingDriver(settings.RecordingDevice());
    return nDriver >= 0 && settings.drivers[nDriver].bMonitored;
}

// Bit depth and input driver are set whatever the name; only mono access and the buffer count need
// a matching driver, and a null pszBackend leaves those two at their defaults. Whether the driver
// is enabled plays no part.
CAudStreamRequest AudGetStreamRequest(const char* pszBackend)
{
    constexpr int kMonoAccess = 1;
    auto lock = AudLockSettings();
    const CAudSettings& settings = AudGetSettingsLocked();
    CAudStreamRequest request;
    request.nBits = settings.nDriverBits;
    // The saved name, even of a device that is gone, so that the device finds it again.
    if (strcasecmp(settings.strRecordingDriver, kAudNoDevice) != 0)
        request.strInputDriver = settings.strRecordingDriver;
    for (const CAudDriverSettings& driver : settings.drivers)
        if (pszBackend && strcasecmp(driver.strName, pszBackend) == 0) {
            request.bMono = driver.nAccessMode == kMonoAccess;
            request.nBuffers = driver.nBuffers;
        }
    return request;
}
