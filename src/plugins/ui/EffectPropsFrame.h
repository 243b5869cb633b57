#pragma once
// The property window of one effect of a chain: a free-standing window titled with the effect's
// name that lists the effect's parameters (label, range and unit) as the effect describes them,
// each with a slider and its value text when the effect lets its values be set; moving a slider
// sets the parameter at once.
// There is at most one window per effect instance; opening an effect whose window is open brings
// that window forward. The window holds a reference on the effect until it closes, and closes
// when the effect leaves its chain.
// Thread: user-interface thread. The window deletes itself when destroyed.
#include <map>
#include <memory>
#include <vector>

#include "platform/base/Types.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Controls.h"

struct IFxChain;
struct IUnknown;

class CEffectPropsFrame final : public CWnd
{
public:
    // Opens the window of effect nIndex of pChain, or shows the open one; FALSE when the chain
    // has no effect there or the window cannot be made. The window is owned by pParent's
    // top-level window and ends with it.
    // The title reads "Effect [Owner] - Document", without the brackets for an empty owner.
    static BOOL Open(IFxChain* pChain, int nIndex, const CString& strOwner, const CString& strDocument,
                     CWnd* pParent);
    // Closes the window of the effect whose IUnknown identity is pEffect, if one is open.
    static void Close(IUnknown* pEffect);
    // The open window of that effect; null when none.
    static CEffectPropsFrame* Find(IUnknown* pEffect);
    // Whether pWnd is one of these windows (the main window leaves their keys alone).
    static BOOL IsFrame(CWnd* pWnd);

    IUnknown* GetEffect() const { return m_pEffect; }
    // The parameter rows, in the effect's order: the label text, the slider (null when the
    // values cannot be set) and the value text.
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    CString GetRowText(int nRow) const;
    CSliderCtrl* GetRowSlider(int nRow) const;
    CString GetRowValueText(int nRow) const;

protected:
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void PostNcDestroy() override;

private:
    explicit CEffectPropsFrame(IUnknown* pEffect);
    ~CEffectPropsFrame() override;
    struct CRow;

    BOOL CreateFrame(const CString& strTitle, CWnd* pParent);
    void ShowValue(CRow& row);

    static std::map<IUnknown*, CEffectPropsFrame*>& Frames();

    IUnknown* m_pEffect;            // the effect's identity, with a reference
    std::vector<std::unique_ptr<CRow>> m_rows;
};
