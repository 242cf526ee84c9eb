// The look-at camera's matrices and pictures drawn from 256-pixel tiles.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "devices/XFrameEvent.h"
#include "devices/XRenderer.h"
#include "devices/XTexture.h"
#include "assets/XCamera.h"
#include "assets/XHugeTexture.h"
#include "image/ImageData.h"
#include "services/Environment.h"
#include "support/NullRenderer.h"
#include "support/SoftRendererModule.h"

namespace
{

using namespace Torvex::Asset;
using Zubo::Gamebase::tXFrameEvent;
using Zubo::Gamebase::XTexture;

TEST(XCamera, FreshCameraProjectsWithTheOldPiAndFourThirds)
{
    const XCamera camera;
    // The cotangent of half of 45 degrees, using 3.1415925 for pi. Dividing it by 4/3 gives p[0].
    const float c = 1.0f / std::tan(45.0f * 3.1415925f * 0.5f / 180.0f);
    const float* p = camera.Projection();
    EXPECT_FLOAT_EQ(p[5], c);
    EXPECT_FLOAT_EQ(p[0], c * 0.75f);
    // The values fit a near plane of 1 and a far plane of 100: far/(far-near) is 100/99 and
    // -near*far/(far-near) is -100/99.
    EXPECT_FLOAT_EQ(p[10], 100.0f / 99.0f);
    EXPECT_FLOAT_EQ(p[14], -100.0f / 99.0f);
    EXPECT_FLOAT_EQ(p[11], 1.0f);
    EXPECT_FLOAT_EQ(p[15], 0.0f);
}

TEST(XCamera, ViewTakesPointsIntoTheEyesFrameAfterTheScale)
{
    XCamera camera;
    // The up vector of length 2 comes back normalized, and the direction from the eye at z -10 to
    // the origin is +z.
    camera.SetView({0, 0, -10}, {0, 0, 0}, {0, 2, 0});
    EXPECT_FLOAT_EQ(camera.Up().y, 1.0f);
    EXPECT_FLOAT_EQ(camera.Direction().z, 1.0f);
    // The origin lies 10 units ahead of the eye.
    const float* v = camera.View();
    EXPECT_FLOAT_EQ(v[12], 0.0f);
    EXPECT_FLOAT_EQ(v[14], 10.0f);
    // Scaling by 2 doubles x before the look-at: the point (1, 0, 0) lands at x 2.
    camera.SetScale(2, 1, 1);
    // View()[0] * 1 + View()[12] is the x that (1, 0, 0) ends up at.
    EXPECT_FLOAT_EQ(camera.View()[0] * 1.0f + camera.View()[12], 2.0f);

    // Target on the eye: direction and the z axis stay zero, no division.
    camera.SetView({3, 3, 3}, {3, 3, 3}, {0, 1, 0});
    EXPECT_EQ(camera.Direction().x, 0.0f);
    EXPECT_EQ(camera.Direction().y, 0.0f);
    EXPECT_EQ(camera.Direction().z, 0.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(std::isnan(camera.View()[i])) << i;
}

// Textures that know their size; the fourth and later can be refused.
class TileRenderer final : public TestSupport::NullRenderer
{
public:
    struct Texture final : XTexture
    {
        Texture(int w, int h) : w(w), h(h) {}
        int GetWidth() const override { return w; }
        int GetHeight() const override { return h; }
        int w, h;
    };

    // Creation fails once made.size() + 1 reaches this value, so 4 lets three textures be made and
    // refuses the fourth.
    int refuseFrom = 1000;
    std::vector<std::unique_ptr<Texture>> made;
    std::vector<const XTexture*> released;

    XTexture* CreateTexture(int w, int h, int, int, int) override
    {
        if (static_cast<int>(made.size()) + 1 >= refuseFrom)
            return nullptr;
        made.push_back(std::make_unique<Texture>(w, h));
        return made.back().get();
    }
    // Release only records the pointer. The textures stay owned by made, so tests can compare
    // addresses afterwards.
    void ReleaseTexture(XTexture* texture) override { released.push_back(texture); }
};

Zubo::Graphic::ImageData Picture(int width, int height)
{
    Zubo::Graphic::ImageData picture;
    EXPECT_TRUE(picture.CreateData(width, height, Zubo::Graphic::PF_X8R8G8B8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Each pixel's colour comes from its x and y, so a misplaced tile shows up in the
            // comparison.
            const std::uint32_t rgb = static_cast<std::uint32_t>((x * 7) & 255) << 16 |
                                      static_cast<std::uint32_t>((y * 5) & 255) << 8 |
                                      static_cast<std::uint32_t>((x ^ y) & 255);
            std::uint8_t* p = picture.PixelAddress(x, y);
            // Stored low byte first as blue, green, red, then 255. The later check masks GetPixel
            // to its low 24 bits.
            p[0] = rgb & 255;
            p[1] = (rgb >> 8) & 255;
            p[2] = (rgb >> 16) & 255;
            p[3] = 255;
        }
    return picture;
}

TEST(XHugeTexture, TilesAre256SquareExceptAtTheRightAndBottom)
{
    TileRenderer renderer;
    XHugeTexture huge;
    huge.SetRenderer(&renderer, nullptr);
    ASSERT_TRUE(huge.Create(Picture(640, 480)));
    // 640×480 needs 3 columns and 2 rows. The last column is 640-512 = 128 wide and the last row
    // 480-256 = 224 high.
    ASSERT_EQ(huge.Columns(), 3);
    ASSERT_EQ(huge.Rows(), 2);
    EXPECT_EQ(huge.Tile(2, 0).width, 128);
    EXPECT_EQ(huge.Tile(0, 1).height, 224);
    EXPECT_EQ(huge.Tile(1, 1).width, 256);
    // Column by column: the second texture made is column 0, row 1.
    EXPECT_EQ(huge.Tile(0, 1).texture, renderer.made[1].get());

    // Tiling again gives the old tiles back first.
    ASSERT_TRUE(huge.Create(Picture(256, 256)));
    // All six earlier tiles are released before the single tile of a 256×256 picture is made.
    EXPECT_EQ(renderer.released.size(), 6u);
    EXPECT_EQ(huge.TileCount(), 1u);
    // A tile filling all 256 columns has a right U of 1.
    EXPECT_FLOAT_EQ(huge.Tile(0, 0).rightU, 1.0f);

    // An empty picture fails at once and keeps nothing.
    EXPECT_FALSE(huge.Create(Zubo::Graphic::ImageData()));
    EXPECT_EQ(huge.TileCount(), 0u);
    // Six tiles plus one: the empty picture made no texture.
    EXPECT_EQ(renderer.made.size(), 7u);
}

TEST(XHugeTexture, ARefusedTextureGivesBackTheTilesMadeSoFar)
{
    TileRenderer renderer;
    renderer.refuseFrom = 4;
    XHugeTexture huge;
    huge.SetRenderer(&renderer, nullptr);
    // Of the six tiles needed, the fourth is refused. The three already made are released in the
    // order they were made.
    EXPECT_FALSE(huge.Create(Picture(640, 480)));
    EXPECT_EQ(huge.TileCount(), 0u);
    ASSERT_EQ(renderer.released.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(renderer.released[i], renderer.made[i].get());
}

TEST(XHugeTexture, FrameEventsDropTheTilesTheRightWay)
{
    Zubo::EventProducer<tXFrameEvent> frame;
    {
        // A new renderer module: the old textures went with the old module.
        TileRenderer old;
        XHugeTexture huge;
        huge.SetRenderer(&old, &frame);
        ASSERT_TRUE(huge.Create(Picture(300, 10)));
        // After RendererLoaded the tiles are dropped without being released, the renderer is
        // forgotten, and a later Create fails.
        frame.Fire(tXFrameEvent{tXFrameEvent::RendererLoaded, 0, 0, {}});
        EXPECT_EQ(huge.TileCount(), 0u);
        EXPECT_EQ(huge.Renderer(), nullptr);
        EXPECT_FALSE(huge.Create(Picture(300, 10)));
        EXPECT_TRUE(old.released.empty());
    }
    {
        // Shutdown: the renderer is still there and gets its textures back.
        TileRenderer renderer;
        XHugeTexture huge;
        huge.SetRenderer(&renderer, &frame);
        ASSERT_TRUE(huge.Create(Picture(300, 10)));
        // A 300×10 picture needs 2 tiles. A WindowResized event is handled and keeps them.
        EXPECT_TRUE(huge.OnEvent(tXFrameEvent{tXFrameEvent::WindowResized, 0, 0, {}}));
        EXPECT_EQ(huge.TileCount(), 2u);
        // MainLoopEnded gives both tiles back to the renderer and then detaches from it.
        frame.Fire(tXFrameEvent{tXFrameEvent::MainLoopEnded, 0, 0, {}});
        EXPECT_EQ(renderer.released.size(), 2u);
        EXPECT_EQ(huge.Renderer(), nullptr);
    }
}

TEST(XHugeTexture, DrawnThroughTheSoftwareRendererItIsThePicture)
{
    Zubo::Gamebase::XRenderer* renderer = TestSupport::SoftRenderer();
    ASSERT_NE(renderer, nullptr) << "RendererSoft.so did not load from the program folder";
    ASSERT_TRUE(renderer->Initialize(600, 300, 32, nullptr, false, Zubo::GetEnvironment()));
    const Zubo::Graphic::ImageData picture = Picture(600, 300);
    {
        XHugeTexture huge;
        huge.SetRenderer(renderer, nullptr);
        ASSERT_TRUE(huge.Create(picture));
        // 600×300 tiles into columns of 256, 256 and 88 and rows of 256 and 44.
        EXPECT_EQ(huge.Columns(), 3);
        EXPECT_EQ(huge.Rows(), 2);
        ASSERT_TRUE(renderer->BeginScene());
        huge.Draw(*renderer, 0, 0);
        renderer->EndScene();
        const TestSupport::RgbPicture shot = TestSupport::Screenshot(*renderer);
        ASSERT_EQ(shot.width, 600);
        ASSERT_EQ(shot.height, 300);
        int differences = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 600; ++x)
                if (shot.At(x, y) != (picture.GetPixel(x, y) & 0xFFFFFFu) && ++differences <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
        EXPECT_EQ(differences, 0);
    }
    // The inner block ends first, so the tiled texture is destroyed while the renderer still
    // exists.
    renderer->Release();
}

} // namespace
