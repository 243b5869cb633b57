#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/base/Guid.h"

namespace {

// {6B29FC40-CA47-1067-B31D-00DC606A7A6B}
constexpr GUID kSample = {0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDC, 0x60, 0x6A, 0x7A, 0x6B}};

std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

TEST(Guid, WritesTheRegistryFormInUpperCase)
{
    EXPECT_EQ("{6B29FC40-CA47-1067-B31D-00DC606A7A6B}", GuidToString(kSample));

    OLECHAR buffer[GUID_STRING_CHARS];
    ASSERT_EQ(GUID_STRING_CHARS, StringFromGUID2(kSample, buffer, GUID_STRING_CHARS));
    EXPECT_EQ(u"{6B29FC40-CA47-1067-B31D-00DC606A7A6B}", std::u16string(buffer));
}

TEST(Guid, StringFromGuid2RefusesAShortBuffer)
{
    OLECHAR buffer[GUID_STRING_CHARS - 1] = {u'x'};
    EXPECT_EQ(0, StringFromGUID2(kSample, buffer, GUID_STRING_CHARS - 1));
    EXPECT_EQ(u'x', buffer[0]);
}

TEST(Guid, ReadsEitherCaseBackToTheSameValue)
{
    for (const char* text : {"{6B29FC40-CA47-1067-B31D-00DC606A7A6B}",
                             "{6b29fc40-ca47-1067-b31d-00dc606a7a6b}",
                             "{6b29FC40-Ca47-1067-b31D-00dC606a7A6b}"}) {
        SCOPED_TRACE(text);
        GUID parsed;
        ASSERT_TRUE(GuidFromString(text, parsed));
        EXPECT_EQ(kSample, parsed);

        CLSID clsid;
        ASSERT_EQ(S_OK, CLSIDFromString(Wide(text).c_str(), &clsid));
        EXPECT_EQ(kSample, clsid);
        IID iid;
        ASSERT_EQ(S_OK, IIDFromString(Wide(text).c_str(), &iid));
        EXPECT_EQ(kSample, iid);
    }
}

TEST(Guid, RoundTripsRandomValuesThroughText)
{
    for (int i = 0; i < 20; ++i) {
        GUID guid;
        ASSERT_EQ(S_OK, CoCreateGuid(&guid));
        GUID parsed;
        ASSERT_TRUE(GuidFromString(GuidToString(guid), parsed));
        EXPECT_EQ(guid, parsed);
    }
}

TEST(Guid, BadTextIsRefusedAndLeavesTheOutputUnchanged)
{
    const char* const kBad[] = {
        "",
        "6B29FC40-CA47-1067-B31D-00DC606A7A6B",        // no braces
        "{6B29FC40-CA47-1067-B31D-00DC606A7A6B",       // no closing brace
        "{6B29FC40-CA47-1067-B31D-00DC606A7A6B}x",     // trailing text
        "{6B29FC40CA47-1067-B31D-00DC606A7A6B0}",      // dash moved
        "{6B29FC40-CA47-1067-B31D-00DC606A7A6G}",      // not a hex digit
        "{6B29FC40-CA47-1067-B31D-00DC606A7A6}",       // a digit short
        "(6B29FC40-CA47-1067-B31D-00DC606A7A6B)",       // wrong brackets
    };
    const GUID kUntouched = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    for (const char* text : kBad) {
        SCOPED_TRACE(text);
        GUID guid = kUntouched;
        EXPECT_FALSE(GuidFromString(text, guid));
        EXPECT_EQ(kUntouched, guid);
        EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromString(Wide(text).c_str(), &guid));
        EXPECT_EQ(kUntouched, guid);
        EXPECT_EQ(E_INVALIDARG, IIDFromString(Wide(text).c_str(), &guid));
        EXPECT_EQ(kUntouched, guid);
    }
}

TEST(Guid, WideTextWithCharactersBeyondAsciiIsRefused)
{
    std::u16string text = u"{6B29FC40-CA47-1067-B31D-00DC606A7A6B}";
    text[1] = static_cast<char16_t>(0x0100 + '6');     // low byte a valid digit
    GUID guid = kSample;
    guid.Data1 = 0;
    EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromString(text.c_str(), &guid));
    EXPECT_EQ(0u, guid.Data1);
}

TEST(Guid, StoredBytesFollowTheWindowsLayout)
{
    const BYTE kStored[GUID_BYTES] = {0x40, 0xFC, 0x29, 0x6B, 0x47, 0xCA, 0x67, 0x10,
                                      0xB3, 0x1D, 0x00, 0xDC, 0x60, 0x6A, 0x7A, 0x6B};
    BYTE bytes[GUID_BYTES] = {};
    GuidToBytes(kSample, bytes);
    EXPECT_EQ(0, memcmp(kStored, bytes, GUID_BYTES));
    EXPECT_EQ(kSample, GuidFromBytes(kStored));
}

TEST(Guid, NewGuidsAreVersion4AndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        GUID guid;
        ASSERT_EQ(S_OK, CoCreateGuid(&guid));
        EXPECT_EQ(0x4000, guid.Data3 & 0xF000);
        EXPECT_EQ(0x80, guid.Data4[0] & 0xC0);
        seen.insert(GuidToString(guid));
    }
    EXPECT_EQ(100u, seen.size());
}
