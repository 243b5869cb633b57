#pragma once
// A property: a small typed value that shows itself as text, reads itself back from text,
// checks its range, steps itself from the keyboard and travels as a variant. Dialogs, tool-bar
// fields and grid cells hold their values in properties and bind them to controls by id; the
// edit controls filter keystrokes and step values through them.
// Formatting, parsing and stepping take a context song (may be null): the numeric and text
// kinds ignore it, the time kinds read its display resolution, tempo and meter maps and do
// nothing without one. Texts use the C number conventions whatever the process locale says.
// Thread: user-interface thread; a property is a value owned by whoever holds it.
#include <memory>

#include "platform/base/Types.h"

class CSeq;
class CString;
struct VARIANT;

// The keys every kind steps with: one small step up or down, one large step up or down.
constexpr int kNudgeSmallUp = '+';
constexpr int kNudgeSmallDown = '-';
constexpr int kNudgeLargeUp = ']';
constexpr int kNudgeLargeDown = '[';

// The operations keep their order: bound dialogs and edit controls call them through the base.
class CProperty
{
public:
    virtual ~CProperty() = default;
    // A new property of the same kind with the same value and range.
    virtual std::unique_ptr<CProperty> Clone() const = 0;
    // Copies value and range from a property of the same kind (or one derived from it);
    // returns 0, nothing copied, for any other kind.
    virtual BOOL Assign(const CProperty& other) = 0;
    // Whether a spin control may step the value.
    virtual BOOL IsNumeric() const { return TRUE; }
    // The minimum and maximum as two new properties of the same kind (each with the widest
    // range of its kind); returns 0 and two nulls for kinds without a range.
    virtual BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const;
    // Whether the value is a point in time.
    virtual BOOL IsTime() const { return FALSE; }
    virtual BOOL IsText() const { return FALSE; }
    // Writes the value into var in the kind's variant type; var is overwritten, not cleared
    // (the caller clears it after use).
    virtual void GetValue(VARIANT& var) const = 0;
    // Converts var to the kind's type and stores it; returns 0, the value unchanged, when the
    // conversion fails or the result lies outside the range.
    virtual BOOL SetValue(const VARIANT& var) = 0;
    // Whether a typed character may enter this kind's text.
    virtual BOOL IsValidChar(int ch) const = 0;
    // The display text.
    virtual void Format(CString& text, CSeq* pSeq) const = 0;
    // Returns 1 and stores the value when the text is acceptable; 0 leaves the value unchanged.
    virtual BOOL Parse(const char* pszText, CSeq* pSeq) = 0;
    // Steps the value for one of the nudge keys; any other key changes nothing.
    virtual void Nudge(int chKey, CSeq* pSeq) = 0;
    // A plain form of the value; the display text unless the kind has a plainer one.
    virtual void FormatRaw(CString& text, CSeq* pSeq) const { Format(text, pSeq); }

protected:
    CProperty() = default;
    CProperty(const CProperty&) = default;
    CProperty& operator=(const CProperty&) = default;
};

// Step *pValue for a nudge key: small steps for '+' and '-', large for ']' and '['. A step
// that would pass a bound lands on it; the comparisons come before the arithmetic, so nothing
// overflows while the bounds lie within the type. Other keys leave the value alone.
void StepInt(int chKey, int* pValue, int nMin, int nMax, int nSmall, int nLarge);
void StepDouble(int chKey, double* pValue, double dMin, double dMax, double dSmall, double dLarge);
void StepInt64(int chKey, LONGLONG* pValue, LONGLONG nMin, LONGLONG nMax, LONGLONG nSmall,
               LONGLONG nLarge);
