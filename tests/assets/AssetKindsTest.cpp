// The objects the engine builds from definitions: animations and their
// advance, tile sets, tables, splines, image sections.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "assets/XAssetAnimation.h"
#include "assets/XAssetImage.h"
#include "assets/XAssetSpline.h"
#include "assets/XAssetTileset.h"
#include "assets/XAssetValueList.h"
#include "image/ImageData.h"
#include "io/XMLDocument.h"
#include "support/LogCapture.h"

namespace
{

using namespace Torvex::Asset;

// The element of a one-element document; the document stays alive with it.
struct Definition
{
    // Parse failure is only recorded by EXPECT_TRUE, so the test goes on. The element is taken
    // from the document's root, and holding both in one struct keeps the document alive as long as
    // the element.
    explicit Definition(const std::string& text)
    {
        EXPECT_TRUE(document.Parse(text)) << text;
        element = document.GetRoot().LastChild();
    }
    Zubo::Strings::XMLDocument document;
    const Zubo::Strings::XMLElement* element = nullptr;
};

// Frames are named f0, f1, … in the order of the given lengths, so a test can tell which frame was
// reached from the name Advance returns.
AnimationRecord Frames(std::initializer_list<float> lengths)
{
    AnimationRecord record;
    int n = 0;
    for (float length : lengths)
        record.frames.push_back({"f" + std::to_string(n++), length});
    return record;
}

// The stepping the advance must agree with, one frame at a time.
std::string NaiveAdvance(const AnimationRecord& record, float ms, AnimationPos& p)
{
    const auto& frames = record.frames;
    const int count = static_cast<int>(frames.size());
    // A valid current frame of length 0 or -1 holds. Nothing changes, not even spent, and its
    // section comes back whatever the time.
    if (p.frame >= 0 && p.frame < count && (frames[p.frame].length == 0.0f || frames[p.frame].length == -1.0f))
        return frames[p.frame].section;
    // An index outside the frames restarts at frame 0 but keeps spent. For example, {10, 10} at
    // frame 7 with 5 ms ends at frame 0 with 5 spent.
    if (p.frame < 0 || p.frame >= count)
        p.frame = 0;
    for (;;)
    {
        const float d = frames[p.frame].length;
        // A non-positive length reached while stepping also stops there. With {10, 0, 10} and 500
        // ms, frame 0 uses 10 ms and frame 1 (length 0) returns with spent 0.
        if (d <= 0.0f)
            return frames[p.frame].section;
        // Only time strictly beyond the frame's length moves on. With length 100, spent 90 and 10
        // ms, 100 < 100 is false, so spent becomes 100 on the same frame. The negated form also
        // keeps the frame when the sum is NaN.
        if (!(d < p.spent + ms))
        {
            p.spent += ms;
            return frames[p.frame].section;
        }
        // What is left after finishing this frame. With {100, 100}, spent 100 and 1 ms, d - spent
        // is 0, so the whole 1 ms carries into frame 1 and ends there as spent 1.
        ms -= d - p.spent;
        p.spent = 0.0f;
        // After the last frame comes frame 0. A single 50 ms frame given 60 ms wraps onto itself
        // with 10 spent.
        p.frame = (p.frame + 1) % count;
        // Leftover of exactly zero lands at the start of the next frame with nothing spent.
        if (!(ms > 0.0f))
            return frames[p.frame].section;
    }
}

TEST(AnimationTable, AdvanceMovesFramesOnlyWhenTheTimeExceedsTheirLength)
{
    struct Case
    {
        const char* what;
        AnimationRecord record;
        AnimationPos start;
        float ms;
        int frame;
        float spent;
    };
    // Each start is {animation id, frame, spent}. In the last case, {30, 20, 50} from frame 1 with
    // 5 spent: 15 ms finishes frame 1 and 9999 cycles of 100 ms follow. Frames 2 and 0 then take
    // 80 of the last 100, and the final 20 equals frame 1's length, so it stays on frame 1 with 20
    // spent.
    const Case cases[] = {
        {"equal is not enough", Frames({100, 100}), {0, 0, 90}, 10, 0, 100},
        {"one more moves on", Frames({100, 100}), {0, 0, 100}, 1, 1, 1},
        {"several frames at once", Frames({100, 100, 100, 100, 100}), {0, 0, 0}, 350, 3, 50},
        {"a single frame wraps onto itself", Frames({50}), {0, 0, 0}, 60, 0, 10},
        {"after the last frame comes the first", Frames({10, 10, 10}), {0, 2, 5}, 10, 0, 5},
        {"a held frame stays whatever the time", Frames({100, 0, 100}), {0, 1, 0}, 5000, 1, 0},
        {"minus one holds too", Frames({100, -1}), {0, 1, 0}, 5000, 1, 0},
        {"running into a held frame stops there", Frames({10, 0, 10}), {0, 0, 0}, 500, 1, 0},
        {"a frame index out of range starts over", Frames({10, 10}), {0, 7, 0}, 5, 0, 5},
        {"many cycles are taken off at once", Frames({30, 20, 50}), {0, 1, 5}, 1000015, 1, 20},
    };
    // Every case is checked against both the expected numbers and NaiveAdvance, so the table must
    // also match frame-by-frame stepping in the returned name.
    for (const Case& c : cases)
    {
        AnimationTable table;
        // The only record added to a fresh table is reached through id 0, the first field of each
        // start.
        table.Add(c.record);
        AnimationPos p = c.start;
        AnimationPos naive = c.start;
        const std::string name = table.Advance(c.ms, p);
        EXPECT_EQ(p.frame, c.frame) << c.what;
        EXPECT_FLOAT_EQ(p.spent, c.spent) << c.what;
        EXPECT_EQ(name, "f" + std::to_string(c.frame)) << c.what;
        EXPECT_EQ(NaiveAdvance(c.record, c.ms, naive), name) << c.what;
    }
}

TEST(AnimationTable, TinyFramesAndLongTimesReturnPromptlyWithTheSteppedAnswer)
{
    // Lengths and times that floats hold exactly, so stepping frame by frame
    // (ten million steps here) and taking whole cycles off agree exactly.
    const AnimationRecord record = Frames({1.0f / 1024, 2.0f / 1024, 3.0f / 1024});
    AnimationTable table;
    table.Add(record);
    // The whole cycle is 6/1024 ms. Starting on frame 1 with 1/1024 spent, the last time (exactly
    // one cycle) uses 1/1024 + 3/1024 + 1/1024 and ends back on frame 1 with 1/1024 spent.
    for (const float ms : {10000.0f, 9999.5f + 5.0f / 1024, 6.0f / 1024})
    {
        AnimationPos fast{0, 1, 1.0f / 1024};
        AnimationPos naive = fast;
        const auto started = std::chrono::steady_clock::now();
        const std::string name = table.Advance(ms, fast);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(name, NaiveAdvance(record, ms, naive)) << ms;
        EXPECT_EQ(fast.frame, naive.frame) << ms;
        // Plain equality rather than EXPECT_FLOAT_EQ is possible because every length and time
        // here is exact in float.
        EXPECT_EQ(fast.spent, naive.spent) << ms;
        // Agreeing exactly with NaiveAdvance while staying under 50 ms means Advance cannot walk
        // the cycles one frame at a time.
        EXPECT_LT(took, std::chrono::milliseconds(50)) << ms;
    }
}

TEST(AnimationTable, UnknownAnimationsAndUnusableTimesMoveNothing)
{
    AnimationTable table;
    table.Add(Frames({}));
    table.Add(Frames({10, 10}));
    // Id 5 names no record, and id 0 is the record with no frames. Both give an empty name.
    AnimationPos none{5, 0, 0};
    EXPECT_EQ(table.Advance(10, none), "");
    AnimationPos empty{0, 0, 0};
    EXPECT_EQ(table.Advance(10, empty), "");
    // An infinite or NaN time leaves frame and spent as they were and still returns the current
    // frame's section.
    for (const float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        AnimationPos p{1, 1, 3};
        EXPECT_EQ(table.Advance(bad, p), "f1");
        EXPECT_EQ(p.frame, 1);
        EXPECT_EQ(p.spent, 3.0f);
    }
    // SectionOf only reads. Frame 2 of a two-frame animation gives an empty name here instead of
    // restarting at frame 0 as Advance does.
    EXPECT_EQ(table.SectionOf({1, 2, 0}), "");
    EXPECT_EQ(table.SectionOf({1, 1, 0}), "f1");
}

TEST(AssetKinds, DefinitionsBecomeObjects)
{
    // Only Frame children become frames, so the Other child is skipped and s2 is the second frame.
    const Definition animation(R"(<A Name="a"><Frame Section="s1" Length="100"/><Other Section="x"/>)"
                               R"(<Frame Section="s2" Length="2.5"/></A>)");
    XAssetAnimation built(*animation.element);
    ASSERT_EQ(built.Record().frames.size(), 2u);
    EXPECT_EQ(built.Record().frames[1].section, "s2");
    EXPECT_FLOAT_EQ(built.Record().frames[1].length, 2.5f);
    // The "ANIMATION" piece is the address of the object's own record. A piece the object lacks
    // gives null.
    EXPECT_EQ(built.Get("ANIMATION"), &built.Record());
    EXPECT_EQ(built.Get("Texture"), nullptr);

    // The first tile's section comes out empty although Section is given, because the tile also
    // names an Animation.
    const Definition tiles(R"(<T Name="t"><Tile Type="3" Animation="water" Section="still"/><Tile Type="1" Section="rock"/></T>)");
    XAssetTileset tileset(*tiles.element);
    ASSERT_EQ(tileset.Tiles().size(), 2u);
    EXPECT_EQ(tileset.Tiles()[0].animation, "water");
    EXPECT_EQ(tileset.Tiles()[0].section, "");
    EXPECT_EQ(tileset.Tiles()[0].type, 3);
    EXPECT_EQ(tileset.Tiles()[1].section, "rock");

    const Definition params(R"(<P Name="p"><V Name="speed" Value="1"/><V Name="speed" Value="2"/></P>)");
    // Of two entries with the same Name, the later Value is kept.
    EXPECT_EQ(XAssetValueList(*params.element).Value("speed"), "2");

    const Definition values(R"(<V Name="v"><S>zero</S><S>one</S><S>two</S></V>)");
    // Each child's text becomes one value, kept in document order.
    EXPECT_EQ(XAssetValueTable(*values.element).Values(), (std::vector<std::string>{"zero", "one", "two"}));
}

TEST(AssetKinds, SplineSecondControlPointMirrorsTheFirst)
{
    struct Case
    {
        const char* point;
        float x2, y2;
    };
    // Where the second control point differs from the point, it is replaced by the first reflected
    // through the point: (2,2) with (2,5) gives (2,-1), and (0,0) with (-1,0) gives (1,0). Where
    // it equals the point, as in the second case, it stays there.
    const Case cases[] = {
        {R"(<Point X="0" Y="0" ControlX1="-1" ControlY1="0" ControlX2="0" ControlY2="5"/>)", 1, 0},
        {R"(<Point X="0" Y="0" ControlX1="-1" ControlY1="0" ControlX2="0" ControlY2="0"/>)", 0, 0},
        {R"(<Point X="2" Y="2" ControlX1="2" ControlY1="5" ControlX2="9" ControlY2="9"/>)", 2, -1},
    };
    for (const Case& c : cases)
    {
        const Definition spline(std::string("<Spline Name=\"s\">") + c.point + "</Spline>");
        XAssetSpline built(*spline.element);
        ASSERT_EQ(built.Record().points.size(), 1u) << c.point;
        EXPECT_NEAR(built.Record().points[0].control2.x, c.x2, 1e-6) << c.point;
        EXPECT_NEAR(built.Record().points[0].control2.y, c.y2, 1e-6) << c.point;
    }
    // A Curve element is not read as a spline, so its point is not taken.
    const Definition notASpline(R"(<Curve Name="c"><Point X="1" Y="1"/></Curve>)");
    EXPECT_TRUE(XAssetSpline(*notASpline.element).Record().points.empty());
}

TEST(AssetKinds, SectionsViewTheirImageClampedAndOnByteBoundaries)
{
    Zubo::Graphic::ImageData picture;
    ASSERT_TRUE(picture.CreateData(10, 8, Zubo::Graphic::PF_X8R8G8B8));
    XAssetImage image;
    ASSERT_TRUE(image.Assign(picture));
    EXPECT_EQ(image.Get("texture"), nullptr);

    struct Case
    {
        const char* what;
        int x, y, w, h;
        int viewX, viewY, viewW, viewH; // viewW 0: empty
        bool logged;
    };
    // Against the 10×8 image: x 6 with width 10 keeps 10-6 = 4 columns, and y 5 with height 10
    // keeps 8-5 = 3 rows. An x past the image views 3×3 from pixel (0,0). Every adjusted case logs
    // under the name passed to Attach.
    const Case cases[] = {
        {"inside", 2, 1, 4, 3, 2, 1, 4, 3, false},
        {"too wide and tall", 6, 5, 10, 10, 6, 5, 4, 3, true},
        {"x beyond the image views from the first pixel", 12, 1, 3, 3, 0, 0, 3, 3, true},
        {"negative size is empty", 1, 1, -4, 2, 0, 0, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        TestSupport::LogCapture log;
        XAssetImageSection section;
        const bool viewed = section.Attach(image, c.x, c.y, c.w, c.h, "Tile.1");
        EXPECT_EQ(viewed, c.viewW > 0) << c.what;
        EXPECT_EQ(log.Contains("Tile.1"), c.logged) << c.what;
        // The "SECTION" piece points at the section object's own record whether or not Attach
        // succeeded.
        EXPECT_EQ(section.Get("SECTION"), &section.Section()) << c.what;
        if (!viewed)
            continue;
        EXPECT_EQ(section.View().Width(), c.viewW) << c.what;
        EXPECT_EQ(section.View().Height(), c.viewH) << c.what;
        // The view shares the image's pixels: its data is the image's own address of the first
        // viewed pixel.
        EXPECT_EQ(section.View().Data(), image.Image().PixelAddress(c.viewX, c.viewY)) << c.what;
    }

    Zubo::Graphic::ImageData nibbles;
    // At 4 bits a pixel, x 4 on row 1 is byte 2 of that row. x 3 would start halfway through a
    // byte, so that Attach is refused and logged.
    ASSERT_TRUE(nibbles.CreateData(16, 4, Zubo::Graphic::PF_INDEX4));
    XAssetImage indexed;
    ASSERT_TRUE(indexed.Assign(nibbles));
    XAssetImageSection even, odd;
    EXPECT_TRUE(even.Attach(indexed, 4, 1, 4, 2, "even"));
    EXPECT_EQ(even.View().Data(), indexed.Image().RowAddress(1) + 2);
    TestSupport::LogCapture log;
    EXPECT_FALSE(odd.Attach(indexed, 3, 1, 4, 2, "odd"));
    EXPECT_TRUE(log.Contains("odd"));
}

} // namespace
