// Recording under load, in real time: a 100-track song plays and loops every four bars on the
// driver's own clock with the engine's play and input threads running, while a feeder plays
// 20,000 MIDI messages a second into the input and the idle check runs every 10 ms. Reports
// the notes played, the notes that reached the takes, those out of order and the takes made.
// Run with the seconds as the argument (60 by default).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "BenchPortMap.h"
#include "BenchSongs.h"

#include "engine/EngineThreads.h"
#include "engine/PlayLinks.h"
#include "engine/Recorder.h"
#include "engine/Transport.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/Stream.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"

namespace {

// Must stay even: a batch is half note-offs and half note-ons, so 20 messages carry 10 notes.
constexpr int kMessagesPerMs = 20;
// Four 4/4 bars of 3840 ticks, so the loop is 15360 ticks long.
constexpr int kLoopEnd = 4 * 3840;

// The main thread stands in for the idle loop while a feeder thread injects notes whose keys
// follow a known sequence. After each pass the finished takes are read back and compared with that
// sequence.
void BM_RecordWhileLooping(benchmark::State& state)
{
    CSeqCoreOptions options;
    options.pszAlsaSequencer = nullptr;
    options.bSynth = false;
    CSeqCore core(options);
    HANDLE hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE hInput = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    core.Open(nullptr, hPump, hInput);
    DWORD hOut = 0;
    DWORD hIn = 0;
    core.OpenOutput(&hOut, 0);
    core.OpenInput(&hIn, 0);
    core.StartInput(hIn);
    COnePortMap ports(hOut);
    SetPlayPortMap(&ports);
    SetEngineThreadEvents(hPump, hInput, 0);
    CTransport transport;
    transport.Initialize(&core, 0);
    InstallRecorder();

    // 100 * 15360 / 240 is 6400 events in all, or 64 a track; at 240 ticks apart they fill the
    // loop up to its end.
    CSeq* pSeq = MakeNoteSong(100, 100 * kLoopEnd / 240, 240);
    LoopInfo loop;
    loop.bStopAtEnd = 1;
    loop.bContinuous = 1;
    loop.nEnd = CXTime::TicksToUTicks(kLoopEnd);
    pSeq->SetLoopInfo(loop);
    CTransport::SetPlaySequence(pSeq, 0);
    CTransport::SetRecordingTarget(0);
    const auto duration = std::chrono::seconds(state.range(0));

    long long nPlayed = 0;
    long long nRecorded = 0;
    int nTakes = 0;
    long long nOutOfOrder = 0;
    for (auto _ : state) {
        CTransport::StartRecording();
        CTransport::Play(nullptr, nullptr);
        // Atomic because both threads use it. The plain note count beside it is written by the
        // feeder alone and read here only after the join.
        std::atomic<bool> bFeeding = true;
        long long nNotesPlayed = 0;   // the nth note-on plays key n modulo 128
        std::thread feeder([&] {
            const auto start = std::chrono::steady_clock::now();
            std::vector<BYTE> batch;
            int nKey = 0;
            long long nSent = 0;
            while (bFeeding) {
                const auto elapsed = std::chrono::steady_clock::now() - start;
                // What is due comes from the time elapsed, not from the number of sleeps, so a
                // late wake-up is made good: after 3 ms without sending, 60 messages are due and
                // the inner loop sends three batches.
                const long long nDue =
                    std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() * kMessagesPerMs;
                while (nSent < nDue) {
                    batch.clear();
                    for (int i = 0; i < kMessagesPerMs / 2; ++i, nKey = (nKey + 1) % 128) {
                        // Adding 118 modulo 128 steps back 10 keys, so each note-on is preceded by
                        // the note-off of the key started one batch earlier: key 5 releases key
                        // 123. The first ten note-offs release keys that were not yet played.
                        batch.insert(batch.end(), {0x80, static_cast<BYTE>((nKey + 118) % 128), 0});
                        batch.insert(batch.end(), {0x90, static_cast<BYTE>(nKey), 100});
                    }
                    core.GetVirtual().Inject(0, batch, core.GetClock().Now());
                    nSent += kMessagesPerMs;
                    nNotesPlayed += kMessagesPerMs / 2;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            CTransport::CheckEndOfPlay();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        bFeeding = false;
        feeder.join();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));   // the input thread's last pass
        CTransport::Stop(0);

        nPlayed += nNotesPlayed;
        nTakes += GetFinishedTakes().GetCount();
        // Runs on across the takes, so they must be listed in the order they were recorded. One
        // lost note shifts the ones after it: if note 5 is missing, key 6 is compared with 5, and
        // the notes that follow count as out of order too.
        long long nNote = 0;
        for (int i = 0; i < GetFinishedTakes().GetCount(); ++i) {
            CStream* pTake = GetFinishedTakes().GetAt(i);
            for (int j = 0; j < pTake->GetEventCount(); ++j, ++nNote) {
                CEvent event;
                pTake->GetEventAbs(event, j);
                nOutOfOrder += event.GetKey() != static_cast<int>(nNote % 128);
            }
        }
        nRecorded += nNote;
    }
    state.counters["notes_played"] = static_cast<double>(nPlayed);
    state.counters["notes_recorded"] = static_cast<double>(nRecorded);
    state.counters["takes"] = nTakes;
    state.counters["out_of_order"] = static_cast<double>(nOutOfOrder);
    // Each note stands for two messages, its note-on and a note-off.
    state.counters["messages_per_s"] = benchmark::Counter(static_cast<double>(nPlayed * 2), benchmark::Counter::kIsRate);

    RemoveRecorder();
    // The transport lets go of the song before it is destroyed, and the events are closed only
    // after the driver is closed and the engine threads' events are cleared.
    CTransport::SetPlaySequence(nullptr, 0);
    transport.Shutdown();
    CSeq::Destroy(pSeq);
    SetPlayPortMap(nullptr);
    core.Close();
    SetEngineThreadEvents(nullptr, nullptr, 0);
    CloseHandle(hPump);
    CloseHandle(hInput);
}

}   // namespace

// The argument sets the length of a pass, so one iteration is enough. Real time is needed because
// the main thread mostly sleeps, and its CPU time would make the message rate far too high.
BENCHMARK(BM_RecordWhileLooping)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
