#pragma once
// The tracks a piano roll edits: their display order (the first listed is drawn on top), the
// shown and masked subsets and the current track, which new notes go to. Track numbers only;
// the frame checks them against the song.
// Thread: user-interface thread.
#include <functional>
#include <set>
#include <vector>

// The largest number ShiftTracks keeps: 2047 is the bus pseudo-track and numbers past it lie
// outside the renumbering table.
constexpr int kLastShiftableTrack = 2046;

class CPianoRollTracks
{
public:
    const std::vector<int>& GetList() const { return m_list; }
    const std::set<int>& GetShown() const { return m_shown; }
    const std::set<int>& GetMasked() const { return m_masked; }
    int GetCurrent() const { return m_nCurrent; }
    // For a reader that looks the current track up each time it needs it.
    const int& GetCurrentRef() const { return m_nCurrent; }
    bool IsListed(int nTrack) const;
    bool IsShown(int nTrack) const { return m_shown.count(nTrack) != 0; }
    bool IsMasked(int nTrack) const { return m_masked.count(nTrack) != 0; }
    // The current track is shown and not masked.
    bool HasEditableCurrent() const { return IsShown(m_nCurrent) && !IsMasked(m_nCurrent); }

    void Clear();
    // Appends a track and shows it.
    void Append(int nTrack);
    // Every track of the set in ascending order, shown; nPreferred becomes current when listed,
    // else the first.
    void InitFrom(const std::set<int>& tracks, int nPreferred);
    // A listed track other than the current one becomes current: true when it changed.
    bool SetCurrent(int nTrack);
    // true when the set changed.
    bool SetShown(int nTrack, bool bShown);
    bool SetMasked(int nTrack, bool bMasked);
    // The track list pane's All, None and Invert: every listed track shown or hidden, or each
    // one switched; the same for the masks.
    void ShowAll(bool bShown);
    void MaskAll(bool bMasked);
    void InvertShown();
    void InvertMasked();
    // Moves the track at nFrom before the one at nTo (nTo may be the count); false for an index
    // out of range.
    bool Move(int nFrom, int nTo);
    // -1 removes every track. The first listed track becomes current when the current one
    // goes. Answers whether tracks remain.
    bool Remove(int nTrack);
    // Every number, in the list, both sets and the current track, becomes table[number]; a
    // current track no longer listed gives way to the first.
    void Renumber(const std::vector<int>& table);

private:
    std::vector<int> m_list;
    std::set<int> m_shown;
    std::set<int> m_masked;
    int m_nCurrent = -1;
};

// The tracks Show previous (-1) or next (+1) lists: the listed tracks in ascending order, those
// that exist moved by the step and kept from 0 to kLastShiftableTrack; when none remain, the
// track numbered nTrackCount - 2 stepping back, or track 0 stepping on, when it exists. Empty
// when even that fallback does not exist.
std::vector<int> ShiftedTracks(const std::vector<int>& listed, int nStep, int nTrackCount,
                               const std::function<bool(int)>& exists);
