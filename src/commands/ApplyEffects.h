#pragma once
// Applying a track's real-time effects destructively. "Apply Audio Effects" mixes each selected
// audio clip of a track with effects down through the track's chain into a new clip on the
// track and deletes the source clip; "Apply MIDI Effects" runs the clips of each selected MIDI
// track with effects through the track's MIDI-effect chain. Either may then empty the chains it
// applied; undo gives the clips back but not the effects (the dialogs say so).
// Thread: user-interface thread; the chains change under the edit guard.
// Ownership: the audio command owns its undo group and the parts in it; songs, documents and
// chains are borrowed.
#include <memory>
#include <vector>

#include "editing/Command.h"
#include "editing/ForEach.h"

class CBaseDocument;
class CTrkEvtSelection;
class CUndoComposite;
struct IFxChain;

// Closes the property view of effect nIndex of pChain, if one is open; the windows install it.
using EffectPropsCloser = void (*)(IFxChain* pChain, int nIndex);
// Null removes it; without one no view is closed.
void SetEffectPropsCloser(EffectPropsCloser pfnCloser);

// The track's effects chain (an audio track's insert, a MIDI track's MIDI-effect insert)
// when it holds an effect; null otherwise.
IFxChain* GetTrackEffects(CTrack* pTrack);
// Closes each effect's property view and lets the effect go, the chain left empty.
void EmptyEffectsChain(IFxChain* pChain);

// Empties the effects chains of the audio tracks pSelection involves, then tells pDoc's views
// that effects changed.
class CTrkEffectsDestructor final : public IForEachTrack
{
public:
    CTrkEffectsDestructor(CBaseDocument* pDoc, CSelection* pSelection);
    int Visit(CSelection* pSelection, CTrack* pTrack) override;
};

class CCmdApplyAudioFx final : public CCommand, public IForEachEvent
{
public:
    static constexpr UINT kCommandId = 33286;

    CCmdApplyAudioFx();
    ~CCmdApplyAudioFx() override;

    CString GetName() override;
    UINT GetCommandId() override { return kCommandId; }
    // The dialog (through the options hook), then the bounces, the sources' delete and, when
    // asked, the chains emptied. The document's selection then holds the new clips. FALSE with
    // the song as it was on Cancel, when no selected clip lies on a track with effects, or
    // when a part failed (the engine's error is shown).
    BOOL RunWithOptions(CSelection* pSelection) override;
    // The whole group, from done to undone and back; FALSE from the wrong state.
    BOOL Undo() override;
    BOOL Redo() override;
    // Collects the audio clips of tracks with effects that hold selected audio events.
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;

    BOOL GetRemoveEffects() const { return m_bRemoveEffects; }
    void SetRemoveEffects(BOOL bRemove) { m_bRemoveEffects = bRemove; }

private:
    BOOL Apply(CTrkEvtSelection* pSelection);
    // Mixes pSource down through its track into a new clip, kept in created; pSources gains
    // pSource with its envelope clips.
    BOOL BounceClip(CBaseDocument* pDoc, CStream* pSource, CTrkEvtSelection* pSources, std::vector<CStream*>& created);

    BOOL m_bRemoveEffects = TRUE;
    std::vector<CStream*> m_sources;   // during a run, in the order the walk met them
    std::unique_ptr<CUndoComposite> m_pComposite;
};

class CCmdApplyMidiFx final : public CCommand, public IForEachTrack
{
public:
    static constexpr UINT kCommandId = 33154;

    CString GetName() override;
    UINT GetCommandId() override { return kCommandId; }
    // The dialog (through the options hook), then the command; FALSE on Cancel.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // Each selected MIDI track with effects takes part with all its clips.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    // Every MIDI or empty clip of those tracks goes through the chain, effect after effect, from
    // the song's start to its end; the events the effects take are replaced by what the last
    // one gives back. A track without clips gets one, kept only when it receives events. FALSE,
    // nothing to undo, when no selected MIDI track has effects.
    BOOL DoIt(CSelection* pWorking) override;
    int Visit(CSelection* pSelection, CTrack* pTrack) override;

    BOOL GetRemoveEffects() const { return m_bRemoveEffects; }
    void SetRemoveEffects(BOOL bRemove) { m_bRemoveEffects = bRemove; }

private:
    BOOL ApplyChain(IFxChain* pChain, CStream* pClip, LONG lEndTick);

    BOOL m_bRemoveEffects = TRUE;
    CDuperSwapper* m_pPreparing = nullptr;   // during Prepare
    BOOL m_bPrepared = TRUE;                  // during Prepare
    std::vector<int> m_tracks;                // the tracks taking part, during a run
};
