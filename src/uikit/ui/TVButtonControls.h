#pragma once
// The strips' small push buttons. CTVButtonControl presses on Enter or F2, on the control base's
// held press, and on a click released inside the button after a press inside it; it frames its
// face and fills it while highlighted. Five buttons show one property of the strip's track (or
// of an audio bus) as a value 0..1 and write it back under the edit guard: an aux send's enable
// and its pre/post switch, the engine track's phase, the track's interleave (automatic, mono,
// stereo) and a main bus's interleave. While recording only the phase and the bus interleave
// act. The phase pictures are shared by the phase buttons, the interleave pictures by both
// interleave buttons: the first button of a kind makes them, the last frees them.
// Thread: user-interface thread.
// Ownership: the strip owns its buttons; the shared pictures belong to the live buttons.
#include "automation/StripControl.h"

class CAudDocument;
class CAudTrack;
class CBitmap;
class CTrack;

class CTVButtonControl : public CTVControl
{
public:
    explicit CTVButtonControl(CTVControlSite* pSite);
    ~CTVButtonControl() override;

    // Toggles or cycles the value, as a click does.
    virtual void Press() = 0;

    BOOL OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags) override;
    void OnDoubleClick(UINT nFlags, int x, int y) override;
    void OnButtonUp(UINT nFlags, int x, int y) override;
    void SetSize(int cx, int cy, bool bRepaint) override;
    void MoveTo(const POINT* pPoint, bool bRepaint) override;
    // The frame, the highlighted face and the focus and arm frames; marks the control clean.
    void Draw(CDC* pDC) override;

    // Buttons alive in the process.
    static int GetButtonCount();
    // The control rectangle less one pixel on each side.
    const RECT& GetFaceRect() const { return m_face; }

protected:
    // The strip's track and its engine track; null when the strip has none.
    CTrack* GetTrack() const;
    CAudTrack* GetAudTrack() const;
    // Copies pPicture into the face rectangle (nothing when it is null).
    void DrawPicture(CDC* pDC, CBitmap* pPicture) const;

private:
    void UpdateFace();

    RECT m_face{};
};

// A button over aux send n of the strip's track: a press (not while recording) sets the opposite
// of the send's state; a refresh reads the state.
class CTVAuxSendButton : public CTVButtonControl
{
public:
    CTVAuxSendButton(CTVControlSite* pSite, int nSend) : CTVButtonControl(pSite), m_nSend(nSend) {}
    void Press() override;
    void Refresh() override;

protected:
    // The send's state in the track: FALSE without a track.
    virtual BOOL IsSendOn(CTrack* pTrack) const = 0;
    int GetSend() const { return m_nSend; }

private:
    bool ReadState() const;
    int m_nSend;
};

// Enables or disables the send ("A n").
class CTVAuxEnableButton final : public CTVAuxSendButton
{
public:
    CTVAuxEnableButton(CTVControlSite* pSite, int nSend);
    double SetValue(double dValue, int nSource) override;
    void Draw(CDC* pDC) override;
    void GetToolTipText(CString* pText) const override;

protected:
    BOOL IsSendOn(CTrack* pTrack) const override;
};

// Switches the send between pre-fader (0) and post-fader (1).
class CTVAuxPrePostButton final : public CTVAuxSendButton
{
public:
    using CTVAuxSendButton::CTVAuxSendButton;
    double SetValue(double dValue, int nSource) override;
    void Draw(CDC* pDC) override;
    void GetToolTipText(CString* pText) const override;

protected:
    BOOL IsSendOn(CTrack* pTrack) const override;
};

// The engine track's polarity: 1 as recorded, 0 inverted.
class CTVPhaseButton final : public CTVButtonControl
{
public:
    explicit CTVPhaseButton(CTVControlSite* pSite);
    ~CTVPhaseButton() override;
    void Press() override;
    double SetValue(double dValue, int nSource) override;
    void Draw(CDC* pDC) override;
    void GetToolTipText(CString* pText) const override;
    // Whether the phase pictures exist now.
    static bool HasSharedPictures();
};

// The track's interleave: state 0 automatic (value up to 0.33), 1 mono (up to 0.66), 2 stereo,
// written as 0, 0.5 and 1. A state the track refuses gives way to the next one in the cycle.
class CTVInterleaveButton : public CTVButtonControl
{
public:
    explicit CTVInterleaveButton(CTVControlSite* pSite);
    ~CTVInterleaveButton() override;
    void Press() override;
    double SetValue(double dValue, int nSource) override;
    void Draw(CDC* pDC) override;
    void GetToolTipText(CString* pText) const override;

    static int StateOf(double dValue);
    static double ValueOf(int nState);
    // Whether the interleave pictures exist now.
    static bool HasSharedPictures();

protected:
    static CBitmap* GetPicture(UINT nId);
};

// A main bus's interleave: 1 stereo, 0 mono; a press flips the bus, also while recording.
class CTVMainBusInterleaveCtrl final : public CTVInterleaveButton
{
public:
    CTVMainBusInterleaveCtrl(CTVControlSite* pSite, int nBus);
    void Press() override;
    double SetValue(double dValue, int nSource) override;
    void Draw(CDC* pDC) override;
    void GetToolTipText(CString* pText) const override;

private:
    CAudDocument* GetAudDocument() const;
    int m_nBus;
};
