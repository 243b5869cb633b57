#include "app/ProgramResources.h"

#include "foundation/resources.h"
#include "model/resources.h"

void RegisterProgramResources()
{
    RegisterFoundationResources();
    RegisterModelResources();
}
