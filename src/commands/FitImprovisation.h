#pragma once
// Fit improvisation: turns a performance played without a click into one that sits on the
// measure:beat:tick grid while sounding the same. The user taps one beat per event into a
// reference clip and selects it; the command rewrites the tempo map so that every interval
// between two taps lasts one beat, and re-times every other event of the song so that its
// playing time stays. No options.
// Thread: user-interface thread.
#include <vector>

#include "editing/Command.h"
#include "editing/ForEach.h"

class CStream;

// Tempos that commands may write, in hundredths of a beat per minute.
constexpr int kMinCommandTempo = 800;
constexpr int kMaxCommandTempo = 25000;

class CCmdFitImprovisation final : public CCommand, public IForEachStream
{
public:
    static constexpr UINT kCommandId = 32873;

    CString GetScriptKeyword() override { return "EditFitImprov40"; }
    UINT GetCommandId() override { return kCommandId; }
    // The reference is the first selected stream (tracks by number, each track's streams in
    // order); the command then runs on the whole song without it. 0, silently, without one.
    BOOL Execute(CSelection* pSelection) override;
    // The tempo map is kept for undo.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    // 0 with fewer than two taps, two taps on one tick, or a tempo outside 800..25000 (with a
    // warning); the song is then unchanged.
    BOOL DoIt(CSelection* pWorking) override;
    // Re-times one stream's events beat by beat.
    int Visit(CSelection* pSelection, CStream* pStream) override;

private:
    CStream* m_pReference = nullptr;   // during Execute
    std::vector<int> m_taps;           // the reference events' ticks, during DoIt
    int m_nBeat = 960;                 // ticks per beat of the first meter, during DoIt
};
