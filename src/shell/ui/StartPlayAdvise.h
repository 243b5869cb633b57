#pragma once
// What the engine reports while a start waits before the music (count-in, MIDI sync, SMPTE/MTC
// sync), shown in the main frame's status bar in the start-wait mode: the status bar holds the
// focus, and Escape, Return or Space pressed there cancels the start. While the mode is on,
// messages keep being handled, but no project may close (the song being started is on the
// engine's stack).
// Thread: user-interface thread.
#include "engine/Transport.h"

bool IsStartWaitMode();
void EnterStartWait();
void LeaveStartWait();
// "Нажмите ESCAPE для отмены... <text>" in the status bar; nothing while the mode is off.
void ShowStartWaitText(const char* pszText);
// Handles the waiting messages; 1 when a cancel key is down in the status bar.
int PollStartWaitCancel();

// Lives on the stack of the start; each answer is the cancel poll's.
class IOurStartPlayAdvise final : public ISeqStartPlayAdvise
{
public:
    IOurStartPlayAdvise();
    ~IOurStartPlayAdvise() override;

    int OnCountIn(int nBeat) override;
    int OnWaitMidiSync() override;
    int OnWaitSmpte(int nFrameFormat) override;
    // The chase: shown once per frame, at most 147 characters.
    int OnSmpteTime(int nHours, int nMinutes, int nSeconds, int nFrames) override;
    int OnWaiting() override;

private:
    int m_nLastBeat = -1;
    int m_nLastFrame = -1;
    char m_szChaseFormat[128] = {};
};
