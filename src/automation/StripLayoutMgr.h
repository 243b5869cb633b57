#pragma once
// Places a strip's controls: they flow left to right in rows, wrap when a row is full, and
// those below the strip's usable height are hidden. The strip decides the order of its groups
// of controls and where each group starts; the manager places each group, shows only the
// controls of the strip layout in use, and keeps the placed controls in reading order (by top
// edge, then left edge) for the strip's keyboard focus.
// Thread: user-interface thread. Owns nothing: the controls are the strip's.
#include <list>
#include <vector>

#include "platform/base/Types.h"

class CTVControl;

// What the manager needs to know of its strip.
class CTVLayoutStrip
{
public:
    // The strip's top band, in client coordinates.
    virtual void GetHeaderRect(RECT* pHeader) const = 0;
    virtual void GetClientSize(SIZE* pSize) const = 0;
    virtual BOOL HasMeter() const = 0;
    virtual int GetMeterHeight() const = 0;
    // The track view's current strip layout (EStripLayout).
    virtual int GetStripLayout() const = 0;

protected:
    ~CTVLayoutStrip() = default;
};

class CTVLayoutMgr
{
public:
    static constexpr int kColumnGap = 3;
    static constexpr int kRowGap = 2;
    static constexpr int kLeftMargin = 4;

    explicit CTVLayoutMgr(CTVLayoutStrip* pStrip) : m_pStrip(pStrip) {}
    virtual ~CTVLayoutMgr() = default;

    // Places controls from *pCursor on and leaves *pCursor where the next group may start. A
    // row in the header band ends at nRowLimit unless there is room for rows below the header.
    // bWrapAsGroup moves the whole group to a new row when it does not fit; bNoWrap keeps it
    // on one row.
    void LayoutGroup(POINT* pCursor, const std::vector<CTVControl*>& controls, int nRowLimit, int nColumnGap,
                     int nRowGap, bool bWrapAsGroup, bool bNoWrap);
    // The largest count n of wide columns (odd for kind 1, any for kind 2, even otherwise) with
    // n columns and n - 1 gaps narrower than nWidth; when not even the smallest fits, the
    // smallest less its step.
    static int CountColumns(int nWidth, int nKind);

    // The strip empties the list before each layout pass.
    void ResetLayout();
    const std::list<CTVControl*>& GetLaidOutControls() const { return m_laidOut; }
    const RECT& GetBounds() const { return m_bounds; }

private:
    // The client height less the meter band and the bottom margin.
    int UsableHeight() const;
    void InsertInReadingOrder(CTVControl* pControl);

    CTVLayoutStrip* m_pStrip;             // the owner
    std::list<CTVControl*> m_laidOut;     // not owned, reading order
    RECT m_bounds{};
};
