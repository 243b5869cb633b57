// Panels following a song and taking MIDI input. Goals: a follow step over a song of 2048
// tracks of 500 events each, with a 64-widget panel, at least 100 times a second (a step per
// now-time hint); and at least 10^5 input events a second applied to a panel of 256 actions,
// ten times what a dense MIDI stream sends ("items_per_second").
#include <benchmark/benchmark.h>

#include <string>

#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "plugins/SongSubsystems.h"

namespace {

constexpr int kTracks = 2048;
constexpr int kEventsPerTrack = 500;
constexpr int kEventSpacing = 10;

// Every track holds controller 7 events every kEventSpacing ticks.
CSeq* MakeSong()
{
    InstallSongSubsystems();
    CSeq* pSeq = CSeq::Create();
    for (int nTrack = 0; nTrack < kTracks; ++nTrack) {
        CStream* pStream = CStream::Create(CTrack::Create(pSeq, nTrack), kEventsPerTrack, TRUE);
        for (int i = 0; i < kEventsPerTrack; ++i) {
            CEvent event;
            event.InitChannelEvent(CEvent::Control, 7, (i + nTrack) % 128);
            event.SetTimeFromTickValue(i * kEventSpacing);
            pStream->AppendEvent(event);
        }
    }
    return pSeq;
}

CWidget* AddSlider(CPanel& panel, int nTrackNumber, const std::string& strNumber,
                   const std::string& strVariable)
{
    CWidget* pWidget = CreateWidget(kControlSlider, &panel, panel.GetRoot());
    pWidget->GetControl()->SetRange(0, 127, 0, FALSE);
    pWidget->SetTrackNumber(nTrackNumber);
    pWidget->SetValueSource(strVariable.c_str());
    pWidget->GetAction1().SetAction(kActionController, "", strNumber.c_str(), strVariable.c_str(),
                                    0, 0);
    return pWidget;
}

void BM_FollowStep(benchmark::State& state)
{
    CSeq* pSeq = MakeSong();
    {
        CPanel panel(pSeq);
        for (int i = 0; i < 64; ++i)
            AddSlider(panel, i * 32 + 1, "7", "Vol" + std::to_string(i));
        panel.BuildTrkStreams();
        // Steps as the now-time hints come during playback: forwards a little at a time, and
        // back to the start at the song's end.
        int nNow = 0;
        for (auto _ : state) {
            nNow += 7;
            if (nNow > kEventsPerTrack * kEventSpacing)
                nNow = 0;
            panel.Follow(nNow, FALSE);
        }
        state.SetItemsProcessed(state.iterations());
    }
    CSeq::Destroy(pSeq);
    InstallSongSubsystems(false);
}
BENCHMARK(BM_FollowStep)->Unit(benchmark::kMillisecond);

void BM_ApplyInputEvents(benchmark::State& state)
{
    InstallSongSubsystems();
    CSeq* pSeq = CSeq::Create();
    CTrack::Create(pSeq, 0);
    {
        CPanel panel(pSeq);
        // 128 widgets with two actions each: controllers 0..127 and their notes.
        for (int i = 0; i < 128; ++i) {
            CWidget* pWidget = AddSlider(panel, 1, std::to_string(i), "C" + std::to_string(i));
            pWidget->GetAction2().SetAction(kActionNote, "", std::to_string(i).c_str(),
                                            ("C" + std::to_string(i)).c_str(), 0, 0);
        }
        CEvent events[128];
        for (int i = 0; i < 128; ++i)
            events[i].InitChannelEvent(CEvent::Control, i, (i * 5) % 128);
        int n = 0;
        for (auto _ : state) {
            panel.ApplyInputEvent(events[n]);
            n = (n + 1) % 128;
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["actions"] = panel.GetActionCount();
    }
    CSeq::Destroy(pSeq);
    InstallSongSubsystems(false);
}
BENCHMARK(BM_ApplyInputEvents);

}   // namespace
