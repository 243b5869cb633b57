#pragma once
// Level meters: IVUMeter, the one interface every meter control of the program reads, and the
// engine's meters behind it. A meter watches one tap of a document's signal flow; the mix
// measures each metered tap block by block, the levels travel with the block through the
// play queue and are published when the device plays it, so a meter shows what is heard, not
// what the mix has made ahead. A tap whose meter is off (mode 0) is not measured at all.
// Thread: the mix measures on the pump's thread, the device publishes on its own, and meters
// are polled from any one thread. A slot's shared levels sit behind a lock the device thread
// only tries: while a poll holds it, the device keeps the levels and hands them on with the
// next block, so it never waits for a poll.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/Types.h"
#include "platform/base/Unknown.h"

class CAudDocument;

// One channel's levels as a meter hands them out (24 bytes). Levels are in decibels; -1e30
// means no signal.
struct CVULevel
{
    LONG nReserved1 = -1;
    LONG nReserved2 = -1;
    float fLevel = -1e30f;
    float fLevel2 = -1e30f;         // the engine's meters: the RMS level
    float fPeak = -1e30f;
    DWORD dwReserved = 0;
};
static_assert(sizeof(CVULevel) == 24);

// The format of the audio a meter watches (18 bytes, laid out as the system's wave format).
#pragma pack(push, 1)
struct CAudWaveFormat
{
    WORD wFormatTag;                // 3: 32-bit float
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(CAudWaveFormat) == 18);

struct IVUMeter;
inline constexpr IID IID_IVUMeter = {0xAA37CD47, 0xE0AA, 0x4BA3,
                                     {0xA9, 0x92, 0x2D, 0xC5, 0x88, 0x86, 0x0D, 0xE0}};
template <> inline constexpr IID IidOf<IVUMeter> = IID_IVUMeter;

// The slot order is fixed: meter objects of other origins (the hardware mixer's) answer it too.
struct IVUMeter : IUnknown
{
    virtual HRESULT SetFlags(int nFlags) = 0;
    virtual HRESULT GetFlags(int* pnFlags) = 0;
    // The change threshold, in dB (-1e30: none).
    virtual HRESULT SetThreshold(float fDB) = 0;
    virtual HRESULT GetThreshold(float* pfDB) = 0;
    virtual HRESULT SetHoldTime(int nMsec) = 0;
    virtual HRESULT SetFallbackRate(int nMsecPerDB) = 0;
    virtual HRESULT GetFormat(CAudWaveFormat* pFormat) = 0;
    // nCount records, one per channel; positions beyond the meter's channels read no signal.
    virtual HRESULT GetLevels(int nCount, CVULevel* pLevels) = 0;
    // The highest level of each channel since the last reset, in fLevel.
    virtual HRESULT GetPeaks(int nCount, CVULevel* pLevels) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT ResetPeaks() = 0;

protected:
    ~IVUMeter() = default;
};

// The taps a meter can watch; the id names a track number, a main bus or an aux bus.
enum EAudTap : int
{
    kTapTrackPreMixer = 0,      // after the trim and the inserts, before volume and pan
    kTapTrackPostMixer = 2,     // after volume and pan: what the track gives its bus
    kTapTrackInput = 3,         // the device input the track records from
    kTapBusPreMixer = 4,        // a main bus's sum, before its effects
    kTapBusPreFader = 5,        // after its effects, before its fader
    kTapBusPostMixer = 6,       // after its fader and balance
    kTapAuxOutput = 9,          // an aux bus after its effects and return volume
};

// Mode bits of the engine's meters.
inline constexpr int kMeterPeak = 0x1;
inline constexpr int kMeterRms = 0x2;
inline constexpr int kMeterPeaksNotLatched = 0x4;

// Peak and sum of squares of each side of a run of stereo frames.
struct CAudBlockLevels
{
    float fPeak[2] = {};
    double dSquares[2] = {};
    LONGLONG nFrames = 0;

    // Measures nFrames frames of nChannels (1: the one channel counts for both sides).
    void Measure(const float* pIn, int nChannels, int nFrames);
    void Add(const CAudBlockLevels& other);
    // The levels of the same frames scaled by a gain on each side.
    CAudBlockLevels Scaled(float fLeft, float fRight) const;
};

// What one meter shows, shared by the meter object, the mix that measures its tap and the
// device thread that publishes the levels.
class CAudMeterSlot
{
public:
    CAudMeterSlot(const CAudDocument* pDoc, int nTap, int nId) : m_pDoc(pDoc), m_nTap(nTap), m_nId(nId) {}
    const CAudDocument* GetDocument() const { return m_pDoc; }
    int GetTap() const { return m_nTap; }
    int GetId() const { return m_nId; }
    int GetFlags() const { return m_nFlags.load(std::memory_order_relaxed); }
    // Counts as a change of the meters that are on (CAudMeters::GetChangeCount).
    void SetFlags(int nFlags);

    // Device thread: the levels of a block as it is played.
    void Publish(const CAudBlockLevels& levels);
    // Poller: the levels published since the last poll, as records of the two sides (mode
    // nFlags), with the held peaks raised by them; false when nothing was published.
    bool Poll(int nFlags, CVULevel* pLevels);
    // Poller: the highest level of each side since the last reset, linear.
    void GetHeldPeaks(float* pfPeaks);
    void ResetPeaks();
    // Poller: forgets what was published and not polled (also what the device still keeps)
    // and the held peaks.
    void Clear();

private:
    const CAudDocument* const m_pDoc;
    const int m_nTap;
    const int m_nId;
    std::atomic<int> m_nFlags{0};
    std::atomic<bool> m_bDropKept{false};
    CAudBlockLevels m_kept;         // the device thread's, while the lock was busy
    std::mutex m_shared;            // guards the two below; only tried by the device thread
    CAudBlockLevels m_published;
    float m_fHeld[2] = {};
};

// One tap's levels of one block, as they travel from the mix to the device.
struct CAudMeterReading
{
    std::shared_ptr<CAudMeterSlot> pSlot;
    CAudBlockLevels levels;
};

// The meters of every document, process-wide. A slot is listed while its meter object lives.
class CAudMeters
{
public:
    // *ppMeter gets a new meter (off until its flags are set) on tap nTap of nId of pDoc.
    // E_POINTER for a null document or pointer, E_INVALIDARG for a tap that does not exist.
    static HRESULT Create(const CAudDocument* pDoc, int nTap, int nId, IVUMeter** ppMeter);
    // The slots of pDoc whose meters are on, in active (emptied first, its storage reused).
    static void GetActive(const CAudDocument* pDoc, std::vector<std::shared_ptr<CAudMeterSlot>>& active);
    static std::vector<std::shared_ptr<CAudMeterSlot>> GetActive(const CAudDocument* pDoc)
    {
        std::vector<std::shared_ptr<CAudMeterSlot>> active;
        GetActive(pDoc, active);
        return active;
    }
    // Grows whenever what GetActive gives may change: a meter made, ended or set; a mix lists
    // its meters again only then, and takes no lock in the blocks between.
    static unsigned GetChangeCount();
    // Clears what every meter of pDoc shows, held peaks too.
    static void ResetAll(const CAudDocument* pDoc);
};

// dB of a linear level, -1e30 for none.
float AudLevelToDB(double dLevel);
