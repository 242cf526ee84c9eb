// The geometry the renderer modules share: line pixels, gradient bands,
// blit quads, quad pieces and where Present puts the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "plugins/RendererCommon/BlitGeometry.h"
#include "plugins/RendererCommon/GradientBands.h"
#include "plugins/RendererCommon/LineRuns.h"
#include "plugins/RendererCommon/PictureViewport.h"
#include "plugins/RendererCommon/QuadPieces.h"

namespace
{

using namespace Zubo::Gamebase;
using namespace Zubo::Gamebase::Render;

TEST(LineRuns, CoverEachPixelOfTheRoundedLineOnce)
{
    struct Case
    {
        int x0, y0, x1, y1;
    };
    // Boxes exclude their right and bottom edges, so this clip holds x 2..59 and y 1..39.
    const Box clip{2, 1, 60, 40};
    // The cases cover reversed ends, lines running far past the clip, single points, a line
    // leaving the clip's side, and one lying on a clipped-out column.
    const Case cases[] = {
        {0, 0, 63, 47}, {63, 47, 0, 0}, {5, 30, 50, 3}, {10, 2, 13, 39}, {30, -100, 31, 100},
        {-1000, 20, 1000, 21}, {7, 7, 7, 7}, {3, 9, 3, 9}, {58, 5, 70, 5}, {1, 0, 1, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
        // Every pixel whose centre the exact line passes nearest, halves up.
        std::set<std::pair<int, int>> expected;
        // The reference steps one unit along the major axis and rounds the minor coordinate with
        // floor(v + 0.5); for (0,0) to (63,47), x 2 gives 47 * 2 / 63 = 1.49, so y 1.
        const bool steep = std::abs(c.y1 - c.y0) > std::abs(c.x1 - c.x0);
        const int a0 = steep ? c.y0 : c.x0, a1 = steep ? c.y1 : c.x1;
        const int b0 = steep ? c.x0 : c.y0, b1 = steep ? c.x1 : c.y1;
        for (int m = std::min(a0, a1); m <= std::max(a0, a1); ++m)
        {
            const double t = a1 == a0 ? 0.0 : static_cast<double>(m - a0) / (a1 - a0);
            const int minor = static_cast<int>(std::floor(b0 + (b1 - b0) * t + 0.5));
            const int x = steep ? minor : m;
            const int y = steep ? m : minor;
            if (x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1)
                expected.insert({x, y});
        }
        std::set<std::pair<int, int>> drawn;
        int doubled = 0;
        // Runs must be one pixel thick across the major axis; doubled counts every pixel that is
        // reported twice.
        ForEachLineRun(c.x0, c.y0, c.x1, c.y1, clip, [&](int x, int y, int w, int h) {
            EXPECT_TRUE(w == 1 || h == 1);
            EXPECT_EQ(steep ? w : h, 1) << "runs follow the major axis";
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i)
                    doubled += !drawn.insert({x + i, y + j}).second;
        });
        EXPECT_EQ(doubled, 0);
        EXPECT_EQ(drawn, expected);
    }
    int runs = 0;
    // A default-constructed clip box lets no run through.
    ForEachLineRun(0, 0, 10, 10, Box{}, [&](int, int, int, int) { ++runs; });
    EXPECT_EQ(runs, 0);
}

// The colour FillRect gives pixel (i, j), per channel.
double Bilinear(const std::uint32_t (&corners)[4], int k, long long w, long long h, long long i, long long j)
{
    const int shift = 24 - 8 * k;
    const auto at = [&](int n) { return static_cast<double>((corners[n] >> shift) & 0xFF); };
    const double s = w > 1 ? static_cast<double>(i) / static_cast<double>(w - 1) : 0.0;
    const double t = h > 1 ? static_cast<double>(j) / static_cast<double>(h - 1) : 0.0;
    return at(0) * (1 - s) * (1 - t) + at(1) * s * (1 - t) + at(2) * (1 - s) * t + at(3) * s * t;
}

TEST(GradientBands, GiveEveryPixelCentreItsBilinearColour)
{
    struct Case
    {
        const char* name;
        long long x, y, w, h;
        std::uint32_t corners[4];
        std::size_t bands; // how many bands the gradient needs
    };
    const Box clip{0, 0, 50, 40};
    // Expected bands: four distinct corners need one band per visible row (20, or 40 when
    // clipped), while gradients along a single axis or a single colour fit in one band.
    const Case cases[] = {
        {"four corners", 3, 2, 40, 20, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}, 20},
        {"left to right", 3, 2, 40, 20, {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}, 1},
        {"top to bottom, with alpha", 0, 0, 7, 9, {0x00102030u, 0x00102030u, 0xFF405060u, 0xFF405060u}, 1},
        {"one colour", 5, 5, 4, 4, {0x80FFFFFFu, 0x80FFFFFFu, 0x80FFFFFFu, 0x80FFFFFFu}, 1},
        {"cut by the clip", -20, -10, 100, 100, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}, 40},
        {"one pixel wide", 10, 10, 1, 5, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::size_t bands = 0;
        int covered = 0;
        ForEachGradientBand(c.x, c.y, c.w, c.h, c.corners, clip, [&](const GradientBand& band) {
            ++bands;
            const Box& a = band.area;
            ASSERT_FALSE(a.Empty());
            EXPECT_TRUE(a.x0 >= clip.x0 && a.y0 >= clip.y0 && a.x1 <= clip.x1 && a.y1 <= clip.y1);
            for (int py = a.y0; py < a.y1; ++py)
                for (int px = a.x0; px < a.x1; ++px)
                {
                    ++covered;
                    // The band's corner colours interpolated to the pixel centre.
                    const double s = (px + 0.5 - a.x0) / (a.x1 - a.x0);
                    const double t = (py + 0.5 - a.y0) / (a.y1 - a.y0);
                    for (int k = 0; k < 4; ++k)
                    {
                        // Band colours run top-left, top-right, bottom-right, bottom-left, unlike
                        // the corners array, and are interpolated here to the pixel centre inside
                        // the band.
                        const double top = band.colour[0][k] + (band.colour[1][k] - band.colour[0][k]) * s;
                        const double bottom = band.colour[3][k] + (band.colour[2][k] - band.colour[3][k]) * s;
                        const double got = top + (bottom - top) * t;
                        EXPECT_NEAR(got, Bilinear(c.corners, k, c.w, c.h, px - c.x, py - c.y), 1e-3)
                            << "pixel " << px << "," << py << " channel " << k;
                    }
                }
        });
        EXPECT_EQ(bands, c.bands);
        // Covered must equal the visible area, for example 50 x 40 for "cut by the clip", where x
        // -20..80 and y -10..90 meet the clip.
        const long long visibleW = std::min<long long>(c.x + c.w, clip.x1) - std::max<long long>(c.x, clip.x0);
        const long long visibleH = std::min<long long>(c.y + c.h, clip.y1) - std::max<long long>(c.y, clip.y0);
        EXPECT_EQ(covered, visibleW * visibleH);
    }
}

TEST(BlitQuad, EachPixelCentreSamplesTheTexelTheSoftwareRendererTakes)
{
    struct Case
    {
        int sourceWidth;
        long long width;
        bool flip;
    };
    const Box clip{0, 0, 400, 10};
    for (const Case c : {Case{16, 16, false}, Case{16, 24, false}, Case{16, 24, true}, Case{16, 48, true},
                         Case{16, 32, false}, Case{5, 3, false}, Case{7, 21, true}, Case{16, 10, true}})
    {
        SCOPED_TRACE(testing::Message() << c.sourceWidth << " texels onto " << c.width << (c.flip ? ", flipped" : ""));
        const int textureWidth = 64;
        // A row of sourceWidth texels starting at texel 8 of a 64 x 1 texture.
        const Box source{8, 0, 8 + c.sourceWidth, 1};
        BlitQuad q;
        ASSERT_TRUE(MakeBlitQuad(textureWidth, 1, source, 0, 0, c.width, 1, c.flip, false, clip, q));
        for (long long i = 0; i < c.width; ++i)
        {
            // U at the pixel centre, interpolated across the quad, must floor to the texel the
            // reference picks.
            const double s = (i + 0.5 - q.x0) / (q.x1 - q.x0);
            const double u = q.u0 + (q.u1 - q.u0) * s;
            // The reference maps pixel i's centre to column floor((2i + 1) * sourceWidth / (2 *
            // width)); for 16 onto 24, i 1 gives 48 / 48 = 1, and a flip mirrors the column inside
            // the source.
            const long long column = ((2 * i + 1) * c.sourceWidth) / (2 * c.width);
            const long long expected = source.x0 + (c.flip ? c.sourceWidth - 1 - column : column);
            EXPECT_EQ(static_cast<long long>(std::floor(u * textureWidth)), expected) << "pixel " << i;
        }
    }
    BlitQuad q;
    // Coordinates near two billion must clip to the box's 10..30 without overflowing.
    ASSERT_TRUE(MakeBlitQuad(16, 16, Box{0, 0, 16, 16}, -1000000000LL, 2, 2000000000LL, 4, false, false,
                             Box{10, 0, 30, 20}, q));
    EXPECT_EQ(q.x0, 10.0f);
    EXPECT_EQ(q.x1, 30.0f);
    // A destination at x 40..48 lies right of the clip's 30, so no quad is made.
    EXPECT_FALSE(MakeBlitQuad(16, 16, Box{0, 0, 16, 16}, 40, 0, 8, 8, false, false, Box{10, 0, 30, 20}, q));
}

// Adds half the magnitude of each triangle's cross product, taking the vertices three at a time.
double Area(const std::vector<PieceVertex>& triangles)
{
    double area = 0.0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
    {
        const PieceVertex& a = triangles[i];
        const PieceVertex& b = triangles[i + 1];
        const PieceVertex& c = triangles[i + 2];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
    }
    return area;
}

TEST(QuadPieces, StayInTheClipAndInsideTheTexture)
{
    struct Case
    {
        const char* name;
        float u0, u1; // across the quad, left to right
        bool wrap;
        double area; // of the pieces
    };
    const Box clip{0, 0, 100, 50};
    // A 120 x 40 quad from x = -10, so 100 x 40 of it is inside the clip.
    const Case cases[] = {
        {"inside the texture", 0.0f, 1.0f, false, 4000},
        {"repeated three times", 0.0f, 3.0f, true, 4000},
        {"repeated backwards", 2.0f, -1.0f, true, 4000},
        {"clamped on both sides", -1.0f, 2.0f, false, 4000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RasterVertex corners[4];
        const float xs[4] = {-10, 110, 110, -10};
        const float ys[4] = {5, 5, 45, 45};
        const float us[4] = {c.u0, c.u1, c.u1, c.u0};
        for (int i = 0; i < 4; ++i)
            corners[i] = RasterVertex{xs[i], ys[i], 1.0f, us[i], 0.5f, 0xFFFFFFFFu};
        std::vector<PieceVertex> triangles;
        // Texture size 16 x 16; wrap chooses repeating over clamping beyond 0..1.
        CutQuad(corners, 16, 16, c.wrap, clip, triangles);
        ASSERT_FALSE(triangles.empty());
        // Only the 100 x 40 inside the clip counts, whether the U range repeats or not.
        EXPECT_NEAR(Area(triangles), c.area, 0.5);
        for (const PieceVertex& v : triangles)
        {
            EXPECT_TRUE(v.x >= 0 && v.x <= 100 && v.y >= 0 && v.y <= 50) << v.x << "," << v.y;
            // Even when U spans 0 to 3 or 2 to -1, every piece vertex must keep U within 0..1,
            // with 1e-4 of slack.
            EXPECT_TRUE(v.u >= -1e-4f && v.u <= 1.0001f) << v.u;
        }
    }

    // A quad in perspective: the pieces' texture coordinates follow the
    // perspective-correct mapping at their corners.
    RasterVertex corners[4] = {{10, 10, 1.0f, 0, 0, 0xFFFFFFFFu},
                               {90, 10, 1.0f, 1, 0, 0xFFFFFFFFu},
                               {70, 40, 0.25f, 1, 1, 0xFFFFFFFFu},
                               {30, 40, 0.25f, 0, 1, 0xFFFFFFFFu}};
    // The third value of each corner is the q used in the formula below: 1 at the top edge and
    // 0.25 at the bottom.
    std::vector<PieceVertex> triangles;
    CutQuad(corners, 0, 0, false, clip, triangles);
    EXPECT_GT(triangles.size(), 6u);
    // More than 6 vertices means the perspective quad is cut into more than two triangles, and
    // together they still cover the trapezoid's 0.5 * (80 + 40) * 30 = 1800.
    EXPECT_NEAR(Area(triangles), 0.5 * (80 + 40) * 30, 0.5);
    for (const PieceVertex& v : triangles)
    {
        // Along the left edge (x = 10 + 20 t at y = 10 + 30 t), v = t q1 / ((1 - t) q0 + t q1).
        if (std::fabs((v.x - 10) * 30 - (v.y - 10) * 20) < 1e-3f)
        {
            const double t = (v.y - 10) / 30.0;
            EXPECT_NEAR(v.v, t * 0.25 / ((1 - t) * 1.0 + t * 0.25), 1e-4);
        }
    }
}

TEST(PresentArea, CutsTheSourceAndLetterboxesIt)
{
    Platform::Rect from;
    Platform::Rect to;
    // With no source part or destination given, the whole 800 x 600 picture is letterboxed into
    // 1920 x 1080.
    ASSERT_TRUE(PresentArea(nullptr, nullptr, 800, 600, 1920, 1080, from, to));
    EXPECT_EQ(from, (Platform::Rect{0, 0, 800, 600}));
    EXPECT_EQ(to, (Platform::Rect{240, 0, 1680, 1080}));
    const XRect part{-10, 400, 810, 600};
    // XRect reads x, y, width, height: the part spans x -10..800 and y 400..1000, is cut to 800 x
    // 200, and that 4:1 strip is centred at y 200..400.
    ASSERT_TRUE(PresentArea(&part, nullptr, 800, 600, 800, 600, from, to));
    EXPECT_EQ(from, (Platform::Rect{0, 400, 800, 600}));
    EXPECT_EQ(to, (Platform::Rect{0, 200, 800, 400})) << "a 4:1 part is letterboxed on its own";
    const XRect place{5, 6, 100, 50};
    ASSERT_TRUE(PresentArea(nullptr, &place, 800, 600, 800, 600, from, to));
    // A given destination of 100 x 50 at (5, 6) is used as is, ending at 105, 56.
    EXPECT_EQ(to, (Platform::Rect{5, 6, 105, 56}));
    const XRect outside{900, 0, 10, 10};
    // A part starting at x 900 lies outside the 800-wide picture, and a zero-width picture leaves
    // nothing to present.
    EXPECT_FALSE(PresentArea(&outside, nullptr, 800, 600, 800, 600, from, to));
    EXPECT_FALSE(PresentArea(nullptr, nullptr, 0, 600, 800, 600, from, to));
}

} // namespace
