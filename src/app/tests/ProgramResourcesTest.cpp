#include <gtest/gtest.h>

#include "app/ProgramResources.h"
#include "platform/resources/Resources.h"

TEST(ProgramResources, NoIdIsRegisteredTwiceWithDifferentContents)
{
    RegisterProgramResources();
    for (const CResourceConflict& conflict : GetResources().GetConflicts())
        ADD_FAILURE() << conflict.strKind << " " << conflict.nId << " registered by "
                      << conflict.strFirstOwner << " and, differently, by " << conflict.strSecondOwner;
}
