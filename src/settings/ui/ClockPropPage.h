#pragma once
// The "Часы" options page: the timebase a song shows and edits time in, one radio button per
// entry of the timebase table. Its sheet hands in the song's index before it runs and takes the
// chosen one back after OK; the page's one property is fixed in kind and range, for presets
// and scripts read it by position.
// Thread: user-interface thread. The page owns its property.
#include "settings/ClockOptions.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

class CClockPropPage : public CGenPropertyPage
{
public:
    // An index into kTimebaseTicks.
    enum class ETimebase : int {};

    CClockPropPage();

    void SetTimebaseIndex(int nIndex) { m_timebase.Set(static_cast<ETimebase>(nIndex)); }
    int GetTimebaseIndex() const { return static_cast<int>(m_timebase.Get()); }

private:
    CPropEnum<ETimebase> m_timebase{static_cast<ETimebase>(kDefaultTimebaseIndex), 0,
                                    static_cast<int>(kTimebaseTicks.size()) - 1};
};
