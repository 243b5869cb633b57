#pragma once
// The bases of the program's option dialogs, option pages and multi-page sheets. A dialog or
// page holds a property binder (PropertyBinder.h): its owner adds properties with their
// control ids before running it and reads them afterwards; Cancel puts every bound property
// back as it was when the window opened. Each attaches a CDialogPainter for its background,
// section headers and, where the settings ask for it, its own caption.
// A page also offers its values as a stream (IPersistStream): one value per added property, in
// the order added, each in the archive form of VariantArchive.h; presets store that form.
// Thread: user-interface thread. The properties belong to the owner and must outlive the window.
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/base/Persist.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CPropertySheet.h"
#include "uikit/ui/DialogPainter.h"
#include "uikit/ui/PropertyBinder.h"

class CProperty;
class CSeq;

// What bound dialogs and pages share: the binder and the painter, and the handlers that run
// them (initialisation, data exchange, Cancel, the end of the window, double-click as OK).
template <class TBase>
class CBoundDialog : public TBase
{
public:
    using TBase::TBase;
    ~CBoundDialog() override;

    // Before the dialog runs; 0, the first binding kept, when nID is bound already.
    BOOL AddProperty(int nID, CProperty* pProp) { return m_binder.AddProperty(nID, pProp); }
    // The song the fields show times of (CPropertyBinder::SetContextSeq).
    void SetContextSeq(CSeq* pSeq) { m_binder.SetContextSeq(pSeq); }
    // What Cancel does, for dialogs that undo the user's changes themselves.
    void RestoreProperties() { m_binder.RestoreProperties(); }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Cancel (for a page: the sheet's Cancel and its reset of every page shown) restores the
    // properties after the framework's handling.
    void OnCancel() override;
    void OnDestroy() override;
    // A double-click on a list item or a radio button presses OK.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CPropertyBinder m_binder;
    std::unique_ptr<CDialogPainter> m_pPainter;
};

extern template class CBoundDialog<CDialog>;
extern template class CBoundDialog<CPropertyPage>;

class CGenDialog : public CBoundDialog<CDialog>
{
public:
    CGenDialog(UINT nIDTemplate, CWnd* pParent = nullptr) : CBoundDialog(nIDTemplate, pParent) {}

protected:
    // A dialog whose caption the painter draws is made without a frame.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};

class CGenPropertyPage : public CBoundDialog<CPropertyPage>, public IPersistStream
{
public:
    CGenPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0) : CBoundDialog(nIDTemplate, nIDCaption) {}

    // Adds pProp to the persisted list and, unless nID is -1, binds it. 1 for id -1, else the
    // binding's result.
    BOOL AddProperty(int nID, CProperty* pProp);

    // IPersistStream. The page's life belongs to its sheet: Release never deletes it.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override;
    // Gives each value read to its property; the first refusal stops and gives E_FAIL (the
    // controls unchanged, the stream where the refusal happened). An empty list succeeds.
    HRESULT Load(IStream* pStm) override;
    // Saves the controls into the properties first (E_FAIL, after the range message, when one
    // does not validate).
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override;

private:
    // The controls into the properties, validated; FALSE when one failed.
    BOOL SaveControls();

    ULONG m_nRefs = 0;
    std::vector<CProperty*> m_persisted;    // in the order added
};

// Reads every bound control of pDlg into its value, validating (UpdateData with TRUE), and
// gives that call's answer: nonzero on success. Pages use it as the handler of edit changes and
// button clicks, so that their values follow the user's input at once.
BOOL SaveControlValues(CDialog* pDlg);

// A sheet with the OK, Cancel and Help buttons in a column right of its page, no Apply button,
// no tabs for a single page, and the start page kept between runs of the same object.
class CGenPropertySheet : public CPropertySheet
{
public:
    // pszCaption null for none (a single page's caption is taken then).
    CGenPropertySheet(LPCTSTR pszCaption, CWnd* pParent = nullptr, UINT iSelectPage = 0);
    ~CGenPropertySheet() override;

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    // The tab control and the active page together, in client coordinates (empty ones left out).
    CRect GetContentRect() const;
    // Puts the buttons buttonIds that exist, in this order, in a column one base unit right of
    // rcContent from its top, each half a base unit's height below the previous, and sizes the
    // sheet to hold the content and the column.
    void ArrangeButtons(const CRect& rcContent, std::initializer_list<int> buttonIds);

    std::unique_ptr<CDialogPainter> m_pPainter;
};
