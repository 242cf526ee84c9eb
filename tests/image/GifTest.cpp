#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "OutsideDecoders.h"
#include "image/CFormatGIF.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "image/ImageSet.h"
#include "support/LogCapture.h"

using namespace Zubo::Graphic;
using namespace ImageTest;

namespace
{

IAbstractFormat& Gif() { return CodecNamed("GIF Image"); }

std::unique_ptr<ImageSet> LoadSet(const Bytes& bytes)
{
    ReadStream stream(bytes);
    return Gif().LoadSetFrom(*stream, "test.gif");
}

const ImageData& FrameImage(const ImageSet& set, std::size_t i)
{
    return *set.frames.at(i)->layers.at(0)->image;
}

// Codes of one width each (least significant bit first), cut into sub-blocks
// of up to 255 bytes and ended by an empty one.
Bytes Pack(const std::vector<std::pair<int, int>>& codes)
{
    Bytes packed;
    std::uint32_t bits = 0;
    int count = 0;
    for (const auto& [code, width] : codes)
    {
        bits |= std::uint32_t(code) << count;
        count += width;
        for (; count >= 8; count -= 8, bits >>= 8)
            packed.push_back(static_cast<std::uint8_t>(bits));
    }
    if (count > 0) packed.push_back(static_cast<std::uint8_t>(bits));
    Bytes blocks;
    for (std::size_t at = 0; at < packed.size(); at += 255)
    {
        const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
        blocks.push_back(static_cast<std::uint8_t>(n));
        blocks.insert(blocks.end(), packed.begin() + at, packed.begin() + at + n);
    }
    blocks.push_back(0);
    return blocks;
}

// LZW data that sends every pixel as its own literal code, at the widths a
// reader uses as its table fills: a clear code first, then (clearEvery > 0) a
// clear after every clearEvery codes, an end code unless told not to. extra
// codes (code, width 0 = the current width) are appended before the end.
Bytes Literals(const Bytes& pixels, int minCodeSize, int clearEvery = 0, bool endCode = true,
               const std::vector<int>& extra = {})
{
    const int clear = 1 << minCodeSize;
    std::vector<std::pair<int, int>> codes;
    int width = minCodeSize + 1;
    int nextFree = clear + 2;
    int sinceClear = 0;
    auto emit = [&](int code)
    {
        codes.push_back({code, width});
        if (code == clear)
        {
            width = minCodeSize + 1;
            nextFree = clear + 2;
            sinceClear = 0;
            return;
        }
        if (sinceClear++ > 0 && nextFree < 4096 && ++nextFree == (1 << width) && width < 12) ++width;
    };
    emit(clear);
    for (std::uint8_t p : pixels)
    {
        if (clearEvery > 0 && sinceClear == clearEvery) emit(clear);
        emit(p);
    }
    for (int code : extra)
        emit(code);
    if (endCode) codes.push_back({clear + 1, width});
    return Pack(codes);
}

// Writes GIF files block by block.
struct GifFile
{
    Bytes b;

    // globalBits: the global colour table holds 2^globalBits entries (0: none);
    // entry i is (i, 2i, 3i).
    GifFile(int width, int height, int globalBits)
    {
        for (char c : std::string("GIF89a"))
            b.push_back(static_cast<std::uint8_t>(c));
        Put16(b, width);
        Put16(b, height);
        Append(b, {globalBits > 0 ? 0x80 | (globalBits - 1) : 0, 0, 0});
        for (int i = 0; i < (globalBits > 0 ? 1 << globalBits : 0); ++i)
            Append(b, {i, 2 * i, 3 * i});
    }
    void Control(int delay, int transparent = -1)
    {
        Append(b, {0x21, 0xF9, 4, transparent >= 0 ? 1 : 0});
        Put16(b, delay);
        Append(b, {transparent >= 0 ? transparent : 0, 0});
    }
    // A local colour table of 2^localBits entries (0: none), entry i = (255 - i, 0, i).
    void Image(int left, int top, int width, int height, const Bytes& data, int minCodeSize,
               bool interlaced = false, int localBits = 0)
    {
        b.push_back(',');
        Put16(b, left);
        Put16(b, top);
        Put16(b, width);
        Put16(b, height);
        b.push_back(static_cast<std::uint8_t>((interlaced ? 0x40 : 0) |
                                              (localBits > 0 ? 0x80 | (localBits - 1) : 0)));
        for (int i = 0; i < (localBits > 0 ? 1 << localBits : 0); ++i)
            Append(b, {255 - i, 0, i});
        b.push_back(static_cast<std::uint8_t>(minCodeSize));
        b.insert(b.end(), data.begin(), data.end());
    }
    Bytes Done()
    {
        b.push_back(';');
        return b;
    }
};

Bytes Column(const ImageData& image, int x)
{
    Bytes column;
    for (int y = 0; y < image.Height(); ++y)
        column.push_back(image.PixelAddress(x, y)[0]);
    return column;
}

Bytes Pixels(const ImageData& image)
{
    Bytes all;
    for (int y = 0; y < image.Height(); ++y)
        all.insert(all.end(), image.RowAddress(y), image.RowAddress(y) + image.RowSize());
    return all;
}

TEST(Gif, InterlacedRowsArriveInPassOrderAndEachImageStartsAgain)
{
    GifFile file(1, 10, 4);
    const Bytes sent{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    file.Image(0, 0, 1, 10, Literals(sent, 4), 4, true);
    file.Image(0, 0, 1, 10, Literals(sent, 4), 4, true);
    const auto set = LoadSet(file.Done());
    ASSERT_TRUE(set);
    ASSERT_EQ(set->frames.size(), 2u);
    // Rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 receive the values 0..9 in turn.
    const Bytes rows{0, 5, 3, 6, 2, 7, 4, 8, 1, 9};
    EXPECT_EQ(Column(FrameImage(*set, 0), 0), rows);
    EXPECT_EQ(Column(FrameImage(*set, 1), 0), rows);

    // Heights below 8 skip the passes that have no rows.
    for (int height : {1, 2, 3, 5})
    {
        GifFile small(1, height, 4);
        Bytes values;
        for (int i = 0; i < height; ++i)
            values.push_back(static_cast<std::uint8_t>(i + 1));
        small.Image(0, 0, 1, height, Literals(values, 4), 4, true);
        const auto loaded = LoadSet(small.Done());
        ASSERT_TRUE(loaded);
        Bytes expected(static_cast<std::size_t>(height));
        int order = 1;
        for (int start : {0, 4, 2, 1})
            for (int y = start; y < height; y += start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2)
                expected[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(order++);
        EXPECT_EQ(Column(FrameImage(*loaded, 0), 0), expected) << "height " << height;
    }
}

TEST(Gif, FramesKeepDelaysFillAndTransparency)
{
    GifFile file(3, 1, 4);
    file.Control(10);
    file.Image(1, 0, 1, 1, Literals({7}, 4), 4);
    file.Control(20, 3);
    file.Image(0, 0, 2, 1, Literals({3, 9}, 4), 4);
    file.Image(2, 0, 1, 1, Literals({5}, 4), 4); // no control extension: zero fill
    const auto set = LoadSet(file.Done());
    ASSERT_TRUE(set);
    ASSERT_EQ(set->frames.size(), 3u);
    EXPECT_EQ(set->frames[0]->displayTime, 100);
    EXPECT_EQ(set->frames[1]->displayTime, 200);
    EXPECT_EQ(set->frames[2]->displayTime, 0);

    // A control extension without transparency fills with 255.
    EXPECT_EQ(Pixels(FrameImage(*set, 0)), (Bytes{255, 7, 255}));
    EXPECT_FALSE(FrameImage(*set, 0).HasTransparentColor());
    // With transparency the fill is the transparent index, which pixels never overwrite.
    EXPECT_EQ(Pixels(FrameImage(*set, 1)), (Bytes{3, 9, 3}));
    EXPECT_TRUE(FrameImage(*set, 1).HasTransparentColor());
    EXPECT_EQ(FrameImage(*set, 1).TransparentColor(), 3u);
    // The extension applies to one image only.
    EXPECT_EQ(Pixels(FrameImage(*set, 2)), (Bytes{0, 0, 5}));
    EXPECT_FALSE(FrameImage(*set, 2).HasTransparentColor());

    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(FrameImage(*set, i).Format(), PF_INDEX8);
        EXPECT_EQ(FrameImage(*set, i).Width(), 3);
    }
}

TEST(Gif, PalettesComeFromLocalTablesTheGlobalOneOrAGreyRamp)
{
    GifFile grey(1, 1, 0);
    grey.Image(0, 0, 1, 1, Literals({0}, 2), 2);
    auto set = LoadSet(grey.Done());
    ASSERT_TRUE(set);
    const Palette& ramp = FrameImage(*set, 0).GetPalette();
    ASSERT_EQ(ramp.Count(), 256);
    for (int i : {0, 1, 128, 255})
        EXPECT_EQ(ramp.Color(i), std::uint32_t(i * 0x010101)) << i;

    GifFile tables(1, 1, 2);
    tables.Image(0, 0, 1, 1, Literals({0}, 2), 2);
    tables.Image(0, 0, 1, 1, Literals({0}, 2), 2, false, 1);
    set = LoadSet(tables.Done());
    ASSERT_TRUE(set);
    const Palette& global = FrameImage(*set, 0).GetPalette();
    ASSERT_EQ(global.Count(), 256);
    EXPECT_EQ(global.Color(3), 0x030609u);
    EXPECT_EQ(global.Color(4), 0u); // past the file's 4 entries
    const Palette& local = FrameImage(*set, 1).GetPalette();
    ASSERT_EQ(local.Count(), 256);
    EXPECT_EQ(local.Color(0), 0xFF0000u);
    EXPECT_EQ(local.Color(1), 0xFE0001u);
    EXPECT_EQ(local.Color(2), 0u);
}

TEST(Gif, FrameRectanglesAreClippedToTheScreen)
{
    GifFile file(4, 3, 4);
    Bytes sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.push_back(static_cast<std::uint8_t>(i));
    file.Image(2, 1, 4, 4, Literals(sixteen, 4), 4);     // hangs over the right and bottom
    file.Image(9, 9, 4, 4, Literals(sixteen, 4), 4);     // wholly outside
    file.Image(0, 2, 65535, 2, Literals(sixteen, 4), 4); // wider than any screen, data runs out
    const auto set = LoadSet(file.Done());
    ASSERT_TRUE(set);
    ASSERT_EQ(set->frames.size(), 3u);
    EXPECT_EQ(Pixels(FrameImage(*set, 0)), (Bytes{0, 0, 0, 0, /**/ 0, 0, 0, 1, /**/ 0, 0, 4, 5}));
    EXPECT_EQ(Pixels(FrameImage(*set, 1)), Bytes(12, 0));
    // Its first row never completes: what arrived of it is kept.
    EXPECT_EQ(Pixels(FrameImage(*set, 2)), (Bytes{0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 1, 2, 3}));
}

TEST(Gif, DecodingStopsAfterTheFramesPixels)
{
    // More pixels than the 2 x 2 frame holds and no end code; then a second image.
    GifFile file(2, 3, 4);
    file.Image(0, 0, 2, 2, Literals({1, 2, 3, 4, 5, 6, 7, 8}, 4, 0, false), 4);
    file.Image(0, 2, 2, 1, Literals({9, 10}, 4), 4);
    TestSupport::LogCapture log;
    const auto set = LoadSet(file.Done());
    ASSERT_TRUE(set);
    ASSERT_EQ(set->frames.size(), 2u);
    EXPECT_EQ(Pixels(FrameImage(*set, 0)), (Bytes{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(Pixels(FrameImage(*set, 1)), (Bytes{0, 0, 0, 0, 9, 10}));
    EXPECT_FALSE(log.Contains("GIF File Corrupt"));
}

TEST(Gif, AFullTableKeepsTwelveBitCodesWithoutAClear)
{
    // 5000 literal codes after one clear: the table fills at 4096 entries and the
    // rest arrive at 12 bits while nothing more is added.
    Bytes pixels;
    for (int i = 0; i < 5000; ++i)
        pixels.push_back(static_cast<std::uint8_t>((i * 37) & 0xFF));
    GifFile file(100, 50, 8);
    file.Image(0, 0, 100, 50, Literals(pixels, 8), 8);
    TestSupport::LogCapture log;
    const auto set = LoadSet(file.Done());
    ASSERT_TRUE(set);
    EXPECT_EQ(Pixels(FrameImage(*set, 0)), pixels);
    EXPECT_FALSE(log.Contains("GIF File Corrupt"));
}

TEST(Gif, DamagedDataIsReportedAndTheFrameKept)
{
    const struct
    {
        const char* what;
        int minCodeSize;
        std::vector<int> extra; // codes after the pixels 1, 2
        Bytes expected;
    } cases[] = {
        // After 1, 2 the next free code is 19: 20 lies past the table.
        {"code past the table", 4, {20}, {1, 2, 0, 0}},
        // 19 is the code being defined: 1 2 then 2 2.
        {"code being defined is fine", 4, {19}, {1, 2, 2, 2}},
        {"minimum code size 9", 9, {}, {0, 0, 0, 0}},
        {"minimum code size 1", 1, {}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int size = c.minCodeSize >= 2 && c.minCodeSize <= 8 ? c.minCodeSize : 4;
        GifFile file(4, 1, 4);
        file.Image(0, 0, 4, 1, Literals({1, 2}, size, 0, true, c.extra), c.minCodeSize);
        file.Image(0, 0, 4, 1, Literals({6, 6, 6, 6}, 4), 4); // read after the damage
        TestSupport::LogCapture log;
        const auto set = LoadSet(file.Done());
        ASSERT_TRUE(set);
        ASSERT_EQ(set->frames.size(), 2u);
        EXPECT_EQ(Pixels(FrameImage(*set, 0)), c.expected);
        EXPECT_EQ(Pixels(FrameImage(*set, 1)), (Bytes{6, 6, 6, 6}));
        EXPECT_EQ(log.Contains("GIF File Corrupt"), c.expected != Bytes({1, 2, 2, 2}));
    }

    // After a clear only a literal may come.
    GifFile file(2, 1, 4);
    file.Image(0, 0, 2, 1, Pack({{16, 5}, {18, 5}, {17, 5}}), 4);
    TestSupport::LogCapture log;
    ASSERT_TRUE(LoadSet(file.Done()));
    EXPECT_TRUE(log.Contains("GIF File Corrupt"));

    // Data cut inside the sub-blocks: the frame so far is kept.
    GifFile cut(4, 1, 4);
    cut.Image(0, 0, 4, 1, Literals({1, 2, 3, 4}, 4), 4);
    Bytes bytes = cut.b;
    bytes.resize(bytes.size() - 3);
    log.Clear();
    const auto set = LoadSet(bytes);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->frames.size(), 1u);
    EXPECT_TRUE(log.Contains("GIF File Corrupt"));
}

TEST(Gif, RefusesFilesWithoutAUsableScreen)
{
    TestSupport::LogCapture log;
    EXPECT_FALSE(LoadSet({'G', 'I', 'F', '8', '9', 'a', 1, 0})); // cut in the screen descriptor
    EXPECT_FALSE(LoadSet(GifFile(0, 5, 0).Done()));
    EXPECT_FALSE(LoadSet(GifFile(kMaxImageSide + 1, 1, 0).Done()));
    EXPECT_FALSE(LoadSet(GifFile(2, 2, 1).Done())); // no image at all
    Bytes notGif = GifFile(1, 1, 0).Done();
    notGif[1] = 'X';
    EXPECT_FALSE(LoadSet(notGif));
    // Only "GI" is checked.
    GifFile loose(1, 1, 0);
    loose.b[2] = 'X';
    loose.Image(0, 0, 1, 1, Literals({4}, 4), 4);
    EXPECT_TRUE(LoadSet(loose.Done()));
}

TEST(Gif, FramesPastTheCapsAreDropped)
{
    GifFile many(1, 1, 1);
    const Bytes data = Literals({1}, 2);
    for (int i = 0; i <= CFormatGIF::kMaxFrames; ++i)
        many.Image(0, 0, 1, 1, data, 2);
    TestSupport::LogCapture log;
    auto set = LoadSet(many.Done());
    ASSERT_TRUE(set);
    EXPECT_EQ(set->frames.size(), std::size_t(CFormatGIF::kMaxFrames));

    // A screen as large as allowed takes the whole memory budget in one frame,
    // but only a file of at least 1/4096 of its pixels may claim it: a tiny
    // one has no frame that fits. A comment block pads the file.
    static_assert(std::int64_t(kMaxImageSide) * kMaxImageSide >= CFormatGIF::kMaxLoadBytes);
    const std::int64_t least = CFormatGIF::kMaxLoadBytes / CFormatGIF::kMaxPixelsPerByte;
    for (const bool padded : {false, true})
    {
        SCOPED_TRACE(padded ? "padded" : "tiny");
        GifFile large(kMaxImageSide, kMaxImageSide, 1);
        if (padded)
        {
            Append(large.b, {'!', 0xFE});
            for (std::int64_t i = 0; i < least / 255 + 1; ++i)
            {
                large.b.push_back(255);
                large.b.resize(large.b.size() + 255, 'x');
            }
            large.b.push_back(0);
        }
        large.Image(0, 0, 1, 1, data, 2);
        large.Image(0, 0, 1, 1, data, 2);
        set = LoadSet(large.Done());
        EXPECT_EQ(set ? set->frames.size() : 0u, padded ? 1u : 0u);
    }
    EXPECT_TRUE(log.Contains("frames past 0 (0 bytes of at most"));
}

ImageData NoisyPicture(int width, int height, int seed)
{
    ImageData image;
    image.CreateData(width, height, PF_INDEX8);
    std::uint32_t state = static_cast<std::uint32_t>(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            state = state * 1664525u + 1013904223u;
            // Flat stretches beside noise, so strings grow long and the table fills.
            image.RowAddress(y)[x] =
                static_cast<std::uint8_t>(((x / 16 + y / 8) % 3 == 0) ? state >> 24 : x / 16);
        }
    for (int i = 0; i < 256; ++i)
        image.GetPalette().SetColor(i, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                    static_cast<std::uint8_t>(i * 7));
    return image;
}

TEST(Gif, SavedPicturesLoadBackUnchanged)
{
    ImageData image = NoisyPicture(300, 200, 1);
    image.SetTransparentColor(17);
    ASSERT_TRUE(Gif().CanSave(&image));
    Zubo::IO::MemoryStream out;
    out.Open(nullptr, 0, 2);
    ASSERT_TRUE(Gif().SaveTo(out, &image));
    const auto set = LoadSet(Collect(out));
    ASSERT_TRUE(set);
    ASSERT_EQ(set->frames.size(), 1u);
    const ImageData& back = FrameImage(*set, 0);
    EXPECT_EQ(Pixels(back), Pixels(image));
    EXPECT_TRUE(back.GetPalette() == image.GetPalette());
    EXPECT_TRUE(back.HasTransparentColor());
    EXPECT_EQ(back.TransparentColor(), 17u);

    ImageData rgb;
    rgb.CreateData(2, 2, PF_R8G8B8);
    EXPECT_FALSE(Gif().CanSave(&rgb));
    EXPECT_FALSE(Gif().SaveTo(out, &rgb));
}

TEST(Gif, AnimationsSaveWithDelaysAndRefuseMismatchedFrames)
{
    ImageSet set;
    for (int i = 0; i < 3; ++i)
    {
        auto image = std::make_unique<ImageData>(NoisyPicture(40, 30, i));
        if (i == 1) image->SetTransparentColor(5);
        set.AddFrame(std::move(image))->displayTime = 100 * (i + 1);
    }
    ASSERT_TRUE(Gif().CanSaveSet(&set));
    TempDir dir;
    const std::string path = dir.File("anim.gif");
    ASSERT_TRUE(Gif().SaveSet(path.c_str(), &set));
    const auto back = Gif().LoadSet(path.c_str());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->frames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(back->frames[i]->displayTime, set.frames[i]->displayTime);
        EXPECT_EQ(Pixels(FrameImage(*back, i)), Pixels(FrameImage(set, i)));
        EXPECT_TRUE(FrameImage(*back, i).GetPalette() == FrameImage(set, i).GetPalette());
        EXPECT_EQ(FrameImage(*back, i).HasTransparentColor(), i == 1);
    }
    // stb_image reads the same first frame.
    const Rgba theirs = StbDecode(path);
    EXPECT_EQ(FirstColourDifference(ToRgba(FrameImage(set, 0)), theirs), "");

    // A frame of another size or format is refused and no file is made.
    const std::string refused = dir.File("refused.gif");
    auto other = std::make_unique<ImageData>();
    other->CreateData(40, 31, PF_INDEX8);
    set.AddFrame(std::move(other));
    TestSupport::LogCapture log;
    EXPECT_FALSE(Gif().SaveSet(refused.c_str(), &set));
    set.frames.back()->layers[0]->image->CreateData(40, 30, PF_R8G8B8);
    EXPECT_FALSE(Gif().SaveSet(refused.c_str(), &set));
    EXPECT_FALSE(std::filesystem::exists(refused));

    ImageSet rgbFirst;
    auto rgb = std::make_unique<ImageData>();
    rgb->CreateData(2, 2, PF_R8G8B8);
    rgbFirst.AddFrame(std::move(rgb));
    EXPECT_FALSE(Gif().CanSaveSet(&rgbFirst));
}

TEST(Gif, FilesAreRecognisedByTheirName)
{
    Zubo::IO::MemoryStream empty;
    EXPECT_TRUE(Gif().IsStreamOfFormat(empty, "a/b.GIF"));
    EXPECT_FALSE(Gif().IsStreamOfFormat(empty, "a/b.gif.png"));
    EXPECT_STREQ(Gif().GetFilePattern(), "*.gif");
}

// ---------------------------------------------------------------------------
// Files from ImageMagick, checked against its own decoding and stb_image.

class GifCrossCheck : public testing::Test
{
protected:
    void SetUp() override
    {
        if (ConvertProgram().empty()) GTEST_SKIP() << "ImageMagick is not installed";
    }

    // Our frame's colours must match ImageMagick's frame (full-screen frames
    // only), and pixels ImageMagick makes transparent must carry our
    // transparent index.
    void Compare(const std::string& path, const ImageData& ours, int frame)
    {
        const std::string raw = dir_.File("frame.rgba");
        ASSERT_TRUE(Convert({path + "[" + std::to_string(frame) + "]", "-depth", "8", "rgba:" + raw}));
        Rgba theirs;
        theirs.pixels = ReadFile(raw);
        ASSERT_EQ(theirs.pixels.size(), std::size_t(ours.Width()) * ours.Height() * 4);
        const Rgba mine = ToRgba(ours);
        int transparent = 0;
        for (std::size_t i = 0; i < mine.pixels.size(); i += 4)
        {
            const std::size_t pixel = i / 4;
            const std::uint8_t index =
                ours.RowAddress(static_cast<int>(pixel / ours.Width()))[pixel % ours.Width()];
            const bool clear = theirs.pixels[i + 3] == 0;
            transparent += clear;
            ASSERT_EQ(clear, ours.HasTransparentColor() && index == ours.TransparentColor())
                << "pixel " << pixel;
            if (!clear)
            {
                ASSERT_TRUE(std::equal(&mine.pixels[i], &mine.pixels[i + 3], &theirs.pixels[i]))
                    << "pixel " << pixel;
            }
        }
        EXPECT_EQ(transparent > 0, ours.HasTransparentColor());
    }

    TempDir dir_;
};

TEST_F(GifCrossCheck, AnimatedInterlacedAndTransparent)
{
    // One interlaced picture with a transparent colour.
    const std::string source = dir_.File("source.ppm");
    ASSERT_TRUE(WriteNetpbm(source, TestPicture(83, 61, 256), false));
    const std::string single = dir_.File("interlaced.gif");
    ASSERT_TRUE(Convert({source, "-interlace", "GIF", "-transparent", "rgb(0,0,60)", single}));
    auto set = Gif().LoadSet(single.c_str());
    ASSERT_TRUE(set);
    ASSERT_EQ(set->frames.size(), 1u);
    EXPECT_TRUE(FrameImage(*set, 0).HasTransparentColor());
    Compare(single, FrameImage(*set, 0), 0);

    // Three full frames with delays of 10, 25 and 40 hundredths, with 256, 16
    // and 2 colours; the first is large and noisy enough to make the encoder
    // clear its table.
    const std::string a = dir_.File("a.ppm"), b = dir_.File("b.ppm"), c = dir_.File("c.ppm");
    ASSERT_TRUE(WriteNetpbm(a, TestPicture(200, 150, 256), false));
    ASSERT_TRUE(WriteNetpbm(b, TestPicture(200, 150, 16), false));
    ASSERT_TRUE(WriteNetpbm(c, TestPicture(200, 150, 2), false));
    const std::string anim = dir_.File("anim.gif");
    ASSERT_TRUE(Convert({"-delay", "10", a, "-delay", "25", b, "-delay", "40", c, anim}));
    set = Gif().LoadSet(anim.c_str());
    ASSERT_TRUE(set);
    ASSERT_EQ(set->frames.size(), 3u);
    const int delays[] = {100, 250, 400};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(set->frames[static_cast<std::size_t>(i)]->displayTime, delays[i]);
        Compare(anim, FrameImage(*set, static_cast<std::size_t>(i)), i);
    }
    EXPECT_EQ(FirstColourDifference(ToRgba(FrameImage(*set, 0)), StbDecode(anim)), "");
}

} // namespace
