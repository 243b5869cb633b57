#include "platform/audioengine/AudChannels.h"

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudioEngine.h"

namespace {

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

// Events recorded per input and not yet taken: the sample each started at, and the event.
std::map<int, std::vector<std::pair<LONGLONG, CAudEvent*>>>& RecordedEvents()
{
    static std::map<int, std::vector<std::pair<LONGLONG, CAudEvent*>>> events;
    return events;
}

} // namespace

int CAudChannels::GetInputCount()
{
    return kAudDeviceInputs;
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

int CAudChannels::GetRecordEvents(int nInput, CAudTrack* pTrack)
{
    const auto it = RecordedEvents().find(nInput);
    if (!pTrack || it == RecordedEvents().end())
        return 0;
    std::vector<std::pair<LONGLONG, CAudEvent*>> events;
    events.swap(it->second);
    for (const auto& [nSample, pEvent] : events)
        pTrack->Add(nSample, pEvent, nullptr, nullptr, 0);
    return static_cast<int>(events.size());
}

BOOL CAudChannels::AddRecordedEvent(int nInput, LONGLONG nSample, CAudEvent* pEvent)
{
    if (nInput < 0 || nInput >= GetInputCount() || !pEvent)
        return FALSE;
    RecordedEvents()[nInput].emplace_back(nSample, pEvent);
    return TRUE;
}
