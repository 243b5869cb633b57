#pragma once
// Slide: moves the selected events, whole clips and markers earlier or later by an amount in
// measures, ticks, seconds or frames. Nothing moves before time 0. Markers locked to SMPTE time
// move only when the user says so.
// Thread: user-interface thread.
#include <cstdint>

#include "editing/Command.h"
#include "editing/ForEach.h"
#include "foundation/XTime.h"
#include "uikit/PropNumeric.h"

class CSeq;

enum class ESlideUnits : int
{
    kMeasures = 0,
    kTicks = 1,       // display ticks: the project's resolution per quarter note
    kSeconds = 2,
    kFrames = 3,      // counted from the tempo map's SMPTE offset
};

struct CSlideOptions
{
    CPropInt amount{0, INT32_MIN, INT32_MAX};
    CPropEnum<ESlideUnits> units{ESlideUnits::kMeasures, 0, 3};
    CPropBool slideEvents{TRUE};
    CPropBool slideMarkers{FALSE};

    void Reset();
    // Value and range of each of other's options.
    void CopyFrom(const CSlideOptions& other);
};

// The block the dialog shows and scripts write, kept for the whole run; each command copies it.
CSlideOptions& GetSlideOptions();

// The slide amount as a time value from nFromTicks on pSeq's time base: whole measures keep
// beat and tick (never before measure 1), display ticks scale to 960 per quarter note rounding
// half away from zero, seconds and frames give real time. Not yet limited at time 0.
CXTime SlideAmountToTime(CSeq* pSeq, int nFromTicks, int nAmount, ESlideUnits units);

class CCmdSlide final : public CCommand, public IForEachEvent, public IForEachStream, public IForEachMarker
{
public:
    static constexpr UINT kCommandId = 32835;

    CString GetScriptKeyword() override { return "EditSlide40"; }
    UINT GetCommandId() override { return kCommandId; }
    // Offers events only when the selection holds some and markers only when its range does;
    // the dialog (through the options hook) edits the kept block, which the command then
    // copies. When markers slide and one of them is locked, asks once whether locked markers
    // slide too; Cancel there, like Cancel in the dialog, changes nothing.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // 3 words with the keyword: amount and units, events only; otherwise amount, units, slide
    // events and slide markers. Read into the kept block.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    // The marker list is copied for undo when markers slide.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;
    int Visit(CSelection* pSelection, CStream* pStream) override;
    int Visit(CSelection* pSelection, int nMarker) override;

    // What RunWithOptions found in the selection, for the dialog's enabling.
    BOOL SelectionHasEvents() const { return m_bHasEvents; }
    BOOL SelectionHasMarkers() const { return m_bHasMarkers; }
    const CSlideOptions& GetOptions() const { return m_options; }
    // Takes the kept block, forcing off what the selection cannot offer.
    void TakeOptions(const CSlideOptions& options);

private:
    CSlideOptions m_options;
    BOOL m_bHasEvents = TRUE;
    BOOL m_bHasMarkers = TRUE;
    BOOL m_bSlideLocked = FALSE;
    CXTime m_amount;   // during DoIt
};
