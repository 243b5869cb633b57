#pragma once
// The mixdown: the song's audio, over the selected range or the whole song, rendered off-line
// by the audio engine into one result per source bus (or one in all) and written to files.
// The render works on a complete copy of the song, so that what the options leave out (mute
// and solo, track effects, other buses) is changed on the copy only; the song itself, the
// engine's play document and its position are as before once the command ends. Encoded
// exports render a temporary wave file into the engine's wave-file folder, encode it into the
// chosen folder and delete it whatever the encoder's outcome.
// Thread: user-interface thread; one mixdown runs at a time.
#include <memory>
#include <vector>

#include "editing/Command.h"
#include "platform/audioengine/AudMeter.h"
#include "shell/MixdownOptions.h"

class CAudDocument;
class CAudEvent;
class CSeq;
class CStream;
class CTrack;
struct IAutomationParam;
struct IAutomationRender;

class CCmdAudMixdown : public CCommand
{
public:
    ~CCmdAudMixdown() override;

    // What the dialog or the caller chose.
    CMixdownOptions m_options;

    // The caller filled the options: the mix at once, without a dialog.
    BOOL RunWithoutDialog(CSelection* pWorking);
    // The bounce to tracks: each result becomes an audio clip at the range's start, on track
    // nFirstTrack and the ones after it; a track that does not exist is made, sent to the
    // result's bus, at volume 101/127 and panned to its side (left 0, right 127, stereo 64).
    // Tracks and clips made are undone as one step; a failure leaves the song as it was.
    BOOL DoIt(CSelection* pWorking) override;
    // The tracks the results may land on that the song has already take part in the step.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    // The clips the last bounce to tracks made, in the order of the results.
    const std::vector<CStream*>& GetResultClips() const { return m_resultClips; }

protected:
    // Renders the mix and, when it succeeded, runs the command under the undo framework; 0 when
    // the render failed (reported to the user) or the command did.
    BOOL RunMixdown(CSelection* pWorking);
    // The engine outputs the render enabled: buses when each source is separate, else the one
    // hardware output.
    const std::vector<int>& GetMixOutputs() const { return m_outputs; }
    // A trim is clip automation's: a mix without clip automation leaves trims out too.
    void ClearTrimsWithoutClipAutomation();
    // The format of each result (one side with separate sides).
    const CAudWaveFormat& GetResultFormat() const { return m_format; }
    // Disables the outputs, gives the engine its play document, position, loop and MIDI input
    // back and destroys the copy; safe to call twice.
    void EndMix();

private:
    BOOL PrepareMixCopy(CSelection* pWorking);
    // One result as a clip on track nTrack of pSeq, made when missing; FALSE when the track or
    // clip could not be made.
    BOOL AddResultClip(CSeq* pSeq, int nTrack, int nBus, int nPan, const CAudEvent* pResult);
    // With a range and selected tracks, only the selected streams keep their events in the
    // copy, and of a stream selected in part only its selected events in the range.
    BOOL KeepSelectedStreams(CSelection* pWorking);
    BOOL EnableOutputs();
    // Track and bus levels at their defaults (101/127, centred) for a mix without their
    // automation: the copy shares their parameters with the song, so each is saved first.
    void SetDefaultTrackLevels(CTrack* pTrack);
    void SetDefaultBusLevels(CAudDocument* pAudio);
    // Takes the caller's reference to pParam (null: nothing shared).
    void SaveSharedLevel(IAutomationParam* pParam);
    // The kinds of envelopes the render plays (IAutomationRender), from the options; the
    // word in force before is set back by EndMix.
    void SetRenderFlags(CAudDocument* pAudio);
    // Puts back what the copy shares with the song, as it was before the mix.
    void RestoreShared();

    // A parameter the copy shares with the song, as it was before the mix changed it.
    struct SSharedLevel
    {
        IAutomationParam* pParam = nullptr;   // counted
        double dValue = 0.0;
        bool bHadValue = false;
        LONG nState = 0;
    };

    CSeq* m_pCopy = nullptr;
    std::vector<SSharedLevel> m_sharedLevels;
    IAutomationRender* m_pRender = nullptr;   // counted; the render flags' owner while changed
    LONG m_nRenderFlagsBefore = 0;
    CAudDocument* m_pPlayDocBefore = nullptr;
    LONGLONG m_nPositionBefore = 0;
    bool m_bMidiInputBefore = false;
    bool m_bLoopBefore = false;
    LONGLONG m_nLoopFromBefore = 0;
    LONGLONG m_nLoopThruBefore = 0;
    LONGLONG m_nStartSample = 0;
    LONGLONG m_nEndSample = 0;
    CAudWaveFormat m_format{};
    std::vector<int> m_outputs;
    std::vector<CStream*> m_resultClips;
    bool m_bEachSource = false;
};

// The bounce to clips of other commands: every option off but clip automation, one mix of the
// selected buses onto the tracks from nFirstTrack on, run without a dialog.
class CCmdAudBounceToClip final : public CCmdAudMixdown
{
public:
    CCmdAudBounceToClip();
    UINT GetCommandId() override { return kCommandId; }
    CString GetName() override;
    BOOL RunWithOptions(CSelection* pSelection) override { return RunWithoutDialog(pSelection); }

    static constexpr UINT kCommandId = 32938;
};

// Bounce to tracks: the mixdown dialog (through the options hook) chooses the sources, the first
// track that receives the results and what the mix includes; then the mix onto the tracks.
class CCmdAudBounceToTrack final : public CCmdAudMixdown
{
public:
    CCmdAudBounceToTrack();
    UINT GetCommandId() override { return kCommandId; }
    CString GetName() override;
    // The project's bit depth, no source chosen yet, the dialog, then the mix; 0 on Cancel.
    BOOL RunWithOptions(CSelection* pSelection) override;

    static constexpr UINT kCommandId = 32938;
};

// Export Audio: the export-audio file dialog, then the mix into wave files, or wave files that
// an encoder turns into RealAudio, Windows Media or MP3 files. Changes no track.
class CCmdAudBounceToFile final : public CCmdAudMixdown
{
public:
    UINT GetCommandId() override { return kCommandId; }
    // The options dialog (through the options hook), then the mix; 0 on Cancel.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // Writing the files changes nothing in the project: the written files are all there is to
    // it, so the command runs on the mixed selection itself, without undo data, and stays not
    // done, which keeps it out of the undo history. DoIt's result.
    BOOL Execute(CSelection* pSelection) override;
    BOOL DoIt(CSelection* pWorking) override;

    static constexpr UINT kCommandId = 32938;
};
