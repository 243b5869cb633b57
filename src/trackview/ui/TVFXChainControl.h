#pragma once
// CTVFXChainControl: the effects bin of a track-view strip. One row of boxes, one per effect
// of the chain the strip binds (audio or MIDI effects), the "FX" label at its left end and two
// scroll arrows at its right end. The user inserts plug-ins from its context menu, deletes
// them, bypasses audio effects with the lamp at a box's left end, selects an effect (the strip
// opens its property view), scrolls through a chain longer than the row, and drags effects to
// another place of this bin or to another strip's bin: a move, or with Ctrl held at the press a
// copy with a new instance id and the dragged effect's settings.
//
// Drags carry "TVFXINFO" (plugins/FxDragBlock.h): the source chain travels as the window layer's
// process-local id, so a drop only ever reaches a chain that lives in this process while the
// drag runs; anything else is refused unread.
// Thread: user-interface thread.
// Ownership: the chain is borrowed (the strip keeps it alive); the site owns the bin.
#include <memory>

#include "automation/StripControl.h"
#include "platform/ui/OleData.h"
#include "plugins/FxChainEdit.h"
#include "shell/ui/FxBinEditSite.h"
#include "trackview/FxBin.h"

class CBaseDocument;
class CMenu;
class CTVBaseView;
class CTVStripBase;

class CTVFXChainControl : public CTVControl
{
public:
    static constexpr int kAudio = 0;
    static constexpr int kMidi = 1;
    static constexpr GUID kIdentity = {0xC8432CE4, 0x7361, 0x45EE, {0xA8, 0xEF, 0x51, 0x99, 0xB5, 0x57, 0x9C, 0x3F}};

    CTVFXChainControl(CTVControlSite* pSite, CBaseDocument* pDoc, CTVBaseView* pPane);
    ~CTVFXChainControl() override;

    // Binds the chain; a null chain does nothing, the same one again only when forced.
    void SetChain(IFxChain* pChain, int nKind, bool bForce);
    IFxChain* GetChain() const { return m_pChain; }
    int GetKind() const { return m_nKind; }
    int GetSelection() const { return m_nSelection; }
    int GetFirstShown() const { return m_layout.nFirst; }
    const CFxBinLayout& GetLayout() const { return m_layout; }
    // 2n + 1 for n effects when n is at least 2, else 5.
    int GetWidthUnits() const;
    // The width of u units of the box unit with the gaps between them.
    static int GetWidthOfUnits(int nUnits);

    // Inserts the effect the record names before the effect under pt (at the end, or at 0 in
    // an empty chain) and selects it; 0 after telling the failure.
    BOOL InsertEffect(const CFxInfo& info, POINT pt);
    // Moves effect nIndex of pSource into this chain at the box under pt (the end when none).
    BOOL MoveEffectHere(IFxChain* pSource, int nIndex, POINT pt);
    void RemoveEffect(int nIndex);
    // The selection moves of the arrows and keys; whether anything moved.
    BOOL SelectNext();
    BOOL SelectPrevious();

    void Draw(CDC* pDC) override;
    void SetFocus(bool bFocused, bool bRepaint) override;
    void SetSize(int cx, int cy, bool bRepaint) override;
    void MoveTo(const POINT* pPoint, bool bRepaint) override;
    void GetToolTipText(CString* pText) const override;
    void OnButtonDown(UINT nFlags, int x, int y) override;
    void OnButtonUp(UINT nFlags, int x, int y) override;
    POINT OnRightButtonDown(UINT nFlags, int x, int y) override;
    void OnDoubleClick(UINT nFlags, int x, int y) override;
    void OnMouseMove(UINT, int, int) override {}
    BOOL OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags) override;
    BOOL CanAcceptData(int x, int y, COleDataObject* pData) override;
    BOOL CanDropAt(int x, int y, COleDataObject* pData) override;
    BOOL OnDrop(int x, int y, COleDataObject* pData, DWORD dwEffect) override;

    // The registered "TVFXINFO" format.
    static UINT GetDragFormat();

private:
    // Lays the row out again for the chain's count and the first shown effect; repaints when an
    // arrow changed.
    void Relayout();
    void Redraw();
    CTVStripBase* GetStrip() const;
    int CountEffects() const;
    // The live chain a drag's block names, when its effect is of this bin's kind; the block read.
    IFxChain* FindDraggedChain(COleDataObject* pData, FxDragBlock::CContents* pContents) const;
    void StartDrag(int nIndex, UINT nFlags);
    void ShowChainList(POINT ptClient);
    void ShowContextMenu(POINT ptClient);
    CMenu* GetContextMenu();
    // The choice of the context menu, for the effect at the menu's point.
    void OnContextCommand(UINT nId);
    void OnDeleteKey();
    CFxChainEdit ChainEdit();
    // Inserts a copy of the dragged effect, with its settings, at the box under pt.
    BOOL CopyEffectHere(IFxChain* pSource, const FxDragBlock::CContents& contents, POINT pt);
    // A new effect in the chain: the project modified, the strip arranged, the views told.
    void AnnounceNewEffect();
    // "Could not patch effect.", after the engine's reason when bEngineReason.
    void ReportPatchFailure(bool bEngineReason) const;
    // The box of the selection or the whole control, as the menu key's point.
    POINT GetMenuKeyPoint() const;

    CBaseDocument* m_pDoc;                    // not owned
    CTVBaseView* m_pPane;                     // not owned
    CFxBinEditSite m_editSite;                // the chain edits' side in m_pDoc
    IFxChain* m_pChain = nullptr;             // borrowed
    int m_nKind = kAudio;
    int m_nFirstShown = -1;
    int m_nSelection = -1;
    std::unique_ptr<CMenu> m_pMenu;
    POINT m_menuPoint{};                      // where the context menu was asked for
    BOOL m_bDropRefused = 0;
    RECT m_rcDrag{};
    CFxBinLayout m_layout;
    COleDataSource m_dragSource;
};
