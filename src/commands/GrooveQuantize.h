#pragma once
// Groove quantize: moves the selected events toward the points of a groove pattern instead of a
// regular grid, and pulls their durations and velocities toward the pattern's. The pattern comes
// from a groove file or is built from the first clipboard stream that holds a note, so that Copy
// then Groove Quantize lends one part's feel to another. Events farther than the window from
// every point are left, put on the resolution grid, or moved to the point anyway. The twelve
// options live for the whole run and are shared by every groove quantize command; they are never
// written to the registry.
// Thread: user-interface thread.
#include <array>
#include <memory>

#include "commands/GroovePattern.h"
#include "editing/Command.h"
#include "editing/ForEach.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropText.h"

class CSeq;
class CStream;

// What to do with an event farther than the window from its pattern point.
enum EGrooveOutsideMode
{
    kGrooveOutsideKeep = 0,
    kGrooveOutsideGrid = 1,
    kGrooveOutsideNearest = 2,
    kGrooveOutsideScale = 3,   // works as kGrooveOutsideNearest
};

// The options in binding order (the order of presets, legacy records and the page's controls).
struct CGrooveQuantizeOptions
{
    CPropInt resolution{0, INT32_MIN, INT32_MAX};   // ticks; 0 shows (and works) as 240
    CPropInt sensitivity{100, 1, 100};               // window, percent of half the resolution
    CPropInt timeStrength{100, 0, 100};
    CPropInt durationStrength{100, 0, 100};
    CPropInt velocityStrength{100, 0, 100};
    CPropInt outsideMode{kGrooveOutsideKeep, INT32_MIN, INT32_MAX};
    CPropInt fileIndex{0, INT32_MIN, INT32_MAX};
    CPropInt patternIndex{0, INT32_MIN, INT32_MAX};
    CPropBool everyKind{TRUE};                       // false: only notes, lyrics and audio
    CPropBool reserved{FALSE};                       // carried in presets and scripts, no effect
    CPropText fileName{"", 259};
    CPropText patternName{"", 127};
    // The file (relative to the groove folder) and pattern chosen; both empty for the clipboard.
    CString strKeptFile;
    CString strKeptPattern;

    // Back to the values of program start.
    void Reset();
    std::array<CProperty*, 12> InBindingOrder();
};

CGrooveQuantizeOptions& GetGrooveQuantizeOptions();

// The preset key of the groove quantize page.
GUID GetGrooveQuantizePresetKey();

// Places the pattern against pSeq's meter map (a cycle of numerator/denominator whole notes,
// at least one measure, starting at the measure boundary that holds nTime) and moves nTime to
// the nearer pattern point (ties to the later one). *pDuration gets the point's duration (or the
// gap to the neighbouring point), *pVelocity the point's velocity (added to the incoming one,
// modulo 256, for a pattern of velocity offsets). 0, nothing changed, for a pattern with fewer
// than two steps or no length.
BOOL GrooveLookup(CSeq* pSeq, const GroovePattern& pattern, LONGLONG& nTime, LONGLONG* pDuration, int* pVelocity);

// The first stream of the clipboard song, in track then stream order, that holds a note; null
// when there is none.
CStream* FindClipboardGrooveStream();
// Whether the clipboard holds such a stream of positive length.
bool HasClipboardGroove();
// A pattern of the clipboard stream's rhythm at resolution 960, its length rounded up to
// nResolution ticks (1 for 0); null without a clipboard stream or events.
std::unique_ptr<GroovePattern> BuildClipboardGroove(LONG nResolution, const char* pszName);

class CCmdGrooveQuantize final : public CCommand, public IForEachStream
{
public:
    static constexpr UINT kCommandId = 32866;
    // A legacy preset record: ten entries of five 32-bit integers, then two counted strings.
    static constexpr int kLegacyEntriesBytes = 200;

    CString GetScriptKeyword() override { return "EditGrooveQuantize40"; }
    UINT GetCommandId() override { return kCommandId; }
    // The page through the options hook; on OK the chosen pattern is loaded (or built from the
    // clipboard) and the command executes. "Out of memory." when there is no pattern.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // By the number of words (the keyword counted): 8 resolution, sensitivity, the three
    // strengths, outside mode and the file name; 10 also the pattern name and every-kind; 11 also
    // the reserved flag. Any other count is script error 3.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    BOOL CanAudition() override { return m_bCanAudition; }
    GUID GetPresetCategory() override { return GetGrooveQuantizePresetKey(); }
    // Takes a legacy record's ten values and two names into the options, then writes their
    // preset form (the reserved flag as false) into pStream. 0 for a record too short or a name
    // count above 259, and when the stream fails.
    BOOL ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream) override;
    BOOL DoIt(CSelection* pWorking) override;
    // One selected MIDI or audio stream toward the pattern; always goes on.
    int Visit(CSelection* pSelection, CStream* pStream) override;

    // The pattern the command runs with (owned until the command ends); loaded by the run
    // functions, set directly by callers that made one.
    void SetPattern(std::unique_ptr<GroovePattern> pPattern) { m_pPattern = std::move(pPattern); }
    // Null before a pattern is obtained.
    GroovePattern* GetPattern() const { return m_pPattern.get(); }
    // Loads the kept file's pattern at 960 ticks per quarter note, or builds the clipboard's;
    // false when there is none.
    bool ObtainPattern();

private:
    std::unique_ptr<GroovePattern> m_pPattern;
    LONGLONG m_nFrom = 0;
    LONGLONG m_nThru = 0;
    LONGLONG m_nWindow = 0;
    int m_nMode = kGrooveOutsideKeep;
    BOOL m_bCanAudition = TRUE;
};
