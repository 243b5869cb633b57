#include "platform/base/LateLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/MessageBox.h"
#include "platform/base/tests/EnvOverride.h"
#include "platform/base/tests/TestFolder.h"

namespace {

CLateLibrary& TestLibrary()
{
    static CLateLibrary s_library("libzk_late_test_module.so", "Zk-Test", "проверка", "testing");
    return s_library;
}

} // namespace

TEST(LateLibrary, AModuleInTheModuleFolderLoadsOnceAndAnswers)
{
    const CEnvOverride modules("TONVALE_MODULE_DIR", ZK_LATE_TEST_MODULE_DIR);
    CMessageBoxScript boxes;
    const void* pEntry = TestLibrary().GetEntry();
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(42, *static_cast<const int*>(pEntry));
    EXPECT_EQ(pEntry, TestLibrary().GetEntry());
    EXPECT_TRUE(boxes.GetCalls().empty());
    EXPECT_TRUE(TestLibrary().GetMessage().empty());
}

// Whatever is wrong with the module, the caller gets null and the user one message that names
// the library and what it is for, however often it is asked for afterwards.
TEST(LateLibrary, AMissingOrDamagedModuleIsToldOnceByName)
{
    struct CCase
    {
        const char* szName;
        const char* pszFileText;   // the module file's contents; null: no file
    };
    const CCase kCases[] = {
        {"no module file", nullptr},
        {"a file that is no module", "not a shared object"},
        {"an empty file", ""},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const std::filesystem::path folder = MakeTestFolder();
        if (c.pszFileText)
            std::ofstream(folder / "libzk_late_test_module.so") << c.pszFileText;
        const CEnvOverride modules("TONVALE_MODULE_DIR", folder.c_str());
        CLateLibrary library("libzk_late_test_module.so", "Zk-Test", "проверка", "testing");
        CMessageBoxScript boxes;
        EXPECT_EQ(nullptr, library.GetEntry());
        EXPECT_EQ(nullptr, library.GetEntry());
        const std::vector<CMessageBoxCall> calls = boxes.GetCalls();
        ASSERT_EQ(1u, calls.size());
        EXPECT_NE(std::string::npos, calls[0].strText.find("Zk-Test")) << calls[0].strText;
        EXPECT_NE(std::string::npos, calls[0].strText.find("проверка")) << calls[0].strText;
        EXPECT_EQ(calls[0].strText, library.GetMessage());
    }
}
