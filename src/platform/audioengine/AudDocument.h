#pragma once
// The audio side of one sequence: its audio tracks by track number, its virtual main buses,
// the current values of its controllers, the loop range it plays, and the hooks it shares
// with the sequence (time converter, pitch markers, automation document, filter graph and the
// sequence's soft-synth advise).
// Thread: document thread only. Owns its tracks; holds a reference on its filter graph,
// automation document, time converter and pitch markers; the advise sink is not owned.
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Unknown.h"

class CAudTrack;
struct IAudFilterGraph;
struct IFxInsert;
struct IFxLoop;
struct IFxMaster;
struct IAutomationDoc;
struct ITimeConvert;
class CVideoPlayer;
class CVideoTrack;

class CAudDocument
{
public:
    // Told when a soft synth joins or leaves the document's filter graph.
    struct ISoftSynthAdvise
    {
        virtual HRESULT OnSoftSynthAdded(LPCSTR pszName, IUnknown* pSynth, const GUID& id) = 0;
        virtual HRESULT OnSoftSynthRemoved(IUnknown* pSynth) = 0;

    protected:
        ~ISoftSynthAdvise() = default;
    };

    static constexpr int kDefaultSampleRate = 44100;
    static constexpr int kDefaultBitDepth = 16;

    // A document on pGraph, sharing pAutomationDoc (a new one when null). A rate of -1 takes
    // the configuration's rate of new projects (AudGetDefaultSampleRate), a depth of -1 the
    // default. Null when the graph is null or memory runs out.
    static CAudDocument* Create(IAudFilterGraph* pGraph, IAutomationDoc* pAutomationDoc,
                                int nSampleRate, int nBitDepth);
    // A document sharing this one's graph and automation document, with its rate, depth, buses,
    // controller values and loop range, but no tracks: a copied sequence adds its own.
    CAudDocument* CreateCopy() const;
    ~CAudDocument();
    CAudDocument(const CAudDocument&) = delete;
    CAudDocument& operator=(const CAudDocument&) = delete;

    int GetSampleRate() const { return m_nSampleRate; }
    int GetBitDepth() const { return m_nBitDepth; }
    // The depth new audio files of the song are written at: 16 or 24. FALSE, unchanged, for
    // another depth. The compactor rewrites the files already there (AudDataCompactor.h).
    BOOL SetBitDepth(int nBits);

    // The track of number nTrack; when absent, a new one when bCreate is set, else null.
    CAudTrack* GetTrack(int nTrack, BOOL bCreate);
    // Puts pTrack (owned from now on; null removes) in place of track nTrack, which ends.
    void SetTrack(int nTrack, CAudTrack* pTrack);
    void DestroyTrack(int nTrack);
    // Gives track nOld the number nNew. FALSE, and nothing changes, when nOld is absent or
    // nNew is taken by another track.
    BOOL RenumberTrack(int nOld, int nNew);
    // Exchanges track nTrack of this document with track nTrack of pOther (either may be
    // absent). FALSE for a null pOther.
    BOOL SwapTrackDocument(int nTrack, CAudDocument* pOther);
    // Numbers of the tracks, ascending.
    std::vector<int> GetTrackNumbers() const;
    // Calls visit(nTrack, track) for each track, by ascending number; the mix walks them so
    // every block without making a list.
    template <typename Visit>
    void ForEachTrack(Visit visit) const
    {
        for (const auto& [nTrack, pTrack] : m_tracks)
            visit(nTrack, static_cast<const CAudTrack&>(*pTrack));
    }
    // Refreshes whether any track is soloed, after tracks came or went.
    void ScanForSoloTracks();
    BOOL IsSoloActive() const { return m_bSoloActive; }
    // The longest track's length in samples; 0 without audio.
    LONGLONG CalcDuration() const;
    // A path for a temporary wave file in the system's temporary folder that no other call in
    // this process has given; the caller creates and deletes the file.
    CString MakeTempName() const;

    // Each gives its object with a reference added: S_OK, or E_POINTER for a null out pointer.
    HRESULT GetAutomationDocument(IAutomationDoc** ppDoc) const;
    HRESULT GetFilterGraph(IAudFilterGraph** ppGraph) const;

    // The converter between musical time and samples; the document keeps a reference.
    void SetTimeConverter(ITimeConvert* pConverter);
    ITimeConvert* GetTimeConverter() const { return m_pTimeConverter; }
    // The project pitch by sample position (an IPitchMarkers); the document keeps a reference.
    void SetPitchMarkers(IUnknown* pPitchMarkers);
    IUnknown* GetPitchMarkers() const { return m_pPitchMarkers; }
    // bAdvise set adds pAdvise (once), clear removes it. E_POINTER for a null sink.
    HRESULT AdviseSoftSynth(ISoftSynthAdvise* pAdvise, BOOL bAdvise);
    // The automation document's contents were replaced: the effects of every chain of the
    // document take part in them anew.
    void ReattachFxAutomation();
    // A soft synth joined (bAdded) or left one of the document's effect chains: every advise
    // sink is told, in the order they were added.
    void NotifySoftSynth(BOOL bAdded, LPCSTR pszName, IUnknown* pSynth, const GUID& id);

    // Current controller values, keyed by two 16-bit numbers; -1 for a key never set.
    int GetCurrentCtrlValue(int nLow, int nHigh) const;
    void SetCurrentCtrlValue(int nLow, int nHigh, int nValue);
    // Every value set, by low key, then high key.
    struct CCtrlValue
    {
        int nLow;
        int nHigh;
        int nValue;
    };
    std::vector<CCtrlValue> GetCurrentCtrlValues() const;

    // Virtual main buses: as many as the audio configuration offers. Index outside the range:
    // the getters answer -1 (an empty description), the setters FALSE.
    int GetVirtualBusCount() const { return static_cast<int>(m_buses.size()); }
    // The first hardware output a bus plays on (AudMixer.h: MixToOutputs); -1 none. A
    // destination at or beyond the device's output count is refused, the old one kept.
    int GetVirtualBusHardwareDest(int nBus) const;
    BOOL SetVirtualBusHardwareDest(int nBus, int nDest);
    // A destination as a song file stores it: folded onto the device's outputs (the value
    // modulo their count; -1 when the device has none) when the destination is next asked
    // for, so that reading a file asks nothing of the device. A value that folds to no output
    // leaves the old destination. FALSE for an index outside the range.
    BOOL SetVirtualBusStoredDest(int nBus, int nStored);
    // The destination to store in a file: a stored value not folded yet, as it came.
    int GetVirtualBusStoredDest(int nBus) const;
    // Folds the stored destinations still waiting, so that the mix, which reads the
    // destinations on the audio thread, never asks the device.
    void FoldStoredDests();
    int GetVirtualBusInterleave(int nBus) const;
    BOOL SetVirtualBusInterleave(int nBus, int nInterleave);
    CString GetVirtualBusDescription(int nBus) const;
    BOOL SetVirtualBusDescription(int nBus, const CString& strDescription);
    // What the tracks use: one past the highest bus a track outputs to, and one past the
    // highest aux send a track has switched on.
    int GetRequiredVirtualBusCount() const;
    int GetRequiredFxLoopCount() const;

    // The range the document loops over, in samples; -1 and -1 for none.
    void SetLoopRange(LONGLONG nStart, LONGLONG nEnd);
    LONGLONG GetLoopStart() const { return m_nLoopStart; }
    LONGLONG GetLoopEnd() const { return m_nLoopEnd; }
    // The punch points of recording, in samples; the song keeps them in step with its own.
    LONG GetPunchInSamples() const { return m_nPunchIn; }
    void SetPunchInSamples(LONG nSamples) { m_nPunchIn = nSamples; }
    LONG GetPunchOutSamples() const { return m_nPunchOut; }
    void SetPunchOutSamples(LONG nSamples) { m_nPunchOut = nSamples; }

    // Effect inserts by track number. GetFxInsert answers the insert of nTrack without a
    // reference, made first when bCreate is set; null when absent (or memory runs out).
    IFxInsert* GetFxInsert(int nTrack, BOOL bCreate);
    void DestroyFxInsert(int nTrack);
    // Gives insert nOld the number nNew; as RenumberTrack.
    BOOL RenumberFxInsert(int nOld, int nNew);

    // Effects loops and master buses by index: a new document (a copy too) has one loop per
    // aux bus and one master per virtual main bus of the audio configuration, each with an
    // empty chain. The getters answer without a reference, null for an index without one. The
    // setters take a reference on the object (null removes it); FALSE for a negative index.
    int GetFxLoopCount() const { return static_cast<int>(m_fxLoops.size()); }
    IFxLoop* GetFxLoop(int nIndex) const;
    BOOL SetFxLoop(int nIndex, IFxLoop* pLoop);
    int GetFxMasterCount() const { return static_cast<int>(m_fxMasters.size()); }
    IFxMaster* GetFxMaster(int nIndex) const;
    BOOL SetFxMaster(int nIndex, IFxMaster* pMaster);

    // Exchanges the document-wide settings (buses, controller values, loop range) with pOther,
    // for sequences that swap their settings; tracks stay where they are.
    void SwapPropsWith(CAudDocument* pOther);
    // Gives pOther the same document-wide settings.
    void CopyPropsTo(CAudDocument* pOther) const;

    // Where the song's now time stands, in samples.
    void SetPosition(LONGLONG nSample) { m_nPosition = nSample; }
    LONGLONG GetPosition() const { return m_nPosition; }

    // Bus levels, applied as each bus sums into the output: a virtual bus's volume (linear
    // gain, 1 unity) and pan (balance, 0 left, 0.5 centre, 1 right), an aux bus's return
    // volume. They go with the other document-wide settings. Getters answer -1 for a bus the
    // document lacks; setters refuse it, a negative gain and a pan outside 0..1 with FALSE.
    static constexpr int kAuxBuses = 16;
    double GetVirtualBusVolume(int nBus) const;
    BOOL SetVirtualBusVolume(int nBus, double dGain);
    double GetVirtualBusPan(int nBus) const;
    BOOL SetVirtualBusPan(int nBus, double dPan);
    double GetAuxBusVolume(int nAux) const;
    BOOL SetAuxBusVolume(int nAux, double dGain);

    // The video clips of the song (VideoTrack.h), made with the document; null only when
    // memory ran out then.
    CVideoTrack* GetVideoTrack() const { return m_pVideoTrack.get(); }
    // The player of the video track (VideoPlayer.h); null exactly when the track is.
    CVideoPlayer* GetVideoPlayer() const { return m_pVideoPlayer.get(); }

    // Dropouts: each time the output ran dry while the document played, the count goes up
    // (on the engine's threads); the user interface acknowledges what it has shown or excused.
    LONG GetDropoutCount() const { return m_nDropouts.load(); }
    void CountDropout() { ++m_nDropouts; }
    LONG GetAcknowledgedDropouts() const { return m_nDropoutsAcknowledged.load(); }
    void AcknowledgeDropouts() { m_nDropoutsAcknowledged = m_nDropouts.load(); }

private:
    struct CBus
    {
        int nHardwareDest = 0;
        bool bStoredPending = false;    // nStoredDest waits to be folded onto the outputs
        int nStoredDest = 0;
        int nInterleave = 2;
        CString strDescription;
        double dVolume = 1.0;
        double dPan = 0.5;
    };
    CAudDocument(IAudFilterGraph* pGraph, IAutomationDoc* pAutomationDoc, int nSampleRate,
                 int nBitDepth);

    // Releases the effect objects.
    struct CReleaser
    {
        void operator()(IUnknown* p) const { p->Release(); }
    };
    template <class T>
    using ComPtr = std::unique_ptr<T, CReleaser>;

    std::map<int, std::unique_ptr<CAudTrack>> m_tracks;
    std::map<int, ComPtr<IFxInsert>> m_fxInserts;
    std::vector<ComPtr<IFxLoop>> m_fxLoops;         // may hold nulls below the last loop
    std::vector<ComPtr<IFxMaster>> m_fxMasters;     // likewise
    IAudFilterGraph* m_pGraph;                      // one reference held
    IAutomationDoc* m_pAutomationDoc;               // one reference held
    ITimeConvert* m_pTimeConverter = nullptr;       // one reference held
    IUnknown* m_pPitchMarkers = nullptr;            // one reference held
    std::vector<ISoftSynthAdvise*> m_advise;        // not owned
    int m_nSampleRate;
    int m_nBitDepth;
    BOOL m_bSoloActive = FALSE;
    std::map<std::pair<int, int>, int> m_ctrlValues;
    std::vector<CBus> m_buses;
    LONGLONG m_nLoopStart = -1;
    LONGLONG m_nLoopEnd = -1;
    LONG m_nPunchIn = 0;
    LONG m_nPunchOut = 0;
    LONGLONG m_nPosition = 0;
    // Bus levels.
    std::array<double, kAuxBuses> m_auxVolume = MakeUnityGains();
    static std::array<double, kAuxBuses> MakeUnityGains();
    // Video.
    std::unique_ptr<CVideoTrack> m_pVideoTrack;
    std::unique_ptr<CVideoPlayer> m_pVideoPlayer;
    // Dropouts.
    std::atomic<LONG> m_nDropouts{0};
    std::atomic<LONG> m_nDropoutsAcknowledged{0};
};
