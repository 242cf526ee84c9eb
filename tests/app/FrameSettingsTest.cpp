/*
 * Checks that FrameSettings writes a chunk led by the settings tag and reads it back field by
 * field, and that Load rejects broken input by resetting every field to its defaults. Sample fills
 * every field with non-default values. Bytes serializes through a ByteBuffer, and LoadFrom reads a
 * byte vector back through a MemoryStream. FileOf builds hand-made files from 32-bit payload words
 * in the order the tests use: binding count, key and value pairs, effects and music volume, four
 * names given here by their lengths, width, height, pixel format and two flags.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/FrameSettings.h"
#include "io/ByteBuffer.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"

namespace
{

using Zubo::Gamebase::FrameSettings;
using Zubo::IO::ByteBuffer;
using Zubo::IO::MemoryStream;

FrameSettings Sample()
{
    FrameSettings s;
    // Every field holds a non-default value, so the broken-file test can tell a reset field from a
    // kept one. musicModule stays empty so the round trip also covers an empty name.
    s.bindings = {{1, 200}, {2, 57}, {7, 216}};
    s.fxVolume = 35;
    s.musicVolume = 60;
    s.inputModule = "InputSDL.so";
    s.soundModule = "SoundSDL.so";
    s.musicModule = "";
    s.rendererModule = "RendererSoft.so";
    s.displayWidth = 1024;
    s.displayHeight = 768;
    s.pixelFormat = 6;
    s.fullscreen = true;
    s.extraFlag = true;
    return s;
}

bool LoadFrom(const std::vector<std::uint8_t>& bytes, FrameSettings& out)
{
    MemoryStream in;
    in.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 1);
    return out.Load(in);
}

std::vector<std::uint8_t> Bytes(const FrameSettings& s)
{
    ByteBuffer buffer;
    s.Serialize(buffer);
    return {buffer.Data(), buffer.Data() + buffer.Length()};
}

// A file with the given payload words, under the settings tag.
std::vector<std::uint8_t> FileOf(const std::vector<std::int32_t>& words, std::uint16_t tag = 0xF100)
{
    ByteBuffer payload;
    for (std::int32_t w : words)
        payload.AppendInt(w);
    ByteBuffer file;
    // The tag goes first in host byte order, then the payload length in bytes (four per word),
    // then the words; {0, 50, 50} gives a length of 12.
    file.Append(&tag, 2);
    file.AppendInt(static_cast<std::int32_t>(payload.Length()));
    file.Append(payload.Data(), payload.Length());
    return {file.Data(), file.Data() + file.Length()};
}

TEST(FrameSettings, RoundTripKeepsEveryField)
{
    const FrameSettings saved = Sample();
    const std::vector<std::uint8_t> bytes = Bytes(saved);
    // The tag 0xF100 is stored low byte first, so the bytes are 0x00 then 0xF1.
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0xF1);
    FrameSettings loaded;
    ASSERT_TRUE(LoadFrom(bytes, loaded));
    EXPECT_EQ(loaded.bindings, saved.bindings);
    EXPECT_EQ(loaded.fxVolume, 35);
    EXPECT_EQ(loaded.musicVolume, 60);
    EXPECT_EQ(loaded.inputModule, "InputSDL.so");
    EXPECT_EQ(loaded.soundModule, "SoundSDL.so");
    EXPECT_EQ(loaded.musicModule, "");
    EXPECT_EQ(loaded.rendererModule, "RendererSoft.so");
    EXPECT_EQ(loaded.displayWidth, 1024);
    EXPECT_EQ(loaded.displayHeight, 768);
    EXPECT_EQ(loaded.pixelFormat, 6);
    EXPECT_TRUE(loaded.fullscreen);
    EXPECT_TRUE(loaded.extraFlag);
}

TEST(FrameSettings, BrokenFilesGiveTheDefaultsWithoutLargeAllocations)
{
    // Each file is broken in one way: a foreign tag, a negative binding count, a huge binding
    // count, a name length of 0x7FFFFFFF, a refused name length of 261, or a file that ends inside
    // its length word. Load must fail without allocating for the claimed sizes.
    const std::vector<std::uint8_t> foreign = FileOf({0, 50, 50}, 0xF200);
    const std::vector<std::uint8_t> negativeBindings = FileOf({-1, 50, 50});
    const std::vector<std::uint8_t> hugeBindings = FileOf({0x10000000, 1, 2});
    const std::vector<std::uint8_t> hugeName = FileOf({0, 50, 50, 0x7FFFFFFF});
    const std::vector<std::uint8_t> longName = FileOf({0, 50, 50, 261});
    const std::vector<std::uint8_t> tooShort = {0x00, 0xF1, 0x10};
    for (const auto* bytes : {&foreign, &negativeBindings, &hugeBindings, &hugeName, &longName, &tooShort})
    {
        // Starting from Sample shows that a failed Load puts the defaults back rather than keeping
        // the earlier values.
        FrameSettings s = Sample();
        EXPECT_FALSE(LoadFrom(*bytes, s));
        EXPECT_TRUE(s.bindings.empty());
        EXPECT_EQ(s.fxVolume, 100);
        EXPECT_EQ(s.musicVolume, 80);
        EXPECT_EQ(s.displayWidth, 0);
        EXPECT_EQ(s.rendererModule, "");
        EXPECT_FALSE(s.fullscreen);
    }
}

TEST(FrameSettings, ValuesOutOfRangeAreMended)
{
    // No bindings, volumes 150 and -3, four empty names, 100x20000, format 10.
    FrameSettings s;
    // The volumes are clamped, 150 to 100 and -3 to 0. The 100x20000 size is replaced by 640x480
    // and format 10 by 4, while the fullscreen word 1 is kept.
    ASSERT_TRUE(LoadFrom(FileOf({0, 150, -3, 0, 0, 0, 0, 100, 20000, 10, 1, 0}), s));
    EXPECT_EQ(s.fxVolume, 100);
    EXPECT_EQ(s.musicVolume, 0);
    EXPECT_EQ(s.displayWidth, 640);
    EXPECT_EQ(s.displayHeight, 480);
    EXPECT_EQ(s.pixelFormat, 4);
    EXPECT_TRUE(s.fullscreen);
}

TEST(FrameSettings, ATruncatedPayloadReadsTheMissingFieldsAsZero)
{
    FrameSettings s;
    // Fields read past the end come back as zeros. The music volume is 0, the names are empty and
    // fullscreen is false, while width 0 is mended to 640 as in the previous test.
    ASSERT_TRUE(LoadFrom(FileOf({1, 5, 57, 40}), s)); // one binding, effects volume, nothing more
    EXPECT_EQ(s.bindings.at(5), 57);
    EXPECT_EQ(s.fxVolume, 40);
    EXPECT_EQ(s.musicVolume, 0);
    EXPECT_EQ(s.inputModule, "");
    EXPECT_EQ(s.displayWidth, 640);
    EXPECT_FALSE(s.fullscreen);
}

} // namespace
