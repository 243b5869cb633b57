/*
 * Holds the new-note duration as a single tick count and works out which buttons are checked from
 * it, so there is no separate button state to keep in step.
 */
#include "midiviews/NoteDurations.h"

int BaseDurationOf(unsigned nCommand)
{
    if (nCommand < kNoteWholeCmd || nCommand > kNoteWholeCmd + 5)
        return 0;
    // Each command after the first halves the whole note's 3840 ticks: 32997 gives 3840 >> 2 =
    // 960.
    return 3840 >> (nCommand - kNoteWholeCmd);
}

void CNoteDurations::SetBase(int nBase, bool bDotChecked, bool bTripletChecked)
{
    m_nDuration = nBase;
    if (bDotChecked)
        m_nDuration = nBase * 3 / 2;
    else if (bTripletChecked)
        m_nDuration = nBase * 2 / 3;
}

bool CNoteDurations::IsBaseChecked(int nBase) const
{
    return m_nDuration == nBase || m_nDuration == nBase * 3 / 2 || m_nDuration == nBase * 2 / 3;
}

void CNoteDurations::Toggle(int nCheckedBase, int nModified)
{
    if (nCheckedBase == 0)
        return;
    m_nDuration = m_nDuration == nModified ? nCheckedBase : nModified;
}

void CNoteDurations::ToggleDot(int nCheckedBase)
{
    Toggle(nCheckedBase, Dotted(nCheckedBase));
}

void CNoteDurations::ToggleTriplet(int nCheckedBase)
{
    Toggle(nCheckedBase, Triplet(nCheckedBase));
}
