// The program answers every upward call its libraries make: each slot of each host that main()
// installs is filled. An empty slot would otherwise show up only as a feature that silently
// does nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/ProgramHosts.h"

TEST(ProgramHosts, EverySlotOfEveryHostIsFilled)
{
    const CHostSlots listed = ListProgramHostSlots();
    ASSERT_FALSE(listed.empty());
    for (const CHostSlot& slot : listed)
        EXPECT_TRUE(slot.bFilled) << slot.pszName << " is left empty";
}

// A name written twice would hide which of the two slots is empty.
TEST(ProgramHosts, EachSlotHasItsOwnName)
{
    std::set<std::string> names;
    for (const CHostSlot& slot : ListProgramHostSlots())
        EXPECT_TRUE(names.insert(slot.pszName).second) << slot.pszName << " is listed twice";
}
