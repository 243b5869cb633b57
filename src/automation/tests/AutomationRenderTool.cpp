// Renders a song's audio track under automation to two files for automation_render_check.py,
// which measures them with sox apart from the unit tests' own reading: a mono track plays a
// 1 kHz sine of amplitude 0.5 on bus 0 for four seconds, its volume envelope rising linearly
// from 0 to 101/127 over the first two seconds and holding there; the first file is rendered
// with envelopes playing, the second with playback state 2 and the track's volume at 0.5.
// Prints, per 100 ms window, "<file> <start seconds> <expected amplitude>" (either side, the
// track being centred), the amplitude the envelope's value at the window's middle gives
// through the fader law.
// Usage: zk_automation_render_tool ENVELOPE.wav PLAYBACK_OFF.wav
#include <cmath>
#include <cstdio>
#include <numbers>

#include "automation/AutomationHooks.h"
#include "automation/tests/EnvelopeStreamKit.h"
#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudRender.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/tests/AudSineEvents.h"

namespace {

constexpr double kUnity = 101.0 / 127.0;
constexpr double kAmplitude = 0.5;
constexpr int kSeconds = 4;

double Amplitude(double dFaderPos)
{
    return kAmplitude * FaderPosToGain(static_cast<float>(dFaderPos)) * std::cos(std::numbers::pi / 4);
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zk_automation_render_tool ENVELOPE.wav PLAYBACK_OFF.wav\n");
        return 2;
    }
    InstallAutomationFactories();
    CSeq* pSeq = CSeq::Create();
    CTrack* pTrack = CTrack::Create(pSeq, 0);
    pTrack->GetProps().SetPort(-1);
    CAudDocument* pAudio = pSeq->GetAudDocument();
    const int nRate = pAudio->GetSampleRate();
    CAudEvent* pSine = MakeSineEvent(1000.0, 20.0 * std::log10(kAmplitude), nRate, kSeconds * nRate);
    CAudTrack* pAudTrack = pAudio->GetTrack(0, TRUE);
    pAudTrack->Add(0, pSine, nullptr, nullptr, 0);
    pAudTrack->SetOutputChannel(0);
    auto tick = [&](double dSeconds) {
        return RoundUTicksToTicks(pSeq->GetTimeServer()->SecondsToUTicks(dSeconds, 0));
    };
    bool bOk = AddEnvelopeStream(pTrack, PARAMKIND_AudioVolume, 0,
                                 {{0, tick(2), kShapeLinear, 0.0, kUnity},
                                  {tick(2), tick(kSeconds + 1) - tick(2), kShapeLinear, kUnity, kUnity}}) != nullptr;
    bOk = bOk && AudRenderToFile(pAudio, 0, LONGLONG{kSeconds} * nRate, argv[1], nullptr);
    IAutomationDoc* pAutomation = nullptr;
    pAudio->GetAutomationDocument(&pAutomation);
    pTrack->GetProps().SetVolume(0.5);
    bOk = bOk && pAutomation && SUCCEEDED(pAutomation->SetPlaybackState(2)) &&
          AudRenderToFile(pAudio, 0, LONGLONG{kSeconds} * nRate, argv[2], nullptr);
    for (int k = 0; k < 10 * kSeconds; ++k) {
        const double dMiddle = (k + 0.5) / 10.0;
        std::printf("%s %.1f %.6f\n", argv[1], k / 10.0, Amplitude(std::min(dMiddle / 2.0, 1.0) * kUnity));
        std::printf("%s %.1f %.6f\n", argv[2], k / 10.0, Amplitude(0.5));
    }
    if (pAutomation)
        pAutomation->Release();
    pAudTrack->RemoveAll();
    CAudEvent::Destroy(pSine);
    CSeq::Destroy(pSeq);
    RemoveAutomationFactories();
    return bOk ? 0 : 1;
}
