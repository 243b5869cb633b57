/*
 * Checks the program's registered resources through the one store GetResources() returns: that no
 * two registrations clash, and that a panel created after registration finds its widget kinds,
 * with their texts, and can build each of them.
 */
#include <gtest/gtest.h>

#include "app/ProgramResources.h"
#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "platform/resources/Resources.h"

TEST(ProgramResources, NoIdIsRegisteredTwiceWithDifferentContents)
{
    RegisterProgramResources();
    // Each conflict adds its own non-fatal failure, so one run names every clashing id with both
    // owners.
    for (const CResourceConflict& conflict : GetResources().GetConflicts())
        ADD_FAILURE() << conflict.strKind << " " << conflict.nId << " registered by "
                      << conflict.strFirstOwner << " and, differently, by " << conflict.strSecondOwner;
}

// The panel engine starts with the program's first panel: the widget kinds are there with the
// names and insert-command texts the program registers, and each makes its widget.
TEST(ProgramResources, PanelWidgetKindsCarryTheProgramsTexts)
{
    RegisterProgramResources();
    CPanel panel(nullptr);
    ASSERT_NE(nullptr, panel.GetRoot());
    ASSERT_EQ(8, GetFactoryCount());
    // The position is the kind number: GetFactory(5) must answer "Счетчик".
    const char* const kNames[] = {"Cluster", "Button", "Knob",  "Slider",
                                  "Led",     "Счетчик", "Текст", "Image"};
    for (int nKind = 0; nKind < 8; ++nKind) {
        SCOPED_TRACE(kNames[nKind]);
        CWidgetCtlFactory* pFactory = GetFactory(nKind);
        ASSERT_NE(nullptr, pFactory);
        EXPECT_EQ(kNames[nKind], pFactory->GetName());
        // With start position 0, rfind can match only at the beginning, so 0 means the prefix is
        // there; "Insert an" passes too.
        EXPECT_EQ(0u, pFactory->GetTooltip().rfind("Insert a", 0));
        CWidget* pWidget = CreateWidget(nKind, &panel, panel.GetRoot());
        ASSERT_NE(nullptr, pWidget);
        EXPECT_EQ(panel.GetRoot(), pWidget->GetParent());
    }
    // One child per kind, so the root held none before the loop.
    EXPECT_EQ(8, panel.GetRoot()->GetChildCount());
    EXPECT_EQ(1, panel.GetRoot()->Validate());
}
