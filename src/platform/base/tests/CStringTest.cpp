/*
 * Pins down how CString answers, mostly on awkward input: null pointers, negative or oversized
 * positions and counts, broken UTF-8. Positions, counts and lengths are in bytes, while trimming,
 * spans, case changes and reversal work on whole UTF-8 characters, and many expected values turn
 * on that difference. Several tests run a table of cases, with SCOPED_TRACE naming the one that
 * failed. Others edit one string step by step, so there an expectation depends on the edits before
 * it and the order must stay.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/CString.h"

TEST(CString, ConstructionFromNullCountsAndRepeats)
{
    // A null pointer counts as empty text, even when a length of 5 comes with it. A negative count
    // gives an empty string as well.
    EXPECT_EQ("", CString(static_cast<const char*>(nullptr)));
    EXPECT_EQ("abc", CString("abcdef", 3));
    EXPECT_EQ("", CString("abc", -2));
    EXPECT_EQ("", CString(nullptr, 5));
    EXPECT_EQ("xxx", CString('x', 3));
    EXPECT_EQ("", CString('x', 0));
    CString s;
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, GetAtAndSetAtIgnoreOutOfRange)
{
    // Reading at 3, which is the length, or at -1 gives a NUL. The writes at 5 and -1 change
    // nothing, so 'A' at 0 is the single edit that shows.
    CString s("abc");
    EXPECT_EQ('b', s[1]);
    EXPECT_EQ('\0', s.GetAt(3));
    EXPECT_EQ('\0', s.GetAt(-1));
    s.SetAt(5, 'z');
    s.SetAt(-1, 'z');
    s.SetAt(0, 'A');
    EXPECT_EQ("Abc", s);
}

TEST(CString, Concatenation)
{
    CString s("a");
    s += CString("b");
    s += "c";
    s += 'd';
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ("abcd", s);
    EXPECT_EQ("abcdx", s + 'x');
    EXPECT_EQ("xabcd", 'x' + s);
    EXPECT_EQ("<abcd>", "<" + s + ">");
    EXPECT_EQ("abcdabcd", s + s);
}

struct CSubCase { const char* szName; int nFirst; int nCount; const char* szExpected; };

TEST(CString, MidClampsLikeTheFramework)
{
    // A negative first is raised to 0 and the count is not shortened for it: (-3, 2) gives "ab",
    // not an empty string. A count of 0x7FFFFFFF from 2 has to be limited to the four bytes left;
    // adding it to first would overflow an int.
    const CSubCase kCases[] = {
        {"inside", 1, 3, "bcd"},
        {"count past end", 4, 10, "ef"},
        {"first negative", -3, 2, "ab"},
        {"count negative", 2, -1, ""},
        {"first at end", 6, 1, ""},
        {"first past end", 9, 1, ""},
        {"huge count", 2, 0x7FFFFFFF, "cdef"},
    };
    const CString s("abcdef");
    for (const CSubCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.szExpected, s.Mid(c.nFirst, c.nCount));
    }
    EXPECT_EQ("def", s.Mid(3));
    EXPECT_EQ("abcdef", s.Mid(-4));
    EXPECT_EQ("", s.Mid(7));
}

TEST(CString, LeftAndRightClamp)
{
    const CString s("abcdef");
    const struct { int nCount; const char* szLeft; const char* szRight; } kCases[] = {
        {0, "", ""}, {2, "ab", "ef"}, {6, "abcdef", "abcdef"}, {99, "abcdef", "abcdef"}, {-1, "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nCount);
        EXPECT_EQ(c.szLeft, s.Left(c.nCount));
        EXPECT_EQ(c.szRight, s.Right(c.nCount));
    }
}

TEST(CString, FindReturnsBytePositionsOrMinusOne)
{
    const CString s("abcabc");
    // The searches run while the table is built; the loop just compares. Start 6, the length, is
    // valid for an empty substring and answers 6, but a character search from there finds nothing.
    // In the Cyrillic case three two-byte letters stand before "мк", hence 6.
    const struct { const char* szName; int nGot; int nExpected; } kCases[] = {
        {"char", s.Find('c'), 2},
        {"char from start", s.Find('c', 3), 5},
        {"char missing", s.Find('z'), -1},
        {"char start at end", s.Find('a', 6), -1},
        {"char start past end", s.Find('a', 50), -1},
        {"char start negative", s.Find('a', -1), -1},
        {"sub", s.Find("ca"), 2},
        {"sub from start", s.Find("bc", 2), 4},
        {"sub missing", s.Find("cb"), -1},
        {"sub start past end", s.Find("a", 7), -1},
        {"empty sub at end", s.Find("", 6), 6},
        {"reverse", s.ReverseFind('a'), 3},
        {"reverse missing", s.ReverseFind('z'), -1},
        {"one of", s.FindOneOf("xyc"), 2},
        {"one of none", s.FindOneOf("xyz"), -1},
        {"one of empty set", s.FindOneOf(""), -1},
        {"cyrillic byte offset", CString("Громкость").Find("мк"), 6},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nExpected, c.nGot);
    }
}

TEST(CString, ReplaceReturnsTheCount)
{
    // Inserted text is not searched again: "X" to "XYZ" ends after 2 replacements although each
    // new piece contains an X. Matches do not overlap, so "aaaa" holds two "aa", not three. A null
    // replacement deletes, and an empty search text matches nothing.
    const struct { const char* szName; const char* szIn; const char* szOld; const char* szNew; int nCount; const char* szOut; } kCases[] = {
        {"several", "a-b-c", "-", "+", 2, "a+b+c"},
        {"longer", "aXbX", "X", "XYZ", 2, "aXYZbXYZ"},
        {"with empty", "one, two, three", ", ", "", 2, "onetwothree"},
        {"with null", "abcabc", "b", nullptr, 2, "acac"},
        {"empty old", "abc", "", "x", 0, "abc"},
        {"not found", "abc", "z", "x", 0, "abc"},
        {"no overlap", "aaaa", "aa", "b", 2, "bb"},
        {"cyrillic", "Громкость громкость", "ость", "ОСТЬ", 2, "ГромкОСТЬ громкОСТЬ"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        CString s(c.szIn);
        EXPECT_EQ(c.nCount, s.Replace(c.szOld, c.szNew));
        EXPECT_EQ(c.szOut, s);
    }
    CString s("a.b.c");
    EXPECT_EQ(2, s.Replace('.', '/'));
    EXPECT_EQ("a/b/c", s);
    // Replacing a character with itself reports 0, not the two slashes present.
    EXPECT_EQ(0, s.Replace('/', '/'));
    EXPECT_EQ(2, s.Remove('/'));
    EXPECT_EQ("abc", s);
}

TEST(CString, InsertAndDeleteReturnTheNewLength)
{
    CString s("abc");
    EXPECT_EQ(4, s.Insert(1, 'x'));
    EXPECT_EQ("axbc", s);
    // Positions outside the string are pulled to the nearest end: 99 appends, and -5 below
    // prepends.
    EXPECT_EQ(6, s.Insert(99, "yz"));
    EXPECT_EQ("axbcyz", s);
    EXPECT_EQ(7, s.Insert(-5, '<'));
    EXPECT_EQ("<axbcyz", s);
    EXPECT_EQ(5, s.Delete(1, 2));
    EXPECT_EQ("<bcyz", s);
    // Five characters are left and deletion starts at 3, so the 50 is cut to 2 and the length
    // becomes 3.
    EXPECT_EQ(3, s.Delete(3, 50));
    EXPECT_EQ("<bc", s);
    // The negative index becomes 0 and the default count is 1, so just '<' goes.
    EXPECT_EQ(2, s.Delete(-2));
    EXPECT_EQ("bc", s);
    // An index past the end or a negative count removes nothing and still returns the current
    // length.
    EXPECT_EQ(2, s.Delete(5));
    EXPECT_EQ(2, s.Delete(0, -1));
    EXPECT_EQ("bc", s);
}

TEST(CString, TrimWithAndWithoutTargets)
{
    EXPECT_EQ("a b", CString(" \t a b \r\n").Trim());
    EXPECT_EQ("a b \n", CString("\t a b \n").TrimLeft());
    EXPECT_EQ("\t a b", CString("\t a b \n").TrimRight());
    EXPECT_EQ("a*b", CString("**a*b**").Trim('*'));
    EXPECT_EQ("a*b**", CString("**a*b**").TrimLeft('*'));
    EXPECT_EQ("**a*b", CString("**a*b**").TrimRight('*'));
    // The target is a set, not a sequence: x and y are stripped from both ends in whatever order
    // they occur, stopping at b.
    EXPECT_EQ("b", CString("xyxbyy").Trim("xy"));
    EXPECT_EQ("abc", CString("abc").Trim(""));
    EXPECT_EQ("", CString("   ").Trim());
    // Targets are whole characters: trimming "ё" must not eat the lead byte of "е".
    EXPECT_EQ("еж", CString("ёёежё").Trim("ё"));
    // The last byte of "р" is 0x80, which also occurs inside "…", so trimming by single bytes
    // would damage the letter.
    EXPECT_EQ("Гр", CString("Гр…").TrimRight("…"));
}

TEST(CString, SpansWorkOnWholeCharacters)
{
    EXPECT_EQ("123", CString("123abc").SpanIncluding("0123456789"));
    EXPECT_EQ("", CString("abc").SpanIncluding("0123456789"));
    EXPECT_EQ("abc", CString("abc;def").SpanExcluding(";,"));
    EXPECT_EQ("abc", CString("abc").SpanExcluding(";"));
    // These letters share the lead byte 0xD0. A byte-wise span would take that byte of "б" too,
    // and a byte-wise FindOneOf would answer 0 instead of 4.
    EXPECT_EQ("аа", CString("аабв").SpanIncluding("а"));
    EXPECT_EQ(4, CString("абв").FindOneOf("вг"));
}

TEST(CString, FormatFollowsPrintf)
{
    CString s;
    s.Format("%d|%5.2f|%-4s|%03X|%c", -7, 3.14159, "ab", 0x2A, 'z');
    EXPECT_EQ("-7| 3.14|ab  |02A|z", s);
    s.Format("Трек %d", 12);
    EXPECT_EQ("Трек 12", s);
    s.AppendFormat(" (%s)", "Громкость");
    EXPECT_EQ("Трек 12 (Громкость)", s);
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
    const std::string big(5000, 'q');
    s.Format("<%s>", big.c_str());
    EXPECT_EQ(5002, s.GetLength());
}

TEST(CString, GetBufferAndReleaseBuffer)
{
    CString s("abc");
    // The old text stays readable in the buffer, and room for 10 characters is enough for "hello"
    // and its terminator. ReleaseBuffer without an argument then takes the length from that
    // terminator.
    char* p = s.GetBuffer(10);
    EXPECT_EQ(0, std::strncmp(p, "abc", 3));
    std::strcpy(p, "hello");
    s.ReleaseBuffer();
    EXPECT_EQ("hello", s);
    EXPECT_EQ(5, s.GetLength());

    p = s.GetBuffer();
    p[1] = 'a';
    // An explicit length wins over the terminator: "hallo" is cut to its first three bytes.
    s.ReleaseBuffer(3);
    EXPECT_EQ("hal", s);

    // The 99 handed to ReleaseBuffer is limited to the 5 set here, so no bytes beyond the copied
    // ones enter the string.
    p = s.GetBufferSetLength(5);
    std::memcpy(p, "12345", 5);
    s.ReleaseBuffer(99);
    EXPECT_EQ("12345", s);

    p = s.GetBuffer(2);
    // Index 2 is the slot right after the two characters asked for. The -1 makes ReleaseBuffer
    // measure up to the NUL written there.
    p[2] = '\0';
    s.ReleaseBuffer(-1);
    EXPECT_EQ("12", s);

    s.GetBufferSetLength(-3);
    s.ReleaseBuffer();
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, CaseOperationsCoverCyrillicAndLatin1)
{
    // "ÿ" maps to "Ÿ", which lies outside Latin-1, so a fixed offset within that range is not
    // enough. "÷" sits among the lowercase letters but has no case and must stay, as must "ß".
    const struct { const char* szMixed; const char* szUpper; const char* szLower; } kCases[] = {
        {"Громкость", "ГРОМКОСТЬ", "громкость"},
        {"Ёлка ёж", "ЁЛКА ЁЖ", "ёлка ёж"},
        {"Pan: Панорама 1", "PAN: ПАНОРАМА 1", "pan: панорама 1"},
        {"Їжак ЄІЎ ђ", "ЇЖАК ЄІЎ Ђ", "їжак єіў ђ"},
        {"Àéïõü ÿ ß ÷", "ÀÉÏÕÜ Ÿ ß ÷", "àéïõü ÿ ß ÷"},
        {"abc€✓", "ABC€✓", "abc€✓"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szMixed);
        CString upper(c.szMixed);
        upper.MakeUpper();
        EXPECT_EQ(c.szUpper, upper);
        CString lower(c.szMixed);
        lower.MakeLower();
        EXPECT_EQ(c.szLower, lower);
    }
}

TEST(CString, InvalidUtf8PassesThroughCaseOperations)
{
    // The literal is split because a hex escape would otherwise swallow the following b or c as
    // another digit. Each ASCII letter next to a broken sequence must still change case while the
    // stray bytes stay as they are.
    const char kBytes[] = "a\xD0" "b\xC3\x28" "c\x80\xFF\xD1";
    CString s(kBytes);
    s.MakeUpper();
    EXPECT_EQ("A\xD0" "B\xC3\x28" "C\x80\xFF\xD1", s);
    s.MakeLower();
    EXPECT_EQ(kBytes, s);
    s.MakeReverse();
    EXPECT_EQ(static_cast<int>(std::strlen(kBytes)), s.GetLength());
    EXPECT_EQ(0, CString(kBytes).CompareNoCase("A\xD0" "B\xC3\x28" "C\x80\xFF\xD1"));
}

TEST(CString, ComparisonsWithAndWithoutCase)
{
    // Results are exactly -1, 0 or 1. Compare goes by byte value, so "abc" is above "ABD" since
    // 'a' is 0x61 and 'A' is 0x41; with case ignored, c against d decides and the answer turns to
    // -1.
    const struct { const char* szA; const char* szB; int nCompare; int nNoCase; } kCases[] = {
        {"Громкость", "ГРОМКОСТЬ", 1, 0},
        {"ёж", "ЁЖ", 1, 0},
        {"abc", "ABD", 1, -1},
        {"abc", "abc", 0, 0},
        {"ab", "abc", -1, -1},
        {"", "", 0, 0},
        {"а", "б", -1, -1},
        {"z", "а", -1, -1},
        {"B", "a", -1, 1},
        {"Z", "ж", -1, -1},
        {"Ая", "аЯб", -1, -1},
        {"a\xD0", "A", 1, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.szA) + " vs " + c.szB);
        EXPECT_EQ(c.nCompare, CString(c.szA).Compare(c.szB));
        EXPECT_EQ(c.nNoCase, CString(c.szA).CompareNoCase(c.szB));
        EXPECT_EQ(c.nNoCase, CString(c.szA).CollateNoCase(c.szB));
        // Swapping the operands must flip the sign, which catches an ordering that treats its two
        // sides differently.
        EXPECT_EQ(-c.nNoCase, CString(c.szB).CompareNoCase(c.szA));
    }
    EXPECT_EQ(0, CString("abc").Collate("abc"));
    // Null compares like an empty string, so any text is greater.
    EXPECT_EQ(1, CString("abc").Compare(nullptr));
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE(CString("b") >= CString("b"));
    EXPECT_TRUE("x" == CString("x"));
    EXPECT_TRUE(CString("x") != "y");
}

TEST(CString, MakeReverseKeepsMultiByteCharacters)
{
    CString s("abВГд");
    // Reversing plain bytes would put continuation bytes before their lead bytes and break the
    // three Cyrillic letters.
    s.MakeReverse();
    EXPECT_EQ("дГВba", s);
}
