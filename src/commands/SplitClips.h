#pragma once
// Split Clips: cuts the selected clips in two or more at one time, repeatedly every N measures
// from a measure on, at every marker, or wherever the music rests for N measures. MIDI clips
// are cut by their windows alone (both parts keep every event, so widening a part shows the
// rest again) or destructively (each part keeps only its own events); audio clips are always
// cut by their windows, except in the split at silences, which follows the option for them too.
// Thread: user-interface thread.
#include "editing/Command.h"
#include "editing/ForEach.h"
#include "shell/EditCommandIds.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropSamples.h"

class CSeq;

enum class ESplitType : int
{
    kAtTime = 0,
    kRepeatedly = 1,
    kAtMarkers = 2,
    kWhenSilent = 3,
};

struct CSplitClipsOptions
{
    CPropEnum<ESplitType> type{ESplitType::kAtTime, 0, 3};
    CPropXTime splitTime{CXTime(), nullptr, nullptr};
    CPropInt firstMeasure{1, 1, INT32_MAX};
    CPropInt everyMeasures{8, 1, INT32_MAX};
    CPropInt silentMeasures{1, 1, INT32_MAX};
    CPropBool nonDestructive{TRUE};
    int nTimeFormat = 0;   // how the dialog shows the split time (CPropXTime's modes)

    void Reset();
    void CopyFrom(const CSplitClipsOptions& other);
};

// The block the dialog shows, kept for the whole run.
CSplitClipsOptions& GetSplitClipsOptions();

// Splits pStream at time, made for pCommand's undo: by the window alone (every event stays in
// both parts; fades kept on the outer ends) when bByWindow, else destructively (an audio event
// or envelope segment across the time is cut there; each part keeps its own events and the
// right part starts at its first event). A time that is not strictly inside the clip window,
// or a destructive split with every event on one side, leaves the clip whole. False when a
// copy cannot be made.
bool SplitClipAt(CCommand* pCommand, CStream* pStream, const CXTime& time, bool bByWindow);

class CCmdSplitClips final : public CCommand, public IForEachStream
{
public:
    static constexpr UINT kCommandId = ID_EDIT_SPLIT_CLIPS;
    // Splits at the now time with the default options and no dialog.
    static constexpr UINT kAtNowCommandId = ID_EDIT_SPLIT_CLIPS_AT_NOW;

    // bAtNow: the 33620 entry, which runs RunAtNow in place of the dialog.
    explicit CCmdSplitClips(bool bAtNow = false) : m_bAtNow(bAtNow) {}

    UINT GetCommandId() override { return kCommandId; }
    CString GetName() override;
    // The split time starts at the now time; the dialog (through the options hook) edits the
    // kept block, which the command then copies.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // Splits at the now time with default options; the kept block is not touched.
    BOOL RunAtNow(CSelection* pSelection);
    // The marker list is copied for undo.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;
    int Visit(CSelection* pSelection, CStream* pStream) override;

    const CSplitClipsOptions& GetOptions() const { return m_options; }

private:
    int SplitWhenSilent(CStream* pStream);

    bool m_bAtNow;
    CSplitClipsOptions m_options;
    CXTime m_time;   // during DoIt: where types 0 to 2 cut
};
