#pragma once
// The menu steps moved to the shared test support; kept so that the tests that name them here
// go on building.
#include "platform/testing/MenuSteps.h"
