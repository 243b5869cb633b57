/*
 * Checks the reference counting of a COM smart pointer. The counted objects live on the test's
 * stack and log their calls in a shared journal, so a test can verify the totals as well as the
 * order of AddRef and Release between two objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/WComPtr.h"
#include "platform/base/Types.h"

namespace {

// Counts its references and writes each call into a shared journal, so tests can see the
// order of AddRef and Release across objects.
class CCounted
{
public:
    CCounted(const char* pszName, std::vector<std::string>& journal) : m_pszName(pszName), m_journal(journal) {}
    ULONG AddRef()
    {
        m_journal.push_back(std::string("AddRef ") + m_pszName);
        return ++m_cRef;
    }
    ULONG Release()
    {
        m_journal.push_back(std::string("Release ") + m_pszName);
        // Reaching 0 deletes nothing, because the objects are locals of the tests.
        return --m_cRef;
    }
    // Starts at 1 for the test's own reference, so an expected count is 1 plus the number of smart
    // pointers holding the object.
    ULONG m_cRef = 1;

private:
    const char* m_pszName;
    std::vector<std::string>& m_journal;
};

TEST(WComPtr, HoldsOneReferenceForItsLifetime)
{
    std::vector<std::string> journal;
    CCounted object("a", journal);
    {
        CWComPtr<CCounted> p(&object);
        EXPECT_EQ(2u, object.m_cRef);
        CWComPtr<CCounted> copy(p);
        EXPECT_EQ(3u, object.m_cRef);
        EXPECT_EQ(&object, static_cast<CCounted*>(copy));
    }
    EXPECT_EQ(1u, object.m_cRef);
    CWComPtr<CCounted> empty;
    EXPECT_EQ(nullptr, static_cast<CCounted*>(empty));
}

TEST(WComPtr, AssignTakesTheNewReferenceBeforeDroppingTheOld)
{
    std::vector<std::string> journal;
    CCounted a("a", journal);
    CCounted b("b", journal);
    CWComPtr<CCounted> p(&a);
    // Drops the AddRef made by the constructor, leaving just the calls that Assign makes.
    journal.clear();

    p.Assign(&a);
    // Assigning the pointer already held makes no calls at all.
    EXPECT_TRUE(journal.empty());

    p.Assign(&b);
    // With the old reference dropped first, releasing a could destroy the last thing that keeps b
    // alive before b is secured.
    EXPECT_EQ((std::vector<std::string>{"AddRef b", "Release a"}), journal);
    EXPECT_EQ(1u, a.m_cRef);
    EXPECT_EQ(2u, b.m_cRef);

    p.Assign(nullptr);
    EXPECT_EQ(1u, b.m_cRef);
    EXPECT_EQ(nullptr, static_cast<CCounted*>(p));
}

TEST(WComPtr, CopyOutGivesTheTargetItsOwnReference)
{
    std::vector<std::string> journal;
    CCounted a("a", journal);
    CCounted b("b", journal);
    CWComPtr<CCounted> source(&a);
    CWComPtr<CCounted> target(&b);

    CWComPtr<CCounted>& result = source.CopyOut(target);
    EXPECT_EQ(&target, &result);
    EXPECT_EQ(&a, static_cast<CCounted*>(target));
    // Three references: the test's, source's and target's. The one target held on b has been given
    // up.
    EXPECT_EQ(3u, a.m_cRef);
    EXPECT_EQ(1u, b.m_cRef);

    CWComPtr<CCounted> empty;
    // Copying out of an empty pointer empties the target too, which releases its reference on a
    // and leaves the test's and source's.
    empty.CopyOut(target);
    EXPECT_EQ(nullptr, static_cast<CCounted*>(target));
    EXPECT_EQ(2u, a.m_cRef);
}

TEST(WComPtr, AssignmentOperatorsCountLikeAssign)
{
    std::vector<std::string> journal;
    CCounted a("a", journal);
    CWComPtr<CCounted> p;
    p = &a;
    CWComPtr<CCounted> q;
    q = p;
    EXPECT_EQ(3u, a.m_cRef);
    q = q;
    EXPECT_EQ(3u, a.m_cRef);
    p->AddRef();
    EXPECT_EQ(4u, a.m_cRef);
    // Balances the AddRef made by hand through the arrow operator; p and q release their own when
    // they go out of scope.
    a.Release();
}

} // namespace
