/*
 * Runs whole ZEL programs as text and checks what comes out: typed values, result text, warning
 * boxes, menu commands and changes to the song. Most tests go through the fixture's Run, which
 * gives the result text, or RunForWarning, which gives the box text. Where the type of a value
 * matters, a handler put in place of format records the value before it becomes text. Later tests
 * replace the body runner to see how prologue, body and epilogue are told apart. The last two
 * tests stand apart from the fixture and cover the fuzzing corpus and the freeing of global
 * memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZelTestWorld.h"
#include "platform/base/Global.h"
#include "platform/base/MessageBox.h"
#include "platform/testing/Corpus.h"
#include "script/tests/ZelFuzzInput.h"
#include "script/ZelEval.h"
#include "script/ZelScope.h"

namespace {

using ZelProgram = ZelWorld;

// What the capturing keyword last saw: the type and number of its argument's value.
CZelValue g_captured;
std::string g_strCaptured;

// Stands in for the handler of format. ppWords[0] is the keyword itself, so one argument makes two
// words, and ppWords[1] is the expression to evaluate. The empty value it returns keeps the
// captured one out of the result.
CZelValue Capture(int nWords, char** ppWords, CZelScope& scope)
{
    EXPECT_EQ(2, nWords);
    CZelValue value = EvalZelExpression(ppWords[1], scope);
    g_captured = value;
    // The text is copied before Release, and the pointer in the saved value is then cleared, so no
    // test can read a string the scope has given up.
    g_strCaptured = value.nType == kZelString ? value.pszText : "";
    g_captured.pszText = nullptr;
    scope.Release(value);
    return CZelValue{};
}

struct CValueCase
{
    const char* pszExpression;
    int32_t nType;
    // 64 bits hold both a negative long and the largest dword, 4294967295, without a change of
    // sign.
    int64_t nValue;
};

// Results wrap to the width of their type: 40000 + 40000 is 80000, less 65536 gives the word
// 14464, and 70000 * 70000 is 4900000000, less 4294967296 gives the dword 605032704. Division cuts
// toward zero, so -7 / 2 is -3 with remainder -1. The lowest int or long divided by -1 wraps back
// to itself and must not trap.
const CValueCase kValueCases[] = {
    {"5", kZelWord, 5},
    {"-5", kZelLong, -5},
    {"-0", kZelInt, 0},
    {"70000", kZelDword, 70000},
    {"0xFFFF", kZelWord, 65535},
    {"0x10000", kZelDword, 65536},
    {"0XfF", kZelWord, 255},
    {"'A'", kZelInt, 65},
    {"'\xE9'", kZelInt, -23},                 // sign-extended from 8 bits
    {"12abc", kZelWord, 12},                  // read as far as the digits go
    {"4294967296", kZelWord, 0},              // taken modulo 2^32
    {"(+ 1 2)", kZelWord, 3},
    {"(+ -1 2)", kZelLong, 1},
    {"(+ 40000 40000)", kZelWord, 14464},
    {"(- 0 1)", kZelWord, 65535},
    {"(* 70000 70000)", kZelDword, 605032704},
    {"(/ -7 2)", kZelLong, -3},
    {"(% -7 2)", kZelLong, -1},
    {"(/ (int a -32768) (int b -1))", kZelInt, -32768},
    {"(/ (long a -2147483648) -1)", kZelLong, INT32_MIN},
    {"(% (long a -2147483648) -1)", kZelLong, 0},
    {"(+ (int a -1) 70000)", kZelDword, 69999},     // the 16-bit side takes the 32-bit type
    {"(+ (int a -1) 1)", kZelInt, 0},               // int with word: the first's type
    {"(+ (dword a 1) -2)", kZelDword, 4294967295},  // long with dword: the first's type
    {"(< -1 1)", kZelLong, 1},
    {"(< (dword a 1) -1)", kZelLong, 1},            // compared unsigned
    {"(>= 3 3)", kZelLong, 1},
    {"(!= 3 3)", kZelLong, 0},
    {"(&& 2 0)", kZelLong, 0},
    {"(|| 0 7)", kZelLong, 1},
    {"(do (int x 65536) x)", kZelInt, 0},
    {"(do (int 5 3) 5)", kZelInt, 3},               // a variable hides the literal
    {"(do (int n 0) (&& 0 (= n 5)) n)", kZelInt, 5},  // both operands evaluated
    {"(do (word w 65535) (++ w) w)", kZelWord, 0},
    {"(do (long l 5) (-- l))", kZelLong, 4},
    {"(do (word w 7) (*= w 6))", kZelWord, 42},
    {"(do (int i 0) (while (< i 10) (+= i 3)) i)", kZelInt, 12},
    {"(if (- 65536 65536) 1 2)", kZelWord, 2},
    {"(if 65536 1 2)", kZelWord, 2},                // a dword counts by its low 16 bits
    {"(switch 3 1 10 3 30)", kZelWord, 30},
    {"(switch 9 1 10 (error never))", kZelNothing, 0},
    {"(if 0 1)", kZelNothing, 0},
    {"(do)", kZelNothing, 0},
    {"(do (int x 1) (undef x))", kZelNothing, 0},
    {"TRUE", kZelLong, 1},
    {"NOTE", kZelLong, 144},
    {"Note.Dur", kZelLong, 0},
    {"Event.Time", kZelDword, 0},
};

}  // namespace

TEST_F(ZelProgram, ValuesHaveTheLanguagesTypes)
{
    CInstalledHandler capture("format", Capture);
    for (const CValueCase& c : kValueCases) {
        SCOPED_TRACE(c.pszExpression);
        // Clears the previous case's value, so an expression that never reaches Capture cannot
        // pass on an old result.
        g_captured = CZelValue{-1, 0, nullptr};
        m_host.warnings.clear();
        Run(std::string("(format ") + c.pszExpression + ")");
        EXPECT_TRUE(m_host.warnings.empty()) << m_host.warnings.front();
        EXPECT_EQ(c.nType, g_captured.nType);
        EXPECT_EQ(c.nValue, ZelNumber(g_captured));
    }
}

TEST_F(ZelProgram, StringsKeepTheirCharacters)
{
    CInstalledHandler capture("format", Capture);
    Run("(format \"a b\")");   // a quoted blank stays inside one word
    EXPECT_EQ(kZelString, g_captured.nType);
    EXPECT_EQ("a b", g_strCaptured);
    Run("(format (do (string s \"Привет\") (= s \"мир\") s))");
    EXPECT_EQ("мир", g_strCaptured);
    // A string declared without a value starts out empty.
    Run("(format (do (string s) s))");
    EXPECT_EQ("", g_strCaptured);
}

struct CErrorCase
{
    const char* pszProgram;
    // The whole text of the box. For numbered errors the failing word or expression, if there is
    // one, follows on a line of its own.
    const char* pszMessage;
};

// Lines are joined without a blank between them, so a do followed directly by a line that starts
// with a parenthesis becomes the single word do(+ 1 2), an unknown procedure. Unfinished or empty
// programs give a plain message without an error number.
const CErrorCase kErrorCases[] = {
    {"'ab'", "ZEL Error 001:\n  Syntax error\n'ab'"},
    {"foo", "ZEL Error 001:\n  Syntax error\nfoo"},
    {"\"abc", "ZEL Error 001:\n  Syntax error\n\"abc"},
    {"(+ 1 0x12G)", "ZEL Error 001:\n  Syntax error\n0x12G"},
    {"(+ 1 12345678901234567890)", "ZEL Error 001:\n  Syntax error\n12345678901234567890"},
    {"(/ 1 0)", "ZEL Error 002:\n  Divide by zero"},
    {"(% (long a 5) 0)", "ZEL Error 002:\n  Divide by zero"},
    {"(if 1)", "ZEL Error 003:\n  Wrong number of arguments\nif"},
    {"(+ 1 2 3)", "ZEL Error 003:\n  Wrong number of arguments\n+"},
    {"(FileSave 1)", "ZEL Error 003:\n  Wrong number of arguments\nFileSave"},
    {"(frobnicate 1)", "ZEL Error 004:\n  Unknown procedure\nfrobnicate"},
    {"(do\n(+ 1 2)\n)", "ZEL Error 004:\n  Unknown procedure\ndo(+ 1 2)"},
    {"(= nope 1)", "ZEL Error 005:\n  Unknown variable\nnope"},
    {"(+= 5 1)", "ZEL Error 005:\n  Unknown variable\n5"},
    {"(= TRUE 2)", "ZEL Error 006:\n  Attempt to change constant\nTRUE"},
    {"(do (string s \"a\") (= s 1))", "ZEL Error 010:\n  Types do not match\ns"},
    {"(+ \"a\" 1)", "ZEL Error 010:\n  Types do not match"},
    {"(if \"a\" 1)", "ZEL Error 010:\n  Types do not match\n\"a\""},
    {"(do (int x) (int x))", "ZEL Error 011:\n  Variable redefined\nx"},
    {"(print \"open)", "ZEL Error 008:\n  Expected closing quote\n(print \"open)"},
    {"(do (+ 1 2)))", "ZEL Error 019:\n  Mismatched parentheses\n(do (+ 1 2)))"},
    {"(TrackSelect 1)", "ZEL Error 003:\n  Wrong number of arguments"},
    {"(EditCopy40 1)", "ZEL Error 003:\n  Wrong number of arguments\nEditCopy40"},
    {"(undef nope)", "ZEL Error 020:\n  'undef' of undefined variable\nnope"},
    {"(error)", "ZEL Error 017:\n  Program called (error):"},
    {"(error \"Stopped here\" ignored)", "\"Stopped here\""},
    {"(exit)", "ZEL Error 021:\n  Program called (exit)"},
    {"", "Unexpected end of file"},
    {"  ; only a comment\n\n", "Unexpected end of file"},
    {"(do (+ 1 2)\n", "missing one or more closing parentheses"},
};

TEST_F(ZelProgram, BadProgramsGiveTheirMessages)
{
    for (const CErrorCase& c : kErrorCases) {
        SCOPED_TRACE(c.pszProgram);
        EXPECT_EQ(c.pszMessage, RunForWarning(c.pszProgram));
    }
}

TEST_F(ZelProgram, IndentedInnerLinesJoinAsSeparateWords)
{
    // The blanks that indent the second line separate it from do, and the comment is dropped
    // before the lines are joined.
    EXPECT_EQ("3 ", Run("(do\n  (+ 1 2) ; the sum\n)"));
    EXPECT_EQ("3 ", Run("(do\n\n(+ 1 2))"));        // an empty line stands for a blank
    EXPECT_EQ("7 ", Run("(+ 3\r\n    4)"));
}

TEST_F(ZelProgram, LimitsOfNestingAndWords)
{
    // Builds 32 nested do calls around a 1, the deepest nesting that still runs. One more makes
    // 33, and the error names the innermost call, (do 1), as the one that no longer fits.
    std::string strDeep = "1";
    for (int i = 0; i < 32; ++i)
        strDeep = "(do " + strDeep + ")";
    EXPECT_EQ("1 ", Run(strDeep));
    EXPECT_EQ("ZEL Error 012:\n  Evaluation stack overflow\n(do 1)",
              RunForWarning("(do " + strDeep + ")"));

    // The keyword counts as a word: do and 254 ones make 255, and the next one is refused.
    std::string strWide = "(do";
    for (int i = 0; i < 254; ++i)
        strWide += " 1";
    EXPECT_EQ("1 ", Run(strWide + ")"));            // 255 words
    // Compares the start of the message alone, since the long failing text after it is not of
    // interest here.
    EXPECT_EQ(0u, RunForWarning(strWide + " 1)").find("ZEL Error 009:\n  Expression too complex"));
}

// Messages are cut to 127 bytes, never inside a character.
TEST_F(ZelProgram, LongFailingTextsAreCut)
{
    const std::string strLong(300, 'q');
    const std::string strMessage = RunForWarning(strLong);
    EXPECT_EQ(127u, strMessage.size());
    EXPECT_EQ(0u, strMessage.find("ZEL Error 001:\n  Syntax error\nqqq"));
    EXPECT_EQ(127u, RunForWarning("(error " + strLong + ")").size());
    std::string strLetters;
    for (int i = 0; i < 100; ++i)
        strLetters += "ж";   // two bytes each
    const std::string strCyrillic = RunForWarning("(error " + strLetters + ")");
    EXPECT_EQ(126u, strCyrillic.size());   // 127 would split the 64th letter
}

TEST_F(ZelProgram, ResultsOfPrologueAndEpilogueShareTheBuffer)
{
    std::vector<std::string> bodies;
    // The runner captures nothing, so it reaches the local vector through this static pointer.
    static std::vector<std::string>* s_pBodies = nullptr;
    s_pBodies = &bodies;
    SetZelBodyRunner([](const char* pszBody, CZelScope&) { s_pBodies->push_back(pszBody); });
    // The first expression is the prologue, the second the body, the third the epilogue, and a
    // fourth is left alone. Prologue and epilogue each add to the result: -1 with its trailing
    // blank, then NIL for an if without a branch to take. The body goes to the runner and adds
    // nothing.
    EXPECT_EQ("-1 NIL", Run("(- (int a 0) 1)\n(+ 1 2)\n(if 0 0)\n(ignored)"));
    EXPECT_EQ(std::vector<std::string>{"(+ 1 2)"}, bodies);
    EXPECT_EQ("hi", Run("\"hi\""));
    EXPECT_EQ("70000 4294967295 ", Run("70000 ; dword\n(+ 1 1)\n(- (dword a 0) 1)"));
    EXPECT_EQ("#ERROR#", Run("(/ 1 0)"));
    // The prologue succeeds and (x) is merely recorded by the runner, so the error comes from the
    // epilogue. It replaces the 5 already in the buffer.
    EXPECT_EQ("#ERROR#", Run("5\n(x)\n(error)"));
    EXPECT_EQ("#ERROR#", Run("(exit)\n(never)"));   // an error in the prologue skips the body
    // Programs of a single expression have no body and add no entry here.
    EXPECT_EQ((std::vector<std::string>{"(+ 1 2)", "(+ 1 1)", "(x)"}), bodies);
    EXPECT_EQ("", m_host.strStatus);             // cleared at the end of every run
    EXPECT_EQ(0, m_host.nWaitCursors);
}

TEST_F(ZelProgram, CallersVariableReadsBackItsLow16Bits)
{
    int32_t nValue = 70000;
    char szResult[16];
    // Inside the program v holds the full 70000, as the result text shows. The cut comes when it
    // is copied back: 70000 - 65536 = 4464.
    ASSERT_EQ(1, RunZelText(&m_doc, "(+ v 0)", szResult, sizeof(szResult), "v", &nValue));
    EXPECT_EQ(4464, nValue);
    EXPECT_STREQ("70000 ", szResult);            // defined as a long
    nValue = 1;
    // The low 16 bits are read back as a signed number, so -2 stays -2 and does not become 65534.
    // A null result buffer of size 0 is accepted.
    RunZelText(&m_doc, "(= v -2)", nullptr, 0, "v", &nValue);
    EXPECT_EQ(-2, nValue);
    m_host.warnings.clear();
    // The program itself may remove v. The error comes afterwards, when the caller's variable is
    // to be read back and is gone.
    RunZelText(&m_doc, "(undef v)", nullptr, 0, "v", &nValue);
    EXPECT_EQ(std::vector<std::string>{"ZEL Error 005:\n  Unknown variable\nv"}, m_host.warnings);
}

TEST_F(ZelProgram, OneProgramAtATime)
{
    // Starts at -1 so that the 0 expected below proves that the inner call was made and refused.
    static int s_nInnerResult = -1;
    static CFakeDocument* s_pDoc = nullptr;
    s_pDoc = &m_doc;
    // The handler starts a second program while the first is still being evaluated. Had the inner
    // (exit) run, it would have left a warning, so the empty list below shows that the refusal is
    // silent.
    CInstalledHandler inner("format", [](int, char**, CZelScope&) {
        s_nInnerResult = RunZelText(s_pDoc, "(exit)", nullptr, 0, nullptr, nullptr);
        EXPECT_TRUE(IsZelRunning());
        return CZelValue{};
    });
    EXPECT_FALSE(IsZelRunning());
    EXPECT_EQ("NIL", Run("(format)"));
    EXPECT_EQ(0, s_nInnerResult);
    EXPECT_TRUE(m_host.warnings.empty());
    EXPECT_FALSE(IsZelRunning());
}

TEST_F(ZelProgram, MenuKeywordsRunEnabledCommands)
{
    EXPECT_EQ("NIL", Run("(Play)"));
    EXPECT_EQ(std::vector<UINT>{32797}, m_host.commands);
    // 32798 is the command behind Rewind; with it disabled the keyword must fail instead of
    // sending the command.
    m_host.disabled.insert(32798);
    EXPECT_EQ("ZEL Error 024:\n  Command is disabled on the menu\nRewind", RunForWarning("(Rewind)"));
    m_host.bMainWindowEnabled = FALSE;   // a modal dialog is open
    EXPECT_EQ("ZEL Error 024:\n  Command is disabled on the menu\nPlay", RunForWarning("(Play)"));
    // The list still holds just the first Play, so neither refused keyword sent anything.
    EXPECT_EQ(std::vector<UINT>{32797}, m_host.commands);
}

TEST_F(ZelProgram, MenuKeywordsAreRefusedInTheBody)
{
    // This runner takes the place of the one that would mark the body, so it sets the flag itself
    // before evaluating.
    SetZelBodyRunner([](const char* pszBody, CZelScope& scope) {
        CZelInterpreter::Get().SetInBody(TRUE);
        EvalZelExpression(pszBody, scope);
    });
    EXPECT_EQ("ZEL Error 016:\n  Not valid in (forEachEvent), or, body expression\nEditCopy40",
              RunForWarning("1\n(EditCopy40 1 1 1 1 1)"));
    EXPECT_TRUE(m_host.commands.empty());
    // The runner sets the flag and does not clear it, so (Play) can work here only if the
    // interpreter clears it between body and epilogue.
    EXPECT_EQ("", RunForWarning("1\n(+ 1 1)\n(Play)"));   // the epilogue is no body
    EXPECT_EQ(std::vector<UINT>{32797}, m_host.commands);
}

TEST_F(ZelProgram, EscapeEndsALoop)
{
    // The loop's condition is the constant 1, so Escape is the one way out of it. The queued OK
    // then confirms the box that Escape brings up.
    m_host.nEscapeAfter = 50;
    CMessageBoxScript boxes({IDOK});
    EXPECT_EQ("ZEL Error 022:\n  User pressed Cancel",
              RunForWarning("(do (int i 0) (while 1 (++ i)))"));
    const std::vector<CMessageBoxCall> calls = boxes.GetCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("", calls[0].strText);
    EXPECT_EQ("", calls[0].strCaption);
    EXPECT_EQ(MB_OKCANCEL, calls[0].nType & MB_TYPEMASK);
}

TEST_F(ZelProgram, DocumentNamesReachTheSong)
{
    EXPECT_EQ("480 ", Run("(= Now 480)"));
    EXPECT_EQ(480, m_pSeq->GetNowTicks());
    Run("(do (= From 100) (= Thru 50))");   // Thru before From moves From
    // From is the prologue, 1 the body and Thru the epilogue, so one run shows both ends of the
    // range.
    EXPECT_EQ("50 50 ", Run("From\n1\nThru"));
    // A dword past the largest song time stops there instead of turning negative.
    Run("(= Now 0xFFFFFFFF)");
    EXPECT_EQ(INT32_MAX, m_pSeq->GetNowTicks());
}

// Replays the fuzzing corpus: hand-made seeds and every input that once failed.
TEST(ZelFuzzCorpus, ReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/script/tests/zel-corpus");
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunZelFuzzInput(file.bytes.data(), file.bytes.size()));
    }
    // With an empty corpus the loop above would check nothing and the test would still pass.
    EXPECT_FALSE(files.empty());
}

// FreeGlobalPointer gets the locked address and not the handle, so it has to find the block from
// the pointer. A size of 0 for the old handle shows that the block is gone.
TEST(ZelGlobalPointer, FreesTheBlockOfALockedPointer)
{
    HGLOBAL hMem = GlobalAlloc(GHND, 64);
    void* p = GlobalLock(hMem);
    ASSERT_NE(nullptr, p);
    FreeGlobalPointer(p);
    EXPECT_EQ(0u, GlobalSize(hMem));
    FreeGlobalPointer(nullptr);   // nothing to free
}
