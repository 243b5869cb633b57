#pragma once
// The host object a MIDI-effect plug-in is connected to: the song's tempo, meter and key maps,
// the instrument definitions' name lists, the selection an off-line command runs on (only
// then), input pulses, and documents of the plug-in's own. One reference count and one
// QueryInterface serve all seven interfaces.
// Thread: whichever thread calls the plug-in; the maps are read without locks; the reference
// count and the engine's pulse count are atomic, the context's own pulse count is not.
// Ownership: born with one reference; the song is not counted (its owner outlives the context
// or releases it first). Released for the last time, it ends the pulses it began.
#include "model/TimeServer.h"
#include "plugins/PlxHostInterfaces.h"

class CSeq;

// What IPlxSelection reports: the selected span and the earliest and latest start and the
// latest end of the selected events, in ticks.
struct PlxSelectionTicks
{
    LONG lFrom = 0;
    LONG lThru = 0;
    LONG lFirstStart = 0;
    LONG lLastStart = 0;
    LONG lLastEnd = 0;
};

class CMidiFxContext final : public CUnknownImpl<IPlxTempoMap, IPlxMeterMap, IPlxKeySigMap, IPlxInstruments,
                                                  IPlxSelection, IPlxInputPulse, IPlxDocumentFactory>
{
public:
    // A context without a selection (an effect chain's or a song's own).
    explicit CMidiFxContext(CSeq* pSeq);
    // A context of an off-line command, with its selection.
    CMidiFxContext(CSeq* pSeq, const PlxSelectionTicks& selection);

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;

    LONG TicksToMilliseconds(LONG nTicks) override;
    LONG MillisecondsToTicks(LONG nMilliseconds) override;
    LONG GetTicksPerQuarter() override;
    int GetTempoIndexAt(LONG nTicks) override;
    int GetTempoCount() override;
    HRESULT GetTempoAt(int nIndex, LONG* pTick, LONG* pTempo) override;

    HRESULT TicksToMbt(LONG nTick, LONG* pnMeasure, LONG* pnBeat, LONG* pnTicks) override;
    LONG MbtToTicks(LONG nMeasure, LONG nBeat, LONG nTicks) override;
    int GetMeterIndexAtTick(LONG nTick) override;
    int GetMeterCount() override;
    HRESULT GetMeterAt(int nIndex, LONG* pnTick, LONG* pnNumerator, LONG* pnDenominator) override;

    int GetKeyIndexAtTick(LONG nTick) override;
    int GetKeyCount() override;
    HRESULT GetKeyAt(int nIndex, LONG* pnTick, LONG* pnKey) override;

    HRESULT GetPatchNameLists(IPlxNameListSet** ppSet) override;
    HRESULT GetNoteNameLists(IPlxNameListSet** ppSet) override;
    HRESULT GetControllerNameLists(IPlxNameListSet** ppSet) override;

    LONG GetFromTick() override { return m_selection.lFrom; }
    LONG GetThruTick() override { return m_selection.lThru; }
    LONG GetFirstStartTick() override { return m_selection.lFirstStart; }
    LONG GetLastStartTick() override { return m_selection.lLastStart; }
    LONG GetLastEndTick() override { return m_selection.lLastEnd; }

    HRESULT GetPulseInterval(LONG* pnMilliseconds) override;
    HRESULT BeginPulse() override;
    HRESULT EndPulse() override;

    HRESULT CreateDocument(IUnknown* pOuter, REFIID riid, void** ppv) override;
    HRESULT CreateDocumentReserved(IUnknown* pOuter, void** ppv) override;

private:
    ~CMidiFxContext() override;

    CSeq* m_pSeq;
    bool m_bHasSelection;
    PlxSelectionTicks m_selection;
    int m_nPulses = 0;   // begun and not ended by this context
};

// Installs the model's MIDI-effect factory: every song gets a context without a selection,
// and its MIDI tracks get inserts with effect chains (plugins/MidiFxChain.h).
void InstallMidiFxFactory();
