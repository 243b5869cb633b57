#pragma once
// Bounce to clips: track by track, the selected clips become one new clip. The MIDI clips of a
// track merge into one MIDI clip (each clip's events inside its window, notes cut at its end,
// velocities raised or lowered by the clip's velocity-offset envelope); the audio clips of an
// audio track are mixed down by the audio engine into one audio clip on the track, and the
// sources are deleted. The parts form one undo step; a part that fails takes the whole bounce
// back.
// Thread: user-interface thread.
// Ownership: the composite owns every part once it is filed; the document is borrowed.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "editing/Command.h"
#include "editing/ForEach.h"
#include "foundation/Dict.h"

class CBaseDocument;
class CTrkEvtSelection;
class CUndoComposite;

// Appends pSource's events inside its clip window to pTarget at their song times, a note cut at
// the window's end; with pVelocityEnvelope each note's velocity moves by the envelope's value
// at the note (0.5 none, 1.0 up by 126, 0.0 down by 125), kept within 1..127. 0 when either
// stream is missing, they are the same or an append fails.
BOOL CopyClipEvents(CStream* pSource, CStream* pVelocityEnvelope, CStream* pTarget);

// The MIDI part: the selected MIDI clips of each track merge into one new clip of the track;
// the sources and their velocity-offset envelopes go.
class CCmdMidiBounceToClips final : public CCommand, public IForEachStream
{
public:
    static constexpr UINT kCommandId = 33492;

    CString GetName() override;
    UINT GetCommandId() override { return kCommandId; }
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;
    int Visit(CSelection* pSelection, CStream* pStream) override;
    // The clips the last run made.
    const std::vector<CStream*>& GetCreatedStreams() const { return m_created; }

private:
    CDict<CTrack*, CStream*> m_newClips;   // track to its new clip, during a run
    std::vector<CStream*> m_sources;       // to delete, during a run
    // Each new clip's window in uticks: the earliest source start to the latest source end.
    std::map<CStream*, std::pair<LONGLONG, LONGLONG>> m_windows;
    std::vector<CStream*> m_created;
};

class CCmdBounceToClips final : public CUndoAction, public IForEachStream, public IForEachTrack
{
public:
    static constexpr UINT kCommandId = 33492;

    explicit CCmdBounceToClips(CBaseDocument* pDoc);
    ~CCmdBounceToClips() override;

    CString GetName() override;
    BOOL IsDone() override;
    BOOL IsUndone() override;
    BOOL Undo() override;
    BOOL Redo() override;
    // Bounces the document's selection, which then holds the merged MIDI clips; 1 when every
    // part was done (the action is then done), 0 with the song as it was.
    BOOL Run();
    // Streams: MIDI clips to the MIDI selection, the rest to the audio selection. Tracks: one
    // mixdown of the track's selected audio clips onto it.
    int Visit(CSelection* pSelection, CStream* pStream) override;
    int Visit(CSelection* pSelection, CTrack* pTrack) override;

private:
    BOOL Bounce(CSelection* pSelection);
    BOOL BounceAudio(CTrkEvtSelection* pAudio);
    BOOL DeleteAudioSources();

    CBaseDocument* m_pDoc;                           // borrowed
    std::unique_ptr<CUndoComposite> m_pComposite;
    std::unique_ptr<CTrkEvtSelection> m_pMidi;
    std::unique_ptr<CTrkEvtSelection> m_pAudio;
    std::unique_ptr<CTrkEvtSelection> m_pSources;    // the audio clips mixed down, to delete
};

// The Edit menu's bounce: run on pDoc and filed on its undo list when done.
void BounceToClips(CBaseDocument* pDoc);
