#pragma once
// The view framework's test fixture over the test world of ViewTestWorld.h.
#include <gtest/gtest.h>

#include <ostream>

#include "ViewTestWorld.h"

inline void PrintTo(const CRect& rc, std::ostream* out)
{
    *out << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}

class ViewFrameworkFixture : public testing::Test, protected CViewTestWorld
{
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    void TearDown() override { Stop(); }
};
