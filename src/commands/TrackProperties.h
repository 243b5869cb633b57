#pragma once
// The track property commands: each changes one property of the tracks the selection touches
// (or of one named track, created when missing) as one undoable step, from the Track menu
// through its dialog or from its script form "(Keyword value track)", track -1 meaning the
// selection. A track whose output port is negative is an audio track, unless it is the bus
// pseudo-track; every other track counts as a MIDI track here.
// Thread: user-interface thread.
#include <climits>
#include <vector>

#include "editing/BaseDocument.h"
#include "editing/Command.h"
#include "editing/ForEach.h"
#include "platform/base/CString.h"

class CSeq;
class CTrack;

// A MIDI track in the sense of the track commands: not an audio track.
bool IsMidiTrack(CTrack* pTrack);

// The enabling of the track property commands: never while recording; otherwise when the
// selection touches a track, else when the document's current track exists.
BOOL CanRunTrackCommand(CSelection* pSelection);
// The document's current track in the selection's song; null when it has none.
CTrack* GetCurrentTrack(CSelection* pSelection);
// Whether the selection's tracks (every track of the document when it touches none) include
// audio tracks and MIDI tracks.
void GetSelectedTrackKinds(CSelection* pSelection, BOOL* pbHasAudio, BOOL* pbHasMidi);
// The numbers of the existing tracks selected by number (not by their events), ascending.
std::vector<int> GetTracksSelectedByNumber(CSelection* pSelection);
// Pushes a MIDI track's output settings (bank and patch, flags, levels and offsets) to the
// engine when its song is the one the engine plays; nothing for audio tracks. A thru that
// follows the current track hands the driver the track's port, channel and offsets (the song's
// thru record is left as saved).
void SendTrackPatch(CTrack* pTrack);
// Audio in a stopped song plays by the audio clock: an internal clock gives way to it and the
// project is marked modified. Nothing while the transport plays or records.
void SwitchStoppedSongToAudioClock(CBaseDocument* pDoc);

// What the property dialog of a command asks: a single value of a kind, starting at a fixed
// value (the tracks' current values are not shown), with its caption, label and help ids.
struct CTrackPropDialog
{
    enum EKind { kText, kInt, kPitchOffset, kTimeOffset };
    EKind kind;
    int nStart;
    int nMin;
    int nMax;
    UINT nIDCaption;
    UINT nIDLabel;
    UINT nIDHelp;
};

class CCmdSetTrackProperty : public CCommand, public IForEachTrack
{
public:
    // nTargetTrack -1: the selection's tracks, or the current track when it touches none.
    explicit CCmdSetTrackProperty(int nTargetTrack = -1) : m_nTarget(nTargetTrack) {}

    // Undo also pushes every MIDI track's output settings to the engine again, so that the
    // restored bank, patch and levels are heard.
    BOOL Undo() override;
    BOOL Redo() override;
    BOOL DoIt(CSelection* pWorking) override;
    // Duplicates the named (or current) track when the command does not work on the selection.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    // Asks for the value through the options hook (no dialog: the value stays) and executes.
    // FALSE on Cancel.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // (Keyword value) or (Keyword value track); any other count raises the script error.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    // Changes one track; kVisitStop fails the command.
    int Visit(CSelection* pSelection, CTrack* pTrack) override;

    // The dialog RunWithOptions asks through; null for the commands that show none.
    virtual const CTrackPropDialog* GetDialog() const { return nullptr; }
    // The value confirmed in the dialog, stored as the command keeps it.
    virtual void SetValueFromDialog(int nShown) { m_nValue = nShown; }

    int GetTargetTrack() const { return m_nTarget; }
    void SetTargetTrack(int nTrack) { m_nTarget = nTrack; }
    int GetValue() const { return m_nValue; }
    void SetValue(int nValue) { m_nValue = nValue; }
    CBaseDocument* GetDocument() const { return m_pDoc; }

protected:
    // Changes pTrack; kVisitNext to go on, kVisitStop to fail the command.
    virtual int ApplyTo(CTrack* pTrack) = 0;
    // The hint sent after hint 6 when the command succeeded; 0 for none.
    virtual int GetExtraHint() const { return 0; }
    // Reads the script's value argument (and the track when pTrack is given) into the command.
    virtual void ReadScriptValue(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope,
                                 CProperty* pTrack);

    int m_nTarget;
    CBaseDocument* m_pDoc = nullptr;   // recorded by DoIt
    int m_nValue = 0;
};

class CCmdTrackName final : public CCmdSetTrackProperty
{
public:
    using CCmdSetTrackProperty::CCmdSetTrackProperty;
    static constexpr UINT kCommandId = 32915;
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "TrackName"; }
    const CTrackPropDialog* GetDialog() const override;
    const CString& GetNewName() const { return m_strName; }
    void SetNewName(const char* pszName) { m_strName = pszName; }

protected:
    int ApplyTo(CTrack* pTrack) override;
    int GetExtraHint() const override { return CBaseDocument::kHintTrackName; }
    void ReadScriptValue(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope,
                         CProperty* pTrack) override;

private:
    CString m_strName;
};

// Value 1 playing, 0 muted, -1 the opposite of each track's mute; any other value fails.
// The mute bit stays with a track when undo data swaps its copy in, so the command sets the
// song's tracks itself and keeps what it changed for undo and redo.
class CCmdTrackMute final : public CCmdSetTrackProperty
{
public:
    using CCmdSetTrackProperty::CCmdSetTrackProperty;
    static constexpr UINT kCommandId = 32916;
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "TrackActive"; }
    BOOL RunWithOptions(CSelection* pSelection) override;
    BOOL Undo() override;
    BOOL Redo() override;

protected:
    int ApplyTo(CTrack* pTrack) override;

private:
    struct CChange
    {
        int nTrack;
        BOOL bMutedBefore;
    };
    // Each changed track of the song gets its mute before (bBefore) or after the command.
    void SetMutes(bool bBefore);
    std::vector<CChange> m_changes;
};

// Value 1 not archived, 0 archived, -1 the opposite of each track's; any other value fails.
class CCmdTrackArchive final : public CCmdSetTrackProperty
{
public:
    using CCmdSetTrackProperty::CCmdSetTrackProperty;
    static constexpr UINT kCommandId = 32917;
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "TrackArchive"; }
    BOOL RunWithOptions(CSelection* pSelection) override;

protected:
    int ApplyTo(CTrack* pTrack) override;
};

class CCmdTrackKeyPlus final : public CCmdSetTrackProperty
{
public:
    using CCmdSetTrackProperty::CCmdSetTrackProperty;
    static constexpr UINT kCommandId = 32920;
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "TrackKey+"; }
    const CTrackPropDialog* GetDialog() const override;

protected:
    int ApplyTo(CTrack* pTrack) override;
    int GetExtraHint() const override { return CBaseDocument::kHintTrackOffsets; }
};

class CCmdTrackVelPlus final : public CCmdSetTrackProperty
{
public:
    using CCmdSetTrackProperty::CCmdSetTrackProperty;
    static constexpr UINT kCommandId = 32921;
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "TrackVel+"; }
    const CTrackPropDialog* GetDialog() const override;

protected:
    int ApplyTo(CTrack* pTrack) override;
};

class CCmdTrackTimePlus final : public CCmdSetTrackProperty
{
public:
    using CCmdSetTrackProperty::CCmdSetTrackProperty;
    static constexpr UINT kCommandId = 32922;
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "TrackTime+"; }
    const CTrackPropDialog* GetDialog() const override;

protected:
    int ApplyTo(CTrack* pTrack) override;
};

// Two targets: the value is the audio output (-1, -2, ...) for audio tracks, the MIDI target
// the port for MIDI tracks; kUnchanged leaves the tracks of that kind alone. Archived tracks,
// and tracks with clips that would change kind, keep their port.
class CCmdTrackPort : public CCmdSetTrackProperty
{
public:
    static constexpr int kUnchanged = INT_MAX;
    explicit CCmdTrackPort(int nTargetTrack = -1) : CCmdSetTrackProperty(nTargetTrack) {}
    static constexpr UINT kCommandId = 32918;
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "TrackPort"; }
    // Asks through the options hook with the selection's kinds known (GetSelectionKinds).
    BOOL RunWithOptions(CSelection* pSelection) override;

    int GetAudioTarget() const { return m_nValue; }
    int GetMidiTarget() const { return m_nMidiTarget; }
    void SetTargets(int nAudio, int nMidi)
    {
        m_nValue = nAudio;
        m_nMidiTarget = nMidi;
    }
    // What RunWithOptions found, for the dialog's enabling.
    BOOL SelectionHasAudio() const { return m_bHasAudio; }
    BOOL SelectionHasMidi() const { return m_bHasMidi; }

protected:
    int ApplyTo(CTrack* pTrack) override;
    int GetExtraHint() const override { return CBaseDocument::kHintTrackOutput; }
    // A value of 0 or more chooses the MIDI port (modulo the port count), a negative one the
    // audio output (-1 the first, modulo the output count); the other kind stays unchanged.
    void ReadScriptValue(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope,
                         CProperty* pTrack) override;

private:
    int m_nMidiTarget = 0;
    BOOL m_bHasAudio = FALSE;
    BOOL m_bHasMidi = FALSE;
};

// -1 none, 0..15 channels 1..16; the dialog shows the channel number (0 none).
class CCmdTrackChan final : public CCmdSetTrackProperty
{
public:
    using CCmdSetTrackProperty::CCmdSetTrackProperty;
    static constexpr UINT kCommandId = 32919;
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "TrackChannel"; }
    const CTrackPropDialog* GetDialog() const override;
    void SetValueFromDialog(int nShown) override { m_nValue = nShown - 1; }

protected:
    int ApplyTo(CTrack* pTrack) override;
    int GetExtraHint() const override { return CBaseDocument::kHintTrackOutput; }
};

class CCmdTrackBank final : public CCmdSetTrackProperty
{
public:
    using CCmdSetTrackProperty::CCmdSetTrackProperty;
    static constexpr UINT kCommandId = 32923;
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "TrackBank"; }
    const CTrackPropDialog* GetDialog() const override;

protected:
    int ApplyTo(CTrack* pTrack) override;
    int GetExtraHint() const override { return CBaseDocument::kHintTrackBank; }
};

class CCmdTrackPatch final : public CCmdSetTrackProperty
{
public:
    using CCmdSetTrackProperty::CCmdSetTrackProperty;
    static constexpr UINT kCommandId = 32924;
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "TrackPatch"; }
    const CTrackPropDialog* GetDialog() const override;

protected:
    int ApplyTo(CTrack* pTrack) override;
    int GetExtraHint() const override { return CBaseDocument::kHintTrackPatch; }
};

// 0..127 on the MIDI scale; -1 changes nothing (the step is still kept).
class CCmdTrackVolume final : public CCmdSetTrackProperty
{
public:
    using CCmdSetTrackProperty::CCmdSetTrackProperty;
    static constexpr UINT kCommandId = 32925;
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "TrackVolume"; }
    const CTrackPropDialog* GetDialog() const override;

protected:
    int ApplyTo(CTrack* pTrack) override;
    int GetExtraHint() const override { return CBaseDocument::kHintTrackVolPan; }
};

// 0..127 on the MIDI scale, 64 the exact centre; -1 changes nothing (the step is still kept).
class CCmdTrackPan final : public CCmdSetTrackProperty
{
public:
    using CCmdSetTrackProperty::CCmdSetTrackProperty;
    static constexpr UINT kCommandId = 32926;
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "TrackPan"; }
    const CTrackPropDialog* GetDialog() const override;

protected:
    int ApplyTo(CTrack* pTrack) override;
    int GetExtraHint() const override { return CBaseDocument::kHintTrackVolPan; }
};
