// main() holds the program's installation for its whole run. What the installation entered in
// the process's class table goes again on every way out of main(), whether or not the
// application ever started: a second start that hands its song over ends with nothing left.
#include <gtest/gtest.h>

#include "app/ProgramInstall.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/base/Com.h"

namespace {

bool IsClassRegistered(REFCLSID clsid)
{
    IClassFactory* pFactory = nullptr;
    const HRESULT hr =
        CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&pFactory));
    if (pFactory)
        pFactory->Release();
    return SUCCEEDED(hr);
}

} // namespace

TEST(InstalledProgram, TheSongSubsystemsClassesGoWhenMainEnds)
{
    const CLSID kClasses[] = {CLSID_AutomationDoc, CLSID_ParamNameService};
    {
        const CInstalledProgram program;
        for (const CLSID& clsid : kClasses)
            EXPECT_TRUE(IsClassRegistered(clsid));
    }
    for (const CLSID& clsid : kClasses)
        EXPECT_FALSE(IsClassRegistered(clsid));
}
