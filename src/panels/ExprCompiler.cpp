/*
 * Turns formula text into expression and formula objects. CExprParser reads tokens by recursive
 * descent and appends postfix elements to the shared buffer; the entry points then move the buffer
 * into a CExprCode, fold it and attach it to the new object. Each way out of an entry point has to
 * leave the buffer empty, because the next compilation appends to whatever is there.
 */
#include "panels/ExprCompiler.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string_view>

#include "foundation/NewOrNull.h"
#include "panels/ExprScanner.h"
#include "panels/Expression.h"
#include "panels/FormulaError.h"
#include "panels/Panel.h"
#include "panels/PanelThread.h"
#include "panels/Variable.h"
#include "panels/resources.h"

namespace {

// Parse levels one text may nest (about thirteen per parenthesis): deeper texts fail with
// "Out of memory!" like texts that outgrow the element buffer, instead of exhausting the stack.
constexpr int kMaxNesting = 4000;

// Pairs a scanner token with the element it compiles to. '-' is in both the binary and the unary
// table, so its place in the grammar decides between subtract and negate.
struct CBinaryOperator
{
    int nToken;
    EExprOp nOp;
};

// One precedence level; the slots from nCount on are zero-filled and must stay out of the search.
struct CBinaryLevel
{
    CBinaryOperator operators[4];
    int nCount;
    UINT nMessage;   // reported when the right operand fails
};

// From the lowest precedence to the highest; the unary operators and primaries come below.
constexpr CBinaryLevel kBinaryLevels[] = {
    {{{ExprOperatorCode('|', '|'), kOpLogicalOr}}, 1, IDS_FORMULA_OPERATOR_OPERAND},
    {{{ExprOperatorCode('&', '&'), kOpLogicalAnd}}, 1, IDS_FORMULA_OPERATOR_OPERAND},
    {{{ExprOperatorCode('|'), kOpBitwiseOr}}, 1, IDS_FORMULA_OPERATOR_OPERAND},
    {{{ExprOperatorCode('^'), kOpBitwiseXor}}, 1, IDS_FORMULA_OPERATOR_OPERAND},
    {{{ExprOperatorCode('&'), kOpBitwiseAnd}}, 1, IDS_FORMULA_OPERATOR_OPERAND},
    {{{ExprOperatorCode('=', '='), kOpEqual}, {ExprOperatorCode('!', '='), kOpNotEqual}},
     2, IDS_FORMULA_COMPARISON_OPERAND},
    {{{ExprOperatorCode('>'), kOpGreater},
      {ExprOperatorCode('<'), kOpLess},
      {ExprOperatorCode('<', '='), kOpLessOrEqual},
      {ExprOperatorCode('>', '='), kOpGreaterOrEqual}},
     4, IDS_FORMULA_COMPARISON_OPERAND},
    {{{ExprOperatorCode('<', '<'), kOpShiftLeft}, {ExprOperatorCode('>', '>'), kOpShiftRight}},
     2, IDS_FORMULA_OPERATOR_OPERAND},
    {{{ExprOperatorCode('+'), kOpAdd}, {ExprOperatorCode('-'), kOpSubtract}},
     2, IDS_FORMULA_OPERATOR_OPERAND},
    {{{ExprOperatorCode('*'), kOpMultiply},
      {ExprOperatorCode('/'), kOpDivide},
      {ExprOperatorCode('%'), kOpRemainder}},
     3, IDS_FORMULA_OPERATOR_OPERAND},
};
// Also the level number that ends the descent: Binary hands over to Unary when it reaches it, so a
// new row needs no change there.
constexpr int kBinaryLevelCount = static_cast<int>(std::size(kBinaryLevels));

// '+' is not a prefix operator, so +5 is rejected.
constexpr CBinaryOperator kUnaryOperators[] = {
    {ExprOperatorCode('-'), kOpNegate},
    {ExprOperatorCode('!'), kOpLogicalNot},
    {ExprOperatorCode('~'), kOpBitwiseNot},
};

// The elements of the text being compiled; each push-variable element holds a reference.
ExprOp s_buffer[kMaxExprElements];
int s_nBuffered = 0;

// Gives back the references of elements that did not move into code. No null check is needed, as
// EmitVariable stores no null variable.
void ReleaseBuffer()
{
    for (int i = 0; i < s_nBuffered; ++i) {
        if (s_buffer[i].nOp == kOpPushVariable)
            s_buffer[i].pVariable->Release();
    }
    s_nBuffered = 0;
}

// Moves the buffer into new code; null, with the buffer kept, when memory runs out.
std::unique_ptr<CExprCode> TakeBuffer()
{
    std::unique_ptr<ExprOp[]> elements(new (std::nothrow) ExprOp[s_nBuffered]);
    if (!elements)
        return nullptr;
    std::copy(s_buffer, s_buffer + s_nBuffered, elements.get());
    const int nCount = s_nBuffered;
    auto code = NewOrNull([&] { return std::make_unique<CExprCode>(std::move(elements), nCount); });
    // The copy above left the reference counts alone, so only one side may own the references.
    // Zeroing the count hands them to the code; on failure the count stays and the caller's
    // ReleaseBuffer returns them.
    if (code)
        s_nBuffered = 0;
    return code;
}

bool IsBlank(const char* pszText)
{
    // A null text counts as blank too, because the scanner reads it as an empty one.
    CExprScanner scanner(pszText);
    return scanner.IsAtEnd();
}

// Recursive descent over the grammar, emitting postfix code into the buffer. Each level
// reports its own message only when its right side fails after its operator was consumed.
class CExprParser
{
public:
    CExprParser(CPanel* pPanel, CExprScanner& scanner) : m_pPanel(pPanel), m_scanner(scanner) {}

    // A conditional, then the end of the text.
    bool ParseText()
    {
        // Conditional stops at the first token it cannot use: 1 2 parses as 1 and then fails on
        // the leftover 2.
        if (Conditional() && m_scanner.IsAtEnd())
            return true;
        Report(IDS_FORMULA_ILLEGAL_CHARACTER);
        return false;
    }

private:
    // Counts the nesting of one parse function while it runs.
    class CNesting
    {
    public:
        explicit CNesting(int& nDepth) : m_nDepth(++nDepth) {}
        ~CNesting() { --m_nDepth; }
        // The level is counted before the test, so 4000 nested levels pass and the next one fails.
        bool TooDeep() const { return m_nDepth > kMaxNesting; }

    private:
        int& m_nDepth;
    };

    void Report(UINT nMessage) { ReportFormulaError(&m_scanner, nMessage); }

    // Appends only, so an operator emitted after its operands lands in postfix order. When the
    // buffer is full the element is not stored, and a reference it carries stays with the caller.
    bool Emit(const ExprOp& op)
    {
        if (s_nBuffered == kMaxExprElements) {
            Report(IDS_FORMULA_OUT_OF_MEMORY);
            return false;
        }
        s_buffer[s_nBuffered++] = op;
        return true;
    }

    // Without a panel each name fails here, while a text of constants alone still parses.
    bool EmitVariable(std::string_view strName)
    {
        CVariable* pVariable = m_pPanel ? m_pPanel->GetVariable(strName) : nullptr;
        if (!pVariable) {
            Report(IDS_FORMULA_OUT_OF_MEMORY);
            return false;
        }
        pVariable->AddRef();
        if (Emit({kOpPushVariable, 0, pVariable}))
            return true;
        pVariable->Release();
        return false;
    }

    // The one of operators that is the current token, else null.
    const CBinaryOperator* FindOperator(const CBinaryOperator* pOperators, int nCount)
    {
        for (int i = 0; i < nCount; ++i) {
            if (m_scanner.IsOperator(pOperators[i].nToken))
                return &pOperators[i];
        }
        return nullptr;
    }

    // Emits condition, true branch, false branch, select, the order Evaluate expects. Each branch
    // is a Conditional again, so a ? 1 : b ? 2 : 3 reads as a ? 1 : (b ? 2 : 3).
    bool Conditional()
    {
        CNesting nesting(m_nDepth);
        if (nesting.TooDeep()) {
            Report(IDS_FORMULA_OUT_OF_MEMORY);
            return false;
        }
        if (!Binary(0))
            return false;
        if (!m_scanner.IsOperator(ExprOperatorCode('?')))
            return true;
        m_scanner.Consume();
        // FalseBranch returns without a message when ':' is absent, so that case is first reported
        // here.
        if (!Conditional() || !FalseBranch()) {
            Report(IDS_FORMULA_MISSING_TRUE_CLAUSE);
            return false;
        }
        return Emit({kOpSelect});
    }

    // ':' conditional, the rest of a conditional after its true branch.
    bool FalseBranch()
    {
        if (!m_scanner.IsOperator(ExprOperatorCode(':')))
            return false;
        m_scanner.Consume();
        if (!Conditional()) {
            Report(IDS_FORMULA_MISSING_COLON);
            return false;
        }
        return true;
    }

    // The operands of a level come from the levels below it, which emit first: 1 + 2 * 3 gives 1 2
    // 3 * +.
    bool Binary(int nLevel)
    {
        if (nLevel == kBinaryLevelCount)
            return Unary();
        CNesting nesting(m_nDepth);
        if (nesting.TooDeep()) {
            Report(IDS_FORMULA_OUT_OF_MEMORY);
            return false;
        }
        const CBinaryLevel& level = kBinaryLevels[nLevel];
        if (!Binary(nLevel + 1))
            return false;
        // One test is enough instead of a loop, because the recursive call below takes the rest of
        // the chain: 10 - 3 + 2 is 10 - (3 + 2), which is 5.
        const CBinaryOperator* pOperator = FindOperator(level.operators, level.nCount);
        if (!pOperator)
            return true;
        m_scanner.Consume();
        // Right-recursive: operators of one level group from the right.
        if (!Binary(nLevel)) {
            Report(level.nMessage);
            return false;
        }
        return Emit({pOperator->nOp});
    }

    // The operand is a Unary again, so prefixes are emitted innermost first: -!x gives x, not,
    // negate. Lying below the binary levels, -a * b negates a before multiplying.
    bool Unary()
    {
        CNesting nesting(m_nDepth);
        if (nesting.TooDeep()) {
            Report(IDS_FORMULA_OUT_OF_MEMORY);
            return false;
        }
        const CBinaryOperator* pOperator = FindOperator(kUnaryOperators, static_cast<int>(std::size(kUnaryOperators)));
        if (!pOperator)
            return Primary();
        m_scanner.Consume();
        if (!Unary()) {
            Report(IDS_FORMULA_UNARY_OPERAND);
            return false;
        }
        return Emit({pOperator->nOp});
    }

    bool Primary()
    {
        // A copy, because Consume resets the scanner's own token.
        const ExprToken token = m_scanner.Look();
        if (token.nKind == kTokenIdentifier) {
            m_scanner.Consume();
            return EmitVariable(token.strText);
        }
        if (token.nKind == kTokenNumber) {
            m_scanner.Consume();
            return Emit({kOpPushConstant, token.nValue, nullptr});
        }
        // No value starts here. The message is left to the caller that consumed an operator or
        // parenthesis before this point, or to ParseText.
        if (!m_scanner.IsOperator(ExprOperatorCode('(')))
            return false;
        m_scanner.Consume();
        if (!Conditional() || !m_scanner.IsOperator(ExprOperatorCode(')'))) {
            Report(IDS_FORMULA_CLOSING_PARENTHESIS);
            return false;
        }
        // Parentheses emit nothing, as the element order already carries the grouping: (1 + 2) * 3
        // gives 1 2 + 3 *.
        m_scanner.Consume();
        return true;
    }

    CPanel* m_pPanel;
    CExprScanner& m_scanner;
    int m_nDepth = 0;
};

}  // namespace

int CompileExpression(CPanel* pPanel, const char* pszText, CExpression** ppOut)
{
    AssertPanelThread();
    if (ppOut)
        *ppOut = nullptr;
    if (IsBlank(pszText)) {
        ReportFormulaError(nullptr, IDS_FORMULA_PARAMETER_MISSING);
        return 0;
    }
    CExprScanner scanner(pszText);
    // Look does not consume, so the parser still begins at the first token. The flag keeps (Vol),
    // which also compiles to one push-variable element, off the single-variable path.
    const bool bStartsWithName = scanner.Look().nKind == kTokenIdentifier;
    CExprParser parser(pPanel, scanner);
    const bool bParsed = parser.ParseText();
    // A successful check without an output ends here too, since its elements still hold
    // references.
    if (!bParsed || !ppOut) {
        ReleaseBuffer();
        return bParsed ? 1 : 0;
    }

    CExpression* pExpression = NewOrNull([&] { return new CExpression(pPanel); });
    // The buffer is taken only once the object exists, so after either failure it still holds the
    // references and one ReleaseBuffer covers both.
    std::unique_ptr<CExprCode> code = pExpression ? TakeBuffer() : nullptr;
    if (!code) {
        delete pExpression;
        ReleaseBuffer();
        ReportFormulaError(&scanner, IDS_FORMULA_OUT_OF_MEMORY);
        return 0;
    }
    code->Fold();
    if (bStartsWithName && code->GetCount() == 1 && code->GetAt(0).nOp == kOpPushVariable)
        code->SetSingleVariable(code->GetAt(0).pVariable);
    pExpression->AttachCode(std::move(code));
    *ppOut = pExpression;
    return 1;
}

int CompileFormula(CPanel* pPanel, const char* pszText, CFormula** ppOut)
{
    AssertPanelThread();
    if (ppOut)
        *ppOut = nullptr;
    CExprScanner scanner(pszText);
    // Copied because the name is needed again after the parse; its text is a view into pszText,
    // not into the scanner.
    const ExprToken name = scanner.Look();
    bool bAssignment = false;
    if (name.nKind == kTokenIdentifier) {
        scanner.Consume();
        // The scanner reads == as one token, so Vol == 1 is not taken for an assignment.
        bAssignment = scanner.IsOperator(ExprOperatorCode('='));
    }
    if (!bAssignment) {
        // Puts the scanner back at the beginning of the text before it is handed to the report.
        // Blank and null texts end here as well.
        scanner.Restart();
        ReportFormulaError(&scanner, IDS_FORMULA_ILLEGAL_CHARACTER);
        return 0;
    }
    scanner.Consume();
    CExprParser parser(pPanel, scanner);
    const bool bParsed = parser.ParseText();
    if (!bParsed || !ppOut) {
        ReleaseBuffer();
        return bParsed ? 1 : 0;
    }

    CFormula* pFormula = NewOrNull([&] { return new CFormula(pPanel); });
    std::unique_ptr<CExprCode> code = pFormula ? TakeBuffer() : nullptr;
    // The target last, so a failure before it creates no variable.
    CVariable* pTarget = code && pPanel ? pPanel->GetVariable(name.strText) : nullptr;
    // Covers a missing object, code, panel or target. If the code was taken, its destructor
    // releases the references and ReleaseBuffer finds nothing; otherwise the buffer still holds
    // them.
    if (!pTarget) {
        delete pFormula;
        code.reset();
        ReleaseBuffer();
        ReportFormulaError(&scanner, IDS_FORMULA_OUT_OF_MEMORY);
        return 0;
    }
    code->Fold();
    pFormula->SetTarget(pTarget);
    pFormula->AttachCode(std::move(code));
    *ppOut = pFormula;
    return 1;
}
