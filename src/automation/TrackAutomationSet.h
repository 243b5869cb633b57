#pragma once
// A track's automation set: the MIDI parameter connections of one track. Four built-in outputs
// tie the track's volume, pan, chorus and reverb to controllers 7, 10, 93 and 91 and a
// two-state connection ties its mute to track-mute commands; the outputs and inputs the user
// adds are kept in two lists and stored with the work file. The set switches its connections
// on and off with the track's port, archive flag and automation playback, follows the track
// through edits and renumbering, and renders the envelopes of its outputs and mute during
// playback (or into a standard MIDI file).
// The connections are built when the set is first used or its document first needs their
// parameters (the document defers the set), not when the track is made: a song of many tracks
// loads without building a set per track. Until then the port, archive and playback switches
// are only noted, and what they would have done to the parameters is done when it is built.
// A set still unbuilt when its song closes goes unbuilt.
// Thread: user-interface thread; the render calls run on the play thread and find an unbuilt
// set empty (the transport's start builds every set of its song). m_lock guards the lists
// and the building: every change takes it, and rendering holds it for one window. Each
// connection's own lock and its decimator's lock are taken inside it.
// Owned by its track (through ITrackAutomationSet::Delete); holds one reference to each
// connection and to the automation document of the track's song.
#include <atomic>
#include <mutex>
#include <vector>

#include "model/ITrackAutomationSet.h"
#include "platform/audioengine/DeferredParams.h"

class CAudAutomationDoc;
class CMidiEventQueue;
class CMidiInConnection;
class CMidiInConnectionMgr;
class CTrackMidiOutConnection;
class CTwoStateParamConnection;
struct IAutomationDoc;
struct IParamConnection;
struct ISmfEventSink;
struct ITimeConvert;

class CTrackAutomationSet final : public ITrackAutomationSet, private IDeferredParams
{
public:
    // The factory the automation subsystem installs (SetTrackAutomationSetFactory): a set on
    // the automation document of the track's song, deferred there, or with its built-in
    // connections made while the document cannot defer it; null when the song has no document
    // or a connection cannot be made. A deferred set that later cannot make a built-in
    // connection keeps those it made.
    static ITrackAutomationSet* Create(CTrack* pTrack);

    // The model's slots, by what they do here.
    void SetPort(int nPort) override;
    void SetArchived(int bArchived) override;
    ITrackAutomationSet* Clone() override { return Duplicate(); }
    void Delete() override { Destroy(); }
    HRESULT CopyTo(ITrackAutomationSet* pDest) override;
    HRESULT BindToTrack(CTrack* pTrack) override { return SetTrack(pTrack); }
    HRESULT Renumber(int nTrack) override { return Rebind(nTrack); }
    void SetPlaybackEnabled(BOOL bEnabled) override;
    void Reattach() override;
    bool CanStayUnbuiltThroughEmptying() override;
    // Builds the set now (with every set deferred before it) unless it is built.
    void EnsureBuilt();
    // Makes the parameter of the first output to paramId, nIndex active; E_FAIL without one.
    HRESULT EnableConnectionEnvelope(REFGUID paramId, int nIndex) override;
    void ResendValues() override { RefreshOutputs(); }
    // nArg1 the play queue (CMidiEventQueue*), nArg2 a file's event sink (ISmfEventSink*),
    // nArg3 a shift in ticks.
    HRESULT RenderAutomation(LONG nFrom, LONG nTo, intptr_t nArg1, intptr_t nArg2, intptr_t nArg3) override;
    // nArg1 the play queue.
    HRESULT RenderShapes(LONG nFrom, LONG nTo, intptr_t nArg1, intptr_t, intptr_t) override;
    void Write(CFile* pFile, int* pStatus) override { Save(pFile, pStatus); }
    void Read(CFile* pFile, int* pStatus, BOOL bDropInputs) override { Load(pFile, pStatus, bDropInputs); }

    // A new set for the same track, in the same state, with copies of the connections the
    // user added; null on failure.
    CTrackAutomationSet* Duplicate();
    // Releases every connection, built-ins too, and the document, and frees the set. A set
    // that was ever active is built first, so that its parameters stay in the document for an
    // undo of its track's deletion, unless the document dropped it (its song closes).
    void Destroy();
    // Empties pTarget's added connections and gives it copies of this set's.
    HRESULT CopyConnectionsTo(CTrackAutomationSet* pTarget);

    // Appends with a reference, telling the connection its track and (while the ports are
    // valid) the track's port. E_POINTER for null.
    HRESULT AddOutput(CTrackMidiOutConnection* pConnection);
    HRESULT AddInput(CMidiInConnection* pConnection);
    // Detach from the parameter (and the input manager) and release; E_FAIL when not held.
    HRESULT RemoveOutput(CTrackMidiOutConnection* pConnection);
    HRESULT RemoveInput(CMidiInConnection* pConnection);
    // From the last to the first; built-ins (and the mute connection) only when asked.
    HRESULT RemoveAll(BOOL bIncludeBuiltIns);

    // Re-targets every connection to track nTrack: a parameter that was active is active
    // again, another gets back the value PrepareForTrackCommand took. E_FAIL when a parameter
    // refuses to let a connection go.
    HRESULT Rebind(int nTrack);
    // Rebind, then the set, its outputs and its mute connection belong to pTrack.
    HRESULT SetTrack(CTrack* pTrack);
    // Before a track command: takes each output's parameter state and value and lets the
    // parameter go, inactive.
    HRESULT PrepareForTrackCommand();
    // Before the track's number changes: takes each output's parameter state and value again,
    // leaving the parameters as they are, so that Rebind restores what holds now.
    void RefreshValues();
    // One window of ticks nFrom..nTo-1: the outputs' envelopes into pQueue and/or pSink,
    // shifted by nShift ticks; the mute envelope into pQueue. E_FAIL when an output has no
    // target at all.
    HRESULT RenderOutputs(CMidiEventQueue* pQueue, ISmfEventSink* pSink, LONG nShift, LONG nFrom, LONG nTo);
    HRESULT RenderMute(CMidiEventQueue* pQueue, LONG nFrom, LONG nTo);
    // The outputs' envelopes from tick 0 to nTo into pSink, shifted by nShift ticks, converted
    // through pTime rather than the play sequence's time base (nothing need play).
    HRESULT RenderOutputsToFile(ISmfEventSink* pSink, LONG nShift, LONG nTo, ITimeConvert* pTime);
    // Every output whose parameter is active sends its current value again.
    void RefreshOutputs();
    // The first output and the first input to paramId, nNumber (borrowed, null when none);
    // either out may be null, not both (E_INVALIDARG). S_OK when every one asked for was found,
    // else S_FALSE. Never creates.
    HRESULT FindConnection(REFGUID paramId, int nNumber, CTrackMidiOutConnection** ppOutput,
                           CMidiInConnection** ppInput);

    // The outputs, then the inputs: a u32 count and the records of those not built in.
    void Save(CFile* pFile, int* pStatus);
    // Replaces the added connections by those read. Only records read whole become
    // connections; a short read sets *pStatus to 4, a connection that cannot be made 0.
    // bDropInputs reads the inputs and drops them (files of older releases).
    void Load(CFile* pFile, int* pStatus, BOOL bDropInputs);

    int GetOutputCount();
    CTrackMidiOutConnection* GetOutputAt(int i);   // borrowed
    int GetInputCount();
    CMidiInConnection* GetInputAt(int i);          // borrowed
    CTwoStateParamConnection* GetMuteConnection();
    BOOL IsActive() const { return m_bActive; }
    // Whether the built-in connections are made; asking builds nothing.
    bool IsBuilt() const { return m_bBuilt.load(); }

private:
    struct COutput
    {
        CTrackMidiOutConnection* pConnection;   // one reference
        BOOL bWasActive = FALSE;                // the parameter's state before it was let go
        bool bHasValue = false;
        double dValue = 0.0;                    // its value, from PrepareForTrackCommand
    };

    CTrackAutomationSet(CTrack* pTrack, IAutomationDoc* pDoc);
    ~CTrackAutomationSet();

    // Makes the built-in connections and does to them what the switches noted while unbuilt
    // would have done. Once; caller holds m_lock or no one else knows the set.
    HRESULT Build();
    // IDeferredParams: the document wants the set's parameters, or will never want them.
    void MakeDeferredParams() override;
    void DropDeferredParams() override;
    // Takes the set out of its document's deferred list when it is there.
    void LeaveDeferredList();
    HRESULT CreateBuiltIns();
    // Records each output's parameter state and value (caller holds m_lock); with bLetGo the
    // parameters are then let go, inactive.
    void TakeOutputStates(bool bLetGo);
    // Activates or suspends every connection by the stored state (only notes it while unbuilt).
    HRESULT UpdateActivation();
    // Activates (m_bActive) or suspends every connection; caller holds m_lock.
    HRESULT ApplyActivationLocked();
    // The MIDI-in connection manager of the track's song; null without one.
    CMidiInConnectionMgr* InputMgr();
    // The connections the user added (not built in), borrowed, in list order.
    void GetAddedConnections(std::vector<CTrackMidiOutConnection*>& outputs, std::vector<CMidiInConnection*>& inputs);
    int FindOutput(CTrackMidiOutConnection* pConnection);
    int FindInput(CMidiInConnection* pConnection);
    void ReleaseInput(CMidiInConnection* pConnection);
    void ReleaseOutput(CTrackMidiOutConnection* pConnection);

    std::recursive_mutex m_lock;
    CTrack* m_pTrack;                                // not owned
    IAutomationDoc* m_pDoc;                          // one reference
    CTwoStateParamConnection* m_pMute = nullptr;     // one reference
    std::vector<COutput> m_outputs;
    std::vector<CMidiInConnection*> m_inputs;        // one reference each
    // The track's number when the set was made: the built-ins target it whenever they are
    // made, as a renumbering (Rebind) builds the set first.
    int m_nFirstNumber = 0;
    int m_nPort = -1;
    BOOL m_bActive = FALSE;
    BOOL m_bPlaybackEnabled = FALSE;
    BOOL m_bPortsValid = FALSE;
    BOOL m_bArchived = FALSE;
    // Building. m_bBuilt is set once, under m_lock; read without it for a cheap test.
    std::atomic<bool> m_bBuilt{false};
    CAudAutomationDoc* m_pDeferringDoc = nullptr;   // m_pDoc's object when it deferred the set
    bool m_bListed = false;           // in m_pDeferringDoc's deferred list
    bool m_bDropped = false;          // left the list unbuilt as its song closes
    bool m_bActivationNoted = false;  // the switches were applied while unbuilt
    bool m_bWasActive = false;        // and found the set active at least once
};
