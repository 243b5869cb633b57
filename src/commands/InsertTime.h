#pragma once
// Insert Time: opens a gap at a time in measures, ticks, seconds or SMPTE frames. The clips of
// the concerned tracks after the time move later by the gap; a clip across the time is cut
// there, its later part moving (an audio event or envelope segment across it is divided
// first). When asked, tempo changes, meter/key changes and markers after the time move too;
// markers locked to SMPTE or real time move only when the user says so.
// Thread: user-interface thread.
#include "editing/Command.h"
#include "foundation/XTime.h"
#include "shell/EditCommandIds.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropSamples.h"

class CSeq;

enum class EInsertTimeUnits : int
{
    kMeasures = 0,   // of the meter in force just before the insertion time
    kTicks = 1,      // display ticks: the project's resolution per quarter note
    kSeconds = 2,
    kFrames = 3,     // of the song's SMPTE format
};

// The options of one use; every use starts from the defaults and the selection.
struct CInsertTimeOptions
{
    CPropXTime at{CXTime(), nullptr, nullptr};
    CPropInt amount{0, 0, INT32_MAX};
    CPropEnum<EInsertTimeUnits> units{EInsertTimeUnits::kMeasures, 0, 3};
    CPropBool slideEvents{TRUE};
    CPropBool slideMarkers{FALSE};
    CPropBool slideMeters{FALSE};
    CPropBool slideTempos{FALSE};
};

// The gap's length on pSeq's time base: musical for measures and ticks, real time for seconds
// and frames. False when the length does not fit in the song's tick range.
bool InsertTimeLength(CSeq* pSeq, const CXTime& at, int nAmount, EInsertTimeUnits units, CXTime& length);

class CCmdInsertTime final : public CCommand
{
public:
    static constexpr UINT kCommandId = ID_INSERT_TIME;

    UINT GetCommandId() override { return kCommandId; }
    // Proposes the selection's range (the now time and one measure without one), asks through
    // the options hook, then once about locked markers in the range when markers move.
    BOOL RunWithOptions(CSelection* pSelection) override;
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;

    CInsertTimeOptions& GetOptions() { return m_options; }
    // Takes the proposals from the selection, as RunWithOptions does before the dialog.
    void ProposeFrom(CSelection* pSelection);

private:
    // Each stream that Prepare duplicated: the one test for both.
    bool Moves(CStream* pStream) const;
    bool SlideStream(CStream* pStream);
    bool CutAcross(CStream* pStream);
    void SlideMarkers(CSeq* pSeq);
    bool SlideMeters(CSeq* pSeq);

    CInsertTimeOptions m_options;
    BOOL m_bSlideLocked = FALSE;
    BOOL m_bAllTracks = FALSE;   // no track is selected: every track moves
    CXTime m_length;             // during DoIt
};
