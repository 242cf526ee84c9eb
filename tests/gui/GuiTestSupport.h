#pragma once
// Stand-ins for the GUI tests: a renderer that records what it is asked to
// draw without drawing, a font of fixed-size cells, and a small screen set-up.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/XFont.h"
#include "devices/XInput.h"
#include "devices/XRenderer.h"
#include "gui/Component.h"
#include "services/Service.h"
#include "support/NullInput.h"
#include "support/NullRenderer.h"

namespace GuiTest
{

// Every character is width pixels wide, lines are height pixels high.
class CellFont final : public Zubo::Gamebase::XFont
{
public:
    explicit CellFont(int width = 8, int height = 16) : width_(width), height_(height) {}
    int GetTextWidth(const char* text) const override;
    int GetTextHeight(const char* = nullptr) const override { return height_; }
    int GetCharSpacing() const override { return 0; }

private:
    int width_;
    int height_;
};

// Records drawing calls as text ("FillRect 0,0 10x10 ff0000ff") and counts them.
class RecordingRenderer final : public TestSupport::NullRenderer
{
public:
    RecordingRenderer(int width = 800, int height = 600) : width_(width), height_(height) {}

    std::vector<std::string> calls;
    long long count = 0;
    XRect clip{0, 0, 800, 600};
    // Textures are stand-ins that only know their size; none once refuseTextures is set.
    bool refuseTextures = false;
    int liveTextures = 0;

    // The calls whose text starts with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const;
    void Clear()
    {
        calls.clear();
        count = 0;
    }

    void SetState(int state, int value, int stage) override;
    void SetClipRect(const XRect& rect) override;
    void GetClipRect(XRect& rect) const override { rect = clip; }
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    XTexture* CreateTexture(int width, int height, int, int, int) override;
    void ReleaseTexture(XTexture* texture) override;
    void SetTexture(int, XTexture*) override { ++count; }
    void DrawTextScaled(XFont*, int x, int y, const char* text, float sx, float sy, ArgbColour colour, int,
                        int, int, int) override;
    void DrawText(XFont*, int x, int y, const char* text, ArgbColour colour, int) override;
    void DrawLine(const XPoint& from, const XPoint& to, ArgbColour colour, int, int) override;
    void DrawFrame(const XPoint& position, const XPoint& size, ArgbColour colour, int) override;
    void FillRect(int x, int y, int width, int height, ArgbColour topLeft, ArgbColour, ArgbColour, ArgbColour,
                  int) override;
    void DrawSection(int x, int y, const Torvex::Asset::SectionRecord& section, ArgbColour colour, int width,
                     int height, int, int) override;
    void SetBlendMode(int mode) override;

private:
    void Note(std::string text);
    int width_;
    int height_;
};

// An input service that remembers which presses the GUI used up.
class FakeInput final : public TestSupport::NullInput
{
public:
    std::vector<int> forgotten;
    bool shift = false;

    bool IsShiftDown() const override { return shift; }
    void ForgetPress(int scanCode) override { forgotten.push_back(scanCode); }
};

// Records the output events a component sends to its handlers.
struct OutputLog
{
    std::vector<std::pair<std::int32_t, std::intptr_t>> events; // code, data
    void OnOutput(GUI::OutputEvent& event) { events.emplace_back(event.code, event.data); }
    void Attach(GUI::Component& c, std::initializer_list<std::int32_t> codes);
    std::vector<std::int32_t> Codes() const;
};

} // namespace GuiTest
