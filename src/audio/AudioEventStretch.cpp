/*
 * Stretches and shifts the part of one audio event that a selection covers. The request is first
 * brought within limits, then the selection's range is cut to the event and made relative to its
 * start. The engine works on a copy of the event, which goes back into the stream only after
 * success.
 */
#include "audio/AudioEventStretch.h"

#include <algorithm>
#include <string>

#include "audio/resources.h"
#include "editing/Selection.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"

namespace {

// The engine's method for short regions, where the others leave audible seams.
constexpr int kShortRegionMethod = 13;
constexpr LONGLONG kShortRegionSamples = 12000;

void WarnRatioLimited(const char* pszUsed)
{
    char szFormat[256] = {};
    LoadString(IDS_AUDIO_RATIO_OUT_OF_RANGE, szFormat, sizeof szFormat);
    std::string text = szFormat;
    // Only the first "%1" is filled in; a text without one is shown as it stands.
    const size_t nAt = text.find("%1");
    if (nAt != std::string::npos)
        text.replace(nAt, 2, pszUsed);
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONINFORMATION, 0);
}

} // namespace

BOOL StretchAudioEventInRange(CSelection* pSelection, CStream* pStream, int nIndex, double dRatio, int nSemitones)
{
    if (pStream->IsLoopEnabled() || pStream->IsLoopStretched())
        return TRUE;
    if (dRatio < 0.25) {
        WarnRatioLimited("25%");
        dRatio = 0.25;
    } else if (dRatio > 4.0) {
        WarnRatioLimited("400%");
        dRatio = 4.0;
    }
    // Whole octaves are dropped until the shift fits: 14 becomes 2 and -19 becomes -7, while 12
    // and -12 stay.
    while (nSemitones > 12)
        nSemitones -= 12;
    while (nSemitones < -12)
        nSemitones += 12;

    LONG nStart = 0;
    LONG nEnd = 0;
    const CEvent* pEvent = pStream->GetEventTickSpan(nIndex, &nStart, &nEnd);
    if (!pEvent || pEvent->GetKind() != CEvent::Audio)
        return FALSE;
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    // Offsets count from the event's start: an event at 1000 to 50000 under a selection of 11000
    // to 31000 gives 10000 to 30000.
    const LONGLONG nFrom = std::max<LONGLONG>(from.GetSamples(nullptr, 0), nStart) - nStart;
    const LONGLONG nThru = std::min<LONGLONG>(thru.GetSamples(nullptr, 0), nEnd) - nStart;
    // No overlap counts as success, so a caller going event by event need not stop here.
    if (nThru <= nFrom)
        return TRUE;
    CTrack* pTrack = pStream->GetTrack();
    const bool bShort = nThru - nFrom < kShortRegionSamples || nEnd - nStart < kShortRegionSamples;
    // For longer regions the track's patch value is passed as the engine's method number; without
    // a track the short-region method stands in.
    const int nMethod = bShort || !pTrack ? kShortRegionMethod : pTrack->GetProps().GetPatch();
    if (!pStream->MakeEventsUnique())
        return FALSE;
    CEvent copy(*pStream->GetChild(nIndex));
    // The && keeps ReplaceEvent from running when Stretch fails, so the stream keeps its old
    // event.
    return copy.GetAudEvent()->Stretch(pSelection->GetSeq()->GetAudDocument(), nFrom, nThru, dRatio,
                                       static_cast<double>(nSemitones), nMethod, nullptr)
           && pStream->ReplaceEvent(nIndex, copy);
}
