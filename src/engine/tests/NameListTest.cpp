#include <gtest/gtest.h>

#include "engine/NameList.h"

namespace {

// The least list: it names nothing.
class CEmptyList final : public CNameList
{
public:
    CEmptyList(const char* pszTitle, CNameList* pBasedOn, int& nAlive)
        : CNameList(pszTitle, pBasedOn), m_nAlive(nAlive)
    {
        ++m_nAlive;
    }

    BOOL IsGenerated() override { return 0; }
    BOOL HasName(int, BOOL) override { return 0; }
    BOOL HasNames(BOOL) override { return 0; }
    BOOL IsDiatonic() override { return 0; }
    int GetRange() override { return 128; }
    BOOL IsSame(CNameList* pOther) override { return pOther == this; }
    BOOL FindValue(const char*, int*) override { return 0; }
    BOOL NextEntry(int*, int*, CString*) override { return 0; }
    CString GetName(int) override { return CString(); }

private:
    ~CEmptyList() override { --m_nAlive; }

    int& m_nAlive;
};

// A list keeps the list it is based on alive until its own last release.
TEST(NameList, HoldsItsBasedOnListUntilTheLastRelease)
{
    int nAlive = 0;
    CNameList* pBase = new CEmptyList("Base", nullptr, nAlive);
    CNameList* pList = new CEmptyList("Derived", pBase, nAlive);
    EXPECT_STREQ("Derived", pList->GetTitle());
    EXPECT_EQ(1u, pBase->Release());   // the creator's reference; the derived list's remains
    EXPECT_EQ(2, nAlive);
    EXPECT_EQ(2u, pList->AddRef());
    EXPECT_EQ(1u, pList->Release());
    EXPECT_EQ(2, nAlive);
    EXPECT_EQ(0u, pList->Release());
    EXPECT_EQ(0, nAlive);
}

}   // namespace
