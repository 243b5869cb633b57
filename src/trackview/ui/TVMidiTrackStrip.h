#pragma once
// CTVMidiTrackStrip: the strip of a MIDI track in the track view. Beside the track strip's header
// it carries the key and time offset boxes, the channel, bank and patch drop-downs, the velocity
// trim, the volume, pan, chorus and reverb sliders on controllers 7, 10, 93 and 91, the input and
// output drop-downs and the MIDI effects bin, and a MIDI picture in the header. It has no meter.
// In the "All" layout the input and output come last and the patch before the bank; in the
// others the input and output come first.
// Thread: user-interface thread.
// Ownership: the strip owns its controls (through the site).
#include "trackview/ui/TVTrackStrip.h"

class CBitmap;
class CTVBankControl;
class CTVChannelControl;
class CTVKeyEditBox;
class CTVPatchControl;
class CTVTimeEditBox;

class CTVMidiTrackStrip : public CTVTrackStrip
{
public:
    // The control types the strip makes (CreateControl): the controller sliders take the
    // controller as index.
    static constexpr GUID kControllerType = {0xB7BDD95B, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    static constexpr GUID kVelocityTrimType = {0x27C8CB6B, 0x388A, 0x11D4, {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
    static constexpr GUID kKeyOffsetType = {0x27C8CB60, 0x388A, 0x11D4, {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
    static constexpr GUID kTimeOffsetType = {0x27C8CB6C, 0x388A, 0x11D4, {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
    static constexpr GUID kBankType = {0x27C8CB61, 0x388A, 0x11D4, {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
    static constexpr GUID kPatchType = {0x27C8CB67, 0x388A, 0x11D4, {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
    static constexpr GUID kChannelType = {0x27C8CB6D, 0x388A, 0x11D4, {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
    static constexpr int kVolumeController = 7;
    static constexpr int kPanController = 10;
    static constexpr int kChorusController = 93;
    static constexpr int kReverbController = 91;

    CTVMidiTrackStrip(CTVBaseView* pPane, int nTrack);
    ~CTVMidiTrackStrip() override;

    // The control of a type (and controller), bound where it stands for a controller; null for
    // another type or when the binding fails.
    CTVControl* CreateControl(const GUID& type, CTVControlSite* pSite, int nIndex) override;

    CTVHorizGradient* GetTrimControl() const override { return m_pVelocityTrim; }
    CTVComboControl* GetInputControl() const override { return m_pInput; }
    CTVComboControl* GetOutputControl() const override { return m_pOutput; }
    CTVHorizGradient* GetVolumeControl() const { return m_pVolume; }
    CTVHorizGradient* GetPanControl() const { return m_pPan; }
    CTVHorizGradient* GetChorusControl() const { return m_pChorus; }
    CTVHorizGradient* GetReverbControl() const { return m_pReverb; }
    CTVChannelControl* GetChannelControl() const { return m_pChannel; }
    CTVBankControl* GetBankControl() const { return m_pBank; }
    CTVPatchControl* GetPatchControl() const { return m_pPatch; }
    CTVKeyEditBox* GetKeyControl() const { return m_pKey; }
    CTVTimeEditBox* GetTimeControl() const { return m_pTime; }

    void OnUpdateHint(int nHint) override;
    // Every control follows the track's number.
    void OnObjectChanged() override;
    void ResetMeter() override {}
    int GetMeterHeight() const override { return 0; }
    void PaintHeaderExtra(CDC* pDC) override;
    // Greys both meter commands.
    void UpdateContextMenu(CMenu* pPopup, CPoint point) override;
    IVUMeter* GetMeterSource() override { return nullptr; }

    // The shared header picture, while a MIDI strip exists.
    static CBitmap* GetMidiPicture();

protected:
    void ArrangeBody(POINT* pCursor, int nRowLimit) override;

private:
    CTVHorizGradient* m_pVolume = nullptr;       // owned by the site, as all the controls below
    CTVHorizGradient* m_pVelocityTrim = nullptr;
    CTVHorizGradient* m_pPan = nullptr;
    CTVHorizGradient* m_pChorus = nullptr;
    CTVHorizGradient* m_pReverb = nullptr;
    CTVKeyEditBox* m_pKey = nullptr;
    CTVTimeEditBox* m_pTime = nullptr;
    CTVChannelControl* m_pChannel = nullptr;
    CTVBankControl* m_pBank = nullptr;
    CTVPatchControl* m_pPatch = nullptr;
    CTVComboControl* m_pInput = nullptr;
    CTVComboControl* m_pOutput = nullptr;
};
