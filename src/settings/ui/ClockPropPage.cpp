/*
 * Binds the timebase property to its radio buttons through the first one's identifier.
 */
#include "settings/ui/ClockPropPage.h"

#include "settings/ui/resources.h"

CClockPropPage::CClockPropPage() : CGenPropertyPage(IDD_CLOCK_OPTIONS)
{
    AddProperty(IDC_CLOCK_TIMEBASE_FIRST, &m_timebase);
}
