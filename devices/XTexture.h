#pragma once
// A texture made by the renderer module (CreateTexture) and given back to it
// (ReleaseTexture); the engine only asks for its size, which the section
// records use to compute their texture coordinates.
namespace Zubo::Gamebase
{

class XTexture
{
public:
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;

protected:
    // Textures are released through XRenderer::ReleaseTexture, never deleted here.
    ~XTexture() = default;
};

} // namespace Zubo::Gamebase
