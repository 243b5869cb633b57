#pragma once
// Extract timing: the engine's pulse finder listens to the selected audio and its beats become
// tempo changes of the song (each beat one expected note value long), MIDI notes on the
// clipboard (one per beat, as long as the gap to the next, for Groove Quantize or Paste), or
// both. The options live for the whole run; the finder's stock values fill them the first time
// the dialog opens.
// Thread: user-interface thread.
#include <utility>
#include <vector>

#include "commands/AudCommand.h"
#include "commands/ProcessingOptions.h"

// A beat: its track sample and its level (0..32767).
using CPulse = std::pair<LONG, LONG>;

// Keeps of pulses (sorted by position) the steady beat it finds: from some pulse in the first
// half, an interval that, adjusted at each beat it meets, reaches the last pulse; the pulses
// off that grid go. FALSE, the pulses unchanged, when no steady beat is found.
BOOL KeepSteadyRhythm(std::vector<CPulse>& pulses);

class CCmdAudExtractTiming final : public CCmdAud
{
public:
    static constexpr UINT kCommandId = 32855;

    static CExtractTimingOptions& GetOptions();

    UINT GetCommandId() override { return kCommandId; }
    GUID GetPresetCategory() override;
    BOOL CanAudition() override { return FALSE; }
    // Without selected audio nothing happens. Else the stock pulse values (once per run), the
    // options page, then the run; says where the notes went, or why nothing was done.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // 180 bytes: nine records, the options in their order; a positive trigger level is a
    // percentage of older versions and becomes decibels.
    BOOL ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream) override;
    // The song's tempo map is registered for undo (its swaps tell the views).
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;

    // Whether the last run put notes on the clipboard.
    BOOL MadeNotes() const { return m_bNotesMade; }

private:
    // The beats of the engine track from m_nFromSample to m_nThruSample, sorted, thinned to a
    // steady beat when asked for. FALSE when the engine failed.
    BOOL FindPulses(std::vector<CPulse>& pulses);
    // Finds the beats, then writes the tempo changes and the notes.
    BOOL ProcessTrack(CSelection* pWorking) override;
    BOOL InsertTempos(CSelection* pWorking, const std::vector<CPulse>& pulses, LONGLONG nMinGap);
    BOOL CopyNotes(CSelection* pWorking, const std::vector<CPulse>& pulses, LONGLONG nMinGap);

    BOOL m_bNotesMade = FALSE;
};
