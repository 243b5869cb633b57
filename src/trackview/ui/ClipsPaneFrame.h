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
    // Whether a left click, or a right click, in the pane moves the now time.
    virtual BOOL GetNowOnLeftClick() const = 0;
    virtual BOOL GetNowOnRightClick() const = 0;
    // The same three settings set; each writes its registry value at once.
    virtual void SetVerticalRules(BOOL bOn) = 0;
    virtual void SetNowOnLeftClick(BOOL bOn) = 0;
    virtual void SetNowOnRightClick(BOOL bOn) = 0;
    // After the clips pane's view options: the track strips pane repainted at once (its audio
    // levels read otherwise), and the bus pane's data view repainted.
    virtual void RepaintTrackStripsNow() = 0;
    virtual void InvalidateBusData() = 0;
    // The time under the pointer, in samples, in the frame's status bar.
    virtual void ShowTimeInStatusBar(LONGLONG nSamples) = 0;
    // The clips pane's envelope mode went on or off, or it showed or hid every envelope: the
    // bus pane's data view follows.
    virtual void OnEnvelopeModeChanged(bool /*bOn*/) {}
    virtual void OnAllEnvelopesShown(BOOL /*bShown*/) {}

protected:
    ~IClipsPaneFrame() = default;
};
