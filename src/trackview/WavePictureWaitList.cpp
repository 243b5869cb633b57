/*
 * Ties one host timer to a map from rows to handles: Add fills the map and starts the timer, and
 * the tick that empties the map stops it. The handles of a row form a set, so adding one twice has
 * no further effect.
 */
#include "trackview/WavePictureWaitList.h"

#include <algorithm>

#include "platform/audioengine/AudEvent.h"

void CWavePictureWaitList::Add(int nRow, HANDLE hNotReady)
{
    m_rows[nRow].insert(hNotReady);
    if (!m_bTimerRunning) {
        m_host.StartWaitTimer(kTimerId, kPeriodMs);
        m_bTimerRunning = true;
    }
}

void CWavePictureWaitList::OnTimer()
{
    // The timer keeps running, so the waiting rows are tested again at a later tick.
    if (m_host.IsRefreshHeldBack())
        return;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        const bool bReady = std::all_of(it->second.begin(), it->second.end(),
                                        [](HANDLE h) { return CAudEvent::IsPictureReady(h) != FALSE; });
        if (bReady) {
            m_host.InvalidateRow(it->first);
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    if (m_rows.empty() && m_bTimerRunning) {
        m_host.StopWaitTimer(kTimerId);
        m_bTimerRunning = false;
    }
}
