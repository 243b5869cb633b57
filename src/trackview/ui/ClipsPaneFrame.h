#pragma once
// What the clips pane asks of the frame it lies in, without naming the frame's class.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class IClipsPaneFrame
{
public:
    // Whether measure lines are drawn across the clips.
    virtual BOOL GetVerticalRules() const = 0;
    // Zooms the track rows nFirst..nLast to fill the pane (a lasso over rows).
    virtual void FitTracksToView(int nFirst, int nLast) = 0;

protected:
    ~IClipsPaneFrame() = default;
};
