#pragma once
// Remove silence: the engine's noise gate listens to each selected audio event inside the range
// and reports where its sound stops and starts again. The quiet stretches then become digital
// silence in place, or, when splitting, every stretch of sound becomes a clip of its own (with
// a leading and a trailing clip for the parts of the event outside the range) and the old clip
// goes. Loop clips are left alone. The options live for the whole run; the gate's stock values
// fill them the first time the dialog opens.
// Thread: user-interface thread.
#include <set>
#include <vector>

#include "commands/AudCommand.h"
#include "commands/ProcessingOptions.h"
#include "platform/audioengine/AudFxProcess.h"

class CAudEvent;

class CCmdAudRemSilence : public CCmdAudBase, public IForEachEvent, public IForEachStream
{
public:
    static constexpr UINT kCommandId = 32854;

    // The options of the run, shown on the remove-silence page.
    static CRemoveSilenceOptions& GetOptions();
    // The six gate values of the engine's stock gate into the options (split clips stays).
    static void LoadStockGate(CRemoveSilenceOptions& options);

    UINT GetCommandId() override { return kCommandId; }
    GUID GetPresetCategory() override;
    // The stock gate values (once per run), the options page, then the run; a failed run shows
    // the engine's error.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // Open level, close level, attack, hold, release, look-ahead, split clips.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    // 140 bytes: seven records, the options in their order; a positive level is a percentage
    // p of older versions and becomes 20 x log10(p / 100) dB, rounded toward zero.
    BOOL ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream) override;
    // Splitting loses the clip automation of the selected clips: it is registered for undo.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;
    // First pass: own events, clip automation to remove. Second pass: sorted. The clips that
    // splitting left without events go at the end of the run.
    int Visit(CSelection* pSelection, CStream* pStream) override;
    // Gates one event and silences or splits it; a split event leaves its clip.
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;

protected:
    // The gate's transition points (track samples, ascending, close first) for the event that
    // sounds from nStart, over nFrom..nThru. FALSE when the engine failed.
    virtual BOOL FindTransitions(CAudEvent* pEvent, LONGLONG nStart, LONGLONG nFrom, LONGLONG nThru,
                                 std::vector<LONGLONG>& points);

private:
    // The quiet stretches become silence of the same length.
    BOOL Silence(CAudEvent* pAudio, LONGLONG nStart, LONGLONG nRangeEnd, const std::vector<LONGLONG>& points);
    // Each stretch of sound, and the parts outside the range, becomes a clip of the track.
    BOOL Split(CStream* pStream, int nIndex, LONGLONG nStart, LONGLONG nEnd, LONGLONG nRangeStart,
               LONGLONG nRangeEnd, const std::vector<LONGLONG>& points);
    // A new clip of pStream's track holding pEvent's audio from nFrom to nTo (event samples),
    // placed at track sample nAt.
    BOOL AddClip(CStream* pStream, int nIndex, const CAudEvent* pAudio, LONGLONG nFrom, LONGLONG nTo, LONGLONG nAt);

    AudGateParams m_gate{};
    BOOL m_bSplit = TRUE;
    bool m_bSecondPass = false;
    bool m_bClipAutomation = false;
    std::set<CStream*> m_emptied;               // clips whose events went to new clips
    std::vector<CStream*> m_automation;         // clip automation that splitting removes
};
