#include "app/ProgramResources.h"

#include "foundation/resources.h"

void RegisterProgramResources()
{
    RegisterFoundationResources();
}
