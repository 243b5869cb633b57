#pragma once
// The pages of the guided recording and mixdown wizards for the Halbrek Z-9: each shows the
// device at its left, tells the device's control component each choice the user makes (the
// wizard states) so that the device is configured while the user clicks, and sets the sheet's
// buttons and title. The track page arms the chosen track; the effect page carries the
// component's patch selector; the level page shows the armed track's input level and passes the
// device's level messages back to it while it is shown.
// Thread: user-interface thread, apart from the level page's input observer (MIDI input thread).
// Ownership: the launcher owns the pages for one modal run; the pages borrow the document.
#include <memory>
#include <vector>

#include "platform/ui/CGdiObject.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"
#include "uikit/ui/MeterCtrl.h"

class CRuvPicture;
class CZentrickDoc;
struct IVUMeter;

// What the first page of a recording or mixdown wizard tells the track page.
class IZ9TrackArm
{
public:
    // Non-zero when the track page is to arm the chosen track.
    virtual int ShouldArm() = 0;
    // Added to the device's first audio input to give the track's audio input.
    virtual int GetInputOffset() = 0;

protected:
    ~IZ9TrackArm() = default;
};

// What every wizard page does: its device pictures in place of their statics, its wizard
// buttons (PSWIZB_*) and its caption as the sheet's title while it is shown.
class CRuvPropPage : public CGenPropertyPage
{
public:
    CRuvPropPage(UINT nIDTemplate, DWORD dwButtons);
    ~CRuvPropPage() override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

private:
    DWORD m_dwButtons;
    std::vector<std::unique_ptr<CRuvPicture>> m_pictures;
};

class CRuvStartPropPage : public CRuvPropPage
{
public:
    enum EStartChoice { kNewProject, kOpenProject, kOpenLastProject };
    CRuvStartPropPage();
    EStartChoice GetChoice() const { return m_choice.Get(); }
    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CPropEnum<EStartChoice> m_choice{kNewProject, 0, 2};
};

// A recording wizard's first page: three ways to connect, each told to the device as the wizard
// state (nCategory, nFirstCode + its place) when clicked, the first one also when the page opens.
template <class EChoice>
class CRuvConnectionPropPage : public CRuvPropPage, public IZ9TrackArm
{
public:
    CRuvConnectionPropPage(UINT nIDTemplate, int nCategory, int nFirstCode);
    EChoice GetChoice() const { return m_choice.Get(); }
    BOOL OnInitDialog() override;
    int ShouldArm() override { return 1; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CPropEnum<EChoice> m_choice{static_cast<EChoice>(0), 0, 2};
    int m_nCategory;
    int m_nFirstCode;
};

struct CRuvGt1Choices
{
    enum EInputJack { kGuitar, kMonoInstrument, kStereoInstrument };
};

class CRuvGt1PropPage : public CRuvGt1Choices, public CRuvConnectionPropPage<CRuvGt1Choices::EInputJack>
{
public:
    CRuvGt1PropPage();
    int GetInputOffset() override { return GetChoice() == kStereoInstrument ? 2 : 1; }
};

struct CRuvMic1Choices
{
    enum EMicConnection { kOneMic, kTwoMicsStereo, kTwoMicsMixed };
};

class CRuvMic1PropPage : public CRuvMic1Choices, public CRuvConnectionPropPage<CRuvMic1Choices::EMicConnection>
{
public:
    CRuvMic1PropPage();
    int GetInputOffset() override { return GetChoice() == kOneMic ? 0 : 2; }
};

class CRuvMix1PropPage : public CRuvPropPage, public IZ9TrackArm
{
public:
    enum EMixDest { kToAudioTrack, kToOutsideRecorder };
    CRuvMix1PropPage();
    EMixDest GetDestination() const { return m_destination.Get(); }
    int ShouldArm() override { return m_destination.Get() == kToAudioTrack ? 1 : 0; }
    int GetInputOffset() override { return 2; }
    // To an outside recorder the track page is skipped.
    LRESULT OnWizardNext() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CPropEnum<EMixDest> m_destination{kToAudioTrack, 0, 1};
};

// The track page: picks the first track that holds no recording, and on leaving arms the
// chosen one (after disarming all) when the first page asks for it.
class CRuvGt2PropPage : public CRuvPropPage
{
public:
    explicit CRuvGt2PropPage(UINT nIDTemplate);
    void SetDocument(CZentrickDoc* pDoc) { m_pDoc = pDoc; }
    void SetTrackArm(IZ9TrackArm* pArm) { m_pArm = pArm; }
    // The chosen track's index (0..7).
    int GetTrackIndex() const { return m_track.Get(); }
    BOOL OnInitDialog() override;
    // Disarms every track and clears its audio input; 0 without a document.
    int ResetTracks();
    // Makes track nTrack (created when missing) record from the device's input nOffset;
    // false, after a warning, when it could not be created.
    bool PrepareTrack(int nTrack, int nOffset);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CZentrickDoc* m_pDoc = nullptr;
    IZ9TrackArm* m_pArm = nullptr;
    CPropInt m_track{0, 0, 8};
};

class CRuvGt3PropPage : public CRuvPropPage
{
public:
    CRuvGt3PropPage();
};

// The effect page: the component's patch selector in place of its static, the effect-page flag
// raised while it shows, and (recording wizards) the apply-effects check box.
class CRuvGt4PropPage : public CRuvPropPage
{
public:
    explicit CRuvGt4PropPage(BOOL bCheckBox);
    BOOL IsApplyEffects() const { return m_applyEffects.Get(); }
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    BOOL m_bCheckBox;
    CPropBool m_applyEffects{FALSE};
};

// The level page: a meter of the armed audio track's input, polled every 5 ms while the page
// shows, and the device's level messages passed back to the device meanwhile.
class CRuvGt5PropPage : public CRuvPropPage, public CMeterCtrlHost
{
public:
    CRuvGt5PropPage();
    ~CRuvGt5PropPage() override;
    void SetDocument(CZentrickDoc* pDoc) { m_pDoc = pDoc; }
    // The meter control; null before the page's window or when it could not be made.
    CVerticalMeterCtrl* GetMeter() const { return m_pMeter.get(); }
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    static constexpr UINT_PTR kMeterTimer = 8666;

protected:
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

    // The meter control's host: the held engine meter with a reference added, or null.
    void OnMeterRangeChanged() override {}
    IVUMeter* GetMeterSource() override;

private:
    // Gives the engine meter its saved style back and lets it go.
    void ReleaseLevelMeter();

    CZentrickDoc* m_pDoc = nullptr;
    CFont m_font;
    std::unique_ptr<CVerticalMeterCtrl> m_pMeter;
    IVUMeter* m_pLevelMeter = nullptr;   // with a reference while held
    int m_nSavedStyle = 0;
};

class CRuvGt6PropPage : public CRuvPropPage
{
public:
    CRuvGt6PropPage();
};

// The mixdown's effect type and insert point; without effects the effect page is skipped.
class CRuvMix3PropPage : public CRuvPropPage
{
public:
    enum EEffectType { kNoEffects, kSystemEffects, kInsertEffects };
    enum EInsertPoint { kInsertInst, kInsertAux, kInsertWave2 };
    CRuvMix3PropPage();
    EEffectType GetEffectType() const { return m_type.Get(); }
    EInsertPoint GetInsertPoint() const { return m_insert.Get(); }
    // The template id Back goes to; 0 for the previous page.
    void SetBackPage(UINT nPage) { m_nBackPage = nPage; }
    BOOL OnInitDialog() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override { return m_nBackPage; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableInsertPoints(BOOL bEnable);

    CPropEnum<EEffectType> m_type{kNoEffects, 0, 2};
    CPropEnum<EInsertPoint> m_insert{kInsertInst, 0, 2};
    UINT m_nBackPage = 0;
};

class CRuvMix4PropPage : public CRuvPropPage
{
public:
    CRuvMix4PropPage();
    void SetBackPage(UINT nPage) { m_nBackPage = nPage; }
    LRESULT OnWizardBack() override { return m_nBackPage; }

private:
    UINT m_nBackPage = 0;
};
