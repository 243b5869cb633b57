#pragma once
// What the document asks of its track view without naming the view's classes (the view library
// lies above the document's): the track view frame implements it, and the document reaches it
// through FindTrackViewOwner or from a pane's grandparent window.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CView;
class CWnd;

class ITrackViewQuery
{
public:
    // The track strips pane, or null before the frame's panes exist.
    virtual CView* GetTrackStripsPane() = 0;
    // The time at the time ruler's left edge in uticks (48 bits); FALSE without a ruler.
    virtual BOOL GetRulerStartTime(LONGLONG& nUTicks) = 0;

protected:
    ~ITrackViewQuery() = default;
};

// The track view frame two parent windows above pPane, or null.
ITrackViewQuery* GetParentTrackViewFrame(CWnd* pPane);
