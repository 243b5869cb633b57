// The track view's clips pane painted off screen, about 1,000 x 700 pixels: a song of 100
// tracks of 50 clips each, every other clip audio (a second of a shared mono source) and the
// others MIDI (16 notes and a controller each), at three zooms; and a song of 10^5 MIDI events
// on 10 tracks. Whole paints and paints of one row.
// Goals: a whole paint within 8 ms (125 paints a second) and at least 200 row paints a second,
// for both songs, each printed as "goal_paints/s".
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "ClipsBenchUi.h"
#include "editing/EditGuard.h"
#include "model/Clip.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"

namespace {

using namespace clips_test;

constexpr int kSongTracks = 100;
constexpr int kClipsPerTrack = 50;
constexpr int kClipTicks = 1920;
constexpr int kRowHeight = 40;

CStream* AddClip(CSeq* pSeq, int nTrack, int nStart, int nPort)
{
    CTrack* pTrack = pSeq->GetTrack(nTrack) ? pSeq->GetTrack(nTrack) : CTrack::Create(pSeq, nTrack, nPort);
    CStream* pStream = CStream::Create(pTrack, 0, TRUE);
    IClip* pClip = nullptr;
    CreateClip(&pClip);
    pStream->SetClip(pClip);
    pClip->Release();
    pStream->SetStart(CXTime(pSeq->GetTimeServer(), nStart));
    return pStream;
}

void SetWindow(CSeq* pSeq, CStream* pStream, int nLength)
{
    pStream->SetOffset(CXTime(pSeq->GetTimeServer(), 0));
    pStream->SetLength(CXTime(pSeq->GetTimeServer(), nLength));
}

// 100 tracks of 50 clips, every other one audio.
void BuildClipsSong(CSeq* pSeq)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nSampleRate = 44100;
    for (int i = 0; i < 44100; ++i)
        pSource->samples.push_back(0.7f * static_cast<float>(std::sin(i * 0.05)));
    const int nSource = CAudSourceStore::Add(pSource);
    std::unique_ptr<CAudEvent, void (*)(CAudEvent*)> pAudio(CAudEvent::Create(), &CAudEvent::Destroy);
    pAudio->AddRegion({nSource, 0, 44100, 1});
    for (int nTrack = 0; nTrack < kSongTracks; ++nTrack)
        for (int nClip = 0; nClip < kClipsPerTrack; ++nClip) {
            const bool bAudio = nClip % 2 == 1;
            CStream* pStream = AddClip(pSeq, nTrack, nClip * kClipTicks, bAudio ? -1 : 0);
            if (bAudio) {
                CEvent audio;
                audio.InitAudio(pAudio.get());
                audio.SetTimeFromTickValue(0);
                pStream->InsertEvent(0, audio);
            } else {
                for (int i = 0; i < 16; ++i) {
                    CEvent note;
                    note.SetKind(CEvent::Note, i * 110);
                    note.SetKey(40 + (i * 7) % 40);
                    note.SetDuration(100);
                    pStream->InsertEvent(pStream->GetEventCount(), note);
                }
                CEvent controller;
                controller.SetKind(CEvent::Control, 0);
                controller.InitChannelEvent(CEvent::Control, 7, 90);
                controller.SetTimeFromTickValue(1000);
                pStream->InsertEvent(pStream->GetEventCount(), controller);
            }
            SetWindow(pSeq, pStream, kClipTicks - 120);
        }
}

// 10^5 notes on 10 tracks, one clip each.
void BuildMidiSong(CSeq* pSeq)
{
    constexpr int kEvents = 100000;
    constexpr int kTracks = 10;
    for (int nTrack = 0; nTrack < kTracks; ++nTrack) {
        CStream* pStream = AddClip(pSeq, nTrack, 0, 0);
        for (int i = 0; i < kEvents / kTracks; ++i) {
            CEvent note;
            note.SetKind(CEvent::Note, i * 60);
            note.SetKey(30 + (i * 5) % 60);
            note.SetDuration(50);
            pStream->AppendEvent(note);
        }
        SetWindow(pSeq, pStream, kEvents / kTracks * 60);
    }
}

// A pane of about 1,000 x 700 over the song, scrolled into its middle at the zoom.
struct CBenchPane
{
    CBenchPane(bool bClips, float fZoomFactor)
        : project(0, std::vector<int>(bClips ? kSongTracks : 10, kRowHeight), CSize(1110, 750))
    {
        if (bClips)
            BuildClipsSong(project.m_doc.m_pSeq);
        else
            BuildMidiSong(project.m_doc.m_pSeq);
        project.m_pRuler->SetZoom(project.m_pRuler->GetZoom() * fZoomFactor);
        project.m_pPane->SetTimeOrigin(CXTime::TicksToUTicks(20 * kClipTicks));
        project.m_rows.SetScrollPos(bClips ? 40 : 0);
        project.m_pPane->Invalidate(FALSE);
        project.m_pPane->UpdateWindow();
    }
    CClipsProject project;
};

void Paint(benchmark::State& state, bool bRow)
{
    CClipsBenchApp app;
    {
        CBenchPane bench(state.range(0) != 0, static_cast<float>(state.range(1)) / 4.0f);
        CClipsView* pPane = bench.project.m_pPane;
        CRect rc;
        pPane->GetClientRect(&rc);
        const int nRow = pPane->GetTopRow() + 3;
        for (auto _ : state) {
            if (bRow)
                pPane->InvalidateRow(nRow);
            else
                pPane->Invalidate(FALSE);
            pPane->UpdateWindow();
        }
        state.counters["paints/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["goal_paints/s"] = bRow ? 200.0 : 125.0;
        state.counters["width"] = rc.Width();
        state.counters["height"] = rc.Height();
    }
}

void PaintPane(benchmark::State& state)
{
    Paint(state, false);
}

void PaintRow(benchmark::State& state)
{
    Paint(state, true);
}

}  // namespace

// song: 1 the 100 x 50 clips song, 0 the 10^5-event song; zoom: quarters of the default zoom.
BENCHMARK(PaintPane)->ArgNames({"clips", "zoom"})->ArgsProduct({{1, 0}, {1, 4, 16}})->Unit(benchmark::kMillisecond);
BENCHMARK(PaintRow)->ArgNames({"clips", "zoom"})->ArgsProduct({{1, 0}, {1, 4, 16}})->Unit(benchmark::kMillisecond);
