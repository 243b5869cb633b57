// Library calls from a script: only from the library folder of the configuration, each
// argument in its place, and script error 18 when the library or procedure is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ZelTestWorld.h"
#include "script/ZelDll.h"
#include "script/ZelProcedures.h"

namespace {

class ZelDll : public ZelWorld
{
protected:
    ZelDll()
    {
        InstallZelProcedures();
        std::filesystem::create_directories(GetZelLibraryFolder());
        std::filesystem::copy_file(ZEL_TEST_LIBRARY, GetZelLibraryFolder() + "/libzeltest.so",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ~ZelDll() override { std::filesystem::remove(GetZelLibraryFolder() + "/libzeltest.so"); }
};

} // namespace

TEST_F(ZelDll, CallsTheProcedureWithItsArguments)
{
    // -2 * 1000 + 70000 + 3
    EXPECT_EQ("68003 ", Run("(do (int small -2) (DLL \"libzeltest.so\" \"Combine\" small 70000 \"abc\"))"));
}

TEST_F(ZelDll, RefusedCalls)
{
    const std::string strElsewhere = std::filesystem::path(ZEL_TEST_LIBRARY).string();
    const struct
    {
        std::string strProgram;
        std::string strWarning;
    } kCases[] = {
        {"(DLL \"missing.so\" \"Combine\")", "ZEL Error 018:\n  Miscellaneous error\n\"missing.so\""},
        {"(DLL \"libzeltest.so\" \"Missing\")", "ZEL Error 018:\n  Miscellaneous error\n\"Missing\""},
        // A library outside the library folder is never loaded, however it is named.
        {"(DLL \"" + strElsewhere + "\" \"Combine\" 1 2 \"\")", "ZEL Error 018:\n  Miscellaneous error\n\"" + strElsewhere + "\""},
        {"(DLL \"../libzeltest.so\" \"Combine\" 1 2 \"\")", "ZEL Error 018:\n  Miscellaneous error\n\"../libzeltest.so\""},
        {"(DLL \"libzeltest.so\" \"Combine\" NIL 2 \"\")", "ZEL Error 010:\n  Types do not match\nDLL"},
        {"(DLL \"libzeltest.so\")", "ZEL Error 003:\n  Wrong number of arguments\nDLL"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.strProgram);
        EXPECT_EQ(c.strWarning, RunForWarning(c.strProgram));
    }
}
