#pragma once
// CTVTrackStrip: what every track strip adds to the strip base: the mute, solo and record-arm
// buttons and the name in the header, the number box with the track's number at the header's
// left end (a click there or the comma key changes the track selection through the track view, a
// double click selects all tracks or none), the current and selected shading, and the buttons
// following the track's flags. Activating the strip makes its track the current one.
// Thread: user-interface thread.
// Ownership: the strip owns its controls (through the site); the pane owns the strip.
#include <vector>

#include "trackview/ui/TVStripBase.h"

struct IFxChain;
struct IFxInsert;
class CTrack;
class CTVBankControl;
class CTVChannelControl;
class CTVComboControl;
class CTVFXChainControl;
class CTVKeyEditBox;
class CTVPatchControl;
class CTVTimeEditBox;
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
    void ArrangeControls() override;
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
    CTVHorizGradient* GetTrimControl() const { return m_pTrim; }
    CTVComboControl* GetInputControl() const { return m_pInput; }
    CTVComboControl* GetOutputControl() const { return m_pOutput; }
    // A MIDI track's channel, bank and patch drop-downs and key and time offset boxes; null on
    // an audio track's strip.
    CTVChannelControl* GetChannelControl() const { return m_pChannel; }
    CTVBankControl* GetBankControl() const { return m_pBank; }
    CTVPatchControl* GetPatchControl() const { return m_pPatch; }
    CTVKeyEditBox* GetKeyControl() const { return m_pKey; }
    CTVTimeEditBox* GetTimeControl() const { return m_pTime; }
    // The track view of the pane; null when the pane is none.
    ITrackViewServices* GetTrackView() const;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    // The track view hears of the press before the strip acts on it.
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool InNumberBox(CPoint point) const;
    // Binds the bin to the track's chain as audio or MIDI effects.
    void BindEffectsBin(bool bForce);
    std::vector<CTVControl*> BodyControls() const;

    int m_nTrack;
    int m_nRecordArmed = 0;
    int m_nRecordMeterMode = 5;
    int m_nRecordMeterStyle = 1;
    int m_nRecordMeterRange = 60;
    CTVMuteButton* m_pMute;      // owned by the site
    CTVMSRButton* m_pSolo;       // owned by the site
    CTVMSRButton* m_pArm;        // owned by the site
    CTVNameControl* m_pName;     // owned by the site
    CTVHorizGradient* m_pTrim;   // owned by the site
    CTVComboControl* m_pInput;   // owned by the site
    CTVComboControl* m_pOutput;  // owned by the site
    CTVFXChainControl* m_pFx;    // owned by the site
    IFxInsert* m_pFxInsert = nullptr;   // one reference: keeps the bin's chain alive
    CTVChannelControl* m_pChannel = nullptr;   // owned by the site, as the four below
    CTVBankControl* m_pBank = nullptr;
    CTVPatchControl* m_pPatch = nullptr;
    CTVKeyEditBox* m_pKey = nullptr;
    CTVTimeEditBox* m_pTime = nullptr;
};
