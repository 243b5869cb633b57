/*
 * Tests the formula language from text to result: the values expressions give, the code they
 * compile to, the errors they report and the limits they run into. Most tests walk a table of
 * texts, compile each on the fixture's panel and compare what comes back. The error record is
 * shared between compiles, so it is cleared before one whose error matters. Variables exist only
 * while an expression or formula uses them, which is why counting them afterwards shows whether a
 * compile or a delete left something behind.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "panels/ExprCompiler.h"
#include "panels/Expression.h"
#include "panels/FormulaError.h"
#include "panels/Panel.h"
#include "panels/Variable.h"
#include "panels/resources.h"
#include "panels/tests/FormulaFuzzInput.h"
#include "platform/testing/Corpus.h"

namespace {

class FormulaLanguageTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearFormulaError(); }
    void TearDown() override
    {
        // Deleting the kept expressions releases their variables. A test that compiles a formula
        // has to delete it itself, or the count below is not 0.
        for (CExpression* pExpression : m_expressions)
            delete pExpression;
        EXPECT_EQ(0, m_panel.GetVariableCount());
    }

    // Compiles text as an expression that the test keeps; null on failure.
    CExpression* Compile(const std::string& strText)
    {
        CExpression* pExpression = nullptr;
        // Only successes are kept, in the order compiled, so a test can find an expression again
        // by its index.
        if (CompileExpression(&m_panel, strText.c_str(), &pExpression))
            m_expressions.push_back(pExpression);
        return pExpression;
    }

    // Must stay above m_nRootExpressions, whose initializer reads the panel: members are set up in
    // the order they are declared.
    CPanel m_panel{nullptr};
    // The root cluster's track number is an expression of its own.
    const int m_nRootExpressions = m_panel.GetExpressionCount();
    std::vector<CExpression*> m_expressions;
};

// A text and the value it must give. Right grouping decides several of them: 10 - 3 - 2 is 10 - (3
// - 2) = 9, and 0 - 2147483647 - 1 is 0 - 2147483646. Shift counts wrap at 32: 1 << 33 equals 1 <<
// 1, and 1 << -1 equals 1 << 31, which is INT_MIN.
struct CValueCase
{
    const char* pszText;
    int nValue;
};

// Variables a = 0, b = 1, c = 2, d = 3, e = 4, x = 0 for the cases below.
const CValueCase kValueCases[] = {
    // Operators of one level group from the right.
    {"10 - 3 - 2", 9},
    {"64 / 4 / 2", 32},
    {"(10 - 3) - 2", 5},
    {"2 * 3 + 4", 10},
    {"a ? b : c ? d : e", 3},
    {"b ? c : a ? d : e", 2},
    {"x ? 1 : 2", 2},
    {"b ? a ? 7 : 8 : 9", 8},
    // Integer rules.
    {"7 / 0", INT_MAX},
    {"7 % 0", INT_MAX},
    {"-7 / 2", -3},
    {"-7 % 2", -1},
    {"((0 - 2147483647) - 1) / -1", INT_MIN},
    {"((0 - 2147483647) - 1) % -1", 0},
    {"0 - 2147483647 - 1", -2147483646},
    {"2147483647 + 1", INT_MIN},
    {"65536 * 65536", 0},
    {"1 << 33", 2},
    {"-8 >> 1", -4},
    {"1 << -1", INT_MIN},
    {"2 && 1", 1},
    {"2 & 1", 0},
    {"0 || 5", 1},
    {"!5", 0},
    {"!a", 1},
    {"~0", -1},
    {"6 ^ 3", 5},
    {"6 | 3", 7},
    {"c < d", 1},
    {"c >= d", 0},
    {"c <= c", 1},
    {"d > c == 1", 1},
    {"c != c", 0},
    {"- -c", 2},
    {"b + -c", -1},
    // Number forms.
    {"$10", 16},
    {"#10", 16},
    {"0x10", 16},
    {"0X1f", 31},
    {"16", 16},
    {"0b101", 5},
    {"012", 12},
    {"$-1F", -31},
    {"$ +1F", 31},
    {"$FFFFFFFF", INT_MAX},
    {"$-80000001", INT_MIN},
    {"99999999999", INT_MAX},
    {"$ - 1", -1},
    {"0x", 0},
    {"$--5", 5},
};

TEST_F(FormulaLanguageTest, EvaluatesByTheLanguagesRules)
{
    const char* kNames[] = {"a", "b", "c", "d", "e", "x"};
    const int kValues[] = {0, 1, 2, 3, 4, 0};
    for (const CValueCase& c : kValueCases) {
        SCOPED_TRACE(c.pszText);
        ClearFormulaError();
        CExpression* pExpression = Compile(c.pszText);
        ASSERT_NE(nullptr, pExpression);
        for (int i = 0; i < 6; ++i) {
            // A name that no expression has used so far has no variable and is skipped. Setting
            // with FALSE only queues the change, so GetValue below has to work from the new values
            // before any pass has run.
            if (CVariable* pVariable = m_panel.FindVariable(kNames[i]))
                pVariable->SetValue(kValues[i], FALSE, nullptr, FALSE);
        }
        EXPECT_EQ(c.nValue, pExpression->GetValue());
    }
    // Empties the queue that the loop filled, while the expressions are still alive.
    EXPECT_EQ(1, CDependent::ProcessUpdates(&m_panel, nullptr));
}

TEST_F(FormulaLanguageTest, FoldsConstantsOnce)
{
    // nElements is the length of the compiled code. Vol * (2 + 3) takes three elements: Vol, the
    // folded 5 and the multiplication. x-x keeps its three, as only constants are folded, and a
    // choice between constants keeps all four.
    struct CCase
    {
        const char* pszText;
        int nElements;
        int bConstant;
    };
    const CCase kCases[] = {
        {"Vol * (2 + 3)", 3, 0}, {"3+4", 1, 1},     {"-5", 1, 1},  {"x-x", 3, 0},
        {"~~x", 1, 0},           {"x + -y", 3, 0},  {"7 / 0", 1, 1}, {"1 ? 2 : 3", 4, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszText);
        // Expressions are kept in table order, so index 5 after the loop is "x + -y".
        CExpression* pExpression = Compile(c.pszText);
        ASSERT_NE(nullptr, pExpression);
        EXPECT_EQ(c.nElements, pExpression->GetCode()->GetCount());
        EXPECT_EQ(c.bConstant, pExpression->IsConstant());
    }
    // a + (-b) became a - b.
    EXPECT_EQ(kOpSubtract, m_expressions[5]->GetCode()->GetAt(2).nOp);
}

TEST_F(FormulaLanguageTest, OneIdentifierStandsForItsVariable)
{
    CExpression* pVol = Compile("Vol");
    CExpression* pParenthesised = Compile("(Vol)");
    CExpression* pUpper = Compile("VOL");
    ASSERT_TRUE(pVol && pParenthesised && pUpper);
    CVariable* pVariable = m_panel.FindVariable("vol");
    EXPECT_EQ(pVariable, pVol->GetVariable());
    EXPECT_EQ(pVariable, pVol->GetTargetVariable());
    // Parentheses leave the code the same, a single element, but the text no longer counts as a
    // bare identifier.
    EXPECT_EQ(nullptr, pParenthesised->GetVariable());
    EXPECT_EQ(1, pParenthesised->GetCode()->GetCount());
    EXPECT_EQ(pVariable, pUpper->GetVariable());
    // The three spellings share one variable, as case is ignored.
    EXPECT_EQ(1, m_panel.GetVariableCount());
    pVariable->SetValue(42, FALSE, nullptr, FALSE);
    EXPECT_EQ(42, pVol->GetValue());
    EXPECT_EQ(42, pParenthesised->GetValue());
    EXPECT_EQ(1, CDependent::ProcessUpdates(&m_panel, nullptr));
}

TEST_F(FormulaLanguageTest, NamesTakeLettersOfAnyScriptUpTo47Characters)
{
    CExpression* pCyrillic = Compile("Track3Хор + 1");
    ASSERT_NE(nullptr, pCyrillic);
    ASSERT_NE(nullptr, m_panel.FindVariable("TRACK3хОР"));
    EXPECT_EQ(1, m_panel.GetVariableCount());

    EXPECT_NE(nullptr, Compile(std::string(47, 'n')));
    // The name ends after 47 characters, so the other three are the illegal part: from position 47
    // up to, but not including, 50.
    EXPECT_EQ(nullptr, Compile(std::string(50, 'n')));
    int nPosition = 0, nEnd = 0;
    ASSERT_TRUE(GetFormulaError(&nPosition, &nEnd));
    EXPECT_EQ(IDS_FORMULA_ILLEGAL_CHARACTER, GetFormulaErrorMessage());
    EXPECT_EQ(47, nPosition);
    EXPECT_EQ(50, nEnd);

    // Positions count characters, not bytes.
    ClearFormulaError();
    // The text has 5 characters but 8 bytes in UTF-8, and the missing operand is reported at its
    // end.
    EXPECT_EQ(nullptr, Compile("Хор <"));
    ASSERT_TRUE(GetFormulaError(&nPosition, &nEnd));
    EXPECT_EQ(5, nPosition);
}

// Positions count from 0. nEnd is one past the offending part, or -1 when no part is marked: in
// "0b102" the 2 is marked as 4 to 5, while "a <" just ends at 3.
struct CErrorCase
{
    const char* pszText;
    bool bFormula;
    UINT nMessage;
    int nPosition;
    int nEnd;
};

const CErrorCase kErrorCases[] = {
    {"a ?", false, IDS_FORMULA_MISSING_TRUE_CLAUSE, 3, -1},
    {"a ? b", false, IDS_FORMULA_MISSING_TRUE_CLAUSE, 5, -1},
    {"a ? b :", false, IDS_FORMULA_MISSING_COLON, 7, -1},
    {"(a", false, IDS_FORMULA_CLOSING_PARENTHESIS, 2, -1},
    {"()", false, IDS_FORMULA_CLOSING_PARENTHESIS, 1, 2},
    {"a b", false, IDS_FORMULA_ILLEGAL_CHARACTER, 2, 3},
    {"a , b", false, IDS_FORMULA_ILLEGAL_CHARACTER, 2, -1},
    {"a <", false, IDS_FORMULA_COMPARISON_OPERAND, 3, -1},
    {"a == )", false, IDS_FORMULA_COMPARISON_OPERAND, 5, 6},
    {"a *", false, IDS_FORMULA_OPERATOR_OPERAND, 3, -1},
    {"a || b &&", false, IDS_FORMULA_OPERATOR_OPERAND, 9, -1},
    {"-", false, IDS_FORMULA_UNARY_OPERAND, 1, -1},
    {"0b102", false, IDS_FORMULA_ILLEGAL_CHARACTER, 4, 5},
    {"", false, IDS_FORMULA_PARAMETER_MISSING, -1, -1},
    {"  \t ", false, IDS_FORMULA_PARAMETER_MISSING, -1, -1},
    {"Count =", true, IDS_FORMULA_ILLEGAL_CHARACTER, 7, -1},
    {"Count == 3", true, IDS_FORMULA_ILLEGAL_CHARACTER, 0, -1},
    {"", true, IDS_FORMULA_ILLEGAL_CHARACTER, 0, -1},
    {"x = a ?", true, IDS_FORMULA_MISSING_TRUE_CLAUSE, 7, -1},
};

TEST_F(FormulaLanguageTest, ReportsTheFurthestErrorWithItsPlace)
{
    for (const CErrorCase& c : kErrorCases) {
        SCOPED_TRACE(c.pszText);
        ClearFormulaError();
        EXPECT_FALSE(GetFormulaError(nullptr, nullptr));
        int nResult = 0;
        if (c.bFormula) {
            // Starts as a non-null value that is never followed, so the null checked below must
            // have been written by the failing compile.
            CFormula* pFormula = reinterpret_cast<CFormula*>(1);
            nResult = CompileFormula(&m_panel, c.pszText, &pFormula);
            EXPECT_EQ(nullptr, pFormula);
        } else {
            CExpression* pExpression = reinterpret_cast<CExpression*>(1);
            nResult = CompileExpression(&m_panel, c.pszText, &pExpression);
            EXPECT_EQ(nullptr, pExpression);
        }
        EXPECT_EQ(0, nResult);
        // No row expects -2, so both outputs must have been written.
        int nPosition = -2, nEnd = -2;
        ASSERT_EQ(1, GetFormulaError(&nPosition, &nEnd));
        EXPECT_EQ(c.nMessage, GetFormulaErrorMessage());
        EXPECT_EQ(c.nPosition, nPosition);
        EXPECT_EQ(c.nEnd, nEnd);
        // A failed compile leaves no node and no variable behind.
        EXPECT_EQ(0, m_panel.GetVariableCount());
        // The root cluster's own expression was there before, so the count returns to that number
        // and not to 0.
        EXPECT_EQ(m_nRootExpressions, m_panel.GetExpressionCount());
        EXPECT_EQ(0, m_panel.GetFormulaCount());
    }
    // Count == 3 is no formula, but a valid expression.
    ClearFormulaError();
    EXPECT_NE(nullptr, Compile("Count == 3"));
}

TEST_F(FormulaLanguageTest, ACheckWithoutOutputLeavesNothingBehind)
{
    // With a null output the text is only checked. Fresh and Other would otherwise have become
    // variables of the panel.
    EXPECT_EQ(1, CompileExpression(&m_panel, "Fresh * 2 + Other", nullptr));
    EXPECT_EQ(1, CompileFormula(&m_panel, "Target = Fresh + 1", nullptr));
    EXPECT_EQ(0, CompileExpression(&m_panel, "Fresh *", nullptr));
    EXPECT_EQ(0, m_panel.GetVariableCount());
    EXPECT_EQ(m_nRootExpressions, m_panel.GetExpressionCount());
    EXPECT_EQ(0, m_panel.GetFormulaCount());
}

TEST_F(FormulaLanguageTest, TextsBeyondTheCompilersLimitsRunOutOfMemory)
{
    // 1000 additions: 2001 elements, more than the buffer holds.
    std::string strLong = "v";
    // The text is valid, so it is its length alone that makes the compile fail.
    for (int i = 0; i < 1000; ++i)
        strLong += " + 1";
    EXPECT_EQ(nullptr, Compile(strLong));
    int nPosition = 0;
    ASSERT_TRUE(GetFormulaError(&nPosition, nullptr));
    EXPECT_EQ(IDS_FORMULA_OUT_OF_MEMORY, GetFormulaErrorMessage());
    // Each addition follows its right side, so the constants fit and the buffer runs out on
    // an addition, with the whole text read.
    EXPECT_EQ(static_cast<int>(strLong.size()), nPosition);

    // Nesting that would exhaust the machine's stack fails the same way.
    ClearFormulaError();
    EXPECT_EQ(nullptr, Compile(std::string(100000, '(') + "1"));
    EXPECT_EQ(IDS_FORMULA_OUT_OF_MEMORY, GetFormulaErrorMessage());
    // Without this the message left by the parentheses would satisfy the next check.
    ClearFormulaError();
    // Unary signs nest without parentheses, so they need the depth limit as well.
    EXPECT_EQ(nullptr, Compile(std::string(100000, '-') + "1"));
    EXPECT_EQ(IDS_FORMULA_OUT_OF_MEMORY, GetFormulaErrorMessage());
    // Deep but reasonable nesting is fine.
    EXPECT_NE(nullptr, Compile(std::string(200, '(') + "1" + std::string(200, ')')));
}

TEST_F(FormulaLanguageTest, AFormulaAssignsItsTargetWheneverItsInputsChange)
{
    CFormula* pFormula = nullptr;
    ASSERT_EQ(1, CompileFormula(&m_panel, "x = y + 1", &pFormula));
    CVariable* pX = m_panel.FindVariable("x");
    CVariable* pY = m_panel.FindVariable("y");
    ASSERT_TRUE(pX && pY);
    EXPECT_EQ(pX, pFormula->GetTargetVariable());
    for (int nValue : {4, -10, INT_MAX}) {
        pY->SetValue(nValue, TRUE, nullptr, FALSE);
        // Worked out in unsigned arithmetic because INT_MAX + 1 is undefined for int in C++; the
        // formula is expected to wrap to INT_MIN.
        EXPECT_EQ(static_cast<int>(static_cast<unsigned>(nValue) + 1u), pX->GetValue());
    }
    // A variable that reads x follows it through the pass as well.
    CExpression* pDouble = Compile("x * 2");
    // y = 20 makes x 21 and the doubled value 42 within one pass.
    pY->SetValue(20, TRUE, nullptr, FALSE);
    EXPECT_EQ(42, pDouble->GetValue());
    // x stays alive after this, because the expression kept for TearDown still reads it.
    delete pFormula;
}

// Replays the fuzzing corpus: hand-made seeds and every input that once failed.
TEST(FormulaFuzzCorpus, ReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/panels/tests/formula-corpus");
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunFormulaFuzzInput(file.bytes.data(), file.bytes.size()));
    }
    // If no corpus files were found the loop would check nothing and still pass.
    EXPECT_FALSE(files.empty());
}

}  // namespace
