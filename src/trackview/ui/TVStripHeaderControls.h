#pragma once
// The controls in every strip's header line. The name controls show the strip's track or bus
// name and rename it in place (Enter, F2 or a double click); a grip of 5 pixels at their right
// end widens the name column of every strip. The size buttons at the header's right end
// minimise, maximise or restore the strip; their pictures (minimise, maximise, restore) are one
// image list made on first use and kept for the run.
// Thread: user-interface thread.
// Ownership: the strip owns these controls.
#include "automation/StripControl.h"

class CAudDocument;
class CImageList;
class CTVStripBase;
class CTrack;

class CTVNameControl : public CTVControl
{
public:
    static constexpr int kGripWidth = 5;
    // {CC6AA7AD-F698-4928-82A2-49BCE36AEA98}
    static constexpr GUID kIdentity = {0xCC6AA7AD, 0xF698, 0x4928, {0x82, 0xA2, 0x49, 0xBC, 0xE3, 0x6A, 0xEA, 0x98}};

    explicit CTVNameControl(CTVControlSite* pSite);

    virtual BOOL HitGrip(POINT pt) const;
    virtual BOOL IsGripPressed() const { return m_bGripPressed && IsVisible(); }
    // The track's name; "Трек n" (its number + 1) while the name is empty.
    virtual void GetNameText(CString* pText) const;
    // Edits the name in place; 1 when the user confirmed.
    virtual BOOL EditName();

    void Draw(CDC* pDC) override;
    void SetSize(int cx, int cy, bool bRepaint) override;
    void MoveTo(const POINT* pPoint, bool bRepaint) override;
    void GetToolTipText(CString* pText) const override { GetNameText(pText); }
    void OnButtonDown(UINT nFlags, int x, int y) override;
    void OnButtonUp(UINT nFlags, int x, int y) override;
    void OnDoubleClick(UINT nFlags, int x, int y) override;
    BOOL OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags) override;

    int GetFirstWidth() const { return m_nFirstWidth; }
    const RECT& GetGripRect() const { return m_rcGrip; }

protected:
    // Where a confirmed new name goes and what is told afterwards.
    virtual void ApplyName(const CString& strName);
    CTrack* GetTrack() const;

private:
    void UpdateGrip();

    BOOL m_bGripPressed = 0;
    int m_nFirstWidth = -1;
    RECT m_rcGrip{};
};

// An aux bus's name: the label, which the aux strip keeps equal to the bus's name; a new name
// goes to the label and then to the strip, which renames the bus.
class CTVAuxBusNameControl final : public CTVNameControl
{
public:
    using CTVNameControl::CTVNameControl;
    void GetNameText(CString* pText) const override;

protected:
    void ApplyName(const CString& strName) override;
};

// A main bus's name: the audio document's description of its bus; no name and no editor when
// the description cannot be read.
class CTVMainBusNameCtrl final : public CTVNameControl
{
public:
    CTVMainBusNameCtrl(CTVControlSite* pSite, int nBus) : CTVNameControl(pSite), m_nBus(nBus) {}
    void GetNameText(CString* pText) const override;
    BOOL EditName() override;
    int GetBus() const { return m_nBus; }

protected:
    void ApplyName(const CString& strName) override;

private:
    // False when there is no audio document or no such bus.
    bool ReadDescription(CString* pText) const;
    CAudDocument* GetAudDocument() const;
    int m_nBus;
};

class CTVSizeButton : public CTVControl
{
public:
    static constexpr int kWidth = 16;
    static constexpr int kHeight = 13;
    // Pictures of the shared list.
    static constexpr int kPictureMinimize = 0;
    static constexpr int kPictureMaximize = 1;
    static constexpr int kPictureRestore = 2;

    explicit CTVSizeButton(CTVStripBase* pStrip);

    virtual void Click() = 0;
    void SetChecked(int bPressed);
    BOOL IsChecked() const { return m_bPressed; }
    virtual int GetPicture() const = 0;

    void Draw(CDC* pDC) override;
    void OnButtonUp(UINT nFlags, int x, int y) override;
    BOOL OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    // The shared pictures: minimise, maximise, restore (16 x 13 each).
    static CImageList* GetPictures();

protected:
    CTVStripBase* GetStrip() const { return m_pStrip; }

private:
    CTVStripBase* m_pStrip;     // not owned
    BOOL m_bPressed = 0;
};

class CTVMinimizeButton final : public CTVSizeButton
{
public:
    // {340A03C8-2C5A-45CD-8F70-6F4BF6FF5AD8}
    static constexpr GUID kIdentity = {0x340A03C8, 0x2C5A, 0x45CD, {0x8F, 0x70, 0x6F, 0x4B, 0xF6, 0xFF, 0x5A, 0xD8}};
    explicit CTVMinimizeButton(CTVStripBase* pStrip);
    void Click() override;
    int GetPicture() const override { return IsChecked() ? kPictureRestore : kPictureMinimize; }
    void GetToolTipText(CString* pText) const override;
};

class CTVMaximizeButton final : public CTVSizeButton
{
public:
    // {F4F81E46-CA32-4AF7-B106-D556504BAF48}
    static constexpr GUID kIdentity = {0xF4F81E46, 0xCA32, 0x4AF7, {0xB1, 0x06, 0xD5, 0x56, 0x50, 0x4B, 0xAF, 0x48}};
    explicit CTVMaximizeButton(CTVStripBase* pStrip);
    void Click() override;
    int GetPicture() const override { return IsChecked() ? kPictureRestore : kPictureMaximize; }
    void GetToolTipText(CString* pText) const override;
};
