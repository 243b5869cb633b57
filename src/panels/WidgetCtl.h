#pragma once
// The run-time control a widget owns: what is seen and touched. It holds the layout (position,
// inner and body rectangles, the value band at the top and the caption band at the bottom),
// the value range (its ends may be given either way round), the initial value, colours,
// fonts, caption, the two bitmaps and the display flags, and fills and applies its share of
// the widget's record. The eight kinds derive from it (Controls.h, Cluster.h); each kind's
// factory (ControlFactories.h) makes them.
// Thread: user-interface thread only.
// Ownership: owned by its widget; fonts are the engine's or the caller's, never deleted here.
#include <string>

#include "panels/SharedBitmap.h"
#include "platform/base/Types.h"

class CWidget;
class CWidgetCtlFactory;
class IPanelWindow;
struct CPanelFont;
struct CWidgetRecord;

// The control kinds, as GetKind answers them.
enum EControlKind : int
{
    kControlCluster = 0,
    kControlButton = 1,
    kControlKnob = 2,
    kControlSlider = 3,
    kControlLed = 4,
    kControlMeter = 5,
    kControlText = 6,
    kControlImage = 7,
};

class CWidgetCtl
{
public:
    explicit CWidgetCtl(CWidget* pWidget);
    virtual ~CWidgetCtl() = default;
    CWidgetCtl(const CWidgetCtl&) = delete;
    CWidgetCtl& operator=(const CWidgetCtl&) = delete;

    virtual int GetKind() const = 0;
    virtual int GetDefaultMax() const { return 127; }
    // A control of the same kind for pWidget, copied from this one; null on failure.
    CWidgetCtl* Clone(CWidget* pWidget) const;
    CWidgetCtlFactory* GetFactory() const;
    // Sets the position rectangle and lays out the bands and the body.
    virtual void SetRect(int x, int y, int nWidth, int nHeight);
    void GetPos(int& x, int& y) const;
    void GetSize(int* pWidth, int* pHeight) const;
    // Both sizes; returns the height.
    int GetExtent(int& nWidth, int& nHeight) const;
    // The bitmaps used when none of the control's own is set (empty unless a kind has skins).
    virtual CSharedBitmap GetDefaultForeground() const { return CSharedBitmap(); }
    virtual CSharedBitmap GetDefaultBackground() const { return CSharedBitmap(); }

    CWidget* GetWidget() const { return m_pWidget; }
    void SetCaption(const char* pszCaption) { m_strCaption = pszCaption ? pszCaption : ""; }
    std::string GetCaption() const { return m_strCaption; }
    // Stores the flag and lets the widget recompute its visibility.
    void SetShown(BOOL bShown);
    BOOL IsShown() const { return m_bShown; }
    // Shown, and the widget and all its ancestors shown.
    BOOL IsVisible() const;
    BOOL IsEnabled() const { return m_bEnabled; }
    void SetEnabled(BOOL bEnabled) { m_bEnabled = bEnabled; }
    void GetRange(int& a, int& b) const
    {
        a = m_nRangeA;
        b = m_nRangeB;
    }
    int GetRangeA() const { return m_nRangeA; }
    int GetRangeB() const { return m_nRangeB; }
    // Stores the four, gives the widget the range as its group range and, when the initial
    // value lies between the ends, moves the widget to it.
    void SetRange(int a, int b, int nInitial, BOOL bSpringBack);
    int GetMin() const { return m_nRangeA < m_nRangeB ? m_nRangeA : m_nRangeB; }
    int GetMax() const { return m_nRangeA < m_nRangeB ? m_nRangeB : m_nRangeA; }
    int GetInitialValue() const { return m_nInitial; }
    BOOL IsSpringBack() const { return m_bSpringBack; }
    // Return the previous font; null stands for the engine's default.
    const CPanelFont* SetValueFont(const CPanelFont* pFont);
    const CPanelFont* SetCaptionFont(const CPanelFont* pFont);
    const CPanelFont* GetValueFont() const { return m_pValueFont; }
    const CPanelFont* GetCaptionFont() const { return m_pCaptionFont; }

    COLORREF GetForegroundColor() const { return m_foreground; }
    COLORREF GetBackgroundColor() const { return m_background; }
    COLORREF GetCaptionColor() const { return m_captionColor; }
    COLORREF GetValueColor() const { return m_valueColor; }
    void SetColors(COLORREF foreground, COLORREF background)
    {
        m_foreground = foreground;
        m_background = background;
    }
    void SetTextColors(COLORREF caption, COLORREF value)
    {
        m_captionColor = caption;
        m_valueColor = value;
    }
    // A bitmap and the key of the panel's bitmap table it stands for (0 for none).
    void SetForeground(const CSharedBitmap& bitmap, int nKey);
    void SetBackground(const CSharedBitmap& bitmap, int nKey);
    const CSharedBitmap& GetForeground() const { return m_foreBitmap; }
    const CSharedBitmap& GetBackground() const { return m_backBitmap; }
    int GetForegroundKey() const { return m_nForeKey; }
    int GetBackgroundKey() const { return m_nBackKey; }
    // A key is set and the bitmap holds an image.
    BOOL HasCustomForeground() const { return m_nForeKey != 0 && m_foreBitmap.HasImage(); }
    BOOL HasCustomBackground() const { return m_nBackKey != 0 && m_backBitmap.HasImage(); }

    BOOL IsSquareBody() const { return m_bSquareBody; }
    void SetSquareBody(BOOL bSquare) { m_bSquareBody = bSquare; }
    BOOL HasFrame() const { return m_bFrame; }
    void SetFrame(BOOL bFrame) { m_bFrame = bFrame; }
    BOOL IsCaptionShown() const { return m_bCaptionShown; }
    void SetCaptionShown(BOOL bShown) { m_bCaptionShown = bShown; }
    BOOL IsValueShown() const { return m_bValueShown; }
    void SetValueShown(BOOL bShown) { m_bValueShown = bShown; }
    void SetSpringBack(BOOL bSpringBack) { m_bSpringBack = bSpringBack; }
    // Set while a cluster's visibility follows its value: its redraws then cover the 5 pixels
    // right and below where the hidden frame's edge may lie.
    BOOL HasValueDrivenVisibility() const { return m_bValueDrivenVisibility; }
    void SetValueDrivenVisibility(BOOL bDriven) { m_bValueDrivenVisibility = bDriven; }

    // The mouse as the panel window hands it on in Use mode, in panel coordinates. The key
    // flags are the mouse messages' (kKeyLeftButton, kKeyShift). The base does nothing.
    static constexpr UINT kKeyLeftButton = 0x0001;
    static constexpr UINT kKeyShift = 0x0004;
    virtual void OnButtonDown(IPanelWindow&, BOOL /*bDoubleClick*/, int /*x*/, int /*y*/,
                              UINT /*nFlags*/)
    {}
    virtual void OnMouseMove(IPanelWindow&, int /*x*/, int /*y*/, UINT /*nFlags*/,
                             BOOL /*bForce*/)
    {}
    virtual void OnButtonUp(IPanelWindow&, int /*x*/, int /*y*/, UINT /*nFlags*/) {}
    virtual void OnCancel(IPanelWindow&) {}

    // The body is wider than high once grown by (dw, dh); a square body is vertical.
    BOOL IsHorizontal(int dw = 0, int dh = 0) const;
    // The panel shows the decorated look and the control has its own picture of that kind.
    BOOL DrawsForegroundImage() const;
    BOOL DrawsBackgroundImage() const;
    // The panel shows the decorated look (FALSE without a panel).
    BOOL IsDecoratedLook() const;
    // On for a button or LED: enabled and away from range end a.
    BOOL IsOn() const;

    const RECT& GetPosition() const { return m_position; }
    const RECT& GetInner() const { return m_inner; }
    const RECT& GetBody() const { return m_body; }
    const RECT& GetValueBand() const { return m_valueBand; }
    const RECT& GetCaptionBand() const { return m_captionBand; }
    // Whether the point lies in the body, the control's active area.
    BOOL InBody(int x, int y) const;

    // Everything but the caption and value colours, which stay this control's own.
    void CopyFrom(const CWidgetCtl& other);
    void FillRecord(CWidgetRecord& record) const;
    void ApplyRecord(const CWidgetRecord& record);
    // Takes the bitmaps the keys name from the panel's table; a key the table lacks gives the
    // kind's default.
    void ResolveBitmaps();

protected:
    // A value the pointer gives: with Shift only this widget moves (when it changes or bForce),
    // otherwise its whole proportional group does.
    void ApplyPointerValue(int nValue, UINT nFlags, BOOL bForce);
    // On release, with the spring-back flag, the widget goes back to the initial value.
    void SpringBack(UINT nFlags);

    // The height of X in a font (null: the engine's default of that role).
    static int XHeight(const CPanelFont* pFont, const CPanelFont* pDefault);
    void SetBands(const RECT& valueBand, const RECT& captionBand);
    void SetInnerAndBody(const RECT& inner, const RECT& body);

    CWidget* m_pWidget;
    std::string m_strCaption;
    RECT m_position{};
    RECT m_inner{};
    RECT m_body{};
    RECT m_valueBand{};
    RECT m_captionBand{};
    int m_nRangeA = 0;
    int m_nRangeB = 127;
    int m_nInitial = 0;
    BOOL m_bSpringBack = FALSE;
    COLORREF m_foreground;
    COLORREF m_background;
    COLORREF m_captionColor;
    COLORREF m_valueColor;
    BOOL m_bSquareBody = FALSE;
    BOOL m_bShown = TRUE;
    BOOL m_bFrame = FALSE;
    BOOL m_bCaptionShown = TRUE;
    BOOL m_bValueShown = TRUE;
    BOOL m_bEnabled = TRUE;
    BOOL m_bValueDrivenVisibility = FALSE;
    CSharedBitmap m_backBitmap;
    CSharedBitmap m_foreBitmap;
    int m_nBackKey = 0;
    int m_nForeKey = 0;
    const CPanelFont* m_pCaptionFont = nullptr;
    const CPanelFont* m_pValueFont = nullptr;
};
