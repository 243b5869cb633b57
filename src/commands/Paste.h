#pragma once
// Edit Paste: asks for the paste options (through the options hook), makes room with a slide
// or wipe when the material already there is to be replaced or slid, and runs the paste engine;
// both parts form one undo step. Drag-and-drop and the track view's drops run the same command
// without asking. The options the dialog edits are kept for the whole run and stored under
// "PasteOptions".
// Thread: user-interface thread.
#include <memory>

#include "commands/PasteEngine.h"
#include "editing/Command.h"
#include "foundation/Dict.h"
#include "foundation/XTime.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropSamples.h"

class CSeq;
class CSeqClipboard;
class CUndoComposite;

// The paste dialog's values. Track and bus numbers count from 1 here.
struct CPasteProps
{
    CPropXTime startTime{CXTime(), nullptr, nullptr};
    CPropInt repetitions{1, 1, 100};
    CPropInt destTrack{1, 1, CCmdPasteImp::kLastTrack};
    CPropInt busIndex{1, 1, 128};
    CPropBool toBus{FALSE};
    CPropBool toOneTrack{FALSE};
    CPropBool linkRepetitions{FALSE};
    CPropBool linkToSource{FALSE};
    CPropBool alignToMeasures{FALSE};
    CPropXTime interval{CXTime(), nullptr, nullptr};
    CPropEnum<EPasteExisting> existing{EPasteExisting::kBlend, 0, 2};
    CPropBool events{TRUE};
    CPropEnum<EPasteMethod> method{EPasteMethod::kNewClips, 0, 1};
    CPropBool tempos{TRUE};
    CPropBool meters{TRUE};
    CPropBool markers{TRUE};
    CPropBool clipAutomation{FALSE};
    CPropBool trackAutomation{FALSE};
    int nAdvanced = 0;         // the dialog shows its advanced part
    CXTime clipboardLength;    // of the last interactive paste, for aligning to measures
    bool bLoaded = false;      // the stored choices were read in this run

    // The two times re-bound to pSeq's time base, their values kept.
    void Rebind(CSeq* pSeq);
};
CPasteProps& GetPasteProps();
// Reads the stored choices once per run; the automation options default to what the
// clipboard holds.
void LoadPasteOptions(const CSeqClipboard& clipboard);
void StorePasteOptions();

// What the clipboard offers a paste, for the dialog's choices.
struct CPasteMaterial
{
    int nTracks = 0;
    bool bMidi = false;
    bool bAudio = false;
    bool bClipAutomation = false;
    bool bTrackAutomation = false;
    bool bTempos = false;
    bool bMeters = false;
    bool bMarkers = false;
    bool bSameSong = false;    // copied from the song it goes to

    static CPasteMaterial Of(const CSeqClipboard& clipboard, CSeq* pDestSeq);
    // Audio or clip automation: such material always becomes new clips.
    bool HasClips() const { return bAudio || bClipAutomation; }
};

// The paste dialog's choices that its rules read and may change.
struct CPasteChoices
{
    bool bEvents = true;
    bool bToOneTrack = false;
    EPasteExisting existing = EPasteExisting::kBlend;
    int nRepetitions = 1;
    bool bAlign = false;
    EPasteMethod method = EPasteMethod::kNewClips;
    bool bLinkRepetitions = false;
    bool bLinkToSource = false;
    bool bBus = false;                 // the bus radio is checked
    bool bClipAutomation = false;
    bool bTrackAutomation = false;
};

// Which of the paste dialog's controls can be used.
struct CPasteEnabling
{
    bool bEvents = false;              // 1007
    bool bToOneTrack = false;          // 1022
    bool bNewClips = false;            // 1026
    bool bExistingClips = false;       // 1027
    bool bInterval = false;            // 1023 and 1024
    bool bAlign = false;               // 1014
    bool bLinkRepetitions = false;     // 1011
    bool bLinkToSource = false;        // 1012
    bool bBusRadio = false;            // 2062
    bool bTrackCombo = false;          // 1021
    bool bBusCombo = false;            // 2063
    bool bClipAutomation = false;      // 2064
    bool bTrackAutomation = false;     // 2065
    bool bTempos = false;              // 1008
    bool bMeters = false;              // 1009
    bool bMarkers = false;             // 1010
};

// The paste dialog's rules: what the clipboard allows, with the choices it forces (to one
// track for a single track, new clips for audio and clip automation, no links where they
// cannot be made, no bus without track or bus automation).
CPasteEnabling ApplyPasteDialogRules(const CPasteMaterial& material, CPasteChoices& choices);

// The program-wide automatic-crossfade switch of the track view, read by pastes and drops.
bool GetAutoCrossfade();
void SetAutoCrossfade(bool bOn);

// Whether Edit Paste can run: not while the transport records, and only with a clipboard.
BOOL CanEditPaste();

// A length L from start S rounded to whole measures: from the start of S's measure to the
// start of the measure holding S + L, at least one measure; musical.
CXTime AlignIntervalToMeasures(CSeq* pSeq, const CXTime& start, const CXTime& length);

class CCmdPaste : public CCommand
{
public:
    static constexpr UINT kCommandId = CCmdPasteImp::kCommandId;

    // pTrackMap (borrowed, may be null) receives clipboard track -> destination track and
    // steers the paste through it.
    CCmdPaste(CSeq* pDestSeq, const CPasteOptions& options, bool bShowDialog, CDict<int, int>* pTrackMap);
    ~CCmdPaste() override;

    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "EditPaste40"; }
    CString GetName() override;
    // Done while its undo step holds a part and is not undone.
    BOOL IsDone() override;
    BOOL IsUndone() override;
    BOOL Undo() override;
    BOOL Redo() override;
    BOOL CanAudition() override { return FALSE; }

    // Refuses audio of another format (after the warning), asks for the options when told to
    // and pastes; nothing remains of a run that fails.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // Start time, destination track (from 0), to one track, repetitions, interval, paste as,
    // events, tempo, meter/key changes and markers (11 words: blends); then existing material,
    // one ignored word and align to measures (14: never links repetitions); then link
    // repetitions.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    // With the options given at construction, without asking; the pasted clips become the
    // selection.
    BOOL RunNoDialog(CSelection* pSelection);

    const CPasteOptions& GetOptions() const { return m_options; }

private:
    // The slide or wipe (when asked for), then the paste engine; the composite is rolled back
    // when the engine fails. With bSelectPasted the pasted clips become the selection.
    BOOL PasteIntoComposite(CSelection* pSelection, bool bSelectPasted);
    BOOL PrepareExisting(CSelection* pSelection, CCmdPasteImp* pWorker);
    void FillTrackMap(int nFirstDest);
    // The dialog's values into the options; bAnd combines the kinds with what was offered.
    void TakeProps(const CPasteProps& props, bool bAnd);

    CSeq* m_pDestSeq;
    CPasteOptions m_options;
    bool m_bShowDialog;
    CDict<int, int>* m_pTrackMap;   // borrowed
    std::unique_ptr<CUndoComposite> m_pComposite;
};

// Edit Paste from the menu: the dialog's defaults, and after a paste the parameter states of
// each clipboard track copied to the new track it went to. The undo list takes it when done.
void RunPasteCommand(CBaseDocument* pDoc);
