#pragma once
// The plug-in dialog: the modal dialog in which the user sets a plug-in's parameters before an
// off-line run. It shows the plug-in's property pages (ISpecifyPropertyPages) as tabs (no tabs
// for a single page) and is their site; with a plug-in that saves its state (IPersistStream) a
// preset row stands above them; for audio effects the caller adds the Mixing tab, bound to the
// dialog's mixing settings. OK applies the shown page only; Audition runs the command's trial.
// The tab and preset chosen last for a plug-in class are chosen again when it reopens in the
// same run. The window is laid out at run time in dialog base units.
// Thread: user-interface thread. Document, plug-in and command are borrowed and outlive the
// dialog; the dialog holds a reference to the plug-in and every page while it lives.
#include <memory>

#include "editing/CommandAudition.h"
#include "platform/base/Persist.h"
#include "platform/base/PropertyPages.h"
#include "platform/ui/OlePropertyPage.h"
#include "platform/ui/ToolTipCtrl.h"
#include "plugins/ui/MixingPropPage.h"
#include "plugins/ui/PlugInPages.h"
#include "uikit/ui/GenDialog.h"
#include "uikit/ui/PresetButton.h"
#include "uikit/ui/PresetCombo.h"

class CBaseDocument;
class CCommand;
class CTabCtrl;

class CPlugInDlg : public CGenDialog, public CPlugInPageSite, public IAdviseNewPreset, public IAuditionDialog
{
public:
    // pClassId is the plug-in's class (its presets are filed under it); pCommand may be null
    // (no audition then).
    CPlugInDlg(CBaseDocument* pDoc, const GUID* pClassId, IUnknown* pPlugIn, const CString& strCaption,
               CCommand* pCommand, CWnd* pParent = nullptr);
    ~CPlugInDlg() override;

    // Set before DoModal: whether the Mixing tab follows the plug-in's pages.
    void SetMixingTab(BOOL bMixingTab) { m_bMixingTab = bMixingTab; }
    MixingTabProps& GetMixingProps() { return m_mixing; }

    // IDCANCEL at once, nothing shown, when the plug-in names no pages or one cannot be made.
    INT_PTR DoModal() override;

    // A dirty page means the values no longer are the remembered preset's.
    HRESULT OnStatusChange(DWORD dwFlags) override;

    // A preset was loaded: the shown page shows the plug-in's values again.
    void OnNewPreset() override;

    // While auditioning every child is disabled and the audition button reads "Стоп".
    void SetAuditionMode(BOOL bOn) override;
    // Enables the audition button and gives it the focus, so that the trial can be stopped.
    void EnableAuditionButton();
    void OnAuditionStarted() override { EnableAuditionButton(); }
    void OnAuditionEnded() override { SetAuditionMode(FALSE); }
    // The shown page and the Mixing page applied.
    BOOL ApplyForAudition() override { return ApplyCurrentAndMixing(); }
    BOOL IsDialogOpen() override { return m_hWnd != nullptr; }

    // The pages shown (the Mixing tab last), the current one, and where pages stand.
    int GetPageCount() const { return m_pages.GetCount(); }
    int GetCurrentPage() const { return m_nCurrent; }
    IPropertyPage* GetPage(int nPage) const { return m_pages.Get(nPage); }
    CRect GetPageRect() const { return m_rcPage; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void LayOut();
    BOOL ActivatePage(int nPage);
    void OnTabChange();
    void OnSavePreset();
    void OnHelp();
    // Apply of the current page, then of the Mixing page when there is one; FALSE at the first
    // failure.
    BOOL ApplyCurrentAndMixing();
    CTabCtrl* GetTabs();
    void ShowControl(int nId, BOOL bShow);

    CBaseDocument* m_pDoc;
    GUID m_classId;
    IUnknown* m_pPlugIn;                      // with a reference
    CString m_strCaption;
    CCommand* m_pCommand;
    MixingTabProps m_mixing;
    BOOL m_bMixingTab = FALSE;
    std::unique_ptr<CMixingPropPage> m_pMixingPage;
    IPersistStream* m_pPersist = nullptr;     // with a reference; null when the plug-in has none
    std::unique_ptr<CPresetCombo> m_pPresets;
    CPlugInPages m_pages;                     // the plug-in's pages, then the Mixing page
    int m_nCurrent = -1;
    CRect m_rcPage;
    CString m_strAuditionText;
    CPresetButton m_saveButton{CPresetButton::ESign::Save};
    CPresetButton m_deleteButton{CPresetButton::ESign::Delete};
    CToolTipCtrl m_toolTips;
};
