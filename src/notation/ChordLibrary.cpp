/*
 * Keeps named chord groups in one in-memory song, read from a work file and written back whole.
 * Each group's chords stay sorted by name; the search that places a chord halves the list using
 * the same comparison, so a chord put in out of order would break later lookups. An import sends
 * each chord of another song through finding or adding its group and then merging it into that
 * group's list. Loading comes before saving, because it sets the path and carries over the bytes
 * of a file that read badly.
 */
#include "notation/ChordLibrary.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "fileio/SongFile.h"
#include "fileio/WorkFileStatus.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CMemFile.h"

namespace {

// Gives 'b' -1 and '#' 127 so that plain subtraction-free comparison yields the order: C7 sorts
// before C# because '7' is 55. The cast makes other bytes compare alike whether or not plain char
// is signed.
int ChordCollationValue(char ch)
{
    if (ch == '#')
        return 127;
    if (ch == 'b')
        return -1;
    return static_cast<signed char>(ch);
}

constexpr int kFingerOpen = 0;
constexpr int kFingerUnplayed = -1;

// The first entry of the list that does not sort before the name.
int FirstNotBefore(CStream* pList, const char* pszName)
{
    // Entries before nLow sort before the name and entries from nHigh on do not; the loop closes
    // the gap between them. An empty list gives 0, a name past all entries gives the event count.
    int nLow = 0;
    int nHigh = pList->GetEventCount();
    while (nLow < nHigh) {
        const int nMid = (nLow + nHigh) / 2;
        if (CompareChordNames(pList->GetChild(nMid)->GetText(), pszName) < 0)
            nLow = nMid + 1;
        else
            nHigh = nMid;
    }
    return nLow;
}

}   // namespace

int CompareChordNames(const char* pszA, const char* pszB)
{
    for (;; ++pszA, ++pszB) {
        // The end of a name sorts above 'b' only.
        const int a = *pszA ? ChordCollationValue(*pszA) : 0;
        const int b = *pszB ? ChordCollationValue(*pszB) : 0;
        if (a != b || !*pszA || !*pszB)
            return a < b ? -1 : a > b ? 1 : 0;
    }
}

bool HaveSameChordGrid(const CEvent& a, const CEvent& b)
{
    if (a.GetChordStringCount() != b.GetChordStringCount())
        return false;
    for (int i = 0; i < a.GetChordStringCount(); ++i) {
        if (a.GetChordFret(i) != b.GetChordFret(i))
            return false;
        const int nA = a.GetChordFinger(i);
        const int nB = b.GetChordFinger(i);
        // Fingers 1 and 3 on the same fret match, but 0 against 1 does not, since an open string
        // is not a fretted one.
        const bool bEitherLoose = nA == kFingerOpen || nA == kFingerUnplayed || nB == kFingerOpen || nB == kFingerUnplayed;
        if (bEitherLoose && nA != nB)
            return false;
    }
    return true;
}

CChordLibrary::CChordLibrary() : m_pSeq(CSeq::Create()) {}

CChordLibrary::~CChordLibrary()
{
    if (m_pSeq)
        CSeq::Destroy(m_pSeq);
}

bool CChordLibrary::Load(const std::string& strPath)
{
    m_strPath = strPath;
    std::string bytes;
    // errno is read straight after the failed read, before another call can change it; only a
    // missing file counts as success.
    if (!ReadWholeFile(strPath, bytes))
        return errno == ENOENT;
    CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    const int nStatus = ReadSongFromFile(m_pSeq, &file, strPath.c_str());
    // The buffer belongs to bytes, so the file lets go of it before the string may be moved away
    // below.
    file.Detach();
    if (nStatus != kWfOk) {
        m_bDamaged = true;
        m_strDamaged = std::move(bytes);
    }
    return true;
}

bool CChordLibrary::Save()
{
    // The damaged bytes are put aside before anything overwrites the file. If that fails the flag
    // stays set and the next save tries again; once it succeeds, a failure further down does not
    // repeat the copy.
    if (m_bDamaged) {
        if (!KeepDamagedCopy(m_strPath, m_strDamaged))
            return false;
        m_bDamaged = false;
        m_strDamaged.clear();
    }
    CMemFile file;
    if (WriteSongToFile(m_pSeq, &file) != kWfOk)
        return false;
    const auto nLength = static_cast<size_t>(file.GetLength());
    // Detaching hands the buffer to this method, which frees it whether or not the write
    // succeeded.
    BYTE* pBytes = file.Detach();
    const bool bWritten = WriteFileAtomically(m_strPath, std::string_view(reinterpret_cast<char*>(pBytes), nLength));
    free(pBytes);
    return bWritten;
}

int CChordLibrary::FindGroup(const char* pszName) const
{
    // The first match wins, and the scan stops at the first number without a track, the same
    // number AddGroup would take.
    for (int nTrack = 0; const CTrack* pTrack = m_pSeq->GetTrack(nTrack); ++nTrack)
        if (strcasecmp(pTrack->GetName().c_str(), pszName) == 0)
            return nTrack;
    return -1;
}

int CChordLibrary::AddGroup(const char* pszName)
{
    int nTrack = 0;
    while (m_pSeq->GetTrack(nTrack))
        ++nTrack;
    CTrack* pTrack = CTrack::Create(m_pSeq, nTrack);
    if (!pTrack)
        return -1;
    pTrack->SetName(pszName);
    // A track without a clip is no usable group, so it is taken out again when the clip cannot be
    // made.
    if (!CStream::Create(pTrack, 0, TRUE)) {
        CTrack::Delete(pTrack);
        return -1;
    }
    return nTrack;
}

CStream* CChordLibrary::GetChordList(int nTrack) const
{
    CTrack* pTrack = nTrack >= 0 ? m_pSeq->GetTrack(nTrack) : nullptr;
    return pTrack && pTrack->GetStreamArray().GetCount() == 1 ? pTrack->GetStreamArray().GetAt(0) : nullptr;
}

bool CChordLibrary::MergeChord(CStream* pList, const CEvent& chord)
{
    CEvent entry = chord;
    entry.SetTimeFromTickValue(0);
    int nIndex = FirstNotBefore(pList, chord.GetText());
    for (; nIndex < pList->GetEventCount() && CompareChordNames(pList->GetChild(nIndex)->GetText(), chord.GetText()) == 0;
         ++nIndex) {
        if (HaveSameChordGrid(*pList->GetChild(nIndex), chord)) {
            // The new entry goes in behind the old one before the old one is removed, so a failed
            // insert leaves the list as it was. Replacing entry 3 inserts at 4 and removes 3,
            // which leaves the new chord at 3.
            if (!pList->InsertEvent(nIndex + 1, entry))
                return false;
            pList->RemoveEvents(nIndex, 1);
            return true;
        }
    }
    // The loop stopped just past the last entry of this name, or at the place where the name
    // belongs if there is none.
    return pList->InsertEvent(nIndex, entry) != FALSE;
}

CChordLibrary::EResult CChordLibrary::Import(const CSeq& other,
                                              const std::function<bool(int nDone, int nTotal)>& progress)
{
    const auto usableList = [](CTrack* pTrack) {
        return pTrack->GetStreamArray().GetCount() == 1 ? pTrack->GetStreamArray().GetAt(0) : nullptr;
    };
    int nTotal = 0;
    for (int nTrack = 0; CTrack* pTrack = other.GetTrack(nTrack); ++nTrack)
        if (CStream* pList = usableList(pTrack))
            nTotal += pList->GetEventCount();
    // With 250 chords progress is told every 2; with 50 the division gives 0 and the maximum makes
    // it every chord, which also keeps the remainder below from dividing by zero.
    const int nStep = std::max(1, nTotal / 100);
    int nDone = 0;
    for (int nTrack = 0; CTrack* pTrack = other.GetTrack(nTrack); ++nTrack) {
        CStream* pFrom = usableList(pTrack);
        if (!pFrom)
            continue;
        int nGroup = FindGroup(pTrack->GetName().c_str());
        if (nGroup < 0)
            nGroup = AddGroup(pTrack->GetName().c_str());
        if (nGroup < 0)
            return EResult::kNoMemory;
        // Null when an existing group of that name has no clip or several; its chords are then
        // passed over but still counted, so nDone keeps in step with nTotal.
        CStream* pInto = GetChordList(nGroup);
        for (int i = 0; i < pFrom->GetEventCount(); ++i) {
            const CEvent& chord = *pFrom->GetChild(i);
            if (pInto && chord.GetKind() == CEvent::Chord && chord.GetChordStringCount() > 0 && !MergeChord(pInto, chord))
                return EResult::kNoMemory;
            if (++nDone % nStep == 0 && !progress(nDone, nTotal))
                return EResult::kCancelled;
        }
    }
    return EResult::kOk;
}
