// CRbList: ownership and appending of result-buffer chains.
#include "shared/rblist.h"

#include <arx/ed/ads.h>

#include <gtest/gtest.h>

namespace {

// Builds n RTSHORT buffers holding first, first+1 and so on. Writing through a pointer to the next
// link needs no special case for the head. With n = 0 the result is nullptr.
resbuf* chain_of(int n, short first)
{
    resbuf* head = nullptr;
    resbuf** next = &head;
    for (int i = 0; i < n; ++i) {
        *next = acutNewRb(RTSHORT);
        (*next)->resval.rint = static_cast<short>(first + i);
        next = &(*next)->rbnext;
    }
    return head;
}

TEST(RbList, AppendedChainMovesTheTailToItsLastBuffer)
{
    // Chains of 1, 3 and 1 buffers join into 5 values, 1 to 5, in order.
    CRbList list(chain_of(1, 1));
    list.append(chain_of(3, 2));
    list.append(chain_of(1, 5));
    ASSERT_EQ(list.count(), 5);
    short expected = 1;
    for (resbuf* rb = list.head(); rb; rb = rb->rbnext)
        EXPECT_EQ(rb->resval.rint, expected++);
}

TEST(RbList, EmptyListTakesTheFirstChainAsHead)
{
    CRbList list;
    EXPECT_EQ(list.head(), nullptr);
    EXPECT_EQ(list.count(), 0);
    resbuf* chain = chain_of(2, 7);
    list.append(chain);
    EXPECT_EQ(list.head(), chain);
    list.append(chain_of(1, 9));
    EXPECT_EQ(list.count(), 3);
}

TEST(RbList, ReleaseEmptiesTheListAndAllowsReuse)
{
    CRbList list(chain_of(2, 1));
    // release returns 0 here and leaves the list with no head and a count of 0, ready for new
    // chains.
    EXPECT_EQ(list.release(), 0);
    EXPECT_EQ(list.head(), nullptr);
    EXPECT_EQ(list.count(), 0);
    list.append(chain_of(1, 4));
    EXPECT_EQ(list.count(), 1);
}

} // namespace
