#pragma once
// One audio event of the engine: a run of regions, each a window onto a source of recorded or
// imported audio, with the settings that stretch and loop it and the offsets that place its
// start. The sequence's audio events each own one; audio tracks only refer to them.
// A region records which source it shows and where; the samples belong to the source
// (AudFileImport.h), so cutting, merging and measuring never copy audio; an event keeps the
// sources its regions show alive. Sources that this process does not hold samples for play
// and export as silence.
// Thread: document thread only. Created with Create or CreateClone, ended with Destroy.
#include <memory>
#include <vector>

#include "platform/audioengine/AudWavePicture.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CAudDocument;
class CFile;
struct CAudSource;

// The ratio a variable stretch applies, segment by segment, asked by CAudEvent::Stretch.
struct IVariTimeStretch
{
    // For nPos (samples from the stretched window's start; asked in non-decreasing order):
    // the ratio there (output length over input length), the samples from nPos to the end of
    // its segment (not past the window's end), and where nPos lands after stretching. 0 on
    // success.
    virtual HRESULT GetStretchAt(LONG nPos, double* pdRatio, LONG* pnRun, LONG* pnOutPos) = 0;

protected:
    ~IVariTimeStretch() = default;
};

// Where the pitch tracker reports: once per period found, its length in samples and the
// tracker's confidence (0..1); a stretch it finds no pitch in comes as a short period of
// confidence 0. Answers 0 to go on, nonzero to stop.
struct IPitchAdviseSink
{
    virtual BOOL OnPitch(LONG nPeriod, double dConfidence) = 0;

protected:
    ~IPitchAdviseSink() = default;
};

// A window onto one source: nSourceStart and nLength in samples of that source. Sources from
// kFirstFileSource on are wave files imported in this process.
struct CAudRegion
{
    int nSourceId = 0;
    LONGLONG nSourceStart = 0;
    LONGLONG nLength = 0;
    int nInterleave = 1;            // 1 mono, 2 stereo

    static constexpr int kFirstFileSource = 0x40000000;
};

class CAudEvent
{
public:
    // Both return null when memory runs out. CreateClone copies regions and settings; a null
    // source gives an empty event.
    static CAudEvent* Create();
    static CAudEvent* CreateClone(const CAudEvent* pSource);
    // Ends the event (null is allowed) and drops it from a pending deferred load.
    static void Destroy(CAudEvent* pEvent);
    // How many events are alive in the process: owners that leak or free twice show here.
    static int GetLiveCount();

    // Appends a region at the end; how recorded and imported audio enters an event.
    void AddRegion(const CAudRegion& region);
    int GetRegionCount() const { return static_cast<int>(m_regions.size()); }
    const CAudRegion& GetRegion(int nIndex) const { return m_regions[nIndex]; }

    // The length in samples: the sum of the regions.
    LONGLONG GetDuration() const;
    // 2 when any region is stereo, else 1.
    int GetInterleave() const;

    // The frames nFrom up to nTo (not included) as the regions show them, interleaved in the
    // event's GetInterleave channels (a mono region goes to both sides of a stereo event), at
    // full scale 2^31 (Long) or 2^15 (Short), rounded and clipped; pBuffer takes
    // (nTo - nFrom) x GetInterleave values. Frames outside the event, and regions whose source
    // holds no samples, read as silence: no read passes a source's end. FALSE, nothing written,
    // for a null buffer or nTo below nFrom.
    BOOL GetWaveDataLong(LONGLONG nFrom, LONGLONG nTo, LONG* pBuffer) const;
    BOOL GetWaveDataShort(LONGLONG nFrom, LONGLONG nTo, SHORT* pBuffer) const;

    // The waveform picture of frames nFrom up to nTo (not included): nPixels entries of 8
    // bytes, pixel x covering the frames from nFrom + floor(x x dSamplesPerPixel) up to the
    // next pixel's first frame (at least one frame, never past nTo). Mono entries are the
    // lowest and highest sample as two 32-bit values at full scale 2^31; stereo entries four
    // 16-bit values at 2^15: left lowest, right lowest, left highest, right highest. A picture
    // of more than CAudPictureCache::kBackgroundFrames frames is made by a background thread:
    // until it is done the call answers FALSE with *phNotReady set to a handle that
    // IsPictureReady accepts once it is. FALSE with a null handle for bad arguments. The
    // last picture is kept: asking again for the same range and zoom copies it.
    BOOL GetWavePicture(LONGLONG nFrom, LONGLONG nTo, double dSamplesPerPixel, void* pBuffer, int nPixels,
                        HANDLE* phNotReady);
    // Nonzero when the picture of the handle can be fetched (a null handle, and the handle of
    // a picture given up because its event ended or was asked for another picture, count as
    // ready: asking again makes it anew). Any thread.
    static BOOL IsPictureReady(HANDLE hPicture) { return CAudPictureCache::IsReady(hPicture); }

    // Removes nCount samples from nFrom on; a count reaching past the end stops there. FALSE,
    // with the event unchanged, for a negative argument or nFrom past the end.
    BOOL Delete(LONGLONG nFrom, LONGLONG nCount);
    void DeleteAll();
    // Appends pOther's regions (pOther keeps its own) and joins neighbours that continue each
    // other in the same source, so that a cut event merged with its tail is whole again.
    BOOL MergeAdjacentRegions(const CAudEvent* pOther);
    // Samples nFrom up to nThru (not included) become the frames of pSource, stored as a new
    // source; the event grows or shrinks by the difference. FALSE, unchanged, for a range
    // outside the event or a null source.
    BOOL ReplaceRange(LONGLONG nFrom, LONGLONG nThru, std::shared_ptr<const CAudSource> pSource);
    // Inserts pOther's audio (its regions) before sample nAt; nAt may be the end. FALSE,
    // unchanged, for a null event or nAt outside 0..duration.
    BOOL Paste(LONGLONG nAt, const CAudEvent* pOther);
    // Inserts nCount frames of silence of nInterleave channels (1 or 2) before sample nAt. FALSE,
    // unchanged, for bad arguments.
    BOOL InsertSilence(LONGLONG nAt, LONGLONG nCount, int nInterleave, int nRate);
    // Takes pOther's audio (its regions) in place of its own; its settings stay.
    void copyData(const CAudEvent* pOther);

    // Writes the event's samples as one 16-bit RIFF wave file of nInterleave channels (1 or 2)
    // marked nSampleRate, as long as the event (mono regions go to both sides, stereo ones are
    // folded to their mean for mono). Regions whose source holds no samples write silence. FALSE,
    // with no file left behind, when the arguments are bad or the file cannot be written.
    BOOL ExportRiffWave(const char* pszPath, int nInterleave, int nSampleRate) const;
    // Appends a wave file (mono or stereo) at its own rate as one region of a new source
    // holding its samples. FALSE, the event unchanged, when it cannot be read.
    BOOL ImportRiffWave(const char* pszPath);

    // Samples skipped at the event's start, and the anchor point (samples from the start to
    // the musical position the event is placed by). The event sounds from its placed position
    // minus both.
    LONGLONG GetStartOffset() const { return m_nStartOffset; }
    void SetStartOffset(LONGLONG nSamples) { m_nStartOffset = nSamples; }
    LONG GetAnchorPoint() const { return m_nAnchorPoint; }
    void SetAnchorPoint(LONG nSamples) { m_nAnchorPoint = nSamples; }
    // The patch the event plays with; 0 or below means none of its own.
    int GetPatch() const { return m_nPatch; }
    void SetPatch(int nPatch) { m_nPatch = nPatch; }

    // Loop and stretch settings.
    BOOL GetStretchable() const { return m_bStretchable; }
    void SetStretchable(BOOL b) { m_bStretchable = b; }
    BOOL GetTransposable() const { return m_bTransposable; }
    void SetTransposable(BOOL b) { m_bTransposable = b; }
    int GetBeats() const { return m_nBeats; }
    void SetBeats(int nBeats) { m_nBeats = nBeats; }
    int GetRefPitch() const { return m_nRefPitch; }
    void SetRefPitch(int nPitch) { m_nRefPitch = nPitch; }
    double GetOrigBPM() const { return m_dOrigBPM; }
    void SetOrigBPM(double dBPM) { m_dOrigBPM = dBPM; }
    // The name the audio came in under (the imported file's title), for the user to tell
    // events apart.
    const CString& GetName() const { return m_strName; }
    void SetName(const char* pszName) { m_strName = pszName; }
    double GetFinePitch() const { return m_dFinePitch; }
    void SetFinePitch(double dRatio) { m_dFinePitch = dRatio; }
    // The stretch factor: uticks per sample of the source.
    double GetUTicksPerSample() const { return m_dUTicksPerSample; }
    void SetUTicksPerSample(double d) { m_dUTicksPerSample = d; }
    // The length in samples of the loop the event plays in, 0 for none: a preview channel plays
    // its events over and over every loop length, silent after events that end sooner and
    // cutting off what runs past it.
    LONGLONG GetLoopLength() const { return m_nLoopLength; }
    void SetLoopLength(LONGLONG nSamples) { m_nLoopLength = nSamples > 0 ? nSamples : 0; }
    // The slice's start within its loop, in uticks.
    LONGLONG GetRelStartUTicks() const { return m_nRelStartUTicks; }
    void SetRelStartUTicks(LONGLONG nUTicks) { m_nRelStartUTicks = nUTicks; }

    // Writes and reads the loop and stretch settings; nonzero on success. A failed read
    // leaves the settings unchanged.
    BOOL SaveLoopRemixProps(CFile& file) const;
    BOOL LoadLoopRemixProps(CFile& file);

    // Time-stretches samples nFrom..nThru of the event by dRatio (output length over input
    // length, 0.25..4) and shifts their pitch by dSemitones (-12..12); with pVari the ratio
    // comes from it segment by segment instead (each 0.25..4). The stretched audio becomes a
    // new source; what followed the range follows the stretched part. nQuality chooses the
    // method (README: 13 for short regions). Reports to the progress advise, one operation.
    // FALSE, with the event unchanged and the last error set, for arguments out of range
    // (E_INVALIDARG), a failed or a cancelled stretch.
    BOOL Stretch(CAudDocument* pDoc, LONGLONG nFrom, LONGLONG nThru, double dRatio,
                 double dSemitones, int nQuality, IVariTimeStretch* pVari);
    // Follows the pitch of samples nFrom..nTo (the mono sum) period by period with aubio's
    // fast YIN method, pitches outside dLowHz..dHighHz counting as none, and tells pSink each
    // period in order. nQuality is the track's processing value, which changes nothing here.
    // FALSE, with the last error set, for a bad range or a tracker that cannot be made; TRUE
    // also when the sink stopped it.
    BOOL PitchDetect(CAudDocument* pDoc, LONGLONG nFrom, LONGLONG nTo, double dLowHz, double dHighHz,
                     IPitchAdviseSink* pSink, int nQuality);
    // A batch of stretches on pDoc; batches do not nest (Begin inside one, or End outside
    // one, answers FALSE).
    static BOOL BeginPolyStretch(CAudDocument* pDoc);
    static BOOL EndPolyStretch();
    // Whether the event knows the beats and tempo it was recorded at (an imported file's loop
    // chunk gives them), which a stretch to the song's tempo starts from.
    BOOL HasStretchHeader() const { return m_nBeats > 0 && m_dOrigBPM > 0.0; }

    // Fills two arrays of equal length, sample positions (in the event, in order) and
    // strengths, with the transients of the sources its regions show, each inside the
    // window of its region. Always TRUE.
    BOOL BuildTransientList(std::vector<LONGLONG>& positions, std::vector<float>& strengths) const;
    // The transients of source nSourceId (positions in the source's samples, with their
    // strengths; arrays of equal length), replacing those it had. Detection belongs to the
    // sources' samples, which this build does not hold: a source has none until they are set
    // here. Process-wide, like the sources.
    static void SetSourceTransients(int nSourceId, const std::vector<LONGLONG>& positions,
                                    const std::vector<float>& strengths);

    // Whether the event's audio is held in memory. Inside a deferred-load bracket LoadToMem
    // only marks the event; EndDeferLoadToMem loads every marked event, AbortDeferLoadToMem
    // forgets them. Brackets do not nest: Begin inside a bracket fails.
    BOOL IsLoadedToMem() const { return m_bLoaded; }
    BOOL LoadToMem();
    void UnloadFromMem();
    static BOOL BeginDeferLoadToMem();
    static BOOL EndDeferLoadToMem();
    static void AbortDeferLoadToMem();

private:
    CAudEvent() = default;
    CAudEvent(const CAudEvent&) = default;
    ~CAudEvent();

    // Counts the events alive; a member, so that every constructor counts.
    struct CLiveCount
    {
        CLiveCount();
        CLiveCount(const CLiveCount&);
        CLiveCount& operator=(const CLiveCount&) = default;
        ~CLiveCount();
    };

    CLiveCount m_live;
    std::vector<CAudRegion> m_regions;
    CString m_strName;
    LONGLONG m_nStartOffset = 0;
    LONG m_nAnchorPoint = 0;
    int m_nPatch = 0;
    BOOL m_bStretchable = FALSE;
    BOOL m_bTransposable = FALSE;
    int m_nBeats = 0;
    int m_nRefPitch = 0;
    double m_dOrigBPM = 0.0;
    double m_dFinePitch = 1.0;
    double m_dUTicksPerSample = 0.0;
    LONGLONG m_nRelStartUTicks = 0;
    LONGLONG m_nLoopLength = 0;
    BOOL m_bLoaded = FALSE;

    // Sample data kept alive by the regions.
    // Takes up the sources the regions show and lets go of the ones they no longer show.
    void HoldSources();
    // Joins neighbouring regions that continue each other in the same source.
    void JoinNeighbours();
    // Regions nFrom up to nThru give way to inserted.
    BOOL Splice(LONGLONG nFrom, LONGLONG nThru, const std::vector<CAudRegion>& inserted);
    std::vector<std::shared_ptr<const CAudSource>> m_sources;   // one per source shown
    // Last, so that a picture in the making stops before anything else of the event ends.
    CAudPictureCache m_pictures;
};
