#include "platform/audioengine/AudConfig.h"

#include <algorithm>
#include <mutex>

#include "platform/base/Profile.h"

namespace {

constexpr char kProfile[] = "AUD.INI";
constexpr char kSection[] = "Aud";

struct CCountsCache
{
    std::mutex mutex;           // guards the fields below; held while the profile is read
    bool bRead = false;
    CAudBusCounts counts;
};

CCountsCache& Cache()
{
    static CCountsCache cache;
    return cache;
}

int ReadCount(const char* pszKey, int nDefault, int nMax)
{
    // A negative number in the file comes back wrapped round; as int it is below 0 again.
    const int nValue = static_cast<int>(GetPrivateProfileInt(kSection, pszKey, nDefault, kProfile));
    return std::clamp(nValue, 0, nMax);
}

void ReadLocked(CCountsCache& cache)
{
    cache.counts.nAuxBuses = ReadCount("AuxBusCount", CAudBusCounts::kDefaultAuxBuses,
                                       CAudBusCounts::kMaxAuxBuses);
    cache.counts.nVirtualBuses = ReadCount("VirtualBusCount", CAudBusCounts::kDefaultVirtualBuses,
                                           CAudBusCounts::kMaxVirtualBuses);
    cache.bRead = true;
}

} // namespace

CAudBusCounts AudGetBusCounts()
{
    CCountsCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    if (!cache.bRead)
        ReadLocked(cache);
    return cache.counts;
}

void AudReloadBusCounts()
{
    CCountsCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    ReadLocked(cache);
}
