#pragma once
// Step recording: while the transport stands still, each chord played on the MIDI keyboard is
// entered at the step position with the set duration (and a fixed velocity when one is set),
// other channel messages and system exclusive at that position too; when the last held key
// goes up the position advances by the step length and the step-record window is told.
// The input thread never touches the stream: it keeps the events it made, and the
// user-interface thread writes them in (Commit, which the window calls when it is told, and
// the transport's update and end).
// Thread: the observer calls on the MIDI-input thread, the rest on the user-interface thread;
// m_cs guards every field below it. Ownership: the stream stays its track's; the transport
// owns the recorder.
#include <mutex>
#include <vector>

#include "engine/EngineThreads.h"
#include "model/Event.h"

class CStream;

// Posts nMessage, both parameters 0, to the window hWnd. The window layer installs it; without
// it no window is told.
using StepWindowPoster = void (*)(void* hWnd, UINT nMessage);
void SetStepWindowPoster(StepWindowPoster pfn);

class CStepRecorder final : public CMidiInputMonitor::CObserver
{
public:
    static constexpr UINT kStepMessage = 0x8064;

    // Position, duration, velocity and step length start at 0. hWnd may be null.
    CStepRecorder(CStream* pStream, void* hWnd);
    void SetStep(int nPosition, int nDuration, int nVelocity, int nStepLength);
    void OnShortMsg(DWORD dwMessage) override;
    void OnLongMsg(const BYTE* pData, DWORD dwLength) override;
    // User-interface thread: writes what was played since the last call into the stream in
    // arrival order, each event after those already at its tick; answers the step position.
    int Commit();

private:
    struct CEntry
    {
        CEvent event;
        bool bPatch = false;   // a program change: bank-select controllers before it fold in
    };
    void AddLocked(CEvent& event, bool bPatch);   // caller holds m_cs

    std::mutex m_cs;
    int m_nPosition = 0;
    CStream* m_pStream;
    void* m_hWnd;
    int m_nDuration = 0;
    int m_nVelocity = 0;     // 0: as played
    int m_nStepLength = 0;
    int m_nHeld = 0;
    std::vector<CEntry> m_pending;
};
