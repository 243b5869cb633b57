// The procedures that reach past the interpreter, as a program meets them: through the keyword
// table after the one installation the program makes, with the windows of a recording host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ZelTestWorld.h"
#include "platform/base/Paths.h"
#include "script/ZelProcedures.h"

namespace {

class ZelProcedures : public ZelWorld
{
protected:
    ZelProcedures() { InstallZelProcedures(); }

    static VARIANT Typed(LONG nValue)
    {
        VARIANT var;
        var.vt = VT_I4;
        var.lVal = nValue;
        return var;
    }
};

struct CResultCase
{
    const char* pszProgram;
    const char* pszResult;   // the result text, or the warning box when it starts with "ZEL"
};

const CResultCase kResultCases[] = {
    {"(format 1 \"a\" -2 NIL)", "1 a-2 NIL"},
    {"(makeTime 2 1 0)", "3840 "},                 // 4/4 at 960 ticks a quarter
    {"(makeTime 1 2 -10)", "950 "},
    {"(meas 3840)", "2 "},
    {"(beat 4800)", "2 "},
    {"(tick 4801)", "1 "},
    {"(GetCurrentTrack)", "0 "},
    {"(do (SetCurrentTrack 5) (GetCurrentTrack))", "5 "},
    {"(SetCurrentTrack 3)", "5 "},                 // the previous track
    {"(random 7 7)", "7 "},
    {"(beep)", "NIL"},
    {"(delay 5)", "NIL"},
    {"(random 5 4)", "ZEL Error 014:\n  Value out of range\n4"},
    {"(makeTime 0 1 0)", "ZEL Error 014:\n  Value out of range\n0"},
    {"(SetCurrentTrack 2048)", "ZEL Error 014:\n  Value out of range\n2048"},
    {"(meas -1)", "ZEL Error 014:\n  Value out of range\n-1"},
    {"(include \"/no/such/file.zel\")", "ZEL Error 023:\n  Cannot open include file\n/no/such/file.zel"},
    {"(getInt n \"Number\" 0 10)", "ZEL Error 001:\n  Syntax error\nn"},
};

} // namespace

TEST_F(ZelProcedures, ResultsAndErrors)
{
    for (const CResultCase& c : kResultCases) {
        SCOPED_TRACE(c.pszProgram);
        const std::string strExpected = c.pszResult;
        if (strExpected.rfind("ZEL", 0) == 0) {
            EXPECT_EQ(strExpected, RunForWarning(c.pszProgram));
        } else {
            EXPECT_EQ(strExpected, Run(c.pszProgram));
            EXPECT_TRUE(m_host.warnings.empty()) << m_host.warnings.front();
        }
    }
}

TEST_F(ZelProcedures, BeepAndDelayReachTheWindows)
{
    Run("(beep)");
    EXPECT_EQ(1, m_host.nBeeps);
    Run("(delay 20)");
    EXPECT_GT(m_host.nWindowPasses, 0);
    // Escape ends a wait like any other evaluation.
    m_host.nEscapeAfter = 2;
    CMessageBoxScript boxes;
    EXPECT_EQ("ZEL Error 022:\n  User pressed Cancel", RunForWarning("(delay 100000)"));
}

// The text stops before the first argument that does not fit whole; later ones are not even
// evaluated. The status bar shows it until the run ends.
TEST_F(ZelProcedures, MessageKeepsTheArgumentsThatFitWhole)
{
    const std::string strHundred(100, 'a');
    const std::string strThirty(30, 'b');
    EXPECT_EQ("0 ", Run("(do (int n 0) (message \"" + strHundred + "\" \"" + strThirty + "\" (= n 5)) n)"));
    ASSERT_GE(m_host.statuses.size(), 2u);
    EXPECT_EQ(strHundred, m_host.statuses[m_host.statuses.size() - 2]);
    EXPECT_EQ("", m_host.strStatus);
    // format allows 255 bytes.
    char szResult[512] = {};
    const std::string strFormat = "(format \"" + strHundred + "\" \"" + strThirty + "\")";
    RunZelText(&m_doc, strFormat.c_str(), szResult, sizeof szResult, nullptr, nullptr);
    EXPECT_EQ(strHundred + strThirty, szResult);
}

TEST_F(ZelProcedures, PauseGoesOnWithOkAndEndsWithCancel)
{
    EXPECT_EQ("", RunForWarning("(pause \"Ready?\" 3)"));
    EXPECT_EQ(std::vector<std::string>{"Ready?3 "}, m_host.pauses);
    m_host.bGoOn = FALSE;
    EXPECT_EQ("ZEL Error 022:\n  User pressed Cancel", RunForWarning("(pause \"Ready?\")"));
}

TEST_F(ZelProcedures, PromptsAssignTheEnteredValue)
{
    m_host.answers = {Typed(7), Typed(65535), Typed(1920)};
    EXPECT_EQ("7 65535 1920 ", Run("(do (int i 3) (word w 0) (dword t 960) (getInt i \"Int\" 0 10) "
                                   "(getWord w \"Word\" 0 65535) (getTime t \"Time\") (format i w t))"));
    EXPECT_EQ((std::vector<std::string>{"Int", "Word", "Time"}), m_host.prompts);
    // A value outside the range is refused by the property: the prompt counts as cancelled.
    m_host.answers = {Typed(11)};
    EXPECT_EQ("ZEL Error 022:\n  User pressed Cancel", RunForWarning("(do (int i 3) (getInt i \"Int\" 0 10))"));
    EXPECT_EQ("ZEL Error 022:\n  User pressed Cancel", RunForWarning("(do (dword t 0) (getTime t \"Time\"))"));
    EXPECT_EQ("ZEL Error 010:\n  Types do not match\n5",
              RunForWarning("(do (int i 3) (getInt i 5 0 10))"));
}

// Wider than the generator's own range and still within it; the draws reach past 65,538.
TEST_F(ZelProcedures, RandomStaysWithinItsRange)
{
    EXPECT_EQ("0 1 ", Run("(do (int i 0) (long r 0) (long outside 0) (long highest 0) "
                          "(while (< i 10000) (do (= r (random 0 100000)) "
                          "(if (|| (< r 0) (> r 100000)) (++ outside)) (if (> r highest) (= highest r)) (++ i))) "
                          "(format outside (> highest 65538)))"));
}

TEST_F(ZelProcedures, IncludeRunsTheFileInTheSameVariables)
{
    const std::string strPath = GetConfigFolder() + "/included.zel";
    {
        std::ofstream file(strPath, std::ios::binary);
        file << "; shared definitions\n(int shared 40)\n(+= shared 2)\n";
    }
    EXPECT_EQ("42 ", Run("(do (include \"" + strPath + "\") shared)"));
    std::filesystem::remove(strPath);
}
