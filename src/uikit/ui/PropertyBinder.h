#pragma once
// Binding properties to a dialog's controls by id. The dialog's owner creates its properties,
// adds them with the ids of their controls and reads them after the dialog; the binder fills
// the controls, checks what the user typed, writes the values back, and puts back the values
// saved at initialisation when the user cancels. Each bound control gets an adaptor chosen by
// its window class and button type (CDlgItem); an id with no such control gets none, so its
// property is never validated or changed, only restored on Cancel.
// Every walk goes in ascending control id order.
// Thread: user-interface thread. The bound properties belong to the dialog's owner; the saved
// copies and the adaptors belong to the binder, from initialisation until the window goes.
#include <map>
#include <memory>

#include "platform/base/Types.h"
#include "platform/ui/WinDefs.h"

class CDataExchange;
class CProperty;
class CSeq;
class CWnd;

// The adaptor between one property and the control it is bound to.
class CDlgItem
{
public:
    explicit CDlgItem(CProperty* pProp) : m_pProp(pProp) {}
    virtual ~CDlgItem() = default;
    CDlgItem(const CDlgItem&) = delete;
    CDlgItem& operator=(const CDlgItem&) = delete;

    // Hooks the control nID of pDlg.
    virtual void Attach(int nID, CWnd* pDlg, CSeq* pSeq);
    // 1 when the control's content is acceptable.
    virtual BOOL Validate(int nID, CWnd* pDlg, CSeq* pSeq);
    // bSave: the control's content into the property; else the property into the control.
    virtual void Exchange(BOOL bSave, int nID, CWnd* pDlg, CSeq* pSeq) = 0;

protected:
    CProperty* m_pProp;
};

class CPropertyBinder
{
public:
    CPropertyBinder();
    ~CPropertyBinder();
    CPropertyBinder(const CPropertyBinder&) = delete;
    CPropertyBinder& operator=(const CPropertyBinder&) = delete;

    // 0, the first binding kept, when nID is bound already.
    BOOL AddProperty(int nID, CProperty* pProp);
    // The song whose resolution, tempo and meter the time fields show; null (the start) for
    // the active view's song.
    void SetContextSeq(CSeq* pSeq) { m_pSeq = pSeq; }
    // The dialog's initialisation, before the framework's: saves a copy of each property and
    // makes the adaptors of the controls that exist.
    void Init(CWnd* pDlg);
    // The framework's data exchange. Saving validates every control first; at the first one
    // that fails, pDX is failed on it (the focus goes there and the update is abandoned).
    void Exchange(CDataExchange* pDX);
    // Every bound property whose copy was saved takes the copy's value and range.
    void RestoreProperties();
    // The window goes: adaptors and saved copies are deleted.
    void Clear();

private:
    CSeq* GetContextSeq() const;

    CSeq* m_pSeq = nullptr;                 // borrowed
    std::map<int, CProperty*> m_props;
    std::map<int, std::unique_ptr<CProperty>> m_saved;
    std::map<int, std::unique_ptr<CDlgItem>> m_items;
};

// The command handler bound dialogs and pages share: a double-click on a list or combo box
// item, or on a radio button, presses OK (posting IDOK with the OK button's window). TRUE
// when it did.
BOOL PressOkOnDoubleClick(CWnd* pDlg, WPARAM wParam, LPARAM lParam);
