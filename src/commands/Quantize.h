#pragma once
// Quantize: moves the start times and durations of the selected events toward a rhythmic grid.
// The grid arithmetic (QuantizeTickTime) is shared with groove quantize, which quantizes the
// events outside a groove's window the same way. The nine options live for the whole run and
// are shared by every quantize command: a confirmed page or a script call leaves its values in
// them for the next use; they are never written to the registry.
// Thread: user-interface thread.
#include <array>
#include <cstdint>

#include "editing/Command.h"
#include "editing/ForEach.h"
#include "uikit/PropNumeric.h"

class CEvent;
class CSeq;

// The options in binding order (the order of presets, legacy records and script arguments).
struct CQuantizeOptions
{
    CPropInt resolution{0, INT32_MIN, INT32_MAX};   // ticks; 0 shows (and works) as 240
    CPropInt strength{100, 1, 100};                  // percent
    CPropBool startTimes{TRUE};
    CPropBool durations{TRUE};
    CPropInt swing{50, 1, 99};                       // percent of a grid pair
    CPropInt window{100, 1, 100};                    // percent of the gap between grid points
    CPropInt offset{0, INT32_MIN, INT32_MAX};        // ticks
    CPropBool onlyNotes{TRUE};                       // only notes, lyrics and audio
    CPropBool reserved{FALSE};                       // carried in presets and scripts, no effect

    // Back to the values of program start.
    void Reset();
    std::array<CProperty*, 9> InBindingOrder();
};

// The options every quantize command shares.
CQuantizeOptions& GetQuantizeOptions();

// The grid a resolution gives: 0 means 240 (as the page shows it) and a negative value 1 (as
// the page's refusal of a typed value does), so that no resolution a script sets divides by 0.
int EffectiveQuantizeResolution(int nResolution);

// Moves nTime (absolute ticks, 960 per quarter note) toward the nearer point of the grid of
// resolution nResolution on pSeq's meter map: points lie in pairs from each measure start plus
// nOffset, the second point of a pair nSwing percent of the pair along. The move is nStrength
// percent of the way, truncated toward zero; the result is kept within 0..2147483647.
// *pNext (when given) receives the grid point after the target, also when the time is left.
// Returns 1 when the time lay within nWindow percent of the gap from its nearer point (and was
// moved), 0 when it lay outside and was left.
int QuantizeTickTime(CSeq* pSeq, int& nTime, int nResolution, int nStrength, int nSwing, int nWindow,
                     int nOffset, int* pNext);

// The strength rule of quantizing: nTime moved nPercent of nMove, truncated toward zero, and
// nFrom moved nPercent of the way to nTo, by the same rule. 64-bit products.
LONGLONG OffsetByPercent(LONGLONG nTime, LONGLONG nMove, int nPercent);
LONGLONG MoveTowardPercent(LONGLONG nFrom, LONGLONG nTo, int nPercent);

// The value field of entry nEntry of a legacy preset record: five little-endian 32-bit
// integers per entry (control id, type, value, minimum, maximum), the value third.
int LegacyPresetValue(const BYTE* pBytes, int nEntry);

// The preset key of the quantize pages.
GUID GetQuantizePresetKey();

class CCmdQuantize final : public CCommand, public IForEachEvent, public IForEachStream
{
public:
    static constexpr UINT kCommandId = 32865;
    // A legacy preset record: nine entries of five 32-bit little-endian integers.
    static constexpr int kLegacyRecordBytes = 180;

    CString GetScriptKeyword() override { return "EditQuantize40"; }
    UINT GetCommandId() override { return kCommandId; }
    // The page through the options hook; the command executes when the user confirms.
    // Audition is offered only when the transport is not playing at this moment.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // Swing, window, offset, only-notes and the reserved flag go back to their defaults, then
    // by the number of words (the keyword counted): 5 resolution, strength, start times and
    // durations; 8 also swing, window and offset; 9 also only-notes; 10 also the reserved flag.
    // Any other count is script error 3.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    BOOL CanAudition() override { return m_bCanAudition; }
    GUID GetPresetCategory() override { return GetQuantizePresetKey(); }
    // Takes the nine values of a legacy record into the options, then writes the preset form
    // of the options (the reserved flag written as false) into pStream. 0, with no option
    // changed, for a record shorter than 180 bytes; 0 also when the stream fails, the options
    // then holding the record's values.
    BOOL ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream) override;
    // Every selected event of every stream kind (a shared event buffer once), then every
    // selected stream re-sorted.
    BOOL DoIt(CSelection* pWorking) override;
    // One event toward the grid; always goes on.
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;
    // Sorts a MIDI or envelope stream: moved events may have overtaken each other.
    int Visit(CSelection* pSelection, CStream* pStream) override;

private:
    void QuantizeAudioClip(CSeq* pSeq, CStream* pStream);

    BOOL m_bCanAudition = TRUE;
};

// Notes (0x90), lyrics and audio events: what the only-notes option lets through.
bool IsNoteLyricOrAudio(const CEvent& event);
