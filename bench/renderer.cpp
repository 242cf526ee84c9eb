// One play-like frame drawn by the renderer modules, loaded from the program
// folder as the game loads them: the software renderer (RendererSoft.so,
// in memory), the OpenGL renderer (RendererGL.so) and the SDL renderer
// (RendererSDL.so), each of the last two on a window of the headless
// "offscreen" video driver, so OpenGL is Mesa's software rasteriser; and,
// as the software renderer's reference, SDL's own software renderer
// (SDL_CreateSoftwareRenderer on an 800 x 600 surface) drawing the same
// things. Printed at the end: the software renderer against SDL's (target:
// at most 1.0), the OpenGL and SDL renderers against the software one, and
// the OpenGL renderer's draw calls per frame (target: at most 10). A frame of
// the OpenGL and SDL renderers includes presenting it and glFinish, so the
// time covers the GPU's work.
//
// The frame: clear, a 40 x 30 grid of opaque 20 x 20 tiles (four tiles of
// one texture), 40 alpha-blended 40 x 40 sprites (every third one mirrored)
// and two lines of text at twice the font's size. SDL draws the tiles and
// sprites with SDL_RenderCopy / SDL_RenderCopyEx and the text from a glyph
// texture of the same built-in font, one copy per glyph. The parts are also
// timed alone, to show where the time goes.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "base/Log.h"
#include "devices/SectionRecord.h"
#include "devices/XRenderer.h"
#include "image/ImageData.h"
#include "platform/module.h"
#include "platform/window.h"
#include "plugins/RendererCommon/DefaultFont.h"
#include "plugins/RendererCommon/PixelUpload.h"
#include "services/IService.h"

namespace
{

using Zubo::Gamebase::XRenderer;
using Zubo::Gamebase::Render::DefaultFont;
using Zubo::Graphic::ImageData;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// At 800 / 20 and 600 / 20 the screen holds 40 columns and 30 rows of tiles, so a full frame draws
// 1200 tiles.
constexpr int kTile = 20;
constexpr int kSprite = 40;
constexpr int kSprites = 40;
const char* const kLines[2] = {"SCORE 00124750   LIVES 3", "LEVEL 12   DIAMONDS 37"};

// These are bit flags combined into the `parts` mask that both Draw methods test. Frame is 1 | 2 |
// 4 = 7 and selects all three parts.
enum Part
{
    Tiles = 1,
    Sprites = 2,
    Text = 4,
    Frame = Tiles | Sprites | Text
};

// ---------------------------------------------------------------- pictures, shared by both

// Four 20 x 20 tiles side by side, opaque.
std::vector<std::uint32_t> TilePixels()
{
    // The pixels are row-major, 80 wide and 20 high. Tile i covers columns i * 20 through i * 20 +
    // 19.
    std::vector<std::uint32_t> pixels(4 * kTile * kTile);
    const std::uint32_t base[4] = {0xFF3C8C3Cu, 0xFF7A5230u, 0xFF5060A0u, 0xFF909090u};
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < 4 * kTile; ++x)
        {
            // The first column of each tile and the top row are dark, so the grid shows seams. For
            // example, x = 20 starts tile 1 and is an edge.
            const bool edge = (x % kTile) == 0 || y == 0;
            // Bit 2 of x ^ y flips 0x10 in every colour channel in 4-pixel stripes, and alpha
            // stays 0xFF. For example, x = 5, y = 1 gives 5 ^ 1 = 4, so that pixel is flipped.
            pixels[y * 4 * kTile + x] = edge ? 0xFF202020u : base[x / kTile] ^ ((x ^ y) & 4 ? 0x101010u : 0);
        }
    return pixels;
}

// A ball with a soft edge: opaque inside, half transparent at the rim,
// transparent around it.
std::vector<std::uint32_t> SpritePixels()
{
    std::vector<std::uint32_t> pixels(kSprite * kSprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x)
        {
            // Distances are measured from 19.5, the centre of the 40-pixel square, which falls
            // between pixels 19 and 20.
            const double d = std::hypot(x - 19.5, y - 19.5);
            // Alpha is 255 inside radius 16 and falls linearly to 0 at radius 20. At d = 18, 255 *
            // 2 / 4 gives 127. The corners are fully transparent.
            const std::uint32_t a = d < 16 ? 255u : d < 20 ? static_cast<std::uint32_t>(255 * (20 - d) / 4) : 0u;
            // The black patch at the upper right makes the ball asymmetric, so mirrored copies
            // differ visibly from plain ones.
            pixels[y * kSprite + x] = (a << 24) | (x > 24 && y < 14 ? 0x000000u : 0xE08020u);
        }
    return pixels;
}

struct SpritePlace
{
    int x;
    int y;
    bool mirrored;
};

std::vector<SpritePlace> SpritePlaces()
{
    std::vector<SpritePlace> places;
    for (int i = 0; i < kSprites; ++i)
        places.push_back({(i * 97) % (kWidth - kSprite), (i * 53 + 17) % (kHeight - kSprite), i % 3 == 0});
    return places;
}

// Packed 0xAARRGGBB values are stored as bytes B, G, R, A at each pixel address. argb must hold at
// least width * height values.
ImageData ArgbImage(const std::vector<std::uint32_t>& argb, int width, int height)
{
    ImageData image;
    image.CreateData(width, height, Zubo::Graphic::PF_A8R8G8B8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Casting y to size_t first makes the index arithmetic run in size_t rather than int.
            const std::uint32_t c = argb[static_cast<std::size_t>(y) * width + x];
            std::uint8_t* p = image.PixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
            p[3] = static_cast<std::uint8_t>(c >> 24);
        }
    return image;
}

// ---------------------------------------------------------------- ours

struct Ours
{
    XRenderer* renderer = nullptr;
    void* module = nullptr;
    void (*finish)() = nullptr; // glFinish where the renderer draws with OpenGL
    // All four records share one 80 x 20 texture and differ only in their x offset, which Start
    // sets.
    Torvex::Asset::SectionRecord tiles[4];
    Torvex::Asset::SectionRecord sprite;
    Torvex::Asset::SectionRecord spriteMirrored;

    // window: null draws in memory (the software renderer only).
    bool Start(const char* name, void* window)
    {
        // LoadModule also stores the library handle in module. main later searches that handle for
        // the draw-call counter.
        renderer = BenchSupport::LoadModule<XRenderer>(name, &module);
        // renderer stays set even when Initialize fails, so the release loop at the end of main
        // still releases it.
        if (!renderer || !renderer->Initialize(kWidth, kHeight, 32, window, false, Zubo::GetEnvironment()))
            return false;
        // finish is looked up only for window-backed renderers. If the lookup yields null, Draw
        // simply skips the wait.
        if (window)
            finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        Zubo::Gamebase::XTexture* tileTexture = renderer->CreateTexture(4 * kTile, kTile, Zubo::Graphic::PF_X8R8G8B8);
        renderer->UpdateTexture(tileTexture, ArgbImage(TilePixels(), 4 * kTile, kTile));
        for (int i = 0; i < 4; ++i)
        {
            tiles[i].texture = tileTexture;
            tiles[i].x = i * kTile;
            tiles[i].width = tiles[i].height = kTile;
        }
        sprite.texture = renderer->CreateTexture(kSprite, kSprite, Zubo::Graphic::PF_A8R8G8B8);
        renderer->UpdateTexture(sprite.texture, ArgbImage(SpritePixels(), kSprite, kSprite));
        sprite.width = sprite.height = kSprite;
        // The copy comes after width and height are set, so the mirrored record gets the same
        // texture and size. The flag is set afterwards, so sprite itself stays unflagged.
        spriteMirrored = sprite;
        spriteMirrored.flags = Torvex::Asset::SectionRecord::Mirrored;
        return true;
    }

    void Draw(int parts, const std::vector<SpritePlace>& places)
    {
        renderer->BeginScene();
        if (parts & Tiles)
        {
            // This blend mode applies only to the tiles. The mode on the next step is set before
            // sprites and text even when the tiles are skipped.
            renderer->SetBlendMode(1);
            for (int y = 0; y < kHeight / kTile; ++y)
                for (int x = 0; x < kWidth / kTile; ++x)
                    renderer->DrawSection(x * kTile, y * kTile, tiles[(x + y) % 4]);
        }
        renderer->SetBlendMode(3);
        if (parts & Sprites)
            for (const SpritePlace& p : places)
                renderer->DrawSection(p.x, p.y, p.mirrored ? spriteMirrored : sprite);
        if (parts & Text)
            for (int line = 0; line < 2; ++line)
                renderer->DrawTextScaled(renderer->GetDefaultFont(), 16, 16 + 36 * line, kLines[line], 2.0f, 2.0f,
                                         0xFFFFFFFFu);
        renderer->EndScene();
        // Presenting and then waiting in finish keeps the GPU's work inside the timed iteration.
        renderer->Present(nullptr, nullptr);
        if (finish)
            finish();
    }
};

// ---------------------------------------------------------------- SDL's software renderer

struct Sdl
{
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* tiles = nullptr;
    SDL_Texture* sprite = nullptr;
    SDL_Texture* glyphs = nullptr;

    // Returns null when SDL cannot make the texture. The upload pitch is width * 4 bytes, one
    // packed ARGB8888 value per pixel.
    SDL_Texture* Texture(const std::vector<std::uint32_t>& argb, int width, int height, SDL_BlendMode blend)
    {
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        if (texture)
        {
            SDL_UpdateTexture(texture, nullptr, argb.data(), width * 4);
            SDL_SetTextureBlendMode(texture, blend);
        }
        return texture;
    }

    bool Start()
    {
        target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        // The renderer is created only when the surface exists. Either failure leaves renderer
        // null and makes Start fail.
        renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
        if (!renderer)
            return false;
        // The tiles copy without blending, while the sprite and glyphs blend by their alpha.
        tiles = Texture(TilePixels(), 4 * kTile, kTile, SDL_BLENDMODE_NONE);
        sprite = Texture(SpritePixels(), kSprite, kSprite, SDL_BLENDMODE_BLEND);
        // The built-in font as white glyphs on transparent cells.
        ImageData atlas;
        DefaultFont::BuildAtlas(atlas);
        std::vector<std::uint32_t> glyphPixels(static_cast<std::size_t>(atlas.Width()) * atlas.Height());
        // Straight (non-premultiplied) alpha matches SDL_BLENDMODE_BLEND, which weights the source
        // colour by its alpha.
        Zubo::Gamebase::Render::ConvertForUpload(atlas, glyphPixels.data(), atlas.Width(), atlas.Height(),
                                                 atlas.Width(), Zubo::Gamebase::Render::AlphaStorage::Straight);
        glyphs = Texture(glyphPixels, atlas.Width(), atlas.Height(), SDL_BLENDMODE_BLEND);
        // Start fails if any texture is missing, and the destructor frees whichever ones were
        // made.
        return tiles && sprite && glyphs;
    }

    ~Sdl()
    {
        // Textures are destroyed before the renderer that made them, and the renderer before the
        // surface it draws into.
        for (SDL_Texture* t : {tiles, sprite, glyphs})
            if (t)
                SDL_DestroyTexture(t);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (target)
            SDL_FreeSurface(target);
    }

    void Draw(int parts, const std::vector<SpritePlace>& places)
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        // The clear runs every frame, whatever parts are chosen, like BeginScene in Ours::Draw.
        SDL_RenderClear(renderer);
        if (parts & Tiles)
            for (int y = 0; y < kHeight / kTile; ++y)
                for (int x = 0; x < kWidth / kTile; ++x)
                {
                    // The source rectangle selects tile (x + y) % 4 from the 80-pixel-wide
                    // texture, the same tile Ours::Draw picks.
                    const SDL_Rect from{((x + y) % 4) * kTile, 0, kTile, kTile};
                    const SDL_Rect to{x * kTile, y * kTile, kTile, kTile};
                    SDL_RenderCopy(renderer, tiles, &from, &to);
                }
        if (parts & Sprites)
            for (const SpritePlace& p : places)
            {
                const SDL_Rect to{p.x, p.y, kSprite, kSprite};
                if (p.mirrored)
                    SDL_RenderCopyEx(renderer, sprite, nullptr, &to, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
                else
                    SDL_RenderCopy(renderer, sprite, nullptr, &to);
            }
        if (parts & Text)
            for (int line = 0; line < 2; ++line)
            {
                int column = 0;
                // ++column also runs after a blank glyph is skipped, so spaces still advance the
                // pen by 16 pixels.
                for (const char* c = kLines[line]; *c; ++c, ++column)
                {
                    const auto code = static_cast<unsigned char>(*c);
                    if (DefaultFont::IsBlank(code))
                        continue;
                    int gx = 0;
                    int gy = 0;
                    DefaultFont::AtlasCell(code, gx, gy);
                    const SDL_Rect from{gx, gy, DefaultFont::kCellWidth, DefaultFont::kCellHeight};
                    const SDL_Rect to{16 + column * 16, 16 + 36 * line, 16, 32};
                    SDL_RenderCopy(renderer, glyphs, &from, &to);
                }
            }
        // SDL batches render commands. Flushing forces them to run now, so the timing includes the
        // drawing.
        SDL_RenderFlush(renderer);
    }
};

// The benchmark lambdas read these globals, which main sets before Register. gl and sdlModule stay
// null when their module did not start.
Ours* ours = nullptr;
Ours* gl = nullptr;
Ours* sdlModule = nullptr;
Sdl* sdl = nullptr;

// The same names build the benchmark names and look up their results in main. Any mask other than
// 1, 2 or 4 is called "frame".
const char* PartName(int parts)
{
    switch (parts)
    {
    case Tiles:
        return "tiles";
    case Sprites:
        return "sprites";
    case Text:
        return "text";
    default:
        return "frame";
    }
}

void Register()
{
    // Being static, places outlives Register. The lambdas use it without capturing it, and they
    // run after Register returns.
    static const std::vector<SpritePlace> places = SpritePlaces();
    for (const int parts : {Frame, Tiles, Sprites, Text})
    {
        benchmark::RegisterBenchmark((std::string(PartName(parts)) + "/ours").c_str(),
                                     [parts](benchmark::State& state) {
                                         for (auto _ : state)
                                             ours->Draw(parts, places);
                                     })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        // Capturing the address of each global lets the lambda read it when it runs. A module
        // whose global is null here gets no benchmark at all.
        for (const auto& [label, module] : {std::pair{"/gl", &gl}, std::pair{"/sdlmodule", &sdlModule}})
        {
            Ours** target = module;
            if (*target)
                benchmark::RegisterBenchmark((std::string(PartName(parts)) + label).c_str(),
                                             [parts, target](benchmark::State& state) {
                                                 for (auto _ : state)
                                                     (*target)->Draw(parts, places);
                                             })
                    ->Unit(benchmark::kMicrosecond)
                    ->UseRealTime();
        }
        benchmark::RegisterBenchmark((std::string(PartName(parts)) + "/sdl").c_str(),
                                     [parts](benchmark::State& state) {
                                         for (auto _ : state)
                                             sdl->Draw(parts, places);
                                     })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A mask of 0 silences the modules' logging during the run.
    Zubo::SetLogMask(0);
    // OpenGL without a display: Mesa's software rasteriser.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Platform::VideoSystem video;
    // The pump exists only when video started, and the windows only when the pump exists. Without
    // a window, the OpenGL and SDL modules are not started.
    std::unique_ptr<Platform::IMessagePump> pump = video.IsReady() ? Platform::CreateSdlMessagePump() : nullptr;
    std::unique_ptr<Platform::IWindow> glWindow = pump ? pump->OpenWindow({kWidth, kHeight, "bench GL", false}) : nullptr;
    std::unique_ptr<Platform::IWindow> sdlWindow =
        pump ? pump->OpenWindow({kWidth, kHeight, "bench SDL", false}) : nullptr;

    Ours oursRenderer;
    Ours glRenderer;
    Ours sdlModuleRenderer;
    Sdl sdlRenderer;
    // The software renderer and SDL's reference are both required, and failure of either exits
    // with status 1. The other two modules are optional.
    if (!oursRenderer.Start("RendererSoft.so", nullptr))
    {
        std::fprintf(stderr, "RendererSoft.so did not start\n");
        return 1;
    }
    if (!sdlRenderer.Start())
    {
        std::fprintf(stderr, "SDL's software renderer did not start: %s\n", SDL_GetError());
        return 1;
    }
    ours = &oursRenderer;
    sdl = &sdlRenderer;
    if (glWindow && glRenderer.Start("RendererGL.so", glWindow->NativeHandle()))
        gl = &glRenderer;
    else
        std::fprintf(stderr, "RendererGL.so did not start: no OpenGL 3.3 here\n");
    if (sdlWindow && sdlModuleRenderer.Start("RendererSDL.so", sdlWindow->NativeHandle()))
        sdlModule = &sdlModuleRenderer;
    else
        std::fprintf(stderr, "RendererSDL.so did not start\n");
    // Registration happens only after every global is set, because it skips modules whose global
    // is still null.
    Register();
    benchmark::Initialize(&argc, argv);
    BenchSupport::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto print = [&](const char* title, const char* mine, const char* theirs) {
        std::printf("\n%s:\n", title);
        for (const int parts : {Frame, Tiles, Sprites, Text})
        {
            const std::string name = PartName(parts);
            // With UseRealTime the benchmark names carry a "/real_time" suffix, as in
            // "frame/gl/real_time".
            reporter.PrintRatio(name, name + mine + "/real_time", name + theirs + "/real_time", "us");
        }
    };
    print("Frame time ours / SDL's software renderer (target <= 1.0 for the frame)", "/ours", "/sdl");
    print("OpenGL renderer (llvmpipe, with present and glFinish) / software renderer", "/gl", "/ours");
    print("SDL renderer (SDL's OpenGL back end on llvmpipe, with present and glFinish) / software renderer",
          "/sdlmodule", "/ours");
    if (gl)
    {
        // One full frame is drawn just before reading the count, because the last benchmark run
        // may have drawn only one part.
        gl->Draw(Frame, SpritePlaces());
        // The symbol is looked up in the handle kept by Start. If it is absent, the result is null
        // and no line is printed.
        const auto drawCalls = reinterpret_cast<int (*)()>(dlsym(gl->module, "RendererGLDrawCalls"));
        if (drawCalls)
            std::printf("\nOpenGL renderer: %d draw calls per play-like frame (target <= 10)%s\n", drawCalls(),
                        drawCalls() <= 10 ? "" : "  TOO MANY");
    }
    // Each renderer that was loaded is released, including any whose Initialize failed. A renderer
    // that was never loaded has a null pointer and is skipped.
    for (Ours* r : {&oursRenderer, &glRenderer, &sdlModuleRenderer})
        if (r->renderer)
            r->renderer->Release();
    benchmark::Shutdown();
    return 0;
}
