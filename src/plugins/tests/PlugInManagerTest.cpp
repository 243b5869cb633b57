// Plug-in lists stay sorted, own their command ids, stop at 255 entries and group names that
// share leading words.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "plugins/PlugInManager.h"

namespace {

// Exercises CPlugInManager without the registry or real plug-ins: the helpers here make entries
// from a name and a number, the number giving each its own class id. Entries go in through Add,
// which places them in order, and are read back by index, command id or class id. Grouping is a
// separate pass over the filled list that splits names into a shared caption and a label for each
// entry. The fixture's helpers return names and labels in list order, so comparing them checks the
// order as well.
CLSID ClassNumber(int n)
{
    return {static_cast<DWORD>(0x7A000000 + n), 0, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};
}

// Entries made without a number all share class id 0, which is enough for tests that look only at
// names and order.
std::unique_ptr<CPlugIn> PlugIn(const std::string& strName, int nClass = 0)
{
    return std::make_unique<CAudioPlugIn>(ClassNumber(nClass), IID_IUnknown, strName, "", "", -1);
}

class PlugInList : public testing::Test
{
protected:
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_manager.GetCount(); ++i)
            names.push_back(m_manager.GetAt(i)->GetName());
        return names;
    }
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (int i = 0; i < m_manager.GetCount(); ++i)
            labels.push_back(m_manager.GetAt(i)->m_strLabel);
        return labels;
    }
    // Adds to whatever the list already holds and groups once at the end, so a caller wanting a
    // fresh list must call RemoveAll first.
    void Group(const std::vector<std::string>& names)
    {
        for (const std::string& strName : names)
            m_manager.Add(PlugIn(strName));
        m_manager.GroupByPrefix();
    }

    // The range has 256 ids but the list stops at 255 entries, so the last id, 0xDEFF, belongs to
    // no plug-in.
    CPlugInManager m_manager{0xDE00, 0xDEFF, 17224};
};

TEST_F(PlugInList, KeepsTheFirst255SortedWithTheirCommandIds)
{
    // Counting down makes each new name sort before all those present, so the list must order them
    // itself. 300 down to 46 is 255 names; Fx045 is the first one refused.
    for (int n = 300; n > 0; --n) {
        char szName[16];
        // Padding to three digits makes text order match number order: Fx046 sorts before Fx100.
        std::snprintf(szName, sizeof(szName), "Fx%03d", n);
        m_manager.Add(PlugIn(szName, n));
    }
    ASSERT_EQ(255, m_manager.GetCount());
    // Added from 300 down: the first 255 added are 300..46, sorted.
    EXPECT_EQ("Fx046", m_manager.GetAt(0)->GetName());
    EXPECT_EQ("Fx300", m_manager.GetAt(254)->GetName());
    // Index 254 has the id 0xDE00 + 254 = 0xDEFE, the highest in use.
    EXPECT_TRUE(m_manager.IsPlugInCommand(0xDEFE));
    EXPECT_FALSE(m_manager.IsPlugInCommand(0xDEFF));
    EXPECT_FALSE(m_manager.IsPlugInCommand(0xDDFF));
    EXPECT_EQ(m_manager.GetAt(0), m_manager.GetPlugIn(0xDE00));
    EXPECT_EQ(m_manager.GetAt(254), m_manager.GetPlugIn(0xDEFE));
    EXPECT_EQ(nullptr, m_manager.GetPlugIn(0xDEFF));
    EXPECT_EQ(m_manager.GetAt(0), m_manager.FindByClsid(ClassNumber(46)));
    EXPECT_EQ(nullptr, m_manager.FindByClsid(ClassNumber(45)));
    // A full list refuses even a name that would sort first; it does not push out the last entry.
    EXPECT_FALSE(m_manager.Add(PlugIn("Aardvark")));
}

TEST_F(PlugInList, EqualNamesWithoutCaseGoBeforeTheEarlierOne)
{
    m_manager.Add(PlugIn("Echo", 1));
    m_manager.Add(PlugIn("Delay", 2));
    m_manager.Add(PlugIn("echo", 3));
    EXPECT_EQ((std::vector<std::string>{"Delay", "echo", "Echo"}), Names());
}

TEST(PlugInNames, OnlyZentrickStereoNamesAreRewritten)
{
    // The rewrite needs the leading Zentrick and a word after Stereo; the last two rows each lack
    // one of these and come back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"Zentrick Verb Stereo Hall", "Zentrick Verb Hall (Stereo)"},
        {"Zentrick FxChorus Stereo Wide", "Zentrick FxChorus Wide (Stereo)"},
        {"Zentrick Verb Stereo", "Zentrick Verb Stereo"},
        {"Other Verb Stereo Hall", "Other Verb Stereo Hall"},
    };
    for (const auto& [pszIn, pszOut] : cases)
        EXPECT_EQ(pszOut, RewriteStereoName(pszIn));
}

TEST_F(PlugInList, GroupsNamesSharingLeadingWords)
{
    struct Case
    {
        std::vector<std::string> in;
        std::vector<std::string> names;
        std::vector<std::string> labels;
    };
    // Row two stays ungrouped, as "Alpha" would have no words left for its label. In row four two
    // names share "Big Room", but the caption is "Big", which all three share.
    const Case cases[] = {
        {{"Alpha One", "Alpha Two", "Beta"}, {"Alpha", "Alpha", "Beta"}, {"One", "Two", "Beta"}},
        {{"Alpha", "Alpha Two"}, {"Alpha", "Alpha Two"}, {"Alpha", "Alpha Two"}},
        {{"Zentrick FxChorus", "Zentrick FxDelay"}, {"Zentrick", "Zentrick"}, {"FxChorus", "FxDelay"}},
        {{"Big Room A", "Big Room B", "Big Hall"}, {"Big", "Big", "Big"}, {"Hall", "Room A", "Room B"}},
    };
    for (const Case& c : cases) {
        m_manager.RemoveAll();
        Group(c.in);
        EXPECT_EQ(c.names, Names());
        EXPECT_EQ(c.labels, Labels());
    }
    // Members share one caption; entries outside a group never do, even with equal names.
    m_manager.RemoveAll();
    // Gamma shares no leading word with the others, so it stands for the entry outside the group.
    Group({"Alpha One", "Alpha Two", "Gamma"});
    EXPECT_EQ(m_manager.GetAt(0)->m_pName, m_manager.GetAt(1)->m_pName);
    EXPECT_NE(m_manager.GetAt(1)->m_pName, m_manager.GetAt(2)->m_pName);
}

}   // namespace
