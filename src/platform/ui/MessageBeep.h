#pragma once
// The warning sounds of the window layer. Refusals that a program answers only with a sound
// (a key that does nothing here, a drop that is not taken) go through MessageBeep; while a
// CMessageBeepRecorder lives, the sounds are recorded instead of played, so tests can see them.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/Types.h"

// The sound kinds of MessageBeep: the icon types of message boxes, and the simple beep.
constexpr UINT kSimpleBeep = 0xFFFFFFFF;

// Plays the sound of kind uType (or records it); always TRUE.
BOOL MessageBeep(UINT uType);

// While it lives, every MessageBeep is recorded. One at a time.
class CMessageBeepRecorder
{
public:
    CMessageBeepRecorder();
    ~CMessageBeepRecorder();
    CMessageBeepRecorder(const CMessageBeepRecorder&) = delete;
    CMessageBeepRecorder& operator=(const CMessageBeepRecorder&) = delete;

    // The kinds asked for since the recorder began, in order.
    const std::vector<UINT>& GetBeeps() const { return m_beeps; }

private:
    friend BOOL MessageBeep(UINT uType);
    std::vector<UINT> m_beeps;
};
