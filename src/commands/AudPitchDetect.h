#pragma once
// Audio to MIDI: the engine's pitch tracker follows the selected audio events period by period;
// the median (by confidence) of the last seven estimates decides the note. A pitch that stays
// within the bend range of the sounding note bends it with the pitch wheel; a larger change, or
// a stretch without a confident pitch, ends the note once it lasted the minimum length. Notes
// and wheel events go to one new clip of the result track. The window starts with seven
// placeholders that never count as a pitch.
// Thread: user-interface thread.
#include <array>

#include "commands/AudCommand.h"
#include "commands/ProcessingOptions.h"
#include "platform/audioengine/AudEvent.h"

struct ITimeConvert;

class CCmdAudPitchDetect : public CCmdAudBase, public IForEachEvent, public IPitchAdviseSink
{
public:
    static constexpr UINT kCommandId = 32856;

    static CPitchDetectOptions& GetOptions();

    UINT GetCommandId() override { return kCommandId; }
    GUID GetPresetCategory() override;
    BOOL CanAudition() override { return FALSE; }
    // The result track's default (the first free track, once per run), the page, then the run.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // 140 bytes: seven records, the options in their order.
    BOOL ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream) override;
    // The result track, when it exists, is registered for undo.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;
    // Tracks one audio event's part inside the range.
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;
    // One estimate: a period in samples and its confidence. Always goes on (0).
    BOOL OnPitch(LONG nPeriod, double dConfidence) override;

protected:
    // The engine's tracker over nFrom..nTo of pEvent, reporting to this command. FALSE when the
    // engine failed.
    virtual BOOL TrackPitch(CAudEvent* pEvent, LONGLONG nFrom, LONGLONG nTo);

private:
    struct CEstimate
    {
        LONGLONG nAge;      // the sample position it was made at
        LONG nPeriod;
        double dConfidence;
    };

    // Note n (-1 for none) and bend b at the current position: a wheel event when the bend
    // changed and the bend interval has passed, and the sounding note written when it ends
    // after lasting the minimum length. A note followed by another pitch sooner gives way to
    // it (not written; the new pitch keeps its start); a rest waits out the minimum.
    void HandleNote(int nNote, int nBend);
    int PositionTicks() const;

    // Copied from the options at the run's start.
    double m_dLowHz = 0.0;
    double m_dHighHz = 0.0;
    double m_dThreshold = 0.0;
    int m_nMinTicks = 0;
    int m_nBendRange = 1;
    int m_nBendInterval = 1;
    int m_nResultTrack = 0;

    ITimeConvert* m_pTimeBase = nullptr;
    CStream* m_pResult = nullptr;
    LONGLONG m_nPosition = 0;
    int m_nNote = -1;
    int m_nBend = 0;
    int m_nNoteStart = 0;
    int m_nLastBendTick = 0;
    double m_dNoteHz = 0.0;
    std::array<CEstimate, 7> m_window{};
};
