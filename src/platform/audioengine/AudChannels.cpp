/*
 * Answers questions about the audio channels and holds what the buses and inputs have received.
 * Device counts and names come from the streamer's device info, bus counts from a short-lived
 * configuration object. Two static maps carry the state: the last controller values, and the
 * recorded events that AddRecordedEvent queues and GetRecordEvents moves to a track. Neither map
 * has a lock, so the calls must stay on one thread.
 */
#include "platform/audioengine/AudChannels.h"

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudioEngine.h"

namespace {

// Keyed by bus, channel and controller number, in that order; a later value for the same three
// replaces the earlier one.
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
    // The object was made for this one question, so its reference ends here.
    pConfig->Release();
    return nCount;
}

// Channel nChannel of nCount: "<device>, <kind> n", or "<Kind> n" for a device without a
// name; empty for a channel the device does not have.
CString ChannelName(int nChannel, int nCount, const CString& strDevice, const char* pszKind,
                    const char* pszKindAlone)
{
    CString strName;
    // Channels count from 0 but names from 1: of two inputs, channel 1 is named with a 2 and
    // channel 2 gets the empty string.
    if (nChannel < 0 || nChannel >= nCount)
        return strName;
    if (strDevice.IsEmpty())
        strName.Format("%s %d", pszKindAlone, nChannel + 1);
    else
        strName.Format("%s, %s %d", static_cast<const char*>(strDevice), pszKind, nChannel + 1);
    return strName;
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
    return CAudStreamer::Get().GetDeviceInfo().nInputs;
}

CString CAudChannels::GetInputDescription(int nInput)
{
    const CAudDeviceInfo info = CAudStreamer::Get().GetDeviceInfo();
    return ChannelName(nInput, info.nInputs, info.strInputName, "вход", "Вход");
}

int CAudChannels::GetInputInterleave(int /*nInput*/)
{
    return 1;
}

int CAudChannels::GetOutputCount()
{
    return CAudStreamer::Get().GetDeviceInfo().nOutputs;
}

CString CAudChannels::GetOutputDescription(int nOutput)
{
    const CAudDeviceInfo info = CAudStreamer::Get().GetDeviceInfo();
    return ChannelName(nOutput, info.nOutputs, info.strOutputName, "выход", "Выход");
}

int CAudChannels::GetAuxBusCount()
{
    return ConfigCount(&IAudConfig::GetAuxBusCount);
}

BOOL CAudChannels::OnController(int nBus, int nChannel, int nNumber, int nValue)
{
    // Just the bus is checked; channel, number and value are kept as they come.
    if (nBus < 0 || nBus >= ConfigCount(&IAudConfig::GetVirtualBusCount))
        return FALSE;
    ControllerValues()[{nBus, nChannel, nNumber}] = nValue;
    return TRUE;
}

int CAudChannels::GetControllerValue(int nBus, int nChannel, int nNumber)
{
    const auto& values = ControllerValues();
    const auto it = values.find({nBus, nChannel, nNumber});
    // -1 tells a controller that was not sent from one that was sent with value 0.
    return it == values.end() ? -1 : it->second;
}

void CAudChannels::ResetControllers()
{
    ControllerValues().clear();
}

int CAudChannels::GetRecordEvents(int nInput, CAudTrack* pTrack)
{
    const auto it = RecordedEvents().find(nInput);
    // With a null track the events stay queued for a later call.
    if (!pTrack || it == RecordedEvents().end())
        return 0;
    std::vector<std::pair<LONGLONG, CAudEvent*>> events;
    // Swapping empties the input's queue before the events are added, so a second call returns 0
    // instead of adding the same events twice.
    events.swap(it->second);
    for (const auto& [nSample, pEvent] : events)
        pTrack->Add(nSample, pEvent, nullptr, nullptr, 0);
    return static_cast<int>(events.size());
}

BOOL CAudChannels::AddRecordedEvent(int nInput, LONGLONG nSample, CAudEvent* pEvent)
{
    // Nothing is queued on refusal, so pEvent still belongs to the caller.
    if (nInput < 0 || nInput >= GetInputCount() || !pEvent)
        return FALSE;
    RecordedEvents()[nInput].emplace_back(nSample, pEvent);
    return TRUE;
}

HRESULT CAudChannels::GetVUMeter(CAudDocument* pDoc, int nTap, int nId, IVUMeter** ppMeter)
{
    return CAudMeters::Create(pDoc, nTap, nId, ppMeter);
}
