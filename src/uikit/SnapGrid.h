#pragma once
// The snap-to-grid object of the editing views: to which time a time under the mouse is
// pulled. By mode: a musical grid counted from each measure start, an absolute-time grid
// counted from time zero, or the nearest of a sorted list of snap points (markers, or the
// event or clip edges of one track). It also finds the nearest zero crossing of an audio
// clip when that option is on. Each time ruler, the staff view and the loop construction view
// embed one; the clips pane, its tools and the piano roll reach it through their ruler.
// The dialog that edits the settings lives with the windows: src/app installs it
// (SetSnapDialogHook), so this library needs no window code.
// Thread: user-interface thread. Borrows the document; owns its points and its read buffer.
#include <memory>

#include "platform/base/Types.h"
#include "uikit/XTimeList.h"

class CAudEvent;
class CSeq;
struct ISeqDocument;

// What the snap dialog is given and, on OK, hands back.
struct CSnapDialogRequest
{
    // In: the duration rows offered, the host's move-mode flag (null: no move choice), the
    // screen point for the dialog's top left corner (null: centred), and the song.
    BOOL bOfferNone = FALSE;
    BOOL bOfferEvents = FALSE;
    int nFirstRow = -1;
    int nLastRow = -1;
    int* pMoveFlag = nullptr;
    const POINT* pPosition = nullptr;
    CSeq* pSeq = nullptr;
    // In, and out on OK.
    int nResolution = 0;
    int nMode = 0;
    LONGLONG nAbsStep = 0;
    BOOL bZeroCrossing = FALSE;
};

// Runs the dialog; TRUE on OK with the request's settings (and the move flag) updated.
using SnapDialogHook = BOOL (*)(CSnapDialogRequest& request);
// Null removes the dialog: EditSettings then answers FALSE.
void SetSnapDialogHook(SnapDialogHook pfnHook);

class CSnapGrid
{
public:
    // Resolution that means one measure of the meter in force.
    static constexpr int kMeasure = 3840000;
    enum EMode
    {
        kModeMusical = 0,
        kModeSamples = 1,
        kModeSeconds = 2,
        kModeFrames = 3,
        kModeMarkers = 4,
        kModeEvents = 5,
        kModeClips = 6,
    };

    // bOfferNone and bOfferEvents add the dialog's "<none>" (resolution 0) and "События"
    // (resolution -1) rows.
    CSnapGrid(BOOL bOfferNone, BOOL bOfferEvents);
    ~CSnapGrid();
    CSnapGrid(const CSnapGrid&) = delete;
    CSnapGrid& operator=(const CSnapGrid&) = delete;

    void SetDocument(ISeqDocument* pDoc) { m_pDoc = pDoc; }

    // Ticks; kMeasure is one measure; 1 or less (0 "<none>", -1 "События") snaps nothing.
    int GetResolution() const { return m_nResolution; }
    void SetResolution(int nResolution) { m_nResolution = nResolution; }
    // The absolute grid's step in 100-nanosecond units; -1 unset.
    LONGLONG GetAbsStep() const { return m_nAbsStep; }
    void SetAbsStep(LONGLONG nStep) { m_nAbsStep = nStep; }
    BOOL IsEnabled() const { return m_bEnabled; }
    void SetEnabled(BOOL bEnabled) { m_bEnabled = bEnabled; }
    int GetMode() const { return m_nMode; }
    // Empties the snap points.
    void SetMode(int nMode);
    BOOL GetZeroCrossing() const { return m_bZeroCrossing; }
    // Allocates the read buffer while the option is on and frees it when it goes off.
    void SetZeroCrossing(BOOL bOn);

    // Snap points: BuildPoints makes those of the mode (markers, or nTrack's event or clip
    // edges; other modes none); RefreshPoints rebuilds the markers and empties any other
    // points (the rulers call it on every left-button press); OnTrackChanged builds the new
    // track's points in modes 5 and 6 once points were built; InvalidatePoints marks them not
    // built. Without a document or song the list stays empty.
    void BuildPoints(int nTrack);
    void RefreshPoints();
    void OnTrackChanged(int nTrack);
    void InvalidatePoints() { m_bPointsBuilt = FALSE; }
    const CXTimeList& GetPoints() const { return m_points; }

    // The snapped time in uticks. With snapping off (or a resolution of 1 or less) the time
    // still moves to the nearest sample. Without a song the time is returned as it is.
    LONGLONG SnapUTicks(LONGLONG nUTicks);
    // Whole ticks through SnapUTicks; with snapping off the input unchanged.
    int SnapTicks(int nTicks);
    // The snapped time when it lies within nCount x nUnit of the input, else the input (for
    // the uticks form moved to the nearest sample). The clip tools pass a count of pixels and
    // the time of one pixel.
    int SnapTicksWithin(int nTicks, int nCount, int nUnit);
    LONGLONG SnapUTicksWithin(LONGLONG nUTicks, int nCount, LONGLONG nUnit);
    // The grid step in force at the tick, at most one measure; 0 when snapping is off.
    int GetStepTicksAt(int nTicks);

    // The nearest zero crossing to sample nPos of pEvent (within 2048 samples); nPos when the
    // option is off, none is found or the samples cannot be read.
    LONGLONG SnapToZeroCrossing(const CAudEvent* pEvent, LONGLONG nPos);

    // Runs the snap dialog on the settings with the duration rows nFirstRow..nLastRow (-1: the
    // first or last row), the host's move flag (null: none) and the dialog's screen position
    // (null: centred). On OK stores resolution, mode, absolute step and zero-crossing option
    // and returns TRUE; the enabled flag is the caller's to set.
    BOOL EditSettings(int nFirstRow, int nLastRow, int* pMoveFlag, const POINT* pPosition);

private:
    CSeq* GetSeq() const;
    LONGLONG RoundToSample(LONGLONG nUTicks) const;
    LONGLONG SnapMusical(LONGLONG nUTicks) const;
    LONGLONG SnapAbsolute(LONGLONG nUTicks) const;
    LONGLONG SnapToPoint(LONGLONG nUTicks) const;
    void BuildMarkerPoints();
    void BuildTrackPoints(bool bClips);

    ISeqDocument* m_pDoc = nullptr;                 // borrowed
    int m_nResolution = -1;
    LONGLONG m_nAbsStep = -1;
    BOOL m_bEnabled = TRUE;
    BOOL m_bOfferNone;
    BOOL m_bZeroCrossing = FALSE;
    BOOL m_bOfferEvents;
    std::unique_ptr<LONG[]> m_pZeroBuffer;          // kZeroCrossingBufferValues while the option is on
    int m_nMode = kModeMusical;
    CXTimeList m_points;
    int m_nPointsTrack = -1;
    BOOL m_bPointsBuilt = FALSE;
};
