#pragma once
// The named markers of a song, kept in time order. A marker's time is kept in one of three
// kinds: musical time (uticks), SMPTE frames or samples, so that a marker placed against real
// time stays at its real time when the tempo changes. A marker may carry a pitch class, which
// sets the project pitch from there on; the audio engine reads that through CPitchMarkers.
// Times are converted through the song's time server and its tempo map, of which the list
// keeps a reference.
// Thread: user-interface thread. The audio engine holds the list's IPitchMarkers
// (model/PitchMarkers.h) for its own threads; markers change without the edit guard, so no
// lock makes such a read safe during an edit, and the audio engine here does not make one.
#include <memory>
#include <vector>

#include "foundation/WComPtr.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

struct ITimeServer;

class CMarkerList
{
public:
    static constexpr int kTimeMusical = 0;   // the words hold uticks (48 bits significant)
    static constexpr int kTimeFrames = 1;    // the low word holds signed SMPTE frames
    static constexpr int kTimeSamples = 2;   // the words hold a sample count at the server's rate

    struct Marker
    {
        DWORD dwTimeLow = 0;
        DWORD dwTimeHigh = 0;
        int nTimeKind = kTimeMusical;
        CString strName;
        int nPitch = -1;   // -1 none, 0..11 the pitch class from A (see GetPitchName)

        // Kind, time words, pitch and name (case-sensitive) all equal.
        bool operator==(const Marker& other) const;
    };

    // An empty list converting through pServer (not null). The marker key pitch comes from
    // the key of the server's first meter entry. Null when memory fails.
    static std::unique_ptr<CMarkerList> Create(ITimeServer* pServer);
    // A list for another server holding copies of every marker and the same marker key pitch;
    // default names start afresh. Null when memory fails.
    std::unique_ptr<CMarkerList> Duplicate(ITimeServer* pServer) const;
    // Exchanges the complete contents; each list keeps its server.
    void Swap(CMarkerList& other);
    void RemoveAll();
    // Exactly n markers (n <= 0 none): new ones are blank, markers past n are dropped. Returns
    // 0, nothing changed, when memory fails.
    BOOL SetCount(int n);
    // 1 when the counts differ or any marker differs from the one at the same index.
    BOOL IsDifferent(const CMarkerList& other) const;

    int GetCount() const { return static_cast<int>(m_markers.size()); }
    // The pitch (0..11) in effect before the first marker that carries one.
    int GetMarkerKeyPitch() const { return m_nKeyPitch; }
    void SetMarkerKeyPitch(int nPitch) { m_nKeyPitch = nPitch; }

    // A marker's time in uticks from time zero, whatever its kind (an unknown kind reads as
    // musical time).
    LONGLONG GetMarkerUTicks(const Marker& marker) const;
    // The same time in samples at the server's rate.
    LONG GetMarkerSamples(const Marker& marker) const;
    // Stores nUTicks in the marker's own kind.
    void SetMarkerTime(Marker& marker, LONGLONG nUTicks) const;

    // Index arguments must lie below the count.
    const Marker& GetMarker(int nIndex) const { return m_markers[nIndex]; }
    // With bResort the list is sorted again afterwards.
    void SetMarker(int nIndex, const Marker& marker, BOOL bResort);
    // Inserts a copy after every marker at or before its time, so markers at equal times keep
    // their order of addition. Returns 0, nothing changed, when memory fails.
    BOOL AddMarker(const Marker& marker);
    // Returns 0 for an index outside the list.
    BOOL RemoveMarker(int nIndex);
    // The last marker at or before the time; 0 when the list is empty or the time precedes
    // every marker.
    int IndexAtTime(LONGLONG nUTicks) const;
    // The first marker equal to the given one, or -1.
    int FindMarker(const Marker& marker) const;
    // Orders the markers by time; markers at equal times keep their order.
    void Sort();

    // "A", "A#", ... "G#" for pitches 0..11, "" otherwise.
    static const char* GetPitchName(const Marker& marker);
    // The next default name, "A1", "A2", ...; null (nothing counted) for a null buffer.
    CString* MakeDefaultName(CString* pBuffer);
    // Once a default name was made, the next ones take the next letter (after Z, A) from 1 on.
    // Called each time playback starts, so markers dropped during each pass read apart.
    void NextNameLetter();

    // Range operations of the copy, cut and paste commands; times in uticks, ranges
    // [nStart, nEnd). *pChanged (when given) becomes 1 when a marker lay in the range. Each
    // returns 0 when memory fails, the lists left as they were at the failing step.
    // Copies the markers of the range into dest, re-timed from nStart.
    BOOL CopyRangeTo(CMarkerList& dest, LONGLONG nStart, LONGLONG nEnd, BOOL* pChanged) const;
    // Copies the range, and the marker in effect at nStart (at time 0), into pDest when given,
    // removes the range's markers (never the first marker of the list) and, with bCloseGap,
    // moves the later markers back by the range's length.
    BOOL CutRange(CMarkerList* pDest, LONGLONG nStart, LONGLONG nEnd, BOOL bCloseGap, BOOL* pChanged);
    // Pastes the source's markers nCount times, nStep uticks apart, from nAt on: replacing the
    // markers up to nAt + nCount x nStep (never the first marker), or with bInsert moving them
    // later by that much.
    BOOL PasteRange(const CMarkerList& source, LONGLONG nAt, int nCount, LONGLONG nStep, BOOL bInsert);

private:
    explicit CMarkerList(ITimeServer* pServer);
    LONGLONG TimeAt(int nIndex) const { return GetMarkerUTicks(m_markers[nIndex]); }
    int WholeRate() const;

    CWComPtr<ITimeServer> m_pServer;
    std::vector<Marker> m_markers;   // in time order
    int m_nNameLetter = 0;           // 0..25: 'A' + letter
    int m_nNameCounter = 0;          // the number of the last default name
    int m_nKeyPitch = 0;
};
