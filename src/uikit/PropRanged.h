#pragma once
// The value and inclusive range that most property kinds hold, with the operations that only
// copy them or exchange them as a variant, written once for all of those kinds. A kind derives
// from CPropRanged<itself, value type> and adds its texts and steps.
// Thread: user-interface thread; values owned by whoever holds them.
#include <memory>

#include "uikit/Property.h"

template <typename TKind, typename T>
class CPropRanged : public CProperty
{
public:
    T Get() const { return m_value; }
    void Set(T value) { m_value = value; }

    std::unique_ptr<CProperty> Clone() const override
    {
        return std::make_unique<TKind>(static_cast<const TKind&>(*this));
    }
    // Copies value, range and whatever else the kind holds from a property of the same kind
    // (or one derived from it); 0 for any other kind.
    BOOL Assign(const CProperty& other) override
    {
        const auto* pOther = dynamic_cast<const TKind*>(&other);
        if (!pOther)
            return FALSE;
        static_cast<TKind&>(*this) = *pOther;
        return TRUE;
    }
    // VT_R8 for floating-point values, VT_I4 for integers.
    void GetValue(VARIANT& var) const override;
    // Stored only inside the range.
    BOOL SetValue(const VARIANT& var) override;

protected:
    CPropRanged(T value, T min, T max) : m_value(value), m_min(min), m_max(max) {}

    T m_value;
    T m_min;
    T m_max;
};
