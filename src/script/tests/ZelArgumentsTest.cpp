/*
 * Checks how script arguments reach properties, through a test keyword that reads integers and
 * through a command with two options. Handlers are installed under existing keyword names,
 * programs are run in the test world, and the outcome is read from g_read, the command's members
 * or the warning text.
 */
#include "script/ZelArguments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZelTestWorld.h"
#include "editing/Command.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropText.h"

namespace {

using ZelArguments = ZelWorld;

// Reads its words into as many int properties as the first word asks for.
std::vector<int> g_read;

// Properties start at -1, so a value that was never read shows up as -1 in g_read. When the reader
// raises an error the lines after it are skipped and g_read keeps what it held.
CZelValue ReadInts(int nWords, char** ppWords, CZelScope& scope)
{
    // The count is written as a letter and a number: for "n64" the first character is skipped and
    // 64 is parsed.
    const int nProperties = std::stoi(ppWords[1] + 1);   // the first argument names the count
    std::vector<std::unique_ptr<CPropInt>> owned;
    std::vector<CProperty*> properties;
    for (int i = 0; i < nProperties; ++i) {
        owned.push_back(std::make_unique<CPropInt>(-1, -100000, 100000));
        properties.push_back(owned.back().get());
    }
    // The list is shifted by one word, so the count word stands where the keyword normally does.
    // That is why a wrong count is reported at "n2" and not at EditLength40.
    ReadZelArgumentList(nWords - 1, ppWords + 1, scope, properties);
    g_read.clear();
    for (const auto& pProperty : owned)
        g_read.push_back(pProperty->Get());
    return CZelValue{};
}

// Words(3) gives " 1 2 3", with a leading blank so that it can follow the count word directly.
std::string Words(int nCount)
{
    std::string strWords;
    for (int i = 1; i <= nCount; ++i)
        strWords += " " + std::to_string(i);
    return strWords;
}

// A command with one option that a script sets.
class CCmdScripted final : public CCommand
{
public:
    UINT GetCommandId() override { return 32865; }
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords,
                            CZelScope* pScope) override
    {
        // The options are read before the base class runs the command, so an error in them keeps
        // DoIt from being called.
        ReadZelArguments(nWords, ppWords, pScope, {&m_amount, &m_name});
        return CCommand::RunFromScript(pSelection, nWords, ppWords, pScope);
    }
    BOOL DoIt(CSelection*) override
    {
        ++m_nRuns;
        return TRUE;
    }
    CPropInt m_amount{5, -10, 10};
    CPropText m_name{"old", 16};
    int m_nRuns = 0;
};

// The handler is a plain function without a context of its own, so the command and document it
// works on are passed through these two globals.
CCmdScripted* g_pCommand = nullptr;
CFakeDocument* g_pDocument = nullptr;

CZelValue RunScriptedCommand(int nWords, char** ppWords, CZelScope& scope)
{
    return g_pCommand->RunFromScript(g_pDocument->GetCommandSelection(), nWords, ppWords, &scope);
}

}  // namespace

TEST_F(ZelArguments, SixtyFourPropertiesAreReadAndMoreAreNot)
{
    CInstalledHandler reader("EditLength40", ReadInts);
    Run("(EditLength40 n64" + Words(64) + ")");
    ASSERT_EQ(64u, g_read.size());
    EXPECT_EQ(1, g_read.front());
    EXPECT_EQ(64, g_read.back());
    EXPECT_TRUE(m_host.warnings.empty());
    Run("(EditLength40 n65" + Words(65) + ")");
    // With 65 properties none is filled, not even the first 64, and no warning appears.
    EXPECT_EQ(std::vector<int>(65, -1), g_read);
    EXPECT_TRUE(m_host.warnings.empty());
}

TEST_F(ZelArguments, CountsAndRangesAreChecked)
{
    CInstalledHandler reader("EditLength40", ReadInts);
    struct CCase { const char* pszProgram; const char* pszMessage; std::vector<int> read; };
    // The properties accept -100000 to 100000, so 70000 passes and 200000 is refused. An empty
    // message means that the program ran without a warning.
    const std::vector<CCase> kCases = {
        {"(EditLength40 n3 4 -5 (+ 2 2))", "", {4, -5, 4}},
        {"(EditLength40 n2 70000 0x10)", "", {70000, 16}},
        {"(EditLength40 n2 1)", "ZEL Error 003:\n  Wrong number of arguments\nn2", {}},
        {"(EditLength40 n2 1 200000)", "ZEL Error 014:\n  Value out of range\n200000", {}},
        {"(EditLength40 n1 \"12\")", "", {12}},                 // text parsed by the property
        {"(EditLength40 n1 NIL)", "ZEL Error 014:\n  Value out of range\nNIL", {}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszProgram);
        // Cleared for each case, so an empty result proves that the reader did not finish.
        g_read.clear();
        EXPECT_EQ(c.pszMessage, RunForWarning(c.pszProgram));
        EXPECT_EQ(c.read, g_read);
    }
}

TEST_F(ZelArguments, ACommandRunFromAScriptReadsItsOptions)
{
    CCmdScripted command;
    g_pCommand = &command;
    g_pDocument = &m_doc;
    CInstalledHandler handler("EditQuantize40", RunScriptedCommand);
    EXPECT_EQ("NIL", Run("(EditQuantize40 -7 \"new\")"));
    EXPECT_EQ(-7, command.m_amount.Get());
    EXPECT_STREQ("new", command.m_name.Get());
    EXPECT_EQ(1, command.m_nRuns);
    // Two options need two arguments, and the error names the keyword itself because the word list
    // is not shifted here.
    EXPECT_EQ("ZEL Error 003:\n  Wrong number of arguments\nEditQuantize40",
              RunForWarning("(EditQuantize40 1)"));
    EXPECT_EQ(1, command.m_nRuns);   // the error came before the command ran
}

// Without an interpreter the command runs as a script-less run does.
TEST_F(ZelArguments, WithoutAnInterpreterTheOptionsStay)
{
    SetZelCommandLink(nullptr);
    CCmdScripted command;
    // Words are passed as char*, so writable arrays stand in for string literals.
    char szKeyword[] = "EditQuantize40";
    char szArgument[] = "3";
    char* words[] = {szKeyword, szArgument};
    const CZelValue result = command.RunFromScript(m_doc.GetCommandSelection(), 2, words, nullptr);
    EXPECT_EQ(kZelNothing, result.nType);
    // The argument 3 is ignored: the amount keeps its initial 5, yet the command still runs once.
    EXPECT_EQ(5, command.m_amount.Get());
    EXPECT_EQ(1, command.m_nRuns);
    ThrowZelArgCountError("EditQuantize40");   // no script runs: nothing is raised
}
