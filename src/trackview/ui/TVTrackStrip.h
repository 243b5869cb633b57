#pragma once
// CTVTrackStrip: what every track strip adds to the strip base: in the header the name (from
// x = 48, hidden when the header is too narrow for it) and at its right end the mute, solo and
// record-arm buttons before the size buttons, the number box with the track's number at the
// header's left end (a click there or the comma key changes the track selection through the track view, a
// double click selects all tracks or none), the current and selected shading, and the buttons
// following the track's flags. Activating the strip makes its track the current one. Both kinds
// of track strip (audio and MIDI) add their controls to it, share its effects bin and lay their
// body out after its header through the strip's layout manager.
// Thread: user-interface thread.
// Ownership: the strip owns its controls (through the site); the pane owns the strip.
#include <initializer_list>
#include <vector>

#include "automation/StripControl.h"
#include "automation/StripLayoutMgr.h"
#include "trackview/ui/TVStripBase.h"

struct IFxChain;
struct IFxInsert;
class CTrack;
class CTVComboControl;
class CTVFXChainControl;
class CTVHorizGradient;
class CTVMSRButton;
class CTVMuteButton;
class ITrackViewServices;

class CTVTrackStrip : public CTVStripBase
{
public:
    // The track type the strips report.
    static constexpr GUID kTrackType = {0xB7BDD963, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    // The key that clicks the number box.
    static constexpr UINT kKeyComma = 188;

    // The name starts here in the header; the number box and the kind's picture lie left of it.
    static constexpr int kNameLeft = 48;
    // The picture of the track's kind stands at this x in the header.
    static constexpr int kHeaderPictureLeft = 30;

    // A strip of a MIDI track (output port 0 or more) is of the MIDI kind, else of the audio kind.
    CTVTrackStrip(CTVBaseView* pPane, int nTrack);
    ~CTVTrackStrip() override;

    // Rebinds the effects bin to the new track's chain.
    virtual void SetObjectNumber(int nTrack);
    // The track's effect chain (made when missing), which the strip keeps alive while its bin
    // shows it; FALSE, null, when the track has none.
    virtual BOOL GetEffectChain(IFxChain** ppChain);
    // Opens the property window of the bin's selected effect; FALSE without one.
    BOOL ShowSelectedEffect() override;
    void SetRecordArmed(int nArmed, bool bUpdateButton) override;
    virtual BOOL IsRecordArmed() const { return m_nRecordArmed; }
    // The record meter's settings (an audio track's meter shows its input while the track is
    // armed): mode (bit 0 peak, bit 1 RMS, bit 2 peaks not latched), style (bit 0 marks, bit 1
    // peak hold) and range in decibels.
    virtual void SetRecordMeterMode(int nMode) { m_nRecordMeterMode = nMode; }
    virtual void SetRecordMeterStyle(int nStyle) { m_nRecordMeterStyle = nStyle; }
    virtual void SetRecordMeterRange(int nDB) { m_nRecordMeterRange = nDB; }
    int GetRecordMeterMode() const { return m_nRecordMeterMode; }
    int GetRecordMeterStyle() const { return m_nRecordMeterStyle; }
    int GetRecordMeterRange() const { return m_nRecordMeterRange; }
    // A control told the strip of a double click (command notification 515); 1 when handled.
    virtual BOOL OnControlDoubleClick() { return 0; }
    // Binds the mute button's ghost to the track's mute automation; the buttons themselves
    // switch the track's flags, which no parameter stands for. 0 or the binding's failure.
    int BindStandardControls() override;

    void OnUpdateHint(int nHint) override;
    // The track's number changed: the buttons show the track now behind the strip.
    void OnObjectChanged() override;
    BOOL OnStripKeyDown(UINT nKey, UINT nRepeat, UINT nFlags) override;
    void SetActive(bool bActive) override;
    CString GetName() const override;
    void PaintHeader(CDC* pDC) override;
    CTVNameControl* GetNameControl() const override { return m_pName; }
    // The header (name and buttons), the kind's body, then the base's part.
    void ArrangeControls() override;
    // Deletes a control the strip made.
    void DestroyControl(CTVControl* pControl) override;
    // Most strips of a song of many tracks never show: their controls connect to their
    // parameters (and have the track's automation built) when the strip first shows.
    bool DefersBinding() const override { return !HasShown(); }
    // The document's update handlers decide the track commands, the pane's the insertions,
    // deletion and cloning; then the menu is pruned.
    void UpdateContextMenu(CMenu* pPopup, CPoint point) override;
    // Inserts a track at the strip's number; the track commands go to the pane.
    BOOL OnContextCommand(UINT nId, CPoint point) override;

    BOOL IsTrackStrip() const override { return 1; }
    int GetObjectNumber() const override { return m_nTrack; }
    void GetObjectType(GUID* pType) const override { *pType = kTrackType; }

    CTrack* GetTrack() const;
    CTVMuteButton* GetMuteButton() const { return m_pMute; }
    CTVMSRButton* GetSoloButton() const { return m_pSolo; }
    CTVMSRButton* GetArmButton() const { return m_pArm; }
    CTVFXChainControl* GetEffectsBin() const { return m_pFx; }
    // The body's controls of the track's kind: the volume or velocity trim, and the input and
    // output drop-downs of an audio or a MIDI track.
    virtual CTVHorizGradient* GetTrimControl() const = 0;
    virtual CTVComboControl* GetInputControl() const = 0;
    virtual CTVComboControl* GetOutputControl() const = 0;
    // The track view of the pane; null when the pane is none.
    ITrackViewServices* GetTrackView() const;
    // The track view frame's strip layout (EStripLayout); "All" outside a track view frame.
    int GetStripLayout() const;
    const CTVLayoutMgr& GetLayoutManager() const { return m_layout; }

protected:
    // Binds pControl to the track's parameter of that kind and index (switch kind for buttons),
    // with the strips' title and the kind's display name unless nName names another.
    HRESULT BindToTrack(CTVControl* pControl, const GUID& param, double dDefault, int nIndex, bool bSwitch,
                        UINT nName = 0);
    // The strip shows the track's volume and pan in 127 steps: a value off the steps moves to the
    // nearest, one on a step stays as it is (so showing the strip again changes nothing).
    void SnapVolumeToSteps();
    void SnapPanToSteps();
    // A control made for the site: sized, added and given its tool; null stays null.
    CTVControl* AddSized(CTVControl* pControl, int cx);
    // Places the non-null controls of a group through the layout manager.
    void LayoutGroup(POINT* pCursor, std::initializer_list<CTVControl*> controls, int nRowLimit, int nColumnGap,
                     int nRowGap, bool bWrapAsGroup, bool bNoWrap);
    // The effects bin sized to its effects (at least five units, at most the columns the strip's
    // width holds) and laid out.
    void LayoutEffectsBin(POINT* pCursor, int nRowLimit);
    // The kind's controls after the header; *pCursor starts right of the name, nRowLimit is where
    // the header's buttons begin.
    virtual void ArrangeBody(POINT* pCursor, int nRowLimit) = 0;
    // The strip layout of the layout pass under way.
    int GetArrangedLayout() const { return m_layoutStrip.GetStripLayout(); }
    // Binds the bin to the track's chain as audio or MIDI effects.
    void BindEffectsBin(bool bForce);
    // The kind's picture: pfnDraw draws the symbol in ink on the picture's face.
    static constexpr int kHeaderSymbolSize = 15;
    static CBitmap* MakeHeaderSymbol(void (*pfnDraw)(CDC* pDC, COLORREF crInk));
    // Draws the kind's picture at its place when the header leaves room for it.
    void DrawHeaderPicture(CDC* pDC, CBitmap* pPicture) const;

    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    // The track view hears of the press before the strip acts on it.
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // What the layout manager asks of the strip.
    class CLayoutAdapter final : public CTVLayoutStrip
    {
    public:
        explicit CLayoutAdapter(CTVTrackStrip* pStrip) : m_pStrip(pStrip) {}
        void GetHeaderRect(RECT* pHeader) const override { *pHeader = m_pStrip->GetHeaderRect(); }
        void GetClientSize(SIZE* pSize) const override { m_pStrip->GetSize(pSize); }
        // Only a meter that the strip's height leaves room for takes height from the controls.
        BOOL HasMeter() const override;
        int GetMeterHeight() const override { return HasMeter() ? m_pStrip->GetMeterHeight() : 0; }
        // The frame's layout as the pass began: finding the frame casts through the windows
        // above the strip, too dear for every group of every strip of a song of many tracks.
        void SetStripLayout(int nLayout) { m_nLayout = nLayout; }
        int GetStripLayout() const override { return m_nLayout; }

    private:
        CTVTrackStrip* m_pStrip;
        int m_nLayout = kLayoutAll;
    };

    bool InNumberBox(CPoint point) const;
    // Steps 1 to 4 of a layout pass: the name (hidden when the header is too narrow for it) and
    // the buttons at the header's right end; returns where the buttons begin.
    int ArrangeHeader(POINT* pCursor);

    int m_nTrack;
    int m_nRecordArmed = 0;
    int m_nRecordMeterMode = 5;
    int m_nRecordMeterStyle = 1;
    int m_nRecordMeterRange = 60;
    CTVMuteButton* m_pMute;      // owned by the site
    CTVMSRButton* m_pSolo;       // owned by the site
    CTVMSRButton* m_pArm;        // owned by the site
    CTVNameControl* m_pName;     // owned by the site
    CTVFXChainControl* m_pFx;    // owned by the site
    IFxInsert* m_pFxInsert = nullptr;   // one reference: keeps the bin's chain alive
    CLayoutAdapter m_layoutStrip{this};
    CTVLayoutMgr m_layout{&m_layoutStrip};
};
