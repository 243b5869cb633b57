#pragma once
// The strips' flat horizontal sliders: volumes, trims, pans, balances and send levels. Each is a
// framed rectangle with its label at the left, a coloured bar (or marker) for the value and the
// value as text at the right. Dragging moves the value by the mouse's distance from the press
// point, the pointer hidden and held on that point; +/- and [/] step; a double click gives the
// default; Enter or F2 types a value. Most are bound to an automation parameter; the two trims
// write the track's properties. What each kind shows and how it steps is in StripControlRules.
// Thread: user-interface thread.
// Ownership: the strip's site owns its sliders.
#include "automation/StripControl.h"
#include "trackview/StripControlRules.h"

class CTrack;

class CTVHorizGradient : public CTVControl
{
public:
    CTVHorizGradient(CTVControlSite* pSite, EStripSlider kind, int nSend = 0);
    // A slider destroyed while it hid the pointer shows it again.
    ~CTVHorizGradient() override;

    // The value change for the mouse at *px while dragging.
    virtual double GetDragDelta(const int* px) const;
    virtual void FormatValue(CString* pText, double dValue) const;
    // Typed entry over the control; 1 when the user confirmed. Nothing while dragging.
    virtual BOOL EditValue();

    void SetSize(int cx, int cy, bool bRepaint) override;
    void MoveTo(const POINT* pPoint, bool bRepaint) override;
    void Draw(CDC* pDC) override;
    void OnSysColorChange() override;
    void OnButtonDown(UINT nFlags, int x, int y) override;
    void OnButtonUp(UINT nFlags, int x, int y) override;
    void OnDoubleClick(UINT nFlags, int x, int y) override;
    void OnMouseMove(UINT nFlags, int x, int y) override;
    void OnCaptureLost() override;
    BOOL OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags) override;
    void GetToolTipText(CString* pText) const override;
    double GetFineStep() const override;
    double GetCoarseStep() const override;

    // The light colour is colour-table entry nEntry, the dark one that darkened by dFraction.
    void SetColours(int nEntry, double dFraction);

    EStripSlider GetKind() const { return m_kind; }
    int GetStyle() const { return GetStripSliderRules(m_kind).nStyle; }
    int GetSend() const { return m_nSend; }
    const RECT& GetLabelRect() const { return m_rcLabel; }
    const RECT& GetBarRect() const { return m_rcBar; }
    const RECT& GetSwatchRect() const { return m_rcSwatch; }
    COLORREF GetDarkColour() const { return m_crDark; }
    COLORREF GetLightColour() const { return m_crLight; }
    // Whether this slider keeps the pointer hidden (during a drag).
    bool IsPointerHidden() const { return m_bPointerHidden; }
    // The rectangle the value is painted into: the control less its frame, right of the group
    // swatch while grouped.
    RECT GetFillArea() const;

protected:
    // The track of the strip, for the sliders that write its properties; null when none.
    CTrack* GetTrack() const;
    // The status text goes into the strip's parent window.
    void ShowStatus() const;
    // The colour entry the slider draws with (the generic MIDI slider's own).
    virtual int GetColourEntry() const;

private:
    void Layout();
    void HidePointer();
    void ShowPointer();
    void DrawValue(CDC* pDC, const RECT& rcFill);
    bool IsShownDisabled() const;

    EStripSlider m_kind;
    int m_nSend;
    RECT m_rcLabel{};
    RECT m_rcBar{};
    RECT m_rcSwatch{};
    COLORREF m_crDark = 0;
    COLORREF m_crLight = 0;
    bool m_bPointerHidden = false;
    // Where the drag measures from: the press point while the pointer is put back on it, else
    // the last point (a platform that refuses to move the pointer).
    int m_nDragOrigin = 0;
};

class CTVVolumeControl final : public CTVHorizGradient
{
public:
    explicit CTVVolumeControl(CTVControlSite* pSite) : CTVHorizGradient(pSite, EStripSlider::kVolume) {}
};

// Can be disabled: its number then shows in parentheses.
class CTVMidiVolumeControl final : public CTVHorizGradient
{
public:
    explicit CTVMidiVolumeControl(CTVControlSite* pSite);
};

// Writes the track's volume trim on every change, whatever its source.
class CTVVolumeTrimControl final : public CTVHorizGradient
{
public:
    explicit CTVVolumeTrimControl(CTVControlSite* pSite);
    double SetValue(double dValue, int nSource) override;
    using CTVControl::SetValue;
};

// Writes the track's velocity offset on a user change and sends the track's patch again.
class CTVVelocityTrimControl final : public CTVHorizGradient
{
public:
    explicit CTVVelocityTrimControl(CTVControlSite* pSite);
    double SetValue(double dValue, int nSource) override;
    using CTVControl::SetValue;
    // Shows the track's velocity offset.
    void Refresh() override;
};

class CTVPanControl final : public CTVHorizGradient
{
public:
    explicit CTVPanControl(CTVControlSite* pSite) : CTVHorizGradient(pSite, EStripSlider::kPan) {}
};

class CTVMainBalanceControl final : public CTVHorizGradient
{
public:
    explicit CTVMainBalanceControl(CTVControlSite* pSite) : CTVHorizGradient(pSite, EStripSlider::kMainBalance) {}
};

class CTVAuxPanControl final : public CTVHorizGradient
{
public:
    CTVAuxPanControl(CTVControlSite* pSite, int nSend) : CTVHorizGradient(pSite, EStripSlider::kAuxPan, nSend) {}
};

class CTVAuxSendBalanceControl final : public CTVHorizGradient
{
public:
    CTVAuxSendBalanceControl(CTVControlSite* pSite, int nSend)
        : CTVHorizGradient(pSite, EStripSlider::kAuxSendBalance, nSend)
    {
    }
};

class CTVAuxReturnBalanceControl final : public CTVHorizGradient
{
public:
    CTVAuxReturnBalanceControl(CTVControlSite* pSite, int nSend)
        : CTVHorizGradient(pSite, EStripSlider::kAuxReturnBalance, nSend)
    {
    }
};

class CTVAuxControl final : public CTVHorizGradient
{
public:
    CTVAuxControl(CTVControlSite* pSite, int nSend) : CTVHorizGradient(pSite, EStripSlider::kAuxLevel, nSend) {}
};

class CTVAuxMasterSendControl final : public CTVHorizGradient
{
public:
    CTVAuxMasterSendControl(CTVControlSite* pSite, int nSend)
        : CTVHorizGradient(pSite, EStripSlider::kAuxMasterSend, nSend)
    {
    }
};

class CTVAuxRetControl final : public CTVHorizGradient
{
public:
    CTVAuxRetControl(CTVControlSite* pSite, int nSend) : CTVHorizGradient(pSite, EStripSlider::kAuxReturn, nSend) {}
};

// A MIDI controller slider with its own tool-tip text and colour; can be disabled.
class CTVGenericMidiControl final : public CTVHorizGradient
{
public:
    CTVGenericMidiControl(CTVControlSite* pSite, UINT nTip, int nColourEntry);
    void GetToolTipText(CString* pText) const override;

protected:
    int GetColourEntry() const override { return m_nColourEntry; }

private:
    UINT m_nTip;
    int m_nColourEntry;
};
