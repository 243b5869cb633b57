#pragma once
// The bar above the event list that names its columns: one raised box per column from the
// view's first visible one, so it scrolls with the list. It keeps no state of its own.
// Thread: user-interface thread. The view outlives the bar.
#include "platform/ui/CControlBar.h"

class CEventView;

class CEventViewHeader : public CControlBar
{
public:
    explicit CEventViewHeader(CEventView& view) : m_view(view) {}

    BOOL Create(CWnd* pFrame);
    // The box of column nColumn while nFirst is the first visible column: column 0's starts at
    // -1, the last runs to the client's right edge.
    static CRect ColumnBox(int nColumn, int nFirst, int nClientWidth);

    // One row of the list font high, plus two.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    CEventView& m_view;
};
