// CycleCounter: which pairs set accepts, and how step wraps at both ends.
#include "shell/cycle_counter.h"

#include <gtest/gtest.h>

#include <climits>

namespace corvelle::shell {
namespace {

// set(maximum, current) is refused when maximum is below 1 or current exceeds maximum, and a
// refused call keeps the old pair: a fresh counter stays 0, 0, and after (3, 2) both (3, 4) and
// (-1, -5) leave 3, 2.
TEST(CycleCounterSet, RefusesMaximumBelowOneOrCurrentAboveMaximumAndKeepsTheOldPair)
{
    CycleCounter counter;
    EXPECT_FALSE(counter.set(0, 0));
    EXPECT_EQ(counter.maximum(), 0);
    EXPECT_EQ(counter.current(), 0);

    ASSERT_TRUE(counter.set(3, 2));
    EXPECT_FALSE(counter.set(3, 4));
    EXPECT_FALSE(counter.set(-1, -5));
    EXPECT_EQ(counter.maximum(), 3);
    EXPECT_EQ(counter.current(), 2);
}

// Only the upper bound is checked: current may equal maximum, be zero or be negative.
TEST(CycleCounterSet, AcceptsCurrentEqualToMaximumAndBelowOne)
{
    CycleCounter counter;
    EXPECT_TRUE(counter.set(3, 3));
    EXPECT_EQ(counter.current(), 3);
    EXPECT_TRUE(counter.set(3, 0));
    EXPECT_EQ(counter.current(), 0);
    EXPECT_TRUE(counter.set(3, -7));
    EXPECT_EQ(counter.current(), -7);
}

TEST(CycleCounterStep, ForwardCyclesOneToMaximum)
{
    CycleCounter counter;
    ASSERT_TRUE(counter.set(3, 1));
    EXPECT_EQ(counter.step(true), 2);
    EXPECT_EQ(counter.step(true), 3);
    // Passing the maximum lands on 1, not 0.
    EXPECT_EQ(counter.step(true), 1);
    EXPECT_EQ(counter.current(), 1);
}

TEST(CycleCounterStep, BackCyclesMaximumToOne)
{
    CycleCounter counter;
    ASSERT_TRUE(counter.set(3, 1));
    // Stepping back from 1 wraps to the maximum.
    EXPECT_EQ(counter.step(false), 3);
    EXPECT_EQ(counter.step(false), 2);
    EXPECT_EQ(counter.step(false), 1);
}

TEST(CycleCounterStep, FreshCounterGivesOneOnEveryForwardStep)
{
    // A refused saved theme leaves maximum 0: every step passes the maximum and lands on 1.
    CycleCounter counter;
    EXPECT_EQ(counter.step(true), 1);
    EXPECT_EQ(counter.step(true), 1);
}

TEST(CycleCounterStep, CurrentBelowOneClimbsIntoTheCycle)
{
    CycleCounter counter;
    ASSERT_TRUE(counter.set(3, -1));
    // Below one, forward steps add one until the cycle is reached: -1, then 0, 1 and 2.
    EXPECT_EQ(counter.step(true), 0);
    EXPECT_EQ(counter.step(true), 1);
    EXPECT_EQ(counter.step(true), 2);

    ASSERT_TRUE(counter.set(3, 0));
    // Back from 0 falls below 1 and wraps to the maximum.
    EXPECT_EQ(counter.step(false), 3);
}

TEST(CycleCounterStep, WrapsAtTheEndsOfTheIntegerRange)
{
    CycleCounter counter;
    ASSERT_TRUE(counter.set(INT_MAX, INT_MAX));
    // Forward from INT_MAX gives 1 without overflow, and back from INT_MIN gives the maximum
    // without underflow.
    EXPECT_EQ(counter.step(true), 1);
    ASSERT_TRUE(counter.set(INT_MAX, INT_MIN));
    EXPECT_EQ(counter.step(false), INT_MAX);
}

}  // namespace
}  // namespace corvelle::shell
