#pragma once
// Test support for the hardware console's windows: the window layer and the console's pictures
// and strings as the program registers them, and the MIDI hardware-mixer system bound to the
// simulated mixer (QrvxSystemTestKit.h). A test derives, gives the mixer's description and makes
// its windows over m_pSystem.
#include "console/ui/resources.h"
#include "engine/tests/QrvxSystemTestKit.h"
#include "platform/audioengine/AudParamNames.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/resources.h"

class CQrvxConsoleUiTest : public CQrvxSystemTest
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterConsoleUiResources();
        // The strips name their parameters through the engine's name service, which the
        // program registers at its start: the first lookup keeps the service it finds.
        m_bRegisteredNames = RegisterParamNameService() == S_OK;
        CQrvxSystemTest::SetUp();
        m_pSystem = CreateSystem();
        ASSERT_TRUE(m_pSystem);
    }
    void TearDown() override
    {
        m_pSystem.reset();
        CQrvxSystemTest::TearDown();
        if (m_bRegisteredNames)
            RevokeParamNameService();
    }

    ComPtr<IQrvxSystem> m_pSystem;
    bool m_bRegisteredNames = false;
};
