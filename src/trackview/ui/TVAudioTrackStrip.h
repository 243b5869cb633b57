#pragma once
// CTVAudioTrackStrip: the strip of an audio track in the track view. Beside the track strip's
// header it carries the volume, pan and volume trim sliders, one row of send controls per aux
// bus (enable, level, pan, pre/post), the input and output drop-downs, the effects bin and the
// phase and interleave buttons, and a mono or stereo picture in the header. One meter window
// shows the track's playback level, or its input level while the track is armed for recording;
// the switch happens under the pane's lock, which the meter refresh takes too, and the strip
// counts with the track view's record-metered strips while it meters the input.
// Thread: user-interface thread.
// Ownership: the strip owns its controls (through the site) and one reference to each level
// source it holds.
#include <vector>

#include "trackview/ui/TVTrackStrip.h"

class CBitmap;
class CTVButtonControl;
class CTVHorizGradient;
struct IVUMeter;

class CTVAudioTrackStrip : public CTVTrackStrip
{
public:
    // The control types the strip makes (CreateControl).
    static constexpr GUID kVolumeType = {0xB7BDD94F, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    static constexpr GUID kPanType = {0xB7BDD950, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    static constexpr GUID kTrimType = {0x54ED9816, 0xEF8E, 0x4A21, {0xA1, 0x38, 0x76, 0x8A, 0x2B, 0xC3, 0xFA, 0x9B}};
    static constexpr GUID kPhaseType = {0xEBE055F2, 0x439C, 0x42C2, {0x9A, 0x9F, 0x32, 0xF0, 0x0F, 0xE4, 0x9A, 0x0C}};
    static constexpr GUID kAuxLevelType = {0x934C883C, 0x1D13, 0x11D4, {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    static constexpr GUID kAuxEnableType = {0xE86E49D7, 0x898C, 0x462F, {0x98, 0x80, 0x66, 0xDB, 0xD3, 0x95, 0xA0, 0xAD}};
    static constexpr GUID kAuxPanType = {0xE7C35994, 0x2A89, 0x11D4, {0x85, 0x52, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    static constexpr GUID kAuxPrePostType = {0xE1B532A8, 0x5AB9, 0x47D5, {0x8C, 0xD8, 0x53, 0x9F, 0x68, 0x88, 0xF3, 0xD6}};
    static constexpr GUID kInterleaveType = {0x4243FE6A, 0x92BB, 0x47A3, {0x89, 0xB5, 0x43, 0x59, 0x8B, 0xF0, 0x77, 0xFB}};
    // The identities the volume, pan and trim controls share with the MIDI strip's.
    static constexpr GUID kVolumeIdentity = {0xB2951F44, 0x05C9, 0x4718, {0xA4, 0x7E, 0x8D, 0x7C, 0xD8, 0xF6, 0x00, 0x0D}};
    static constexpr GUID kPanIdentity = {0x7C3138C6, 0x24EE, 0x4506, {0x81, 0x98, 0x52, 0x6A, 0xF7, 0x24, 0x35, 0x4C}};
    static constexpr GUID kTrimIdentity = {0xB9EBE3C1, 0x5A0A, 0x436F, {0x97, 0x48, 0xE4, 0x9E, 0xD9, 0x56, 0xF5, 0x16}};
    static constexpr GUID kInputIdentity = {0x345475E8, 0x5506, 0x46D2, {0xB4, 0x26, 0x5A, 0xB6, 0x9C, 0x7F, 0xAA, 0xEB}};
    static constexpr GUID kOutputIdentity = {0x1B8B4F50, 0x7000, 0x4306, {0xAE, 0xF6, 0xD3, 0xAB, 0xB7, 0xB3, 0x62, 0x64}};
    // Sends 0..15 of a song saved before version 10 (an old-levels version) take the track's old
    // send values.
    static constexpr int kOldSendCount = 16;

    CTVAudioTrackStrip(CTVBaseView* pPane, int nTrack);
    ~CTVAudioTrackStrip() override;

    // The control of a type (see the constants), bound to the track's parameter where it has
    // one; null for another type or when the binding fails.
    CTVControl* CreateControl(const GUID& type, CTVControlSite* pSite, int nIndex) override;

    CTVHorizGradient* GetTrimControl() const override { return m_pTrim; }
    CTVComboControl* GetInputControl() const override { return m_pInput; }
    CTVComboControl* GetOutputControl() const override { return m_pOutput; }
    CTVHorizGradient* GetVolumeControl() const { return m_pVolume; }
    CTVHorizGradient* GetPanControl() const { return m_pPan; }
    CTVButtonControl* GetPhaseButton() const { return m_pPhase; }
    CTVButtonControl* GetInterleaveButton() const { return m_pInterleave; }
    // Four per aux bus in aux order: enable, level, pan, pre/post.
    const std::vector<CTVControl*>& GetAuxControls() const { return m_aux; }
    // The virtual bus of the track's output port; -1 when the port is not a bus.
    int GetOutputBus() const { return m_nOutputBus; }

    void OnUpdateHint(int nHint) override;
    // Every control follows the track's number; the bus-dependent ones take the output bus.
    void OnObjectChanged() override;
    void SetRecordArmed(int nArmed, bool bUpdateButton) override;
    void PaintHeaderExtra(CDC* pDC) override;
    void UpdateContextMenu(CMenu* pPopup, CPoint point) override;
    BOOL OnContextCommand(UINT nId, CPoint point) override;
    BOOL LoadState(CFile* pFile) override;
    void SaveState(CFile* pFile) override;

    // Meters: the playback meter while not armed, the record meter while armed.
    BOOL ConnectMeter() override;
    void RefreshMeter() override;
    void SetMeterStyle(int nStyle) override;
    void SetMeterRange(int nDB) override;
    void GetMeterRect(RECT* pRect) const override;
    IVUMeter* GetMeterSource() override;
    void OnMeterRangeChanged() override;
    BOOL ConnectRecordMeter();
    void DisconnectRecordMeter();
    void SetRecordMeterShown(bool bShow, bool bRelayout);
    // The settings are stored by the track strip; the source and the meter window follow them.
    void SetRecordMeterMode(int nMode) override;
    void SetRecordMeterStyle(int nStyle) override;
    void SetRecordMeterRange(int nDB) override;
    void SetRecordMeterLocation(int nLocation);
    BOOL IsRecordMeterShown() const { return m_bRecordMeterShown; }
    BOOL IsRecordMeterRegistered() const { return m_bRecordMeterRegistered; }
    bool HasRecordMeterSource() const { return m_pRecordSource != nullptr; }
    int GetRecordMeterLocation() const { return m_nRecordLocation; }
    // Hint 7: the output bus follows the track's port.
    void UpdateOutputBus();

    // The shared header pictures, while an audio strip exists.
    static CBitmap* GetStereoPicture();
    static CBitmap* GetMonoPicture();

protected:
    void ArrangeBody(POINT* pCursor, int nRowLimit) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;

private:
    // The send controls of every aux bus; a song saved before version 10 gives sends 0..15
    // the track's old levels and pans.
    void CreateAuxControls();
    // The meter window shows the source of the current state with its settings.
    void ShowMeterSettings();
    bool TrackHasInput() const;
    bool IsOldSong() const;
    void SetRegistered(bool bRegistered);

    int m_nOutputBus = -1;
    CTVHorizGradient* m_pVolume = nullptr;       // owned by the site, as all the controls below
    CTVHorizGradient* m_pTrim = nullptr;
    CTVHorizGradient* m_pPan = nullptr;
    CTVComboControl* m_pInput = nullptr;
    CTVComboControl* m_pOutput = nullptr;
    CTVButtonControl* m_pInterleave = nullptr;
    CTVButtonControl* m_pPhase = nullptr;
    std::vector<CTVControl*> m_aux;
    BOOL m_bRecordMeterShown = 1;
    BOOL m_bRecordMeterRegistered = 0;
    IVUMeter* m_pRecordSource = nullptr;         // a reference
    int m_nRecordLocation = 3;
    // The playback meter's style and range, kept while the window shows the record meter.
    int m_nPlayStyle = 1;
    int m_nPlayRange = 60;
};
