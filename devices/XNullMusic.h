#pragma once
// The silent music plug-in the application installs when no music module is
// configured or it fails. Every operation does nothing and succeeds, except
// Open: there is never a file to play.
#include "devices/XMusic.h"
#include "services/Service.h"

namespace Zubo::Gamebase
{

class XNullMusic final : public Service::ServiceImpl<XMusic>
{
public:
    bool Initialize(IEnvironment* environment, void* window) override;
    void Release() override;
    void SetVolume(int volume) override;
    bool Open(const char* path) override;
    bool Play(bool loop) override;
};

} // namespace Zubo::Gamebase
