// Mixes two tracks on two buses off-line, each bus to a file of its own (the two paths on the
// command line), for sox to measure beside the unit tests: a 1 kHz sine at -6 dBFS hard left
// on bus 0 and a 500 Hz sine at -12 dBFS in the centre on bus 1, one second at 48 kHz, 24-bit
// stereo. Expected peaks: -6.0 dBFS in the first file, -15.0 (-3 dB of the pan) in the second.
#include <cstdio>
#include <memory>

#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/tests/AudSineEvents.h"

namespace {

constexpr int kRate = 48000;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <bus0.wav> <bus1.wav>\n", argv[0]);
        return 2;
    }
    CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
    std::unique_ptr<CAudDocument> pDoc = MakeSineDocument(kRate);
    if (!pDoc)
        return 1;
    CAudEvent* pFirst = MakeSineEvent(1000.0, -6.0, kRate, kRate);
    CAudEvent* pSecond = MakeSineEvent(500.0, -12.0, kRate, kRate);
    CAudTrack* pTrack = pDoc->GetTrack(0, TRUE);
    pTrack->Add(0, pFirst, nullptr, nullptr, 0);
    pTrack->SetOutputChannel(0);
    pTrack->SetPan(0.0);
    pTrack = pDoc->GetTrack(1, TRUE);
    pTrack->Add(0, pSecond, nullptr, nullptr, 0);
    pTrack->SetOutputChannel(1);
    CAudTransport::SetPlayDocument(pDoc.get(), TRUE);
    CAudTransport::SetPosition(0);
    const CAudWaveFormat format = {1, 2, kRate, kRate * 6, 6, 24, 0};
    bool bOk = true;
    for (int nBus : {0, 1})
        bOk = bOk && CAudChannels::EnableOfflineMixdown(nBus, TRUE, TRUE) &&
              CAudChannels::SetOfflineMixdownFormat(&format, FALSE) &&
              CAudChannels::SetOfflineMixdownFiles(nBus, argv[1 + nBus], nullptr);
    bOk = bOk && CAudChannels::DoOfflineMixdown(kRate, nullptr, 0, 0) == 0;
    for (int nBus : {0, 1})
        CAudChannels::EnableOfflineMixdown(nBus, FALSE, TRUE);
    CAudTransport::SetPlayDocument(nullptr, FALSE);
    CAudStreamer::Get().SetDevice(nullptr);
    pDoc.reset();
    CAudEvent::Destroy(pFirst);
    CAudEvent::Destroy(pSecond);
    return bOk ? 0 : 1;
}
