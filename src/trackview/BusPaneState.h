#pragma once
// The bus pane's saved block, which follows the track strips pane's record in the track view's
// view data: a GUID, the byte count of the rest, the version, the five meter settings, then the
// strip list (its byte count, the entry count, and per strip in display order its bus key, the
// byte count of its state and the strip's own state records). Every value is little-endian.
// The pane keeps the whole block when it loads the view data and parses it when it builds its
// strips, so the buses the project has by then decide which entries apply.
//
// Every length is checked against the bytes present before anything is allocated, read or
// skipped: a damaged length ends the reading there, the defaults standing for what was not read.
// An entry's state is handed on as exactly its own bytes, so a strip's reader cannot run past it.
// The rule by which the pane's meters refresh lives here too, apart from the windows.
// Thread: any.
#include <functional>
#include <vector>

#include "platform/base/Types.h"

class CFile;

// {3A296F80-E8AC-11D4-9CD4-0050DAC9CAC1}
inline constexpr GUID kBusPaneGuid = {0x3A296F80, 0xE8AC, 0x11D4, {0x9C, 0xD4, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
// {4B2C547C-FF9B-4CD6-AACD-CFEA94245AE3}: a block of another writer, skipped whole.
inline constexpr GUID kForeignPaneGuid = {0x4B2C547C, 0xFF9B, 0x4CD6, {0xAA, 0xCD, 0xCF, 0xEA, 0x94, 0x24, 0x5A, 0xE3}};

// A bus across saves: 0x4000 + index for a main bus, 0x4100 + index for an aux bus. Keys below
// 0x4000 name no bus.
namespace BusKey {
inline constexpr DWORD kMainBase = 0x4000;
inline constexpr DWORD kAuxBase = 0x4100;
inline DWORD Make(bool bAux, int nBus)
{
    return (bAux ? kAuxBase : kMainBase) + static_cast<DWORD>(nBus);
}
}   // namespace BusKey

// The bus pane's meter settings in the block's order.
struct CBusPaneMeters
{
    int bOn = 1;
    int nMode = 1;         // bit 0 peak, bit 1 RMS, bit 2 peak lock off
    int nRange = 60;       // dB
    int nLocation = 6;     // post-fader
    int nStyle = 1;        // bit 0 scale marks, bit 1 peak hold

    bool operator==(const CBusPaneMeters&) const = default;
};

// One entry of the strip list: the bus key and the strip's state bytes (inside the block).
struct CBusPaneEntry
{
    DWORD nKey;
    const BYTE* pState;
    UINT nStateBytes;
};

class CBusPaneBlock
{
public:
    static constexpr int kVersion = 5;
    // The tag through the meter style.
    static constexpr int kHeadBytes = 44;

    enum ELoad
    {
        kRefused,          // another tag, or fewer than 16 bytes: the file stands after what was read
        kForeignSkipped,   // the other writer's block, skipped; the file stands after it
        kTaken,            // the whole block is in `block`; the file stands after it
        kDropped,          // ours but not there whole: nothing kept, the file at the data's end
    };

    // What the pane's LoadPaneState reads at the file's position: with kTaken, block holds the
    // bytes from the tag to the block's end, else it is empty.
    static ELoad ReadFromFile(CFile* pFile, std::vector<BYTE>& block);

    // Parses a block as ReadFromFile keeps it. FALSE, with nothing taken, when it is empty, has
    // another tag, or its length or head does not fit the bytes. The bytes must outlive the
    // entries.
    BOOL Parse(const BYTE* pData, size_t nSize);

    int GetVersion() const { return m_nVersion; }
    // The meter mode already loses RMS (it loads as peak).
    const CBusPaneMeters& GetMeters() const { return m_meters; }
    // The entries in list order, up to the first one whose length runs past the list (version 2
    // and later only).
    const std::vector<CBusPaneEntry>& GetEntries() const { return m_entries; }

private:
    int m_nVersion = 0;
    CBusPaneMeters m_meters;
    std::vector<CBusPaneEntry> m_entries;
};

// Gives the strips the entries in list order: find answers a bus key with the strip's display
// position (-1 when no strip has it), load hands that strip its state bytes (a strip that
// refuses them keeps its defaults). The first key that names no strip ends the list. The
// answer is the saved display order (positions in list order) when it names each of the nStrips
// strips exactly once, else empty: the default order stays.
std::vector<int> ApplyBusPaneEntries(const std::vector<CBusPaneEntry>& entries, int nStrips,
                                     const std::function<int(DWORD)>& find,
                                     const std::function<void(int, const BYTE*, UINT)>& load);

// One strip for the writer: its bus key and a call that writes its state records, false when
// it could not.
struct CBusPaneStripWriter
{
    DWORD nKey;
    std::function<bool(CFile*)> writeState;
};

// Writes the block (version 5) at the file's position with the meter settings as they stand.
// When a strip cannot write its state, the block ends after the meter style instead: no strip
// list. TRUE when the strip list was written.
BOOL WriteBusPaneBlock(CFile* pFile, const CBusPaneMeters& meters, const std::vector<CBusPaneStripWriter>& strips);

// What the bus pane's meter refresh depends on, as the pane finds it.
struct CBusMeterSources
{
    bool bMetersOn;
    bool bHasAudio;         // the project has an audio document
    bool bStreaming;        // the graph streams the document (its state flag)
    bool bMeteredBuses;     // the graph has buses whose meters read the mix
    bool bSoftSynth;        // the song has a soft-synth output
    bool bMonitoring;       // a live input is monitored
    bool bTransportRuns;    // the transport plays or records
};
// Whether the bus meters need the periodic refresh: meters on over metered buses, a soft synth
// while the transport runs (stopped, nothing meters its sound) or a streaming graph, or a
// monitored input; otherwise the strips' meters are reset.
bool ShouldRefreshBusMeters(const CBusMeterSources& sources);
