#pragma once
// The strips of the bus pane: one per bus of the project's audio mix. CTVBusStrip binds a strip
// to a bus instead of a track (bus type and number, no number box) and adds the bus part of the
// strip menu: the level meter, hiding, and arming all the bus's parameters for automation
// recording. CTVAuxStrip shows an aux bus (an effects loop of the engine: send level and
// balance, return level and balance, the main bus it returns to, its effects); CTVMainStrip a
// main bus (volume, balance, interleave, hardware output and, when the project has master
// effect buses, its master effects). Their controls are made by parameter kind through the
// factory (BusStripRules) and bound to the bus's automation parameters.
//
// Projects of file version 9 and below kept the bus levels as 0..127 values in the audio
// document; the strips convert them when their window is made, and a strip whose conversion
// fails gets no window (the pane must not keep it).
// Thread: user-interface thread.
// Ownership: the site owns the controls; each strip keeps one reference to its engine bus
// object (the aux's effects loop, the main bus's master effects bus) and lets it go when it dies.
#include "automation/StripLayoutMgr.h"
#include "trackview/ui/TVComboControl.h"
#include "trackview/ui/TVStripBase.h"

struct CParamQuery;
struct IFxChain;
struct IFxLoop;
struct IFxMaster;
class CTVAuxBusNameControl;
class CTVFXChainControl;
class CTVMainAudioPortCtrl;
class CTVMainBusNameCtrl;

class CTVBusStrip : public CTVStripBase, public CTVLayoutStrip
{
public:
    // The icon at the header's left end, as wide as the header drag needs.
    static constexpr int kIconWidth = 16;
    static constexpr int kIconHeight = 14;

    CTVBusStrip(CTVBaseView* pPane, int nBus);

    // Strip operations the bus strips add.
    virtual void SetName(const CString&) {}
    // Every parameter of the bus is armed for automation recording when any was not, else
    // disarmed.
    virtual void ToggleAutomationArm();
    // Whether the bus has parameters and none of them is disarmed.
    BOOL AreParamsArmed() const;

    int GetObjectNumber() const override { return m_nBus; }
    void GetObjectType(GUID* pType) const override;
    // A press at the header's left end moves the strip: there is no number box.
    int HitTest(int x, int y) const override;
    void OnUpdateHint(int nHint) override;
    void UpdateContextMenu(CMenu* pPopup, CPoint point) override;
    BOOL OnContextCommand(UINT nId, CPoint point) override;
    void PaintHeader(CDC* pDC) override;
    void PaintHeaderExtra(CDC* pDC) override;
    CString GetName() const override;
    // The meter source at the strip's tap of its bus; nothing while one is held, the meter is
    // hidden or its window not made yet.
    BOOL ConnectMeter() override;

    // The layout manager's view of the strip.
    using CTVStripBase::GetHeaderRect;
    void GetHeaderRect(RECT* pHeader) const override { *pHeader = CTVStripBase::GetHeaderRect(); }
    void GetClientSize(SIZE* pSize) const override;
    BOOL HasMeter() const override { return IsMeterShown(); }
    int GetMeterHeight() const override { return CTVStripBase::GetMeterHeight(); }
    int GetStripLayout() const override { return kLayoutAll; }

    // The control of kind `type`, bound to the bus's parameter (nIndex: the aux's output bus,
    // for the return's kinds); null for a kind the strip does not make or when the binding
    // fails (the control is deleted then).
    CTVControl* CreateControl(const GUID& type, CTVControlSite* pSite, int nIndex) override;
    void DestroyControl(CTVControl* pControl) override;

    CTVFXChainControl* GetEffectsBin() const { return m_pFx; }
    CTVControl* FindControl(const GUID& paramKind) const;
    const CTVLayoutMgr& GetLayoutMgr() const { return m_layout; }

protected:
    // What the aux and main strips differ in.
    virtual bool IsAux() const = 0;
    virtual int GetMeterTap() const = 0;
    // The icon of the strip's kind, made with the first strip of the kind.
    virtual CBitmap* GetIcon() const = 0;
    // Applies the levels of an old project to the sliders; the first failure (negative).
    virtual int ConvertOldLevels() = 0;

    // Adds a control made in the window's creation, with its tool.
    void AddBodyControl(CTVControl* pControl, int cx);
    // The bin bound to pChain as an audio bin.
    void BindBin(IFxChain* pChain);
    // Step 8 of the creation: converts old levels when the project is old; -1 on failure.
    int ConvertLevelsOfOldProject();
    // Places the name and the size buttons, each strip's groups then follow the name.
    void ArrangeHeader();
    // The bin as wide as its chain asks and the strip allows, from *pCursor on.
    void LayoutBin(POINT* pCursor);
    // Sets a slider from a conversion without sending it back; the result is negative on failure.
    static int SetConverted(CTVControl* pControl, double dValue);
    // The query that selects every parameter of this bus.
    CParamQuery ArmQuery() const;
    // The destructors' part: the bin, the output drop-down and the name leave the site and go.
    void DeleteOwnControls(CTVControl* pPort, CTVControl* pName);

    int m_nBus;
    CTVFXChainControl* m_pFx;    // owned by the site
    CTVLayoutMgr m_layout;
};

class CTVAuxStrip : public CTVBusStrip, public IAuxOutputSite
{
public:
    CTVAuxStrip(CTVBaseView* pPane, int nBus);
    ~CTVAuxStrip() override;

    void SetName(const CString& strName) override;
    void GetObjectType(GUID* pType) const override;
    void OnStripNotify(const CString& strText) override;
    void OnUpdateHint(int nHint) override;
    // The controls bound to the return follow the aux's new output bus.
    void OnObjectChanged() override;
    BOOL ShowSelectedEffect() override;
    void ArrangeControls() override;
    CTVNameControl* GetNameControl() const override;

    // The output the aux returns to, as an output port (-1 .. -N); nSend is this strip's bus.
    int GetAuxOutputPort(int nSend) const override;
    void SetAuxOutputPort(int nSend, int nPort) override;

    int GetOutputBus() const { return m_nOutputBus; }
    IFxLoop* GetLoop() const { return m_pLoop; }
    CTVAuxPortCtrl* GetPortControl() const { return m_pPort; }
    CTVControl* GetSendLevel() const { return m_pSend; }
    CTVControl* GetReturnLevel() const { return m_pReturn; }
    CTVControl* GetSendBalance() const { return m_pSendBalance; }
    CTVControl* GetReturnBalance() const { return m_pReturnBalance; }

protected:
    bool IsAux() const override { return true; }
    int GetMeterTap() const override;
    CBitmap* GetIcon() const override;
    int ConvertOldLevels() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

private:
    // Reads the loop of the strip's bus, its name and output bus; the bin shows its chain.
    void BindLoop();

    int m_nOutputBus = -1;
    IFxLoop* m_pLoop = nullptr;                   // one reference
    CTVControl* m_pSend = nullptr;                // owned by the site, as the controls below
    CTVControl* m_pReturn = nullptr;
    CTVControl* m_pSendBalance = nullptr;
    CTVControl* m_pReturnBalance = nullptr;
    CTVAuxPortCtrl* m_pPort;
    CTVAuxBusNameControl* m_pName;
};

class CTVMainStrip final : public CTVBusStrip
{
public:
    CTVMainStrip(CTVBaseView* pPane, int nBus);
    ~CTVMainStrip() override;

    // Lets a held master effects bus go and takes this bus's with its chain; FALSE, null, when
    // the project has none.
    BOOL GetMasterFxChain(IFxChain** ppChain);
    void OnUpdateHint(int nHint) override;
    void OnObjectChanged() override {}
    BOOL ShowSelectedEffect() override;
    void ArrangeControls() override;
    CTVNameControl* GetNameControl() const override;

    IFxMaster* GetMasterFx() const { return m_pMaster; }
    CTVMainAudioPortCtrl* GetPortControl() const { return m_pPort; }
    CTVControl* GetVolume() const { return m_pVolume; }
    CTVControl* GetBalance() const { return m_pBalance; }
    CTVControl* GetInterleave() const { return m_pInterleave; }

protected:
    bool IsAux() const override { return false; }
    int GetMeterTap() const override;
    CBitmap* GetIcon() const override;
    int ConvertOldLevels() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

private:
    CTVControl* m_pVolume = nullptr;              // owned by the site, as the controls below
    CTVControl* m_pBalance = nullptr;
    CTVControl* m_pInterleave = nullptr;
    CTVMainAudioPortCtrl* m_pPort;
    CTVMainBusNameCtrl* m_pName;
    IFxMaster* m_pMaster = nullptr;               // one reference
};

// Makes pStrip's window in its pane. A strip whose window cannot be made (its old levels failed
// to convert) is deleted here, so a pane never holds a strip without a window: null then.
CTVBusStrip* CreateBusStripWindow(CTVBusStrip* pStrip);
// A new aux (bAux) or main strip of bus nBus with its window in pPane, as above.
CTVBusStrip* CreateBusStrip(CTVBaseView* pPane, bool bAux, int nBus);
