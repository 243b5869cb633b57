#pragma once
// The mute, solo and record-arm buttons of a track strip's header. Each shows one flag of the
// strip's track with a picture (off or lit) and switches it on a press, a double-click (so a
// double-click leaves it as it was), Enter or F2. The mute button carries a second, invisible
// control, the ghost, bound to the track's mute automation: values the automation sends land in
// the ghost and light a small marker on the button; while the ghost is armed for writing, a
// toggle also goes through the ghost to the parameter and the button shows its own value instead
// of the track's mute bit.
// The seven pictures are shared by the live buttons: the first makes them, the last frees them.
// Thread: user-interface thread. A value the bound parameter sends on another thread is only
// stored and posted through CDeferredNotify; the track flags change when it is applied on the
// user-interface thread, and a button deleted meanwhile never sees it.
// Ownership: the strip owns its buttons; the mute button owns its ghost.
#include <atomic>
#include <memory>

#include "automation/StripControl.h"

class CTrack;
class CTVMuteButton;

class CTVMSRButton : public CTVControl
{
public:
    static constexpr int kMute = 0;
    static constexpr int kSolo = 1;
    static constexpr int kArm = 2;

    // Only the size of the rectangle matters, and the picture's size replaces it.
    CTVMSRButton(CTVControlSite* pSite, int nKind, int nLeft, int nTop, int nRight, int nBottom);
    ~CTVMSRButton() override;

    // The sink: stores the value and posts the button to the user-interface thread.
    HRESULT SetValue(float fValue) override;
    HRESULT DeferredUpdate() override;
    double SetValue(double dValue, int nSource) override;
    using CTVControl::GetValue;
    void Draw(CDC* pDC) override;
    void GetToolTipText(CString* pText) const override;
    void OnButtonDown(UINT nFlags, int x, int y) override;
    void OnDoubleClick(UINT nFlags, int x, int y) override;
    BOOL OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    // The user's switch of the flag; 0 when refused (arming while the transport plays).
    int Toggle();
    int GetKind() const { return m_nKind; }
    // The strip's track; null without one.
    CTrack* GetTrack() const;
    // Whether the shown picture is a lit one.
    bool IsLit() const;
    // Buttons alive, and whether the shared pictures exist.
    static int GetButtonCount();
    static bool HasSharedPictures();

protected:
    // The picture and the frames, without marking the control clean.
    void DrawButton(CDC* pDC);

private:
    int m_nKind;
    bool m_bApplying = false;
    std::atomic<bool> m_bPosted{false};
};

// Carries the mute automation for its button; never laid out, draws nothing.
class CTVLinkedGhostControl final : public CTVControl
{
public:
    CTVLinkedGhostControl(CTVControlSite* pSite, CTVMuteButton* pButton);
    double SetValue(double dValue, int nSource) override;
    using CTVControl::GetValue;
    using CTVControl::SetValue;
    HRESULT DeferredUpdate() override;
    // An envelope stream that comes to drive the mute shows its value at the now time at once;
    // one that goes leaves the parameter's value. Only shown: attaching an envelope (opening a
    // project among others) changes neither the parameter nor the project. Other connections
    // are ignored.
    HRESULT OnEnvelopeAttached(IParamConnection* pSource) override;
    HRESULT OnEnvelopeDetached(IParamConnection* pSource) override;
    void Draw(CDC*) override {}

private:
    // The parameter's value as this connection reads it; false without one.
    bool ReadCurrentValue(double* pValue) const;

    CTVMuteButton* m_pButton;   // the owner
};

class CTVMuteButton final : public CTVMSRButton
{
public:
    CTVMuteButton(CTVControlSite* pSite, int nLeft, int nTop, int nRight, int nBottom);
    ~CTVMuteButton() override;

    // Armed: the stored value; otherwise the track's mute bit.
    double GetValue() const override;
    double SetValue(double dValue, int nSource) override;
    using CTVMSRButton::SetValue;
    BOOL IsArmed() const override;
    HRESULT BeginGesture() override;
    HRESULT EndGesture() override;
    HRESULT SyncFromParameter() override;
    BOOL HasArmableConnection() const override { return 1; }
    int SetArmed(bool bArmed, int nSource, bool bRepaint) override;
    HRESULT Rebind(int nOwner) override;
    HRESULT Rebind(int nOwner, int nIndex) override;
    HRESULT ResetAutomation() override;
    void Draw(CDC* pDC) override;
    void GetToolTipText(CString* pText) const override;

    CTVLinkedGhostControl* GetGhost() const { return m_pGhost.get(); }
    // The ghost's value changed (user-interface thread): repaint the button.
    void OnGhostChanged();
    // The automation marker: 4 x 5 pixels in the bottom-right corner.
    RECT GetMarkerRect() const;

private:
    std::unique_ptr<CTVLinkedGhostControl> m_pGhost;
};
