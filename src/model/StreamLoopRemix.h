#pragma once
// The loop settings of one audio stream: whether it loops, whether it is stretched to the
// song's tempo (beats mode: the loop is a number of quarter notes long at any tempo), its
// original tempo and pitch, the transients the audio engine found in it, and the slice markers
// at which its audio is cut into one audio event per slice. The audio engine reads the values
// through the stream's audio events, which ApplyToAudioEvents keeps in step.
//
// Thread: user-interface thread only, under the edit guard that pauses playback.
// Ownership: the stream owns its remix (created on first use, kept for the stream's life); the
// remix owns its marker manager; neither holds a reference on the stream.
#include <vector>

#include "platform/base/Types.h"

class CStream;
class CXTime;

class CStreamLoopRemix
{
public:
    // A transient the engine found: its sample position in the loop's source and its strength.
    struct TransStruct
    {
        LONG nSamplePos;
        float fStrength;
    };

    // Marker kinds.
    static constexpr int kUserMarker = 0;
    static constexpr int kGeneratedMarker = 1;   // from the grid or a transient

    // One slice marker.
    struct LoopMarker
    {
        int nKind;
        LONGLONG nTime;      // uticks from the start of the loop's audio
        LONG nSamplePos;     // a user marker's source position; transient markers their own
        BOOL bDisabled;      // kept in the list, but cuts nothing
        BOOL bMoved;         // a user marker that replaced a generated marker moved away
        LONGLONG nOrigTime;  // the time of that generated marker; -1 when none
    };

    // The slice markers of the loop, kept in time order, and the work lists the rebuild merges
    // them from: the grid of the slice division, the transients stronger than the sensitivity
    // asks, the user's markers, and the generated markers the user disabled.
    class CLoopMarkerManager
    {
    public:
        CLoopMarkerManager() = default;
        virtual ~CLoopMarkerManager() = default;
        CLoopMarkerManager(const CLoopMarkerManager&) = delete;
        CLoopMarkerManager& operator=(const CLoopMarkerManager&) = delete;

        // Set by the remix that holds the manager.
        void SetOwner(CStream* pOwner, CStreamLoopRemix* pRemix);
        // The spacing and all five lists of other; owner and remix become the given ones.
        void CopyFrom(const CLoopMarkerManager& other, CStream* pOwner, CStreamLoopRemix* pRemix);

        // Inserts in front of the first marker not before nTime; returns its index. A user
        // marker gets its sample position from its time.
        int AddMarker(int nKind, LONGLONG nTime, BOOL bDisabled, BOOL bMoved, LONGLONG nOrigTime);
        int GetMarkerCount() const { return static_cast<int>(m_slices.size()); }
        // No range check: 0 <= nIndex < GetMarkerCount().
        const LoopMarker& GetMarker(int nIndex) const { return m_slices[nIndex]; }
        // The first marker whose time lies in [nFrom, nTo]; -1 when none.
        int FindMarkerInRange(LONGLONG nFrom, LONGLONG nTo) const;
        // Each returns 0, nothing changed, for an index outside the list. A moved generated
        // marker becomes a user marker that remembers where it came from; moved to time 0 or
        // before it is gone. Removing a generated marker only disables it.
        BOOL MoveMarker(int nIndex, LONGLONG nTime);
        BOOL DisableMarker(int nIndex) { return SetMarkerDisabled(nIndex, TRUE); }
        BOOL SetMarkerDisabled(int nIndex, BOOL bDisabled);
        BOOL RemoveMarker(int nIndex);
        // Drops every moved or disabled marker; the next rebuild brings the generated markers
        // back at their own places.
        void PurgeEdits();

        // The steps of a rebuild; the slice editor runs them one by one to preview a division
        // or sensitivity without cutting the audio. Each empties the list it fills first.
        void CollectEdits();
        void CollectUserMarkers();
        void CollectDisabledMarkers();
        void BuildGridMarkers();
        void BuildTransientMarkers();
        void MergeMarkers();
        // Regenerates the slice markers and cuts the stream's audio into one event per slice.
        void RebuildSlices();

        // Conversions by the loop's uticks per sample, truncated; 0 while the loop has none.
        LONGLONG SamplesToUTicks(LONG nSamples) const;
        LONG UTicksToSamples(LONGLONG nUTicks) const;

        // The least distance in uticks between a generated marker and its neighbours.
        LONGLONG GetMinSpacing() const { return m_nMinSpacing; }
        void SetMinSpacing(LONGLONG nUTicks) { m_nMinSpacing = nUTicks; }

    private:
        static constexpr LONGLONG kNoOrigTime = -1;

        double UTicksPerSample() const;

        CStream* m_pOwner = nullptr;
        CStreamLoopRemix* m_pRemix = nullptr;
        std::vector<LoopMarker> m_slices;     // sorted by time
        std::vector<LoopMarker> m_disabled;
        std::vector<LoopMarker> m_grid;
        std::vector<LoopMarker> m_transients;
        std::vector<LoopMarker> m_user;
        LONGLONG m_nMinSpacing = 0;
    };

    // The largest beat count whose loop length (beats quarter notes in uticks) stays below
    // 2^47 uticks, the range a time value holds.
    static constexpr DWORD kMaxBeats = 2236962;

    explicit CStreamLoopRemix(CStream* pOwner);
    CStreamLoopRemix(const CStreamLoopRemix&) = delete;
    CStreamLoopRemix& operator=(const CStreamLoopRemix&) = delete;

    CStream* GetOwner() const { return m_pOwner; }
    // New owner for the remix and its markers (streams that exchange their contents).
    void SetOwner(CStream* pOwner);
    // Each does nothing when the flag is unchanged; otherwise the clip's loop flag is set
    // first (SetLoop), then the remix's own.
    void SetStretched(BOOL bStretched);
    void SetLoop(BOOL bLoop);
    // Every value, the transients and the markers of other; the flags through their setters,
    // so the new owner's clip follows.
    CStreamLoopRemix& CopyFrom(const CStreamLoopRemix& other, CStream* pNewOwner);

    // Modes. EnableStretch makes the stream a loop of nBeats quarter notes; it returns 0,
    // nothing changed, for 0 beats or more than kMaxBeats, or when the stream's events cannot
    // be made its own. EnableLoop makes it a loop of its own length at dTempo. Each does
    // nothing (and returns 1) when the stream is already in beats mode; the disable
    // operations do nothing unless the stream is in their mode.
    BOOL EnableStretch(DWORD nBeats);
    BOOL DisableStretch();
    BOOL EnableLoop(double dTempo);
    BOOL DisableLoop();
    // 0, nothing changed, for beats as EnableStretch refuses them.
    BOOL SetBeats(DWORD nBeats, double dTempo);
    BOOL SetOrigBPM(double dTempo);
    // Hands the settings to every audio event of the stream, after giving streams of other
    // songs that share its events their own copy; 0 when that copy cannot be made.
    BOOL ApplyToAudioEvents();
    // Asks the engine for the transients of the first audio event.
    void BuildTransientList();
    // The pitch ratio as whole semitones (-24..24) and the cents left over (-50..50 past that
    // range); 0 and 0.0 for a ratio that is not a positive number.
    int GetTransposeSemitones() const;
    double GetTransposeCents() const;

    // Measuring. With bFirstPass, a stretched loop counts only the audio events of its first
    // pass (those less than one loop length after audio event 0).
    LONGLONG GetSourceLengthUTicks(BOOL bFirstPass) const;   // samples
    int CountFirstLoopEvents(BOOL bFirstPass) const;
    // The first event's stretch factor; 0.0 when it is not audio.
    double GetUTicksPerSample() const;
    // One loop in uticks: beats quarter notes when stretched, the source length when looping,
    // else 0.
    LONGLONG GetLoopLength() const;

    // Slices. FindSourcePosition answers the audio event, from nFirst on, that holds source
    // position nSource (the events' lengths summed as one source), with its start and the
    // offset into it; -1, outputs untouched, when none does.
    int FindSourcePosition(int nFirst, LONGLONG nSource, LONGLONG& nStart, LONGLONG& nOffset) const;
    // Cuts audio event nIndex at sample position nSplit; the part from the cut on goes to the
    // end of the stream at nSliceTime. 0, nothing changed, when the position lies outside the
    // event or the engine cannot cut.
    BOOL SplitAudioEventAt(int nIndex, LONGLONG nSplit, LONGLONG nSliceTime);
    BOOL MergeSliceWithPrevious(int nIndex);
    // Joins every slice back into one audio event.
    BOOL MergeSlices();

    CLoopMarkerManager& GetMarkers() { return m_markers; }
    const CLoopMarkerManager& GetMarkers() const { return m_markers; }

    // The values, read and written as they are by the work file and the property pages; the
    // mode operations above keep them consistent with the clip and the audio events.
    BOOL m_bStretched = FALSE;       // beats mode
    BOOL m_bLoop = FALSE;            // a loop of either kind; mirrored on the clip
    BOOL m_bTransposable = FALSE;
    int m_nSpare[2] = {0, 0};        // kept, copied and stored; no meaning of their own
    DWORD m_nBeats = 0;              // quarter notes of one loop in beats mode
    double m_dOrigBPM = 0.0;         // tempo of the recorded audio
    int m_nRefPitch = 0;
    double m_dPitchRatio = 1.0;
    int m_nSliceDivision = 0;        // grid every 2^(3 - d) quarter notes; 0 none
    int m_nSensitivity = 0;          // percent; transients stronger than 100 - it cut
    std::vector<TransStruct> m_transients;

private:
    bool IsBeatsAllowed(DWORD nBeats) const { return nBeats > 0 && nBeats <= kMaxBeats; }
    int GetSampleRate() const;
    void RefreshFilterGraph();
    // The shared start of both enabling operations: the events made the stream's own and
    // flattened into one region. 0 when the events cannot be made the stream's own.
    BOOL PrepareEvents();
    // Both enabling operations end here: clip window, fade times, audio events, transients,
    // spacing.
    void FinishEnable(const CXTime& length);
    // Both disabling operations end here: slices, flags, clip window, fade times, audio events.
    void FinishDisable();

    CStream* m_pOwner;
    CLoopMarkerManager m_markers;
};
