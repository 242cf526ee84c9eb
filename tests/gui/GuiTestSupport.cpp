#include "gui/GuiTestSupport.h"

#include <cstdio>
#include <cstring>

#include "devices/SectionRecord.h"
#include "devices/XTexture.h"

namespace GuiTest
{

int CellFont::GetTextWidth(const char* text) const
{
    // One cell per character: UTF-8 continuation bytes take none.
    int cells = 0;
    for (const char* p = text; p && *p; ++p)
        cells += (static_cast<unsigned char>(*p) & 0xC0) == 0x80 ? 0 : 1;
    return cells * width_;
}

std::vector<std::string> RecordingRenderer::Calls(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    return found;
}

void RecordingRenderer::Note(std::string text)
{
    // SetTexture raises count without writing a line, so count can be larger than calls.size().
    ++count;
    calls.push_back(std::move(text));
}

namespace
{

// The result is always eight lowercase hex digits, zero-padded: 0xFF112233 becomes "ff112233".
std::string Hex(std::uint32_t colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", colour);
    return text;
}

// Positions are written as "x,y" and sizes as "wxh", the forms the tests' expected lines use.
std::string At(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

std::string Size(int w, int h)
{
    return std::to_string(w) + "x" + std::to_string(h);
}

} // namespace

namespace
{

// The only texture type this renderer hands out, so ReleaseTexture can cast back to it.
class SizedTexture final : public Zubo::Gamebase::XTexture
{
public:
    SizedTexture(int width, int height) : width_(width), height_(height) {}
    ~SizedTexture() = default;
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }

private:
    int width_;
    int height_;
};

} // namespace

Zubo::Gamebase::XTexture* RecordingRenderer::CreateTexture(int width, int height, int, int, int)
{
    // A refused texture leaves liveTextures unchanged, so tests can check that every created
    // texture is released.
    if (refuseTextures) return nullptr;
    ++liveTextures;
    return new SizedTexture(width, height);
}

void RecordingRenderer::ReleaseTexture(Zubo::Gamebase::XTexture* texture)
{
    // Null is ignored without touching the count. Any other pointer must have come from
    // CreateTexture above.
    if (!texture) return;
    --liveTextures;
    delete static_cast<SizedTexture*>(texture);
}

void RecordingRenderer::SetState(int state, int value, int stage)
{
    Note("SetState " + std::to_string(state) + "," + std::to_string(value) + "," + std::to_string(stage));
}

void RecordingRenderer::SetClipRect(const Zubo::Gamebase::XRect& rect)
{
    // The rectangle is kept, so GetClipRect returns the last one set.
    clip = rect;
    Note("SetClipRect " + At(rect.x, rect.y) + " " + Size(rect.width, rect.height));
}

void RecordingRenderer::DrawTextScaled(Zubo::Gamebase::XFont*, int x, int y, const char* text, float sx,
                                       float, Zubo::Gamebase::ArgbColour colour, int, int, int, int)
{
    // Only the horizontal scale is recorded, through std::to_string, so a scale of 2 appears as
    // "x2.000000". A null text is written as empty.
    Note("DrawTextScaled " + At(x, y) + " " + std::string(text ? text : "") + " " + Hex(colour) + " x" +
         std::to_string(sx));
}

void RecordingRenderer::DrawText(Zubo::Gamebase::XFont*, int x, int y, const char* text,
                                 Zubo::Gamebase::ArgbColour colour, int)
{
    Note("DrawText " + At(x, y) + " " + std::string(text ? text : "") + " " + Hex(colour));
}

void RecordingRenderer::DrawLine(const Zubo::Gamebase::XPoint& from, const Zubo::Gamebase::XPoint& to,
                                 Zubo::Gamebase::ArgbColour colour, int, int)
{
    Note("DrawLine " + At(from.x, from.y) + " " + At(to.x, to.y) + " " + Hex(colour));
}

void RecordingRenderer::DrawFrame(const Zubo::Gamebase::XPoint& position, const Zubo::Gamebase::XPoint& size,
                                  Zubo::Gamebase::ArgbColour colour, int)
{
    Note("DrawFrame " + At(position.x, position.y) + " " + Size(size.x, size.y) + " " + Hex(colour));
}

void RecordingRenderer::FillRect(int x, int y, int width, int height, Zubo::Gamebase::ArgbColour topLeft,
                                 Zubo::Gamebase::ArgbColour, Zubo::Gamebase::ArgbColour,
                                 Zubo::Gamebase::ArgbColour, int)
{
    // Only the top-left colour of the four corner colours is recorded.
    Note("FillRect " + At(x, y) + " " + Size(width, height) + " " + Hex(topLeft));
}

void RecordingRenderer::DrawSection(int x, int y, const Torvex::Asset::SectionRecord& section,
                                    Zubo::Gamebase::ArgbColour colour, int width, int height, int, int)
{
    // Both the section's own size and the size it is drawn at are recorded, as in "DrawSection 0,0
    // 4x4 -> 8x8 ffffffff".
    Note("DrawSection " + At(x, y) + " " + Size(section.width, section.height) + " -> " +
         Size(width, height) + " " + Hex(colour));
}

void RecordingRenderer::SetBlendMode(int mode)
{
    Note("SetBlendMode " + std::to_string(mode));
}

void OutputLog::Attach(GUI::Component& c, std::initializer_list<std::int32_t> codes)
{
    // One handler per code, each bound to this log's OnOutput, so an event is recorded once for
    // every listed code it matches.
    for (const std::int32_t code : codes)
        c.AddHandler(code, Zubo::MakeDelegate<void(GUI::OutputEvent&)>(this, &OutputLog::OnOutput));
}

std::vector<std::int32_t> OutputLog::Codes() const
{
    // Codes come back in arrival order, and duplicates are kept.
    std::vector<std::int32_t> codes;
    for (const auto& [code, data] : events)
        codes.push_back(code);
    return codes;
}

} // namespace GuiTest
