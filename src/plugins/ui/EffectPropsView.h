#pragma once
// The effect property view: a small floating window, one per effect instance of a project's
// chains, showing the plug-in's property pages as tabs (no tabs for one page) with, for plug-ins
// that save their state, a presets row above them. Its title names the effect and its owner and
// says " [Armed]" while one of the effect's parameters is armed for automation recording.
// Closing it applies the shown page; "Reset and Cancel" loads back the state the effect had when
// the window opened. It is a view kind without a View-menu command: the frame's placement and
// the effect's place (class id, owner kind and index, place in the chain) are saved with the
// project's windows, 72 bytes, so that the window reopens on the same effect.
// Thread: user-interface thread. A view belongs to its window; it holds one reference to its
// effect and to each page while it lives.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "platform/audioengine/AudFx.h"
#include "platform/base/Persist.h"
#include "platform/ui/CView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/OlePropertyPage.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/ToolTipCtrl.h"
#include "plugins/ui/PlugInPages.h"
#include "shell/ui/FloatingFrame.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewKind.h"
#include "uikit/ui/PresetButton.h"
#include "uikit/ui/PresetCombo.h"

class CBaseDocument;
class CSeq;

// The view's saved state, little-endian: the frame's WINDOWPLACEMENT (44 bytes), the effect's
// class id (16), the owner kind, the owner index and the effect's place in the owner's chain
// (4 each).
struct CEffectPropsState
{
    static constexpr size_t kBytes = 72;
    std::array<BYTE, 44> placement{};
    GUID clsid = GUID_NULL;
    int nOwnerKind = 0;
    int nOwnerIndex = 0;
    int nChainIndex = 0;

    std::array<BYTE, kBytes> ToBytes() const;
    // FALSE, the state unchanged, unless cb is exactly kBytes.
    BOOL FromBytes(const BYTE* pBytes, size_t cb);
};

// Ids of the view's controls.
constexpr int IDC_EFFECT_PROPS_TABS = 1000;
constexpr int IDC_EFFECT_PROPS_PRESET_LABEL = 1001;
constexpr int IDC_EFFECT_PROPS_PRESETS = 1002;
constexpr int IDC_EFFECT_PROPS_SAVE = 1003;
constexpr int IDC_EFFECT_PROPS_DELETE = 1004;
constexpr int IDC_EFFECT_PROPS_RESET = 1005;
// Posted to the view when a page reported itself dirty.
constexpr UINT WM_EFFECT_PROPS_DIRTY = 0x8064;

class CEffectPropsView : public CView, public CPlugInPageSite, public IAdviseNewPreset, public CAppView
{
public:
    CEffectPropsView();
    ~CEffectPropsView() override;

    // The open view of the effect (its IUnknown identity); null when none.
    static CEffectPropsView* Find(IUnknown* pEffect);

    // Takes over the reference passed with pEffect. Makes the pages and the controls; FALSE
    // (everything made released again) when the effect names no pages or one cannot be made.
    BOOL Initialize(IUnknown* pEffect, const CFxInfo& info, int nOwnerKind);

    CBaseAppViewFactory* GetFactory() override;
    UINT GetOpenCommandId() override;
    void GetCaption(CString& strCaption) override { strCaption = m_strTitle; }
    // Nothing for an effect of no saved owner, else the 72-byte state.
    BOOL SaveViewData(CFile* pFile) override;
    // Finds the effect at the saved place and opens on it, placing the frame as saved; when the
    // record or the place does not fit, the frame is closed (WM_CLOSE posted).
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;

    // The site answers IPlugInParamSite too.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    // A dirty page: the view hears it through a posted WM_EFFECT_PROPS_DIRTY.
    HRESULT OnStatusChange(DWORD dwFlags) override;
    // A preset was loaded: the shown page shows the effect's values again.
    void OnNewPreset() override;

    IUnknown* GetEffect() const { return m_pEffect; }
    int GetPageCount() const { return m_pages.GetCount(); }
    int GetCurrentPage() const { return m_nCurrent; }
    IPropertyPage* GetPage(int nPage) const { return m_pages.Get(nPage); }
    CTabCtrl& GetTabs() { return m_tabs; }
    CComboBox& GetPresetCombo() { return m_presetCombo; }
    // The title again from the effect, its owner, its armed state and the document.
    void RefreshTitle();
    // Sizes the frame to the pages and puts it where the last view closed (at first the main
    // window's top left corner).
    void FitFrame();

protected:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void OnSetFocus(CWnd* pOldWnd) override;

private:
    // The song's parameters of the effect, for its pages.
    class CParamSite final : public IPlugInParamSite
    {
    public:
        explicit CParamSite(CEffectPropsView& view) : m_view(view) {}
        HRESULT QueryInterface(REFIID riid, void** ppvObject) override { return m_view.QueryInterface(riid, ppvObject); }
        ULONG AddRef() override { return m_view.AddRef(); }
        ULONG Release() override { return m_view.Release(); }
        IAutomationParam* GetAutomationParam(int nParam) override;

    private:
        CEffectPropsView& m_view;
    };

    void CreateControls();
    void OnTabChange();
    void OnSavePreset();
    void OnDeletePreset();
    void OnResetAndCancel();
    void OnPageDirty();
    void ReleaseAll();
    CBaseDocument* GetBaseDocument() const;
    CSeq* GetSeq() const;

    IUnknown* m_pEffect = nullptr;           // with a reference
    CFxInfo m_info;
    int m_nOwnerKind = 3;
    IPersistStream* m_pPersist = nullptr;    // with a reference; null without presets
    std::unique_ptr<CPresetCombo> m_pPresets;
    CPlugInPages m_pages;
    int m_nCurrent = -1;
    CRect m_rcPage;
    CSize m_content;
    std::vector<BYTE> m_openingState;        // the effect's state when the view opened
    BOOL m_bReset = FALSE;
    CString m_strTitle;
    CTabCtrl m_tabs;
    CStatic m_presetLabel;
    CComboBox m_presetCombo;
    CPresetButton m_saveButton{CPresetButton::ESign::Save};
    CPresetButton m_deleteButton{CPresetButton::ESign::Delete};
    CPresetButton m_resetButton{CPresetButton::ESign::Reset};
    CToolTipCtrl m_toolTips;
    CParamSite m_paramSite{*this};
};

// The view's floating frame: it never docks into the MDI area.
class CEffectPropsViewFrame : public CFloatingFrame
{
public:
    // Whether pWnd is such a frame (the main window leaves the keys typed there alone).
    static BOOL IsFrame(CWnd* pWnd);
};

// The kind: its id is the record type of the saved state, taken only 72 bytes long; several
// views per document, each in its own floating frame.
class CEffectPropsViewFactory : public CViewKind
{
public:
    CEffectPropsViewFactory();
    static CEffectPropsViewFactory* GetInstance();

    // The view of pEffect (whose reference is taken over) in pDoc: the open one restored, or a
    // new one initialised and fitted to its pages. Null (the reference released) for a null
    // document or effect, or when the view cannot be made.
    static CAppView* ShowPlugInProps(CBaseDocument* pDoc, IUnknown* pEffect, const CFxInfo* pInfo, int nOwnerKind);
    // Posts WM_CLOSE to the frame of pEffect's view, if one is open.
    static void ClosePlugInProps(IUnknown* pEffect);
    // ShowPlugInProps in the shape of the effects bins' hook.
    static BOOL ShowHook(CBaseDocument* pDoc, IUnknown* pEffect, const CFxInfo& info, int nOwnerKind);
};
