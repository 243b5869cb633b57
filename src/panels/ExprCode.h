#pragma once
// Compiled formula code: elements in postfix order, run on one small program-wide stack, with
// the language's integer rules (32-bit wrap-around, a zero divisor gives 2147483647, shift
// counts modulo 32). Constant sub-expressions are folded once, after compiling; evaluation
// allocates nothing, and code that is one identifier reads its variable without the stack.
// Thread: user-interface thread only (the stack is shared by every evaluation).
// Ownership: each push-variable element holds one reference on its variable.
#include <memory>

#include "platform/base/Types.h"

class CVariable;

enum EExprOp : int
{
    kOpPushConstant,
    kOpPushVariable,
    kOpNegate,
    kOpLogicalNot,
    kOpBitwiseNot,
    kOpMultiply,
    kOpDivide,
    kOpRemainder,
    kOpAdd,
    kOpSubtract,
    kOpShiftLeft,
    kOpShiftRight,
    kOpLess,
    kOpGreater,
    kOpLessOrEqual,
    kOpGreaterOrEqual,
    kOpEqual,
    kOpNotEqual,
    kOpBitwiseAnd,
    kOpBitwiseXor,
    kOpBitwiseOr,
    kOpLogicalAnd,
    kOpLogicalOr,
    kOpSelect,
};

struct ExprOp
{
    EExprOp nOp = kOpPushConstant;
    int nValue = 0;                    // operand of push constant
    CVariable* pVariable = nullptr;    // operand of push variable
};

// The integer rules, shared by folding and evaluation so both give the same answers.
int ApplyUnaryOp(EExprOp nOp, int nValue);
int ApplyBinaryOp(EExprOp nOp, int nLeft, int nRight);
inline bool IsUnaryOp(EExprOp nOp) { return nOp >= kOpNegate && nOp <= kOpBitwiseNot; }
inline bool IsBinaryOp(EExprOp nOp) { return nOp >= kOpMultiply && nOp <= kOpLogicalOr; }

class CExprCode
{
public:
    // Values the evaluation stack holds.
    static constexpr int kStackSize = 256;

    // Takes the elements (and the variable references they hold).
    CExprCode(std::unique_ptr<ExprOp[]> elements, int nCount);
    ~CExprCode();
    CExprCode(const CExprCode&) = delete;
    CExprCode& operator=(const CExprCode&) = delete;

    // 1 and the result, or 0 (result untouched) when the code overflows the stack or does
    // not leave exactly one value.
    int Evaluate(int& nResult) const;
    // Rewrites constant sub-expressions into single constants until nothing changes.
    void Fold();

    int GetCount() const { return m_nCount; }
    const ExprOp& GetAt(int i) const { return m_elements[i]; }
    CVariable* GetSingleVariable() const { return m_pSingleVariable; }
    // Set by the compiler when the text is one identifier: evaluation then reads it directly.
    void SetSingleVariable(CVariable* pVariable) { m_pSingleVariable = pVariable; }

private:
    void Replace(int nIndex, int nRemoved, const ExprOp* pInserted, int nInserted);

    std::unique_ptr<ExprOp[]> m_elements;
    int m_nCount;
    CVariable* m_pSingleVariable = nullptr;   // one of the elements' variables, no reference of its own
};
