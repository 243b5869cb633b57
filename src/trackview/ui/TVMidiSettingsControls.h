#pragma once
// What decides how a MIDI track strip's notes sound and when: the output channel, bank and patch
// drop-downs and the key and time offset number boxes. None is bound to automation: each reads
// the track's property block for every paint, text and list, writes it directly, pushes the
// track's output settings to the engine and tells the views. Bank and patch names come from the
// instrument of the track's port and channel.
// Thread: user-interface thread.
// Ownership: the strip's site owns them.
#include "trackview/ui/TVComboControl.h"

// The output channel: "Нет" or 1..16.
class CTVChannelControl final : public CTVComboControl
{
public:
    explicit CTVChannelControl(CTVControlSite* pSite);
    // A typed number: 0 none, 1..16 a channel.
    void Open() override;
    void OnChoose(int nId) override;
    void FillMenu(CMenu* pMenu) override;
    void GetValueText(CString* pText) const override;
    void Next() override;
    void Previous() override;
    void GetToolTipText(CString* pText) const override;
    // -1 none, 0..15; the bank and patch names follow the channel's instrument (hint 7).
    void SetChoice(int nChannel);
};

// The bank: its number and, when the instrument names it, its name; a name too wide for the
// control is shown alone and shortened, the tool tip keeping the full text.
class CTVBankControl final : public CTVComboControl
{
public:
    explicit CTVBankControl(CTVControlSite* pSite);
    void Open() override;
    void OnChoose(int nId) override;
    void FillMenu(CMenu* pMenu) override;
    void GetValueText(CString* pText) const override;
    void Next() override;
    void Previous() override;
    void GetToolTipText(CString* pText) const override;
    void Refresh() override { UpdateTexts(); }
    void Layout() override;
    // The patch browser for the track's instrument; its OK sets the chosen patch.
    void OnRightButtonUp(UINT nFlags, int x, int y) override;
    // -1 none, 0..16383 (hint 8).
    void SetChoice(int nBank);
    void UpdateTexts();
    const CString& GetFullText() const { return m_strFull; }

private:
    CString m_strFull;
    CString m_strShown;
};

// The patch: "Нет" or one of the 128 names of the track's bank.
class CTVPatchControl final : public CTVComboControl
{
public:
    explicit CTVPatchControl(CTVControlSite* pSite);
    void Open() override;
    void OnChoose(int nId) override;
    // With the "MultiCol Menus" setting on, a new column starts after each screenful of patches.
    void FillMenu(CMenu* pMenu) override;
    void GetValueText(CString* pText) const override;
    void Next() override;
    void Previous() override;
    void GetToolTipText(CString* pText) const override;
    // The patch browser for the track's instrument; its OK chooses the patch.
    void OnRightButtonUp(UINT nFlags, int x, int y) override;
    // -1 none, 0..127 (hint 9).
    void SetChoice(int nPatch);
};

// A framed number box with a short label, the value and a spin picture at the right. A click on
// the spin, Enter, F2 and a double click open the typed entry; "+" and "-" step by one unit,
// "]" and "[" by a large step.
class CTVEditBox : public CTVControl
{
public:
    CTVEditBox(CTVControlSite* pSite, UINT nLabel);

    virtual void Open() { ResetHover(); }
    virtual void GetValueText(CString* pText) const = 0;
    virtual void Increase(bool bBig) = 0;
    virtual void Decrease(bool bBig) = 0;

    void Draw(CDC* pDC) override;
    void OnButtonDown(UINT nFlags, int x, int y) override;
    void OnDoubleClick(UINT nFlags, int x, int y) override;
    BOOL OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    // Whether x lies in the spin zone: the rightmost spin width + 2 pixels.
    bool InSpinZone(int x) const;

protected:
    CSeq* GetSeq() const;
    CTrack* GetTrack() const;
    // Pushes the track's settings to the engine, repaints and shows the status text.
    void AfterChange();
};

// The key offset in half steps, -127..127.
class CTVKeyEditBox final : public CTVEditBox
{
public:
    explicit CTVKeyEditBox(CTVControlSite* pSite);
    void Open() override;
    void GetValueText(CString* pText) const override;
    void Increase(bool bBig) override;
    void Decrease(bool bBig) override;
    void GetToolTipText(CString* pText) const override;
    void SetChoice(int nOffset);
};

// The time offset in ticks: a number of display ticks up to 959 ticks, measure:beat:tick above.
// Steps are display ticks; the large ones are ten, or a whole beat from beat 2 of measure 1 on.
class CTVTimeEditBox final : public CTVEditBox
{
public:
    explicit CTVTimeEditBox(CTVControlSite* pSite);
    void Open() override;
    void GetValueText(CString* pText) const override;
    void Increase(bool bBig) override;
    void Decrease(bool bBig) override;
    void GetToolTipText(CString* pText) const override;
    void SetChoice(int nTicks);
};
