// The options pages an options sheet makes by class name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "SettingsUiTest.h"
#include "settings/ui/ClockPropPage.h"
#include "settings/ui/EditPropPage.h"
#include "settings/ui/FoldersPropPage.h"
#include "settings/ui/GeneralPropPage.h"
#include "settings/ui/MetroPropPage.h"
#include "settings/ui/MidiInputPropPage.h"
#include "settings/ui/MidiOutPropPage.h"
#include "settings/ui/MidiPropPage.h"
#include "settings/ui/SettingsWindows.h"
#include "uikit/ui/PropertyPageClasses.h"

namespace {

// Checks the run-time type, so a page of a class derived from TPage passes too, and a null page
// gives false.
template <class TPage>
bool Is(CGenPropertyPage* pPage)
{
    return dynamic_cast<TPage*>(pPage) != nullptr;
}

} // namespace

using PageClasses = SettingsUiTest;

// Each page comes from its own class name, a new page each time; other names make nothing.
TEST_F(PageClasses, EachPageIsMadeByItsClassName)
{
    // Comes before the first creation, so that the names below can be found.
    RegisterSettingsPageClasses();
    struct CCase
    {
        const char* pszName;
        // Holds one instantiation of Is per row, which lets a single loop check pages of different
        // classes.
        std::function<bool(CGenPropertyPage*)> isOfClass;
    };
    const CCase kCases[] = {
        {"CMidiPropPage", &Is<CMidiPropPage>},
        {"CMidiInputPropPage", &Is<CMidiInputPropPage>},
        {"CMidiOutPropPage", &Is<CMidiOutPropPage>},
        {"CClockPropPage", &Is<CClockPropPage>},
        {"CMetroPropPage", &Is<CMetroPropPage>},
        {"CGeneralPropPage", &Is<CGeneralPropPage>},
        {"CFoldersPropPage", &Is<CFoldersPropPage>},
        {"CEditPropPage", &Is<CEditPropPage>},
    };
    for (const CCase& c : kCases) {
        // The assertions below are shared by all rows, so a failure needs the class name to tell
        // which row it came from.
        SCOPED_TRACE(c.pszName);
        const std::unique_ptr<CGenPropertyPage> pFirst = CreateRegisteredPropertyPage(c.pszName);
        // Both pages are alive together: had the first been freed, its address could be used again
        // and the comparison below would mean nothing.
        const std::unique_ptr<CGenPropertyPage> pSecond = CreateRegisteredPropertyPage(c.pszName);
        // Ends the test on null, because pFirst is dereferenced below.
        ASSERT_NE(nullptr, pFirst);
        EXPECT_TRUE(c.isOfClass(pFirst.get()));
        EXPECT_NE(pFirst.get(), pSecond.get());
        EXPECT_EQ(nullptr, pFirst->m_hWnd) << "made, not shown";
    }
    // Near misses of a real name, in letter case and by a trailing space, show that the match is
    // exact.
    for (const char* pszName : {"", "cmidiproppage", "CMidiPropPage ", "CNoSuchPage"})
        EXPECT_EQ(nullptr, CreateRegisteredPropertyPage(pszName)) << pszName;
    EXPECT_EQ(nullptr, CreateRegisteredPropertyPage(nullptr));
}
