#pragma once
// Property sheets: a dialog that shows one of several pages, each a child dialog built from
// its own template, chosen by tabs (or, in a wizard, by Back and Next). A page's window is
// made the first time it is shown and stays until the sheet's window goes, so what the user
// typed on a page survives switching pages.
// The sheet talks to its pages with WM_NOTIFY (PSN_*), which CPropertyPage turns into its
// virtual handlers; pages talk to the sheet with the PSM_* messages (SetModified sends
// PSM_CHANGED, a wizard page posts PSM_SETWIZBUTTONS from OnSetActive).
// * Switching pages: the shown page hears PSN_KILLACTIVE (OnKillActive: UpdateData(TRUE));
//   refusing keeps it. The new page hears PSN_SETACTIVE (OnSetActive); answering -1 skips it
//   in the direction of travel.
// * OK: the shown page's PSN_KILLACTIVE, then PSN_APPLY (OnApply) to every page made so far,
//   in order; a page that refuses is shown and the sheet stays. Apply (enabled only while a
//   page reported a change) does the same without closing. Cancel asks the shown page
//   (PSN_QUERYCANCEL, OnQueryCancel), then tells every page made (PSN_RESET, OnReset).
// * Wizards (SetWizardMode or PSH_WIZARD): Back and Next ask the shown page (OnWizardBack,
//   OnWizardNext: 0 for the neighbour, -1 to stay, or the template id of the page to go to);
//   Finish asks OnWizardFinish and ends DoModal with ID_WIZFINISH.
// Keys are the dialog's: Tab walks the sheet's buttons and the shown page's controls, Enter
// presses the default button (OK, or Next or Finish in a wizard), Escape is Cancel, and
// Ctrl+Tab (Ctrl+PageDown) and Ctrl+Shift+Tab (Ctrl+PageUp) turn the pages of a tabbed sheet.
// Thread: user-interface thread. The sheet does not own its pages: they belong to the code
// that added them and must outlive the sheet's window.
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CDialog.h"

class CDC;

class CPropertySheet;

// Sheet buttons (command ids).
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 0x3025;
constexpr int IDHELP = 9;

// Notifications from the sheet to its pages (PSHNOTIFY's hdr.code).
constexpr UINT PSN_FIRST = 0U - 200U;
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr UINT PSN_HELP = PSN_FIRST - 5;
constexpr UINT PSN_WIZBACK = PSN_FIRST - 6;
constexpr UINT PSN_WIZNEXT = PSN_FIRST - 7;
constexpr UINT PSN_WIZFINISH = PSN_FIRST - 8;
constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;
// Answers to PSN_APPLY.
constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

struct PSHNOTIFY
{
    NMHDR hdr;
    LPARAM lParam = 0;          // PSN_APPLY: TRUE when the sheet closes (OK)
};

// Messages to the sheet.
constexpr UINT PSM_SETCURSEL = WM_USER + 101;         // wParam: page index
constexpr UINT PSM_CHANGED = WM_USER + 104;           // wParam: the page's window
constexpr UINT PSM_UNCHANGED = WM_USER + 109;         // wParam: the page's window
constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;     // lParam: PSWIZB_* flags
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;       // wParam: PSBTN_*
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;     // see CPropertySheet::CancelToClose
constexpr UINT PSM_APPLY = WM_USER + 110;             // answers TRUE when every page applied
constexpr UINT PSM_SETTITLE = WM_USER + 111;          // wParam: 0 or PSH_PROPTITLE; lParam: the text, or a string id (MAKEINTRESOURCE)

constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;

constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;
constexpr int PSBTN_HELP = 6;

// The sheet's header flags (m_psh.dwFlags).
constexpr DWORD PSH_PROPTITLE = 0x1;    // the title is "Properties for <title>"
constexpr DWORD PSH_WIZARD = 0x20;
constexpr DWORD PSH_NOAPPLYNOW = 0x80;
constexpr DWORD PSH_HASHELP = 0x200;

struct PROPSHEETHEADER
{
    DWORD dwFlags = 0;
    UINT nStartPage = 0;
};

class CPropertyPage : public CDialog
{
public:
    // The tab shows string nIDCaption, or the template's caption when it is 0.
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    // Leaves the sheet it is in.
    ~CPropertyPage() override;

    // Tells the sheet the page has changes to apply (enables Apply), or has none now.
    void SetModified(BOOL bChanged = TRUE);
    // What was done cannot be undone any more: the sheet's OK becomes "Закрыть" and Cancel
    // is disabled.
    void CancelToClose();
    // The sheet the page is in, while it is in one.
    CPropertySheet* GetSheet() const { return m_pSheet; }
    // The tab's text.
    CString GetCaption() const;

    // The page becomes the shown one; FALSE skips it. The base moves the members into the
    // controls again each time after the first (the first is OnInitDialog's).
    virtual BOOL OnSetActive();
    // The page is about to be left; FALSE keeps it. The base is UpdateData(TRUE).
    virtual BOOL OnKillActive();
    // The sheet's OK or Apply; FALSE shows the page and keeps the sheet. The base calls OnOK.
    virtual BOOL OnApply();
    // The sheet's Cancel, for every page made; the base calls OnCancel.
    virtual void OnReset();
    // FALSE refuses the sheet's Cancel.
    virtual BOOL OnQueryCancel();
    // 0 for the neighbouring page, -1 to stay, or the template id of the page to show.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    // FALSE keeps the wizard open; the base moves the page's data (UpdateData(TRUE)) so that
    // what was typed on the last page is kept.
    virtual BOOL OnWizardFinish();

protected:
    // A page's OK and Cancel are the sheet's, reaching it through OnApply and OnReset; the
    // base does nothing.
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Whatever the template says, a page is a control-parent child of the sheet.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

private:
    friend class CPropertySheet;

    UINT m_nIDCaption = 0;
    CPropertySheet* m_pSheet = nullptr;
    bool m_bFirstSetActive = true;
    bool m_bChanged = false;
};

class CPropertySheet : public CDialog
{
public:
    CPropertySheet();
    // The caption is string nIDCaption, or pszCaption; the sheet opens on page iSelectPage.
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    PROPSHEETHEADER m_psh;

    // Pages are shown in the order added. Adding to a shown sheet adds a tab; removing the
    // shown page shows its neighbour first. The page's window goes with its removal.
    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    // -1 for a page that is not in the sheet.
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // Shows the page (the shown one must agree to go: OnKillActive); before the sheet is
    // shown, chooses the page it opens on. FALSE when the page stays.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    // With PSH_PROPTITLE in nStyle the caption reads "Properties for <lpszText>".
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    // Sheet-side CancelToClose (PSM_CANCELTOCLOSE): OK reads "Закрыть", Cancel is disabled,
    // Escape and the close box still end the sheet as Cancel does.
    void CancelToClose();
    CString GetTitle() const { return m_strCaption; }

    // Before DoModal or Create: the sheet becomes a wizard.
    void SetWizardMode();
    bool IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    // PSWIZB_* flags: Back and Next enabled by theirs; Finish (enabled, or shown disabled
    // with PSWIZB_DISABLEDFINISH) takes Next's place.
    void SetWizardButtons(DWORD dwFlags);
    // Presses a button (PSBTN_*) as a click would.
    void PressButton(int nButton);

    // DoModal runs the sheet: IDOK, IDCANCEL, or ID_WIZFINISH for a finished wizard; -1
    // without pages.
    // A modeless sheet; dwStyle -1 for the sheet's own style. FALSE without pages.
    BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);

    // The window that shows the tabs, null for a wizard or before the sheet is made.
    CWnd* GetTabControl() const;
    // The page's tab in the tab window's client coordinates; empty without tabs.
    CRect GetTabRect(int nPage) const;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Shows the start page (m_psh.nStartPage); a derived sheet arranges its windows after it.
    BOOL OnInitDialog() override;

protected:
    BOOL CreateDialogWindow(CWnd* pOwner, bool bShow) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    friend class CPropertyPage;
    class CTabStrip;

    LRESULT NotifyPage(CPropertyPage* pPage, UINT nCode, LPARAM lParam = 0);
    // The user turned to another page by its tab or the keys: the tabs tell the sheet
    // (TCN_SELCHANGE from the tab control's id), as a tab control tells its parent.
    void NotifyTabChange();
    bool MakePage(CPropertyPage* pPage);
    // Shows page nPage, moving by nDirection (+1, -1) past pages that refuse to be shown.
    bool ShowPage(int nPage, int nDirection);
    // Kill-active on the shown page, then PSN_APPLY to every page made.
    bool ApplyAll(bool bClosing);
    void OnOkButton();
    void OnCancelButton();
    void OnApplyButton();
    void OnWizardButton(int nID);
    void PageChanged(HWND hPage, bool bChanged);
    void UpdateApplyButton();
    void UpdateWizardButtons();
    void LayOut();
    int PageIndexOfTemplate(UINT nIDTemplate) const;
    // Every page's tab in a strip cxStrip wide, measured on dc in the sheet's font.
    std::vector<CRect> LayTabs(CDC& dc, int cxStrip);

    std::vector<CPropertyPage*> m_pages;
    CString m_strCaption;
    int m_nActive = -1;                     // the shown page while the sheet has a window
    DWORD m_dwWizButtons = PSWIZB_BACK | PSWIZB_NEXT;
    CFont m_sheetFont;
    std::unique_ptr<CTabStrip> m_pTabs;
    std::vector<std::unique_ptr<CWnd>> m_buttons;
    CRect m_rcPage;                         // where pages sit, in client coordinates
    int m_cyTab = 0;                        // the tabs' height above the page frame
    int m_cyTabRow = 0;                     // one row of tabs
    DWORD m_dwSheetStyle = static_cast<DWORD>(-1);  // Create's, -1 for the sheet's own
    DWORD m_dwSheetExStyle = 0;
};
