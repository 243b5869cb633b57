#pragma once
// A track's automation set as far as it is built: the track's MIDI output and input
// connections held as their stored records, which follow the track's number and port and go to
// and from the work file. The live side (the four built-in controller outputs and the mute
// connection, attaching to the automation document's parameters, activation, rendering
// envelopes) comes with the MIDI connection classes; until then nothing here sends, renders or
// receives.
// Thread: user-interface thread. Owned by its track (through ITrackAutomationSet::Delete).
#include <vector>

#include "automation/MidiConnectionRecord.h"
#include "model/TrackAutomationSet.h"

class CTrackAutomationSet final : public ITrackAutomationSet
{
public:
    // The factory the automation subsystem installs (SetTrackAutomationSetFactory).
    static ITrackAutomationSet* Create(CTrack* pTrack);

    void SetPort(int nPort) override;
    void SetArchived(int bArchived) override { m_bArchived = bArchived; }
    ITrackAutomationSet* Clone() override;
    void Delete() override { delete this; }
    // E_FAIL for a set of another kind.
    HRESULT CopyTo(ITrackAutomationSet* pDest) override;
    HRESULT BindToTrack(CTrack* pTrack) override;
    HRESULT Renumber(int nTrack) override;
    void SetPlaybackEnabled(BOOL bEnabled) override { m_bPlaybackEnabled = bEnabled; }
    // S_OK when an output or input connects to the parameter (there is no envelope to switch
    // on yet), E_FAIL when none does.
    HRESULT EnableConnectionEnvelope(REFGUID paramId, int nIndex) override;
    void ResendValues() override {}
    HRESULT RenderAutomation(LONG, LONG, intptr_t, intptr_t, intptr_t) override { return S_OK; }
    HRESULT RenderShapes(LONG, LONG, intptr_t, intptr_t, intptr_t) override { return S_OK; }
    void Write(CFile* pFile, int* pStatus) override;
    void Read(CFile* pFile, int* pStatus, BOOL bDropInputs) override;

    // A built-in connection is not kept: the built-ins are made with the set.
    void AddOutput(const CMidiConnectionRecord& connection);
    void AddInput(const CMidiConnectionRecord& connection);
    const std::vector<CMidiConnectionRecord>& GetOutputs() const { return m_outputs; }
    const std::vector<CMidiConnectionRecord>& GetInputs() const { return m_inputs; }

private:
    explicit CTrackAutomationSet(CTrack* pTrack) : m_pTrack(pTrack) {}
    ~CTrackAutomationSet() = default;

    CTrack* m_pTrack;                              // not owned
    std::vector<CMidiConnectionRecord> m_outputs;
    std::vector<CMidiConnectionRecord> m_inputs;
    BOOL m_bArchived = FALSE;
    BOOL m_bPlaybackEnabled = FALSE;
};
