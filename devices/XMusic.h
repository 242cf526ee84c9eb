#pragma once
// The music plug-in interface. A music module exports
//     extern "C" void* GetInterface();
// returning its XMusic* converted to void*; XMusic::FromModule turns it back.
// It also exports GetModuleKind (devices/ModuleKind.h), checked before the cast.
// XMusic is itself a service, registered as "Music" when a module is loaded
// (the built-in XNullMusic is not registered). Operation order is part of the
// interface.
#include "devices/ModuleKind.h"
#include "services/IService.h"

namespace Zubo::Gamebase
{

class XMusic : public IService
{
public:
    ~XMusic() override;

    // What a music module's GetModuleKind answers. The version goes up
    // whenever the operations below change.
    static constexpr ModuleKind kModuleKind{ModuleKind::Music, 1};

    static XMusic* FromModule(void* exported) { return static_cast<XMusic*>(exported); }
    static XMusic* From(IService* service);

    virtual bool Initialize(IEnvironment* environment, void* window) = 0;
    virtual void Release() = 0;
    // volume 0..100.
    virtual void SetVolume(int volume) = 0;
    // Opens a music file (the game passes "sounds/<name>.ogg"); false when it cannot.
    virtual bool Open(const char* path) = 0;
    // Starts the opened music; loop repeats it at its end.
    virtual bool Play(bool loop) = 0;
};

} // namespace Zubo::Gamebase
