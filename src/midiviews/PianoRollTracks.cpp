/*
 * Keeps a display-ordered list of track numbers, shown and masked subsets of numbers, and one
 * current number. InitFrom, Remove and Renumber finish by settling the current track on a listed
 * one, or on -1 when the list is empty. The bulk show and mask methods share two helpers that walk
 * the list. ShiftedTracks uses no class state and works on the list it is given.
 */
#include "midiviews/PianoRollTracks.h"

#include <algorithm>

bool CPianoRollTracks::IsListed(int nTrack) const
{
    return std::find(m_list.begin(), m_list.end(), nTrack) != m_list.end();
}

void CPianoRollTracks::Clear()
{
    m_list.clear();
    m_shown.clear();
    m_masked.clear();
    m_nCurrent = -1;
}

void CPianoRollTracks::Append(int nTrack)
{
    // A track already listed keeps its place, but is shown again if it was hidden.
    if (!IsListed(nTrack))
        m_list.push_back(nTrack);
    m_shown.insert(nTrack);
}

void CPianoRollTracks::InitFrom(const std::set<int>& tracks, int nPreferred)
{
    Clear();
    for (int nTrack : tracks)
        Append(nTrack);
    if (IsListed(nPreferred))
        m_nCurrent = nPreferred;
    else if (!m_list.empty())
        m_nCurrent = m_list.front();
}

bool CPianoRollTracks::SetCurrent(int nTrack)
{
    if (!IsListed(nTrack) || nTrack == m_nCurrent)
        return false;
    m_nCurrent = nTrack;
    return true;
}

bool CPianoRollTracks::SetShown(int nTrack, bool bShown)
{
    // Both insert and erase report whether membership changed, so repeating a call gives false.
    return bShown ? m_shown.insert(nTrack).second : m_shown.erase(nTrack) != 0;
}

bool CPianoRollTracks::SetMasked(int nTrack, bool bMasked)
{
    return bMasked ? m_masked.insert(nTrack).second : m_masked.erase(nTrack) != 0;
}

namespace
{
void SetEveryTrack(const std::vector<int>& list, std::set<int>& set, bool bIn)
{
    set.clear();
    if (bIn)
        set.insert(list.begin(), list.end());
}

void InvertEveryTrack(const std::vector<int>& list, std::set<int>& set)
{
    // Only listed numbers are switched: list {1, 2} with set {2} gives {1}.
    for (int nTrack : list)
        if (set.erase(nTrack) == 0)
            set.insert(nTrack);
}
}  // namespace

void CPianoRollTracks::ShowAll(bool bShown)
{
    SetEveryTrack(m_list, m_shown, bShown);
}

void CPianoRollTracks::MaskAll(bool bMasked)
{
    SetEveryTrack(m_list, m_masked, bMasked);
}

void CPianoRollTracks::InvertShown()
{
    InvertEveryTrack(m_list, m_shown);
}

void CPianoRollTracks::InvertMasked()
{
    InvertEveryTrack(m_list, m_masked);
}

bool CPianoRollTracks::Move(int nFrom, int nTo)
{
    const int nCount = static_cast<int>(m_list.size());
    if (nFrom < 0 || nFrom >= nCount || nTo < 0 || nTo > nCount)
        return false;
    const int nTrack = m_list[static_cast<size_t>(nFrom)];
    m_list.erase(m_list.begin() + nFrom);
    // The erase shifts later entries down by one, so a forward move inserts at nTo - 1: in {5, 6,
    // 7}, moving 0 to 2 gives {6, 5, 7}.
    m_list.insert(m_list.begin() + (nFrom < nTo ? nTo - 1 : nTo), nTrack);
    return true;
}

bool CPianoRollTracks::Remove(int nTrack)
{
    if (nTrack == -1)
    {
        Clear();
        return false;
    }
    m_list.erase(std::remove(m_list.begin(), m_list.end(), nTrack), m_list.end());
    m_shown.erase(nTrack);
    m_masked.erase(nTrack);
    // Runs after the erase, so front() cannot be the track just removed.
    if (m_nCurrent == nTrack)
        m_nCurrent = m_list.empty() ? -1 : m_list.front();
    return !m_list.empty();
}

void CPianoRollTracks::Renumber(const std::vector<int>& table)
{
    // Numbers outside the table stay as they are, which also keeps a current track of -1.
    const auto map = [&table](int nTrack) {
        return nTrack >= 0 && nTrack < static_cast<int>(table.size()) ? table[static_cast<size_t>(nTrack)] : nTrack;
    };
    for (int& nTrack : m_list)
        nTrack = map(nTrack);
    // Fresh sets are needed because set elements cannot be changed in place, and swapped numbers
    // such as 1 and 2 would collide.
    std::set<int> shown;
    std::set<int> masked;
    for (int nTrack : m_shown)
        shown.insert(map(nTrack));
    for (int nTrack : m_masked)
        masked.insert(map(nTrack));
    m_shown = std::move(shown);
    m_masked = std::move(masked);
    m_nCurrent = map(m_nCurrent);
    if (!IsListed(m_nCurrent))
        m_nCurrent = m_list.empty() ? -1 : m_list.front();
}

std::vector<int> ShiftedTracks(const std::vector<int>& listed, int nStep, int nTrackCount,
                               const std::function<bool(int)>& exists)
{
    const std::set<int> sorted(listed.begin(), listed.end());
    std::vector<int> shifted;
    for (int nTrack : sorted)
    {
        const int nNew = nTrack + nStep;
        // Existence is asked of the old number, not the new one. Stepping {3, 0} back gives {2},
        // since -1 is dropped.
        if (exists(nTrack) && nNew >= 0 && nNew <= kLastShiftableTrack)
            shifted.push_back(nNew);
    }
    if (shifted.empty())
    {
        // With one track, stepping back yields -1, which is rejected before exists is called.
        const int nFallback = nStep < 0 ? nTrackCount - 2 : 0;
        if (nFallback >= 0 && exists(nFallback))
            shifted.push_back(nFallback);
    }
    return shifted;
}
