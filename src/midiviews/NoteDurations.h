#pragma once
// The note pane's duration for new notes and the tool-bar buttons that set it: six base
// durations, Dot (x 3/2) and Triplet (x 2/3). A base button shows checked whenever the duration
// is its value, dotted or triplet, so the buttons follow durations set elsewhere.
// Thread: any.

constexpr unsigned kNoteWholeCmd = 32995;   // 32995..33000: whole to thirty-second
constexpr unsigned kNoteDotCmd = 33001;
constexpr unsigned kNoteTripletCmd = 33002;

// The base duration of a command 32995..33000; 0 for any other.
int BaseDurationOf(unsigned nCommand);

class CNoteDurations
{
public:
    int Get() const { return m_nDuration; }
    void Set(int nTicks) { m_nDuration = nTicks; }

    // A base button: the base, dotted or made a triplet by the checked Dot or Triplet button.
    void SetBase(int nBase, bool bDotChecked, bool bTripletChecked);
    bool IsBaseChecked(int nBase) const;
    // Dot and Triplet with the first checked base button's duration (0: none checked): the
    // dotted (triplet) base, or back to the base when it is that already.
    void ToggleDot(int nCheckedBase);
    void ToggleTriplet(int nCheckedBase);
    static bool IsModifierEnabled(int nCheckedBase) { return nCheckedBase != 0; }
    bool IsDotChecked(int nCheckedBase) const { return nCheckedBase != 0 && m_nDuration == Dotted(nCheckedBase); }
    bool IsTripletChecked(int nCheckedBase) const { return nCheckedBase != 0 && m_nDuration == Triplet(nCheckedBase); }

    // Kept to 16 bits, as the tool bar's durations are.
    static int Dotted(int nBase) { return static_cast<short>(nBase * 3 / 2); }
    static int Triplet(int nBase) { return static_cast<short>(nBase * 2 / 3); }

private:
    void Toggle(int nCheckedBase, int nModified);

    int m_nDuration = 960;
};
