/*
 * Runs and shrinks postfix formula code. Evaluate walks the elements from left to right over a
 * value stack, while Fold walks the same array for short runs it can replace. Replace edits that
 * array in place and lowers m_nCount, the one bound that evaluation, folding and the destructor go
 * by, so indexes and references got from GetAt do not survive a Fold.
 */
#include "panels/ExprCode.h"

#include <climits>
#include <cstdint>

#include "panels/PanelThread.h"
#include "panels/Variable.h"

int ApplyUnaryOp(EExprOp nOp, int nValue)
{
    switch (nOp) {
    case kOpNegate:
        // Unsigned subtraction wraps, where negating INT_MIN as a signed int would be undefined;
        // INT_MIN comes back as itself.
        return static_cast<int>(0u - static_cast<uint32_t>(nValue));
    case kOpLogicalNot:
        return nValue == 0;
    case kOpBitwiseNot:
        return ~nValue;
    default:
        return nValue;
    }
}

int ApplyBinaryOp(EExprOp nOp, int nLeft, int nRight)
{
    const uint32_t uLeft = static_cast<uint32_t>(nLeft);
    const uint32_t uRight = static_cast<uint32_t>(nRight);
    switch (nOp) {
    case kOpMultiply:
        return static_cast<int>(uLeft * uRight);
    case kOpDivide:
        if (nRight == 0)
            return INT_MAX;
        // INT_MIN / -1 does not fit an int, so a divisor of -1 becomes a wrapping negation. Other
        // quotients truncate toward zero: -7 / 2 is -3.
        return nRight == -1 ? static_cast<int>(0u - uLeft) : nLeft / nRight;
    case kOpRemainder:
        if (nRight == 0)
            return INT_MAX;
        return nRight == -1 ? 0 : nLeft % nRight;
    case kOpAdd:
        return static_cast<int>(uLeft + uRight);
    case kOpSubtract:
        return static_cast<int>(uLeft - uRight);
    case kOpShiftLeft:
        // The mask keeps the count in 0..31, since C++ leaves larger counts undefined: 1 << 33
        // shifts by 1 and gives 2.
        return static_cast<int>(uLeft << (uRight & 31));
    case kOpShiftRight:
        return nLeft >> (uRight & 31);
    case kOpLess:
        return nLeft < nRight;
    case kOpGreater:
        return nLeft > nRight;
    case kOpLessOrEqual:
        return nLeft <= nRight;
    case kOpGreaterOrEqual:
        return nLeft >= nRight;
    case kOpEqual:
        return nLeft == nRight;
    case kOpNotEqual:
        return nLeft != nRight;
    case kOpBitwiseAnd:
        return nLeft & nRight;
    case kOpBitwiseXor:
        return nLeft ^ nRight;
    case kOpBitwiseOr:
        return nLeft | nRight;
    case kOpLogicalAnd:
        // Both operands are already computed values here, so nothing is short-circuited.
        return nLeft != 0 && nRight != 0;
    case kOpLogicalOr:
        return nLeft != 0 || nRight != 0;
    default:
        return 0;
    }
}

CExprCode::CExprCode(std::unique_ptr<ExprOp[]> elements, int nCount)
    : m_elements(std::move(elements)), m_nCount(nCount)
{
}

CExprCode::~CExprCode()
{
    // Replace leaves stale copies beyond m_nCount after a shift; releasing those as well would
    // drop references twice.
    for (int i = 0; i < m_nCount; ++i) {
        if (m_elements[i].nOp == kOpPushVariable && m_elements[i].pVariable)
            m_elements[i].pVariable->Release();
    }
}

int CExprCode::Evaluate(int& nResult) const
{
    if (m_pSingleVariable) {
        nResult = m_pSingleVariable->GetValue();
        return 1;
    }
    AssertPanelThread();
    static int s_stack[kStackSize];
    int nDepth = 0;
    for (int i = 0; i < m_nCount; ++i) {
        // Tested before the element's kind is known: once 256 values are stacked, any further
        // element ends the evaluation, even an operator that would lower the depth.
        if (nDepth == kStackSize)
            return 0;
        const ExprOp& op = m_elements[i];
        // An operation short of operands is skipped; the count check at the end rejects the code.
        if (op.nOp == kOpPushConstant) {
            s_stack[nDepth++] = op.nValue;
        } else if (op.nOp == kOpPushVariable) {
            s_stack[nDepth++] = op.pVariable ? op.pVariable->GetValue() : 0;
        } else if (IsUnaryOp(op.nOp)) {
            if (nDepth >= 1)
                s_stack[nDepth - 1] = ApplyUnaryOp(op.nOp, s_stack[nDepth - 1]);
        } else if (IsBinaryOp(op.nOp)) {
            if (nDepth >= 2) {
                // The right operand was pushed last and lies on top: 7 2 - turns the stack from 7,
                // 2 into 5.
                s_stack[nDepth - 2] = ApplyBinaryOp(op.nOp, s_stack[nDepth - 2], s_stack[nDepth - 1]);
                --nDepth;
            }
        } else if (op.nOp == kOpSelect && nDepth >= 3) {
            // From the bottom up the stack holds condition, true value, false value. Both branches
            // have been computed by now; the chosen one takes the condition's slot.
            const int nCondition = s_stack[nDepth - 3];
            s_stack[nDepth - 3] = nCondition != 0 ? s_stack[nDepth - 2] : s_stack[nDepth - 1];
            nDepth -= 2;
        }
    }
    if (nDepth != 1)
        return 0;
    nResult = s_stack[0];
    return 1;
}

// nInserted must not exceed nRemoved, because the tail only moves toward the front and the array
// never grows. No reference is released, so the removed elements must not be push-variable ones.
void CExprCode::Replace(int nIndex, int nRemoved, const ExprOp* pInserted, int nInserted)
{
    for (int i = 0; i < nInserted; ++i)
        m_elements[nIndex + i] = pInserted[i];
    const int nShift = nRemoved - nInserted;
    // With 5 elements, replacing 3 at index 1 by 1 gives a shift of 2: element 4 moves to 2 and
    // m_nCount becomes 3.
    for (int i = nIndex + nInserted; i + nShift < m_nCount; ++i)
        m_elements[i] = m_elements[i + nShift];
    m_nCount -= nShift;
}

// In postfix, an operator directly behind its constants can have no other operands, so the run is
// replaceable by its value: 2 3 * 1 + becomes 6 1 +, then 7. The loop ends because each rewrite
// shortens the code.
void CExprCode::Fold()
{
    // Each rewrite starts the scan again from the first element, until a scan changes nothing.
    for (bool bChanged = true; bChanged;) {
        bChanged = false;
        for (int i = 0; i < m_nCount && !bChanged; ++i) {
            const ExprOp& a = m_elements[i];
            const ExprOp* b = i + 1 < m_nCount ? &m_elements[i + 1] : nullptr;
            const ExprOp* c = i + 2 < m_nCount ? &m_elements[i + 2] : nullptr;
            if (!b)
                break;
            if (a.nOp == kOpPushConstant && IsUnaryOp(b->nOp)) {
                // Built before Replace runs, since a and b refer into the array it overwrites.
                const ExprOp folded{kOpPushConstant, ApplyUnaryOp(b->nOp, a.nValue), nullptr};
                Replace(i, 2, &folded, 1);
                bChanged = true;
            } else if (a.nOp == kOpNegate && b->nOp == kOpAdd) {
                const ExprOp subtract{kOpSubtract, 0, nullptr};   // a + (-b) is a - b
                Replace(i, 2, &subtract, 1);
                bChanged = true;
            } else if (a.nOp == kOpBitwiseNot && b->nOp == kOpBitwiseNot) {
                Replace(i, 2, nullptr, 0);
                bChanged = true;
            } else if (c && a.nOp == kOpPushConstant && b->nOp == kOpPushConstant &&
                       IsBinaryOp(c->nOp)) {
                const ExprOp folded{kOpPushConstant, ApplyBinaryOp(c->nOp, a.nValue, b->nValue),
                                    nullptr};
                Replace(i, 3, &folded, 1);
                bChanged = true;
            }
        }
    }
}
