#pragma once
// The marks the staff view's Draw tool makes new chords, hairpins and pedal marks from: one set
// for the whole program. Editing a chord, a hairpin or a pressed pedal in a staff view makes it
// the template, so the next mark drawn looks like the last one edited.
// Thread: user-interface thread.
#include "model/Event.h"

// The sustain pedal's controller number: the one controller the staff shows as pedal marks.
constexpr int kSustainPedal = 64;

struct CStaffTemplates
{
    CStaffTemplates();

    CEvent lastChord;         // at first a chord named "C"
    CEvent lastHairpin;       // at first a crescendo of a quarter note (960 ticks)
    CEvent lastPedal;         // the pedal-down mark: at first controller 64 at 127 on channel 1
    CEvent currentPedal;      // the pedal mark last clicked; kind none when there is none
};

CStaffTemplates& GetStaffTemplates();

// Whether a pedal value presses the pedal (and so makes a pedal-down template).
inline bool IsPedalDown(int nValue)
{
    return nValue > 63;
}
