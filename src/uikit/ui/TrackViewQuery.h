#pragma once
// What the document asks of its track view without naming the view's classes (the view library
// lies above the document's): the track view frame implements it, and the document reaches it
// through FindTrackViewOwner or from a pane's grandparent window.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CView;
class CWnd;

// The time ruler's format commands: measures, SMPTE (H:M:S:F), samples.
constexpr UINT ID_RULER_FORMAT_MBT = 32831;
constexpr UINT ID_RULER_FORMAT_HMSF = 32832;
constexpr UINT ID_RULER_FORMAT_SAMPLES = 32833;

class ITrackViewQuery
{
public:
    // The track strips pane, or null before the frame's panes exist.
    virtual CView* GetTrackStripsPane() = 0;
    // The time at the time ruler's left edge in uticks (48 bits); FALSE without a ruler.
    virtual BOOL GetRulerStartTime(LONGLONG& nUTicks) = 0;
    // The time ruler's window, which answers the ruler format commands; null without a ruler.
    virtual CWnd* GetTimeRulerWnd() = 0;

protected:
    ~ITrackViewQuery() = default;
};

// The track view frame two parent windows above pPane, or null.
ITrackViewQuery* GetParentTrackViewFrame(CWnd* pPane);
