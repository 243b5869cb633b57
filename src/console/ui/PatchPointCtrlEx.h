#pragma once
// CPatchPointCtrlEx: the effect inserts of one hardware-mixer channel or bus, the hardware
// counterpart of the effects bin (PatchPointCtrl.h), drawn and navigated the same way
// (PatchListLook.h). Its list is the hardware's insert list (IQrvxPatchPoint). The user moves
// the focus with the arrow keys and the scroll buttons, deletes an insert (a fixed one only
// beeps), opens one (Return or a double click: code 0x203 to the parent) and drags inserts
// between lists: a drop inserts into the target first and, for a move, then removes from the
// source; a Ctrl drop copies. A hardware list that refuses keeps both lists as they were and the
// failure is reported.
// Drags carry the 36-byte "FXINFO" block of console/QrvxInsertDrag.h: the source list travels as
// the window layer's process-local id, so a drop reaches only a list of this process while its
// drag runs, and the effects bins' blocks of the same format are refused by their size.
// Thread: user-interface thread.
// Ownership: the control holds one reference on its insert list; the document is borrowed.
#include <memory>
#include <vector>

#include "console/ui/PatchListLook.h"
#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/OleData.h"
#include "platform/ui/OleDropTarget.h"

class CBaseDocument;
class CChkBit;
class CFont;
class CToolTipCtrl;
class CPatchPointCtrlEx;
struct IQrvxPatchPoint;

class CPatchPointDropTargetEx : public COleDropTarget
{
public:
    explicit CPatchPointDropTargetEx(CPatchPointCtrlEx& list) : m_list(list) {}

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

private:
    CPatchPointCtrlEx& m_list;
    BOOL m_bAcceptable = FALSE;
};

class CPatchPointCtrlEx : public CPatchListWnd
{
public:
    // The drop mode of hardware inserts: the only mode that takes drops.
    static constexpr int kHardwareInserts = 2;
    static constexpr WORD kNotifyOpen = 0x203;
    static constexpr WORD kNotifyLeave = 0x100;

    struct CInsertItem
    {
        RECT rc{};                  // client coordinates, empty above the first visible row
        CLSID clsid{};
        CString strDescription;     // string A: the tool tip
        CString strName;            // string B
        BOOL bFixed = FALSE;
        CString strTip;             // A, a blank and B
    };

    explicit CPatchPointCtrlEx(CBaseDocument* pDoc = nullptr);
    ~CPatchPointCtrlEx() override;

    void SetDocument(CBaseDocument* pDoc) { m_pDoc = pDoc; }
    // The same list again does nothing unless bForce; else the list is taken and the rows
    // rebuilt from it. A null list empties the control.
    void Bind(IQrvxPatchPoint* pList, int nDropMode, BOOL bForce);
    // Reads the rows again from the hardware list; the first row becomes the first visible.
    void Rebuild();
    void SetHighlightColour(COLORREF cr);
    void SetTextColour(COLORREF cr);
    void SetFont(CFont* pFont);

    // -1 for none.
    int GetFocusIndex() const { return m_nFocus; }
    // The bound list with a reference for the caller, or null.
    IQrvxPatchPoint* GetInsertList() const;
    // The property view of the focused insert's effect (its object, class id and name); nothing
    // without a focused insert or when the list cannot give its object.
    void ShowFocusedInsertProps();

    int GetItemCount() const override { return static_cast<int>(m_items.size()); }
    const CInsertItem& GetItem(int nIndex) const { return m_items[static_cast<size_t>(nIndex)]; }
    // The text row nIndex shows: "<" before a fixed insert's name, cut to the row.
    CString GetShownText(int nIndex);

    // The live list and insert a drag names, when this control takes drops and the insert's
    // object has property pages; null otherwise.
    CPatchPointCtrlEx* FindDragSource(COleDataObject* pData, int* pnIndex) const;
    // The drop at pt (client); FALSE refuses it and both lists stay as they were.
    BOOL Drop(COleDataObject* pData, DROPEFFECT dropEffect, POINT pt);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT, CPoint) override {}
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    RECT& RowRect(int nIndex) override { return m_items[static_cast<size_t>(nIndex)].rc; }
    CString TipText(int nIndex) const override { return m_items[static_cast<size_t>(nIndex)].strDescription; }
    void Repaint();
    void MoveFocus(bool bDown);
    void DeleteFocused();
    void StartDrag(int nIndex);
    void MarkModified();
    // Records the hardware's refusal as the engine's last error and reports it.
    static void ReportFailure(HRESULT hr);

    CBaseDocument* m_pDoc = nullptr;            // borrowed
    IQrvxPatchPoint* m_pList = nullptr;         // one reference
    int m_nDropMode = 0;
    std::vector<CInsertItem> m_items;
    int m_nFocus = -1;
    int m_nMarked = -1;                         // the Ctrl-marked row, -1 for none
    COLORREF m_crHighlight = RGB(255, 255, 255);
    COLORREF m_crText = RGB(255, 255, 0);
    CFont* m_pFont = nullptr;                   // borrowed, shared by every list
    RECT m_rcDrag{};                            // screen rectangle of the dragged row
    BOOL m_bDropRefused = FALSE;
    CPatchPointDropTargetEx m_dropTarget{*this};
    COleDataSource m_dragSource;
};
