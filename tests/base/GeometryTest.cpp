/*
 * Checks the rectangle type. A Rect is built from x, y, width and height, and its right and bottom
 * edges lie outside it. Intersect returns the overlap, or a rectangle of zero size when the two
 * share nothing.
 */
#include <gtest/gtest.h>

#include <climits>

#include "base/Geometry.h"

namespace
{

using Zubo::Point;
using Zubo::Rect;

TEST(Geometry, RectanglesAreHalfOpen)
{
    // Right is 10 + 30 = 40 and Bottom is 20 + 40 = 60, so the last point inside is (39, 59).
    const Rect r{10, 20, 30, 40};
    EXPECT_EQ(r.Right(), 40);
    EXPECT_EQ(r.Bottom(), 60);
    EXPECT_TRUE(r.Contains(Point{10, 20}));
    EXPECT_TRUE(r.Contains(Point{39, 59}));
    EXPECT_FALSE(r.Contains(Point{40, 59})) << "the right edge lies outside";
    EXPECT_FALSE(r.Contains(Point{39, 60})) << "the bottom edge lies outside";
    // A width or height of zero, or below zero, makes the rectangle empty.
    EXPECT_TRUE((Rect{0, 0, 0, 5}).IsEmpty());
    EXPECT_TRUE((Rect{0, 0, 5, -1}).IsEmpty());
}

TEST(Geometry, IntersectionKeepsTheCommonPartOrNothing)
{
    const struct
    {
        Rect a;
        Rect b;
        Rect common;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},            // inside
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 0}},          // touching edges share nothing
        {{-5, -5, 10, 10}, {0, 0, 100, 100}, {0, 0, 5, 5}},
        {{INT_MAX - 1, 0, INT_MAX, 1}, {0, 0, INT_MAX, 1}, {INT_MAX - 1, 0, 1, 1}}, // no overflow
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a.Intersect(c.b), c.common);
        // Each case runs in both argument orders, so Intersect must give the same result either
        // way. The INT_MAX row needs edges near the int limit to come out without overflow.
        EXPECT_EQ(c.b.Intersect(c.a), c.common);
    }
}

} // namespace
