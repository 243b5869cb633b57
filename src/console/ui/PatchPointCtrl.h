#pragma once
// CPatchPointCtrl: the effects bin of a console strip. A small black list of the effects of one
// chain, top to bottom: an audio chain (a track's, an effects loop's or a bus's) or a MIDI
// track's MIDI-effect chain; the kind decides which plug-ins the context menu offers and which
// drops are taken. Audio effects carry a bypass box at the right end of their row. The user adds
// effects from the menu, deletes them, reorders them with Ctrl and the arrow keys, drags them to
// another bin (a move, or with Ctrl at the press a copy that takes the effect's settings) and
// opens an effect's properties: the bin reports "open" (kNotifyOpen) to its strip.
// Drags carry the "FXINFO" block (plugins/FxDragBlock.h): the source chain travels as the window
// layer's process-local id, so a drop only reaches a chain of this process while its drag runs.
// Every chain edit runs under the edit guard and is announced to the project's views.
// Thread: user-interface thread.
// Ownership: the bin holds one reference on its chain; document and owning view are borrowed.
#include <memory>
#include <vector>

#include "console/ui/PatchListLook.h"
#include "platform/audioengine/AudFx.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/OleData.h"
#include "platform/ui/OleDropTarget.h"
#include "plugins/FxChainEdit.h"
#include "plugins/FxDragBlock.h"
#include "shell/ui/FxBinEditSite.h"

class CBaseDocument;
class CChkBit;
class CFont;
class CMenu;
class CToolTipCtrl;
class CView;
class CPatchPointCtrl;

// Takes "FXINFO" drops of effects of the bin's kind from a chain that still lives.
class CPatchPointDropTarget : public COleDropTarget
{
public:
    explicit CPatchPointDropTarget(CPatchPointCtrl& bin) : m_bin(bin) {}

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

private:
    CPatchPointCtrl& m_bin;
    BOOL m_bAcceptable = FALSE;
};

class CPatchPointCtrl : public CPatchListWnd
{
public:
    static constexpr int kAudio = 0;
    static constexpr int kMidi = 1;
    // The notifications to the parent: open the selected effect, and the keys that leave the bin.
    static constexpr WORD kNotifyOpen = 0x203;
    static constexpr WORD kNotifyLeave = 0x100;
    // The scroll buttons' commands and pictures.
    static constexpr UINT kScrollDownCommand = PatchListLook::kScrollDownCommand;
    static constexpr UINT kScrollUpCommand = PatchListLook::kScrollUpCommand;
    // Labels and tool tips are cut to what their fields hold.
    static constexpr int kMaxLabelBytes = 127;

    // One row: the chain's record of the effect and the text the plug-in entry gives it.
    struct CEffect
    {
        RECT rc{};              // client coordinates, empty above the first visible row
        CFxInfo info;
        CString strDisplay;     // the plug-in's name and, when it differs, its label
    };

    CPatchPointCtrl() = default;
    CPatchPointCtrl(CBaseDocument* pDoc, CView* pOwnerView);
    ~CPatchPointCtrl() override;

    // The project the chain edits go to and the view that sends their hints (set before Create
    // by bins that are members of their strip).
    void SetOwners(CBaseDocument* pDoc, CView* pOwnerView);
    // A null chain is ignored; the same chain and kind again only when forced. Rebuilds the list
    // from the chain; a new kind builds its menu again.
    void SetChain(IFxChain* pChain, int nKind, bool bForce);
    void SetFont(CFont* pFont);
    void SetTextColor(COLORREF crText);
    void SetMovingTextColor(COLORREF crText);

    IFxChain* GetChain() const { return m_pChain; }
    int GetKind() const { return m_nKind; }
    // -1 for none.
    int GetSelectedIndex() const { return m_nSelected; }
    int GetItemCount() const override { return static_cast<int>(m_items.size()); }
    const CEffect& GetItem(int nIndex) const { return m_items[static_cast<size_t>(nIndex)]; }
    // How many times the list was rebuilt from the chain.
    int GetRefreshCount() const { return m_nRefreshCount; }
    // The effects' names in chain order, separated by ", ".
    void GetText(CString& strText) const;

    // The bypass box of row nIndex (audio bins; empty in MIDI bins).
    RECT GetBypassBox(int nIndex) const;

    // Inserts the effect the record names before the row under pt (at the end when none) and
    // selects it; FALSE after telling the failure.
    BOOL AddEffect(const CFxInfo& info, POINT pt);
    // Removes effect nIndex from the chain and closes its property view.
    void DeleteEffect(int nIndex);

    // The registered "FXINFO" format.
    // Whether the data is a live "FXINFO" drag of an effect of this bin's kind.
    bool CanAccept(COleDataObject* pData) const;
    // The drop at pt (client); FALSE refuses it, and the source keeps its effect.
    BOOL Drop(COleDataObject* pData, DROPEFFECT dropEffect, POINT pt);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    RECT& RowRect(int nIndex) override { return m_items[static_cast<size_t>(nIndex)].rc; }
    CString TipText(int nIndex) const override { return GetFxInfoName(m_items[static_cast<size_t>(nIndex)].info); }
    void Refresh();
    // Rebuilds the list from the chain, keeping the selection and first visible row in range.
    void Reload();
    void Repaint();
    void DrawItem(CDC& dc, int nIndex);
    CString GetItemText(int nIndex) const;
    // The display text of effect nIndex of pChain from its plug-in entry; empty when no
    // manager lists it.
    static CString DisplayTextOf(IFxChain* pChain, int nIndex, const CFxInfo& info, CString* pLabel);

    void Notify(WORD nCode);
    void PostToOwner(UINT message, WPARAM wParam, LPARAM lParam);
    void ScrollOrSelect(bool bDown);
    void EndKeyboardMove();
    void MoveEffect(int nFrom, int nTo);
    void StartDrag(int nIndex, UINT nFlags);

    CMenu* GetContextMenu();
    void ShowContextMenu(POINT ptClient);
    void OnMenuCommand(UINT nId);

    CFxChainEdit ChainEdit();
    // Shows the chain again after an edit that reached it, with the selection the edit left, and
    // announces a change; whether the chain changed.
    bool TakeEdit(const CFxChainEdit::CResult& result);
    // An effect the chain would not take: the engine's reason (audio bins), then the warning.
    void ReportPatchFailure() const;
    // Effects changed (to the other views) and outputs changed (to all), the project modified.
    void AnnounceChainEdit();
    // The live chain an "FXINFO" drag names, when its effect is of this bin's kind; the block read.
    IFxChain* FindDraggedChain(COleDataObject* pData, FxDragBlock::CContents* pContents) const;

    CBaseDocument* m_pDoc = nullptr;        // borrowed
    CView* m_pOwnerView = nullptr;          // borrowed
    CFxBinEditSite m_editSite{nullptr};     // the chain edits' side in m_pDoc
    IFxChain* m_pChain = nullptr;           // one reference
    int m_nKind = kAudio;
    std::vector<CEffect> m_items;
    int m_nSelected = -1;
    int m_nRefreshCount = 0;
    CFont* m_pFont = nullptr;               // borrowed
    COLORREF m_crText = RGB(255, 255, 255);
    COLORREF m_crMovingText = RGB(255, 255, 0);
    std::unique_ptr<CMenu> m_pMenu;
    POINT m_menuPoint{};
    int m_nMovingItem = -1;                 // the row a keyboard move started on, -1 for none
    RECT m_rcDrag{};                        // screen rectangle of the dragged row
    BOOL m_bDropRefused = FALSE;
    BOOL m_bDroppedHere = FALSE;
    CPatchPointDropTarget m_dropTarget{*this};
    COleDataSource m_dragSource;
};
