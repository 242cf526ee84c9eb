/*
 * Sets up level tests from a few shared helpers. LevelFixture owns a HeadlessContext and a Level
 * built on it, and installs an event sink that copies each LevelEvent into events. Tests shape the
 * level through Load, Add and AddProbe, drive it with Steps, and read it back through Count,
 * First, Score and EventCount. Room and SetCell build LevelFileData row by row, and FileBytes
 * serializes such data through WriteLevelFile into memory. RecordingRenderer keeps the last blend
 * mode and stamps it onto each section it records.
 */
#pragma once
// Shared pieces of the game tests: a level on a headless context with its
// events recorded, rooms to build maps from, a probe unit that records what
// happens to it, and a renderer that records what is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/SectionRecord.h"
#include "devices/XRenderer.h"
#include "game/HeadlessContext.h"
#include "game/Level.h"
#include "game/LevelEvent.h"
#include "game/LevelFile.h"
#include "game/Unit.h"
#include "io/ByteBuffer.h"
#include "io/MemoryStream.h"
#include "platform/random.h"
#include "services/Service.h"

namespace GameTest
{

using namespace Pippet2;

// Keys for HeadlessContext::SetKeys.
inline constexpr std::uint8_t kLeft = 1;
// Each key is its own bit, so held keys combine with |: kRight | kJump is 6, and kLeft | kFire is
// 9.
inline constexpr std::uint8_t kRight = 2;
inline constexpr std::uint8_t kJump = 4;
inline constexpr std::uint8_t kFire = 8;

// A 40 x 30 map with walls in the outer columns and a floor in rows 28 and
// 29 (its top at y 560: a 40-pixel unit stands at y 520).
inline LevelFileData Room()
{
    LevelFileData data;
    // Cells are stored row by row, so cell (column, row) sits at row * width + column; with width
    // 40, column 39 of row 28 is index 1159.
    for (std::int32_t row = 0; row < data.height; ++row)
        for (std::int32_t column = 0; column < data.width; ++column)
            if (column == 0 || column == data.width - 1 || row >= 28)
                data.cells[static_cast<std::size_t>(row) * data.width + column] = kFeldSolid;
    return data;
}

inline void SetCell(LevelFileData& data, std::int32_t column, std::int32_t row, std::int32_t value)
{
    // The caller must keep column and row inside the map, because the index is not checked here.
    data.cells[static_cast<std::size_t>(row) * data.width + column] = value;
}

// Records every event except the removed unit's pointer (it dangles after).
struct RecordedEvent
{
    std::int32_t type;
    std::int32_t value;
    std::string text;
    // -1 when the event carried no unit, as the fixture's sink sets it.
    std::int32_t unitType;
};

// A unit that records what happens to it; type -1 follows the general rules.
class ProbeUnit : public Unit
{
public:
    explicit ProbeUnit(std::int32_t unitType = -1) : Unit(unitType)
    {
        // The hit box lies 5 pixels inside the 40 x 40 map box on every side.
        mapBox = Box{0, 0, 40, 40};
        hitBox = Box{5, 5, 35, 35};
    }
    void OnEvent(Level& level, const UnitEvent& event) override
    {
        // The code is recorded before Unit reacts, so the probe otherwise behaves like a plain
        // unit of its type.
        seen.push_back(event.code);
        Unit::OnEvent(level, event);
    }
    void Update(Level& level, float seconds) override
    {
        // durations keeps every step length the unit was given; onUpdate runs before the base
        // update, so a test can act within the same step.
        durations.push_back(seconds);
        if (onUpdate)
            onUpdate(level);
        Unit::Update(level, seconds);
    }
    void Tick(Level& level) override
    {
        // Counts fixed ticks apart from Update calls, so tests can compare the two rates.
        ++ticks;
        Unit::Tick(level);
    }
    // A linear search over every recorded code; a code seen several times still answers true once.
    bool Saw(std::int32_t code) const { return std::find(seen.begin(), seen.end(), code) != seen.end(); }

    std::vector<std::int32_t> seen;
    std::vector<float> durations;
    int ticks = 0;
    std::function<void(Level&)> onUpdate;
};

// A headless context whose random source answers a scripted list (and
// starts over), to show which draw decides what.
class ScriptedContext : public HeadlessContext
{
public:
    explicit ScriptedContext(std::vector<int> values) : random_(std::move(values)) {}
    // Every random draw the level makes goes through here, so the script decides each outcome in
    // order.
    Platform::IRandom& Random() override { return random_; }

private:
    Platform::ScriptedRandom random_;
};

class LevelFixture : public testing::Test
{
protected:
    LevelFixture()
    {
        // The unit's type is copied at once because its pointer may dangle after removal; an event
        // without a unit records -1.
        level.SetEventSink([this](const LevelEvent& event) {
            events.push_back({event.type, event.value, event.text, event.unit ? event.unit->type : -1});
        });
    }

    // Replaces the level by data (the default: an empty room) without starting it.
    void Load(const LevelFileData& data = Room()) { level.Apply(data); }
    Unit& Add(std::int32_t type, std::int32_t x, std::int32_t y)
    {
        // A null result from Spawn is reported as a test failure.
        Unit* unit = level.Spawn(x, y, type);
        EXPECT_NE(unit, nullptr);
        return *unit;
    }
    template <class T = ProbeUnit>
    T& AddProbe(std::int32_t x, std::int32_t y, std::unique_ptr<T> unit = std::make_unique<T>())
    {
        // The position is set before Append hands the unit to the level; the test keeps only the
        // returned reference.
        unit->x = x;
        unit->y = y;
        return static_cast<T&>(*level.Append(std::move(unit)));
    }
    // n fixed steps with the keys held.
    void Steps(int n, std::uint8_t keys = 0)
    {
        // The same keys stay held for all n steps, and each step advances the level by
        // Level::kStepSeconds, so Steps(10) covers ten such steps.
        context.SetKeys(keys);
        for (int i = 0; i < n; ++i)
            level.Update(Level::kStepSeconds);
    }
    int Count(std::int32_t type) const
    {
        int n = 0;
        // The comparison adds 1 only for a matching unit that is not removed, so units marked
        // removed but still listed are left out.
        for (const auto& unit : level.Units())
            n += unit->type == type && !unit->removed;
        return n;
    }
    template <class T = Unit>
    T* First(std::int32_t type) const
    {
        // Unlike Count, this returns the first match in list order even if it is removed, and the
        // cast is unchecked: T must match the unit's real class.
        for (const auto& unit : level.Units())
            if (unit->type == type)
                return static_cast<T*>(unit.get());
        return nullptr;
    }
    std::int32_t Score() const
    {
        std::int32_t sum = 0;
        // Adds the values of the score events only; events of 100 and 50 give 150.
        for (const RecordedEvent& event : events)
            if (event.type == kLevelScore)
                sum += event.value;
        return sum;
    }
    int EventCount(std::int32_t type) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [type](const RecordedEvent& e) { return e.type == type; }));
    }

    HeadlessContext context;
    // Declared after context so that the context exists when the level is built from it.
    Level level{context};
    std::vector<RecordedEvent> events;
};

// The level file bytes of data.
inline std::string FileBytes(const LevelFileData& data)
{
    Zubo::IO::ByteBuffer bytes;
    Zubo::IO::MemoryStream stream;
    // The stream writes into bytes, whose contents are then copied out as a string.
    stream.Open(&bytes, Zubo::IO::kModeWrite);
    WriteLevelFile(stream, data);
    return std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
}

struct DrawnSection
{
    int x;
    int y;
    std::uint32_t flags;
    int width;
    int height;
    // The blend mode in force when the section was drawn.
    int blend;
};

// Records sections, quads and blend modes; everything else does nothing.
class RecordingRenderer final : public Zubo::Service::ServiceImpl<Zubo::Gamebase::XRenderer>
{
public:
    using ArgbColour = Zubo::Gamebase::ArgbColour;
    std::vector<DrawnSection> sections;
    int quads = 0;
    int blend = 0;

    void ReleaseTexture(Zubo::Gamebase::XTexture*) override {}
    bool Initialize(int, int, int, void*, bool, Zubo::IEnvironment*) override { return true; }
    void Release() override {}
    void Shutdown() override {}
    void Resize() override {}
    void SetTransform(int, const float*) override {}
    bool BeginScene() override { return true; }
    void EndScene() override {}
    void Present(const Zubo::Gamebase::XRect*, const Zubo::Gamebase::XRect*) override {}
    bool SetDisplayMode(const Zubo::Gamebase::XDisplayMode&) override { return true; }
    bool IsFullscreen() const override { return false; }
    void SetState(int, int, int) override {}
    void SetClipRect(const Zubo::Gamebase::XRect&) override {}
    void GetClipRect(Zubo::Gamebase::XRect& rect) const override { rect = {}; }
    // A fixed 800 x 600 screen, whatever Initialize was given.
    int GetWidth() const override { return 800; }
    int GetHeight() const override { return 600; }
    int GetPixelFormat() const override { return 0; }
    void BeginFrameState(int, int) override {}
    Zubo::Gamebase::XTexture* CreateTexture(int, int, int, int, int) override { return nullptr; }
    void SetTexture(int, Zubo::Gamebase::XTexture*) override {}
    void UpdateTexture(Zubo::Gamebase::XTexture*, const Zubo::Graphic::ImageData&, int, int) override {}
    void SetColorRecord(const std::uint32_t (&)[5]) override {}
    Zubo::Gamebase::XFont* GetDefaultFont() override { return nullptr; }
    void DrawTextScaled(Zubo::Gamebase::XFont*, int, int, const char*, float, float, ArgbColour, int, int, int,
                        int) override
    {
    }
    void DrawText(Zubo::Gamebase::XFont*, int, int, const char*, ArgbColour, int) override {}
    void DrawText3D(Zubo::Gamebase::XFont*, const Zubo::Gamebase::XVector3&, const char*,
                    const Zubo::Gamebase::XVector3&, ArgbColour) override
    {
    }
    void DrawLine(const Zubo::Gamebase::XPoint&, const Zubo::Gamebase::XPoint&, ArgbColour, int, int) override {}
    void DrawFrame(const Zubo::Gamebase::XPoint&, const Zubo::Gamebase::XPoint&, ArgbColour, int) override {}
    void FillRect(int, int, int, int, ArgbColour, ArgbColour, ArgbColour, ArgbColour, int) override {}
    // Only the number of quads is kept, not their corners or colours.
    void DrawQuad(const float (&)[8], const float (&)[8], const ArgbColour (&)[4], int) override { ++quads; }
    void DrawSection3D(const Zubo::Gamebase::XVector3 (&)[4], const Torvex::Asset::SectionRecord&, ArgbColour, int,
                       int, int, int) override
    {
    }
    void DrawSection(int x, int y, const Torvex::Asset::SectionRecord& section, ArgbColour, int width, int height,
                     int, int) override
    {
        // Tags the section with the blend mode from the latest SetBlendMode call, so tests can see
        // what each section was drawn with.
        sections.push_back({x, y, section.flags, width, height, blend});
    }
    void SetBlendMode(int mode) override { blend = mode; }
    bool ReadPixels(Zubo::Graphic::ImageData&) override { return false; }
    void GetPixelOffset(float& x, float& y) const override { x = y = 0.0f; }
    bool PresentsWithVsync() const override { return false; }
};

} // namespace GameTest
