/*
 * Checks variant conversions and the plain number readers and writers beneath text handling. Most
 * of the work is in tables: a test builds a variant from a row, converts it and compares the
 * result code, then the value or the error left behind. Parts that touch text run through
 * InEachNumericLocale, since a decimal comma in the locale must not change what is read or
 * written.
 */
#include "platform/base/Variant.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "platform/base/PlainNumber.h"
#include "platform/base/tests/NumericLocale.h"

namespace {

// Lets the tables hold every input as a double. For VT_BOOL a non-zero value becomes VARIANT_TRUE,
// which is -1 and not 1.
VARIANT Number(VARTYPE vt, double d)
{
    VARIANT var;
    VariantInit(&var);
    var.vt = vt;
    switch (vt) {
    case VT_I2: var.iVal = static_cast<SHORT>(d); break;
    case VT_I4: var.lVal = static_cast<LONG>(d); break;
    case VT_R4: var.fltVal = static_cast<float>(d); break;
    case VT_R8: var.dblVal = d; break;
    case VT_BOOL: var.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: break;
    }
    return var;
}

// The inverse of Number. A true flag reads as -1, and a type without a case gives -999, which no
// table row expects.
double Read(const VARIANT& var)
{
    switch (var.vt) {
    case VT_I2: return var.iVal;
    case VT_I4: return var.lVal;
    case VT_R4: return var.fltVal;
    case VT_R8: return var.dblVal;
    case VT_BOOL: return var.boolVal;
    default: return -999.0;
    }
}

// dOut counts only when hr is S_OK; failing rows put 0 there as a filler.
struct CNumberCase
{
    const char* szName;
    VARTYPE from;
    double dIn;
    VARTYPE to;
    HRESULT hr;
    double dOut;
};

// Halves go to the even neighbour, so 2.5 gives 2 and -3.5 gives -4, unlike MulDiv, which rounds
// away from zero. 40000 is past the short limit of 32767 and must overflow instead of wrapping.
const CNumberCase kNumberCases[] = {
    {"short to double", VT_I2, -300, VT_R8, S_OK, -300.0},
    {"long to short", VT_I4, 1234, VT_I2, S_OK, 1234},
    {"long too large for short", VT_I4, 40000, VT_I2, DISP_E_OVERFLOW, 0},
    {"double rounds half to even", VT_R8, 2.5, VT_I4, S_OK, 2},
    {"double rounds up past half", VT_R8, 2.51, VT_I4, S_OK, 3},
    {"negative half to even", VT_R8, -3.5, VT_I4, S_OK, -4},
    {"double past the long range", VT_R8, 3e9, VT_I4, DISP_E_OVERFLOW, 0},
    {"non-zero is true", VT_I4, 7, VT_BOOL, S_OK, VARIANT_TRUE},
    {"zero is false", VT_R8, 0.0, VT_BOOL, S_OK, VARIANT_FALSE},
    {"true is minus one", VT_BOOL, 1, VT_I4, S_OK, -1},
    {"float to double", VT_R4, 0.5, VT_R8, S_OK, 0.5},
};

TEST(Variant, ConvertsBetweenNumbersAndFlags)
{
    for (const CNumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.szName);
        VARIANT in = Number(c.from, c.dIn);
        VARIANT out;
        VariantInit(&out);
        EXPECT_EQ(c.hr, VariantChangeType(&out, &in, 0, c.to));
        if (c.hr == S_OK) {
            EXPECT_EQ(c.to, out.vt);
            EXPECT_EQ(c.dOut, Read(out));
        } else {
            // A failed conversion leaves its own result code inside the output variant.
            EXPECT_EQ(VT_ERROR, out.vt);
            EXPECT_EQ(c.hr, out.scode);
        }
    }
}

struct CTextCase
{
    const char* szText;
    VARTYPE to;
    HRESULT hr;
    double dOut;
};

// Blanks around a number are accepted, trailing letters are not. "true" converts to a flag but not
// to a number, and "0,5" is refused even under a locale that writes a decimal comma.
const CTextCase kTextCases[] = {
    {"42", VT_I4, S_OK, 42},           {" -7.25 ", VT_R8, S_OK, -7.25},
    {"1e3", VT_I2, S_OK, 1000},        {"abc", VT_R8, DISP_E_TYPEMISMATCH, 0},
    {"12abc", VT_I4, DISP_E_TYPEMISMATCH, 0}, {"", VT_I4, DISP_E_TYPEMISMATCH, 0},
    {"TRUE", VT_BOOL, S_OK, VARIANT_TRUE},    {"false", VT_BOOL, S_OK, VARIANT_FALSE},
    {"true", VT_I4, DISP_E_TYPEMISMATCH, 0},  {"0,5", VT_R8, DISP_E_TYPEMISMATCH, 0},
};

// Text reads as a number only as a whole; what is no number leaves an error variant.
TEST(Variant, ReadsTextAsNumbers)
{
    InEachNumericLocale([] {
        for (const CTextCase& c : kTextCases) {
            SCOPED_TRACE(c.szText);
            VARIANT var;
            ASSERT_EQ(S_OK, InitVariantFromUtf8(&var, c.szText));
            // Source and destination are the same variant, so the text must be read before the
            // result replaces it.
            EXPECT_EQ(c.hr, VariantChangeType(&var, &var, 0, c.to));
            if (c.hr == S_OK)
                EXPECT_EQ(c.dOut, Read(var));
            else
                EXPECT_EQ(VT_ERROR, var.vt);
            VariantClear(&var);
        }
    });
}

TEST(Variant, WritesNumbersAsText)
{
    InEachNumericLocale([] {
        VARIANT var = Number(VT_R8, 0.1);
        ASSERT_EQ(S_OK, VariantChangeType(&var, &var, 0, VT_BSTR));
        EXPECT_EQ("0.1", Utf8FromVariant(var));
        VARIANT copy;
        VariantInit(&copy);
        ASSERT_EQ(S_OK, VariantCopy(&copy, &var));
        // The original is cleared before the copy is read, which shows that the copy has a string
        // of its own.
        VariantClear(&var);
        EXPECT_EQ("0.1", Utf8FromVariant(copy));
        ASSERT_EQ(S_OK, VariantChangeType(&copy, &copy, 0, VT_R8));
        // Exact equality is meant: the short text "0.1" must read back as the same double.
        EXPECT_EQ(0.1, copy.dblVal);

        VARIANT flag = Number(VT_I2, -5);
        ASSERT_EQ(S_OK, VariantChangeType(&flag, &flag, 0, VT_BSTR));
        EXPECT_EQ("-5", Utf8FromVariant(flag));
        VariantClear(&flag);
    });
}

TEST(Variant, EmptyAndErrorConvertToNothing)
{
    VARIANT empty;
    VariantInit(&empty);
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(DISP_E_TYPEMISMATCH, VariantChangeType(&out, &empty, 0, VT_I4));
    // 99 is no variant type, and that is reported ahead of the empty source, which gave a type
    // mismatch above.
    EXPECT_EQ(DISP_E_BADVARTYPE, VariantChangeType(&out, &empty, 0, 99));
}

// nRead counts the characters taken, leading blanks included: "  1.5xyz" gives 2 blanks and 3
// characters of number, so 5.
struct CPlainCase
{
    const char* szText;
    size_t nRead;
    double dValue;
};

// An exponent without digits is left unread, so "1e" takes 1 character. Values out of range are
// still taken whole and become HUGE_VAL or 0.
const CPlainCase kPlainCases[] = {
    {"  1.5xyz", 5, 1.5}, {"+2", 2, 2.0},   {"-.25", 4, -0.25}, {"1e", 1, 1.0},
    {"abc", 0, 0.0},      {"", 0, 0.0},     {"1e999", 5, HUGE_VAL}, {"1e-999", 6, 0.0},
    {"3,75", 1, 3.0},
};

// Numbers read with a point whatever the locale; the German locale is tried when installed.
TEST(PlainNumber, ReadsAndWritesInTheCConventions)
{
    InEachNumericLocale([] {
        for (const CPlainCase& c : kPlainCases) {
            SCOPED_TRACE(c.szText);
            // Starts at -1 so that the 0 expected for "abc" and "" must have been written by the
            // call.
            double d = -1.0;
            EXPECT_EQ(c.nRead, ReadPlainDouble(c.szText, d));
            EXPECT_EQ(c.dValue, d);
        }
        EXPECT_EQ("-12.346", FormatPlainFixed(-12.3456, 3));
        EXPECT_EQ("0.5", FormatPlainDouble(0.5));
    });

    LONGLONG n = 0;
    // One blank, the sign and two digits make 4; the x stops the reading.
    EXPECT_EQ(4u, ReadPlainInt64(" -42x", n));
    EXPECT_EQ(-42, n);
    // All 20 digits are taken although the value does not fit, and the result is held at the
    // largest 64-bit number.
    EXPECT_EQ(20u, ReadPlainInt64("99999999999999999999", n));
    EXPECT_EQ(LLONG_MAX, n);
    // A sign without digits is no number, so nothing counts as read.
    EXPECT_EQ(0u, ReadPlainInt64("-", n));
    // The int reader is held at its own limit too, and text without a number gives 0.
    EXPECT_EQ(2147483647, ReadPlainInt("5000000000"));
    EXPECT_EQ(0, ReadPlainInt("x"));
}

} // namespace
