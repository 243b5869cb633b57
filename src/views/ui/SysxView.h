#pragma once
// The system-exclusive view: all 8192 bank slots of the song as a list, each row drawn from the
// song's bank dictionary on demand (the rows hold no text). The user sends one bank or all
// banks, switches a bank's automatic sending and clears a bank; sends show their progress in
// the percent-done dialog and on the status bar, and can be cancelled there. Neither change is
// an undoable action.
// Thread: user-interface thread. The view belongs to its window; the document outlives it.
#include "platform/ui/CToolBar.h"
#include "platform/ui/Controls.h"
#include "uikit/ui/ExternalViewAccess.h"
#include "views/ui/ListedView.h"

class CBaseDocument;
class CSysxBank;
class CSysxView;

// The bank slots, one row each; Delete clears the selected bank.
class CListBoxSx : public CListBox
{
public:
    explicit CListBoxSx(CSysxView& view) : m_view(view) {}
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CSysxView& m_view;
};

class CSysxView : public CListedView, public IExternalViewAccess
{
public:
    static constexpr int kSlotCount = 8192;

    CSysxView();
    ~CSysxView() override;

    EExternalViewKind GetExternalViewKind() const override { return EExternalViewKind::kSysx; }
    BOOL GetListItemText(int nIndex, CString& strText) override { return GetRowText(nIndex, strText); }

    // "%3d", two blanks, the bank's name shortened to the name column (or "<empty>"), "AS" or
    // "--", and for a bank a blank and its 1-based port. FALSE, the text empty, for a slot
    // outside the list.
    BOOL GetRowText(int nSlot, CString& strText);
    // Refills all rows (nSlot -1) or renews the one of nSlot, keeping the selection.
    void RefreshRows(int nSlot);
    // The bank of slot nSlot, or null when the slot is empty.
    CSysxBank* GetBank(int nSlot) const;
    CListBox& GetList() { return m_list; }

protected:
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

private:
    friend class CListBoxSx;

    CSysxBank* SelectedBank() const;
    void OnSendBank();
    void OnSendAllBanks();
    void OnToggleAutoSend();
    void OnClearBank();

    CToolBar m_toolBar;
    CListBoxSx m_list{*this};
};

// The system-exclusive view's kind, opened by the project's command ID_VIEW_SYSX.
CViewKind& GetSysxViewFactory();
