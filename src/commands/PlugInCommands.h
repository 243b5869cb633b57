#pragma once
// The off-line plug-in commands, chosen from a plug-in menu: CCmdAudAMFilter runs one audio
// effect over the selected audio, CCmdMidiFilter one MIDI effect over the selected MIDI events.
// Each first shows the plug-in dialog, in which the user sets the plug-in's values (and, for
// audio, how the result is mixed); OK runs the command as one undo step, Cancel changes
// nothing. The dialog lives in a window library: it installs the runner that shows it.
// Thread: user-interface thread. A command owns one reference to its plug-in until its options
// step ends.
#include <map>
#include <vector>

#include "commands/AudCommand.h"
#include "editing/ForEach.h"
#include "platform/base/Unknown.h"

class CBaseDocument;
class CMidiEventQueue;
class CPlugIn;
struct IFxBlockProcess;
struct IPlxEventFilter;

// How an audio effect's result is kept (the dialog's Mixing tab): in place with a mono or
// stereo result, or as a submix sent to a return track; the source kept or not.
struct CPlugInMixing
{
    int nMixMode = 1;           // EAMFilterMixMode
    int nReturnTrack = 0;
    BOOL bKeepSource = FALSE;
};

// What the plug-in dialog is shown for.
struct CPlugInDialogRequest
{
    CCommand* pCommand;         // audition runs it
    CBaseDocument* pDoc;        // may be null
    CLSID clsid;
    IUnknown* pPlugIn;
    CString strCaption;
    CPlugInMixing* pMixing;     // null: no Mixing tab
};

// TRUE when the user confirmed (OK); *request.pMixing holds the Mixing tab's values then.
using PlugInDialogRunner = BOOL (*)(const CPlugInDialogRequest& request);
// Null removes the runner; without one nobody confirms and the commands do nothing.
void SetPlugInDialogRunner(PlugInDialogRunner pfnRunner);

// The makers the plug-in entries' CreateInstance calls (PlugInManager.h): null when the entry
// is not of the command's kind or its plug-in cannot be made.
CCommand* MakeAudAMFilterCommand(const CPlugIn& plugIn, UINT nCommandId);
CCommand* MakeMidiFilterCommand(const CPlugIn& plugIn, UINT nCommandId);
// Installs both makers.
void InstallPlugInCommandMakers();

// The track's first MIDI or empty clip; null when it has none.
CStream* FirstMidiClip(CTrack* pTrack);
// Puts a MIDI effect's output into pStream at the output's song ticks (a negative tick at 0)
// and sorts it; a result before the clip's window widens the window to begin there, the other
// events keeping their places in the song. FALSE when an insertion fails.
BOOL InsertEffectOutput(CStream* pStream, const CMidiEventQueue& output);

class CCmdAudAMFilter final : public CCmdAud, public IForEachTrack
{
public:
    // Takes a reference to pFilter (an IBaseFilter that processes blocks).
    CCmdAudAMFilter(IUnknown* pFilter, const CLSID& clsid, UINT nCommandId, const CString& strLabel);
    ~CCmdAudAMFilter() override;

    UINT GetCommandId() override { return m_nCommandId; }
    CString GetName() override { return m_strLabel; }
    // The dialog with its Mixing tab, the mix mode starting mono when every selected audio
    // track plays mono; OK runs the command, reporting the engine's error when it fails.
    BOOL RunWithOptions(CSelection* pSelection) override;
    CPlugInMixing& GetMixing() { return m_mixing; }
    // A submix send changes the return track too.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    // In place: the selected audio's range is processed where it lies. A submix send puts the
    // processed range of each selected event into a clip of its own on the return track (an
    // audio track made with that number when there is none; a MIDI track there refuses), and
    // unless the source is kept takes the range out of the source clips.
    BOOL DoIt(CSelection* pWorking) override;

protected:
    BOOL ProcessTrack(CSelection* pWorking) override;

private:
    // Measures the largest playback interleave of the selected audio tracks.
    int Visit(CSelection* pSelection, CTrack* pTrack) override;
    // The engine track's events, processed, as clips of the return track.
    BOOL SendToReturnTrack(IFxBlockProcess* pEffect);

    IUnknown* m_pFilter;
    CLSID m_clsid;
    UINT m_nCommandId;
    CString m_strLabel;
    CPlugInMixing m_mixing;
    int m_nLargestInterleave = 0;
    CTrack* m_pReturnTrack = nullptr;   // during a submix send's DoIt
};

class CCmdMidiFilter final : public CCommand, public IForEachEvent
{
public:
    // Takes a reference to pFilter.
    CCmdMidiFilter(IPlxEventFilter* pFilter, const CLSID& clsid, UINT nCommandId, const CString& strLabel);
    ~CCmdMidiFilter() override;

    UINT GetCommandId() override { return m_nCommandId; }
    CString GetName() override { return m_strLabel; }
    // Connects the plug-in to a host context that knows the selection, shows the dialog and
    // on OK runs the command; the plug-in is disconnected afterwards. FALSE when it refuses
    // the context or the user cancels.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // The selected events the plug-in takes (notes, controllers, texts...), clip by clip, are
    // replaced by what it gives back. With no events on any selected track, a plug-in that
    // generates gets a new clip on the first selected track. FALSE with no selected track.
    BOOL DoIt(CSelection* pWorking) override;
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;

private:
    enum class EPass { Measure, Collect };

    BOOL FilterStream(CStream* pStream, const std::vector<int>& indices);

    IPlxEventFilter* m_pFilter;
    CLSID m_clsid;
    UINT m_nCommandId;
    CString m_strLabel;
    EPass m_pass = EPass::Measure;
    LONG m_lFirstStart = 0;
    LONG m_lLastStart = 0;
    LONG m_lLastEnd = 0;
    LONG m_lFromTick = 0;
    LONG m_lThruTick = 0;
    std::map<CStream*, std::vector<int>> m_collected;   // during DoIt: the handed events' indices
};
