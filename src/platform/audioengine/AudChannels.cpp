#include "platform/audioengine/AudChannels.h"

#include <map>
#include <tuple>

#include "platform/audioengine/AudioEngine.h"

namespace {

constexpr int kInputs = 2;

std::map<std::tuple<int, int, int>, int>& ControllerValues()
{
    static std::map<std::tuple<int, int, int>, int> values;
    return values;
}

// Asks the audio configuration one of its counts; 0 when it cannot be had.
template <class Query>
int ConfigCount(Query query)
{
    IAudConfig* pConfig = nullptr;
    if (FAILED(AudGetAudioConfig(&pConfig)))
        return 0;
    const int nCount = (pConfig->*query)();
    pConfig->Release();
    return nCount;
}

} // namespace

int CAudChannels::GetInputCount()
{
    return kInputs;
}

int CAudChannels::GetAuxBusCount()
{
    return ConfigCount(&IAudConfig::GetAuxBusCount);
}

CString CAudChannels::GetOutputDescription(int nOutput)
{
    CString strDescription;
    if (nOutput >= 0 && nOutput < ConfigCount(&IAudConfig::GetHardwareOutputCount))
        strDescription.Format("Выход %d", nOutput + 1);
    return strDescription;
}

BOOL CAudChannels::OnController(int nBus, int nChannel, int nNumber, int nValue)
{
    if (nBus < 0 || nBus >= ConfigCount(&IAudConfig::GetVirtualBusCount))
        return FALSE;
    ControllerValues()[{nBus, nChannel, nNumber}] = nValue;
    return TRUE;
}

int CAudChannels::GetControllerValue(int nBus, int nChannel, int nNumber)
{
    const auto& values = ControllerValues();
    const auto it = values.find({nBus, nChannel, nNumber});
    return it == values.end() ? -1 : it->second;
}

int CAudChannels::GetRecordEvents(int, CAudTrack*)
{
    return 0;
}
