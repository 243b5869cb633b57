#pragma once
// The settings windows' tests: offscreen windows with the resources the settings show.
#include <gtest/gtest.h>

#include "platform/ui/UiTesting.h"
#include "settings/ui/resources.h"
#include "uikit/ui/resources.h"

class SettingsUiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterSettingsUiResources();
    }
    void TearDown() override { PumpUiEvents(); }
};
