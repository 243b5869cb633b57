// The console view opened on a project whose console blocks hold many records: strip records,
// control records and records of the older remote-control block, 1,000 and 10,000 of each on a
// song of 16 tracks; and songs of 500, 1,000 and 2,000 tracks, each with its strip record. Then
// the program itself started on a work file of 1,000 and of 10,000 tracks, each with its strip
// record, saved with the console open (so that it opens again with the file), timed from the
// start to the first idle moment. Goal: the time grows with the records, not with their square
// (10,000 records at most ten times the time of 1,000: "x_time_of_1000" beside "goal_x").
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleBenchSetup.h"
#include "ProgramStart.h"
#include "console/ConsoleProjectData.h"
#include "console/ui/ZentConsoleView.h"
#include "model/Seq.h"
#include "model/SeqBag.h"
#include "model/Track.h"
#include "shell/ui/AppServices.h"

namespace {

enum ERecordKind
{
    kStripRecords,
    kControlRecords,
    kRemoteRecords,
};

constexpr int kMuteControl = 539;
constexpr int kSoloControl = 540;

// The benchmark's configuration folder, for its own project windows and for the program it
// starts.
CProgramStartFolder& GetBenchFolder()
{
    static CProgramStartFolder s_folder("zk_bench_consolerecords");
    return s_folder;
}

// The block of nRecords records of the kind, spread over the strips of nTracks tracks.
void AddConsoleBlock(CSeq* pSeq, ERecordKind kind, int nRecords, int nTracks)
{
    std::vector<BYTE> bytes;
    const char* pszBag = kConsoleStripsBag;
    if (kind == kStripRecords) {
        std::vector<SStripInfoPersist> records;
        for (int i = 0; i < nRecords; ++i)
            records.push_back({i % nTracks, 0, 0, i % 2, 0, 0, true});
        bytes = WriteStripRecords(records);
    } else if (kind == kControlRecords) {
        std::vector<ControlPersistRecord> records;
        for (int i = 0; i < nRecords; ++i)
            records.push_back({i % 2 ? kSoloControl : kMuteControl, 0, i % nTracks, 0.5f});
        bytes = WriteControlRecords(records);
        pszBag = kConsoleControlsBag;
    } else {
        std::vector<SLegacyRemoteRecord> records(static_cast<size_t>(nRecords));
        for (int i = 0; i < nRecords; ++i) {
            SLegacyRemoteRecord& record = records[static_cast<size_t>(i)];
            record.nRemoteType = 2;
            record.controller[0] = i % 128;
            record.nStripNumber = i % nTracks;
            record.nControlId = i % 2 ? kSoloControl : kMuteControl;
        }
        bytes = WriteLegacyRemoteRecords(records);
        pszBag = kConsoleLegacyRemoteBag;
    }
    CSeqBag* pBag = CSeqBag::Create();
    pBag->SetName(pszBag);
    pBag->SetData(bytes.data(), static_cast<DWORD>(bytes.size()));
    pSeq->GetBags().AddBag(pBag);
}

// Times opening the console on a new project of nTracks tracks with the block; the project's
// making and closing are not timed.
void TimeConsoleOpen(benchmark::State& state, ERecordKind kind, int nRecords, int nTracks)
{
    GetBenchFolder();
    InitConsoleBenchOnce();
    for (auto _ : state) {
        state.PauseTiming();
        auto pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        CZentrickDoc* pDoc = GetActiveProjectDoc();
        for (int nTrack = 0; nTrack < nTracks; ++nTrack)
            CTrack::Create(pDoc->GetSeq(), nTrack)->SetPort(0);
        pDoc->RebuildTrackDict();
        AddConsoleBlock(pDoc->GetSeq(), kind, nRecords, nTracks);
        state.ResumeTiming();
        OpenDocumentView(pDoc, ID_VIEW_CONSOLE, TRUE);
        PumpUiEvents();
        state.PauseTiming();
        pDoc->SetModifiedFlag(FALSE);
        pStarted.reset();
        state.ResumeTiming();
    }
}

void BlockRecords(benchmark::State& state)
{
    TimeConsoleOpen(state, static_cast<ERecordKind>(state.range(0)), static_cast<int>(state.range(1)), 16);
}

void TracksWithStripRecords(benchmark::State& state)
{
    const auto nTracks = static_cast<int>(state.range(0));
    TimeConsoleOpen(state, kStripRecords, nTracks, nTracks);
}

// A work file of nTracks tracks with a strip record each, saved by the program's own writer with
// the console open; made once per size. Empty when it could not be saved.
std::string WorkFileWithStripRecords(int nTracks)
{
    static std::map<int, std::string> s_files;
    if (auto it = s_files.find(nTracks); it != s_files.end())
        return it->second;
    const std::string strPath = GetBenchFolder().Path("Strips" + std::to_string(nTracks) + ".wrk");
    InitConsoleBenchOnce();
    auto pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    // Numbered as a user's song of that many tracks is, past the number the bus track holds.
    std::vector<SStripInfoPersist> records;
    for (int nNumber = 0; static_cast<int>(records.size()) < nTracks; ++nNumber) {
        if (nNumber == CTrack::kBusTrackNumber)
            continue;
        CTrack* pTrack = CTrack::Create(pDoc->GetSeq(), nNumber);
        if (!pTrack)
            return s_files[nTracks] = std::string();
        pTrack->SetPort(0);
        records.push_back({nNumber, 0, 0, nNumber % 2, 0, 0, true});
    }
    pDoc->RebuildTrackDict();
    const std::vector<BYTE> bytes = WriteStripRecords(records);
    CSeqBag* pBag = CSeqBag::Create();
    pBag->SetName(kConsoleStripsBag);
    pBag->SetData(bytes.data(), static_cast<DWORD>(bytes.size()));
    pDoc->GetSeq()->GetBags().AddBag(pBag);
    OpenDocumentView(pDoc, ID_VIEW_CONSOLE, TRUE);
    PumpUiEvents();
    const bool bSaved = pDoc->DoSave(strPath.c_str(), TRUE);
    pDoc->SetModifiedFlag(FALSE);
    pStarted.reset();
    return s_files[nTracks] = bSaved ? strPath : std::string();
}

void ProgramOpensWorkFileWithStripRecords(benchmark::State& state)
{
    const std::string strFile = WorkFileWithStripRecords(static_cast<int>(state.range(0)));
    if (strFile.empty()) {
        state.SkipWithError("the work file was not saved");
        return;
    }
    static std::map<int, double> s_seconds;
    const int nTracks = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double dSeconds = TimeProgramStartToIdle(strFile);
        if (dSeconds < 0) {
            state.SkipWithError("the program did not reach its first idle moment");
            break;
        }
        state.SetIterationTime(dSeconds);
        s_seconds[nTracks] = dSeconds;
    }
    if (nTracks == 10000 && s_seconds.count(1000) && s_seconds.count(10000)) {
        state.counters["x_time_of_1000"] = s_seconds[10000] / s_seconds[1000];
        state.counters["goal_x"] = 10;
    }
}

} // namespace

// Arguments: record kind (0 strips, 1 controls, 2 remote control), records.
BENCHMARK(BlockRecords)
    ->ArgsProduct({{kStripRecords, kControlRecords, kRemoteRecords}, {1000, 10000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(TracksWithStripRecords)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Arguments: tracks, each with its strip record.
BENCHMARK(ProgramOpensWorkFileWithStripRecords)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
