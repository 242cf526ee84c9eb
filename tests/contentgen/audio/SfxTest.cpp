// Effect descriptions: what the reader accepts and refuses, and the shape of
// the rendered sound.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/contentgen/audio/SfxParams.h"
#include "tools/contentgen/audio/SfxSynth.h"

using namespace Contentgen::Audio;

// Comments after '#' and CRLF line ends are accepted. Each voice line starts a new voice. The
// expected Length adds the second voice's delay 0.1 and decay 0.5 to two further terms it does not
// set.
TEST(SfxParams, ReadsVoicesAndKeys)
{
    const char* text = "# a comment\n"
                       "wave saw   # trailing comment\r\n"
                       "pitch 220\n"
                       "pitch_end 440\n"
                       "slide ease_out\n"
                       "arpeggio 0 4 -7\n"
                       "\n"
                       "voice\n"
                       "wave noise\n"
                       "delay 0.1\n"
                       "decay 0.5\n";
    SfxParams p;
    std::string error;
    ASSERT_TRUE(ParseSfx(text, p, error)) << error;
    ASSERT_EQ(p.voices.size(), 2u);
    EXPECT_EQ(p.voices[0].wave, Wave::Saw);
    EXPECT_DOUBLE_EQ(p.voices[0].pitchEnd, 440.0);
    EXPECT_EQ(p.voices[0].slide, Slide::EaseOut);
    EXPECT_EQ(p.voices[0].arpeggio, (std::vector<int>{0, 4, -7}));
    EXPECT_EQ(p.voices[1].wave, Wave::Noise);
    EXPECT_DOUBLE_EQ(p.voices[1].pitch, 440.0); // each voice starts from the defaults
    EXPECT_NEAR(p.Length(), 0.1 + 0.005 + 0.05 + 0.5, 1e-12);
}

// Each message only has to appear somewhere in the error, so any prefix the reader adds is
// allowed. Exponent notation, nan and a second value are all refused as not being one number.
TEST(SfxParams, RefusesBadInputWithTheLine)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"wave square\nbogus 1\n", "line 2: unknown key 'bogus'"},
        {"wave organ\n", "wave is one of"},
        {"pitch 5\n", "pitch must lie between 20 and 12000"},
        {"pitch 1e3\n", "pitch needs one number"},
        {"pitch nan\n", "pitch needs one number"},
        {"pitch 440 880\n", "pitch needs one number"},
        {"pitch 440\npitch 880\n", "line 2: pitch is given twice"},
        {"sustain 2\ndecay 1\n", "effects are at most 2 s"},
        {"voice\nvoice\nvoice\nvoice\n", "at most 4 voices"},
        {"arpeggio 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n", "1 to 16 semitone steps"},
        {"arpeggio 0 x\n", "whole semitones"},
        {"attack 0\nsustain 0\ndecay 0\n", "shorter than 0.01 s"},
        {"volume 0\n", "every voice has volume 0"},
        {"decay 0.1\nslide_time 1\n", "slides longer than it sounds"},
    };
    for (const auto& c : cases)
    {
        SfxParams p;
        std::string error;
        EXPECT_FALSE(ParseSfx(c.text, p, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
    SfxParams p;
    std::string error;
    // Input one byte over kMaxSfxBytes is refused even though it is only blank lines.
    EXPECT_FALSE(ParseSfx(std::string(kMaxSfxBytes + 1, '\n'), p, error));
}

// A sustain of 0.1 s at 44100 Hz gives exactly 4410 samples. Every wave is normalised to a peak of
// -1 dBFS within 0.01 dB.
TEST(SfxSynth, EveryWaveRendersToTheLengthWithPeakAndFades)
{
    for (const char* wave : {"square", "saw", "sine", "triangle", "noise"})
    {
        SfxParams p;
        std::string error;
        const std::string text = std::string("wave ") + wave +
                                 "\nattack 0\nsustain 0.1\ndecay 0\npitch 300\npitch_end 900\n"
                                 "vibrato_depth 1\nvibrato_rate 6\nnoise 0.2\nlowpass 3000\nlowpass_end 500\n"
                                 "resonance 2\nhighpass 100\narpeggio 0 12\narpeggio_step 0.02\ngate 0.5\n";
        ASSERT_TRUE(ParseSfx(text, p, error)) << error;
        const std::vector<float> s = RenderSfx(p, 44100);
        ASSERT_EQ(s.size(), 4410u) << wave;
        float peak = 0;
        for (float v : s)
            peak = std::max(peak, std::abs(v));
        EXPECT_NEAR(20.0 * std::log10(peak), -1.0, 0.01) << wave;
        // Attack and decay are 0 here: only the fades keep the ends quiet.
        EXPECT_EQ(s.front(), 0.0f) << wave;
        EXPECT_LT(std::abs(s.back()), 0.01f) << wave;
        // Rendering the same parameters twice must give the same samples, noise included.
        EXPECT_EQ(RenderSfx(p, 44100), s) << wave;
    }
}

TEST(SfxSynth, DelayedVoiceStartsLaterAndPcmSaturates)
{
    SfxParams p;
    std::string error;
    ASSERT_TRUE(ParseSfx("wave sine\nattack 0.01\nsustain 0\ndecay 0.01\nvoice\nwave sine\ndelay 0.1\n"
                         "attack 0.01\nsustain 0\ndecay 0.01\n",
                         p, error));
    const std::vector<float> s = RenderSfx(p, 1000);
    ASSERT_EQ(s.size(), 120u);
    for (std::size_t i = 25; i < 100; ++i)
        EXPECT_EQ(s[i], 0.0f) << i; // silence between the voices
    // Samples are scaled by 32768 and clamped: 0.5 becomes 16384, 1.5 becomes 32767, and -1.5
    // becomes -32768.
    EXPECT_EQ(ToPcm16({1.5f, -1.5f, 0.5f}), (std::vector<std::int16_t>{32767, -32768, 16384}));
}
