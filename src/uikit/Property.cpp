/*
 * Steps a value from the keyboard and stops it at the bound ahead, through one template behind the
 * int, double and 64-bit functions, and supplies the default answer for properties without a
 * range.
 */
#include "uikit/Property.h"

namespace {

// One function for the three widths: the value moves by a step, or to the bound it would pass.
template <typename T>
void Step(int chKey, T* pValue, T min, T max, T small, T large)
{
    switch (chKey) {
    case kNudgeSmallUp:
    case kNudgeLargeUp: {
        // Only the upper bound is tested. With maximum 127 and step 10, 120 exceeds 117 and lands
        // on 127.
        const T step = chKey == kNudgeSmallUp ? small : large;
        *pValue = *pValue > max - step ? max : *pValue + step;
        break;
    }
    case kNudgeSmallDown:
    case kNudgeLargeDown: {
        // With minimum 0 and step 10, 4 lies below 10 and lands on 0.
        const T step = chKey == kNudgeSmallDown ? small : large;
        *pValue = *pValue < min + step ? min : *pValue - step;
        break;
    }
    default:
        break;
    }
}

} // namespace

BOOL CProperty::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    pMin.reset();
    pMax.reset();
    return FALSE;
}

void StepInt(int chKey, int* pValue, int nMin, int nMax, int nSmall, int nLarge)
{
    Step(chKey, pValue, nMin, nMax, nSmall, nLarge);
}

void StepDouble(int chKey, double* pValue, double dMin, double dMax, double dSmall, double dLarge)
{
    Step(chKey, pValue, dMin, dMax, dSmall, dLarge);
}

void StepInt64(int chKey, LONGLONG* pValue, LONGLONG nMin, LONGLONG nMax, LONGLONG nSmall,
               LONGLONG nLarge)
{
    Step(chKey, pValue, nMin, nMax, nSmall, nLarge);
}
