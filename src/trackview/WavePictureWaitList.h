#pragma once
// The audio events whose waveform pictures the engine is still making, by row: drawing found
// them not ready, so their rows are drawn again once every picture of the row is ready. A
// timer of the pane polls the engine's readiness test; only rows that became ready are
// invalidated, and the timer stops when nothing is left to wait for.
// Thread: user-interface thread. Holds readiness handles only, never the events.
#include <map>
#include <set>

#include "platform/base/Types.h"

class CWavePictureWaitList
{
public:
    // Timer id and period the pane runs this list's ticks with.
    static constexpr UINT kTimerId = 2;
    static constexpr UINT kPeriodMs = 200;

    // What the list asks of its pane.
    struct IHost
    {
        virtual void StartWaitTimer(UINT nId, UINT nPeriodMs) = 0;
        virtual void StopWaitTimer(UINT nId) = 0;
        virtual void InvalidateRow(int nRow) = 0;
        // Whether the transport plays or records while waveforms are not to be refreshed.
        virtual bool IsRefreshHeldBack() = 0;

    protected:
        ~IHost() = default;
    };

    explicit CWavePictureWaitList(IHost& host) : m_host(host) {}
    ~CWavePictureWaitList() = default;
    CWavePictureWaitList(const CWavePictureWaitList&) = delete;
    CWavePictureWaitList& operator=(const CWavePictureWaitList&) = delete;

    // Adds a picture's readiness handle (null: ready at the next tick, which redraws the row
    // after playback) to a row, and starts the timer when it is not running.
    void Add(int nRow, HANDLE hNotReady);
    // One timer tick: rows whose pictures are all ready are invalidated and forgotten; the
    // timer stops once no row waits.
    void OnTimer();
    bool IsTimerRunning() const { return m_bTimerRunning; }
    bool IsEmpty() const { return m_rows.empty(); }
    bool IsWaiting(int nRow) const { return m_rows.count(nRow) != 0; }

private:
    IHost& m_host;
    std::map<int, std::set<HANDLE>> m_rows;
    bool m_bTimerRunning = false;
};
