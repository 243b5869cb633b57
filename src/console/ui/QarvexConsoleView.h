#pragma once
// The hardware-mixer console: a console view bound to one hardware system (an external mixer
// reached through its system object) instead of to the song's tracks. It makes one channel
// strip per input channel and one bus strip per bus, keeps its control assignments in an
// automation document and a remote-control manager of its own, and stores them with the
// mixer's values in blocks of the song numbered per system (console/QarvexConsoleData.h), so
// that one project holds consoles of several systems.
// Binding: from the document's pending system number when the view first shows, or from the
// system id in its window record when a layout restores it. A system that cannot be made is
// reported and the view closes; nothing is written for it.
// Thread: user-interface thread, except the meter tick (schedule thread, under the strip lock).
// The view owns its strips, its remote-control manager and one reference on the system, the
// automation document and the time server.
#include <memory>

#include "console/QarvexConsoleData.h"
#include "console/ui/ZentConsoleView.h"
#include "shell/ui/resources.h"

struct IQrvxSystem;
struct ITimeServer;
class CConsoleChannelStrip;
class CRemoteControlMgr;
class CZentrickDoc;

// The hardware console's own commands are in shell/ui/resources.h, beside its tool bar.
constexpr UINT ID_VIEW_QARVEX_CONSOLE = 32880;

class CQarvexConsoleView : public CZentConsoleView
{
public:
    CQarvexConsoleView();
    ~CQarvexConsoleView() override;

    // Every hardware console of pDoc (all documents for null).
    static std::vector<CQarvexConsoleView*> FindViews(CBaseDocument* pDoc);

    CBaseAppViewFactory* GetFactory() override;
    // The project's title, " - Qarvex Console view" and the system's name when it has one.
    void GetCaption(CString& strCaption) override;
    // The 92-byte record; restoring binds the view to the record's system when it is not bound.
    BOOL SaveViewData(CFile* pFile) override;
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;
    // Before the project is saved: the blocks of the bound system (not the version).
    void OnBeforeSave() override;
    // The console's own automation document, with a reference; E_UNEXPECTED without one.
    HRESULT GetAutomationDocument(IUnknown** ppDoc) override;
    BOOL CreateStrips() override;
    void ShowStripMenu(CBaseConsoleStrip* pStrip, int x, int y) override;
    void OnCharKey(UINT nChar) override;
    void UpdateMeterTimer(BOOL bEnable) override;
    void OnMeterTimerReady() override;
    void OnDestroyView() override;
    void OnDocumentActivated(CDocument* pNew, CDocument* pOld) override;

    // Binds the view to m_clsid: its automation document, remote-control manager, the mixer's
    // saved values, the strips and their saved blocks. FALSE when the system cannot be made
    // (the user was told).
    BOOL ConnectSystem();
    BOOL IsBound() const { return m_pSystem != nullptr; }
    REFCLSID GetSystemClsid() const { return m_clsid; }
    IQrvxSystem* GetSystem() const { return m_pSystem; }
    CRemoteControlMgr* GetRemoteControlMgr() const { return m_pRemoteMgr.get(); }
    BOOL IsCloseRequested() const { return m_bCloseRequested; }
    // Command 33318 switches it; it is always available.
    BOOL IsRemoteControlEnabled() const { return m_bRemoteControlEnabled; }
    // The system's block number in the project (0 while unbound).
    int GetBlockNumber() const;

    // Every strip reads its values from the hardware again.
    void RefreshAllStrips();
    // Asks, then returns the hardware to its defaults and refreshes the strips.
    void ResetHardware();
    // The system's stored values changed since they were last saved; FALSE without a system.
    BOOL IsSystemDirty() const;

    // A channel strip's solo went on or off: every channel strip hears when the console's solo
    // comes into force or ends.
    void NoteSolo(BOOL bOn, CConsoleChannelStrip* pCaller);
    BOOL IsSoloActive() const { return m_solo.IsActive() ? TRUE : FALSE; }

protected:
    void OnInitialUpdate() override;
    void RunMeterTick() override;
    // Appends one strip per hardware bus, numbered from nFirstNumber; caller holds the strip lock.
    void CreateBusStrips(int nFirstNumber);

private:
    CZentrickDoc* GetProject() const;
    // The blocks of the bound system, each under its number.
    void WriteBlocks(BOOL bWithVersion);
    void ReadBlocks();
    HRESULT LoadAutomationBlock(int nNumber);
    HRESULT LoadRemoteControlBlock(int nNumber);
    void LoadSystemState(int nNumber);
    // Closes the frame once the current message is handled; no second binding is tried.
    void RequestClose();
    void ReportSystemFailure();
    void CreateChannelStrips();
    void OpenOutputPatcher();
    void OpenClockSource();

    CLSID m_clsid{};
    BOOL m_bCloseRequested = FALSE;
    BOOL m_bRemoteControlEnabled = FALSE;
    IQrvxSystem* m_pSystem = nullptr;          // one reference while bound
    IUnknown* m_pAutomationDoc = nullptr;      // one reference once bound
    ITimeServer* m_pTimeServer = nullptr;      // one reference once bound
    std::unique_ptr<CRemoteControlMgr> m_pRemoteMgr;
    CQarvexSoloCount m_solo;
};

class CQarvexConsoleViewFactory : public CViewKind
{
public:
    CQarvexConsoleViewFactory();
};

CQarvexConsoleViewFactory& GetQarvexConsoleViewFactory();

// What the document and the active-project switch ask of the hardware consoles.
// Every hardware console of pDoc reads its strips from the hardware again.
void RefreshQarvexConsoles(CBaseDocument* pDoc);
// Whether the system of any hardware console of pDoc has values not saved yet.
BOOL AreQarvexSystemsDirty(CBaseDocument* pDoc);
// Brings up the hardware console of pDoc bound to installed system nSystem; FALSE when none is.
BOOL ShowQarvexConsole(CBaseDocument* pDoc, int nSystem);
