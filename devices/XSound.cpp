/*
 * Out-of-line XSound destructor and the checked cast from a service.
 */
#include "devices/XSound.h"

namespace Zubo::Gamebase
{

XSound::~XSound() = default;

XSound* XSound::From(IService* service)
{
    return dynamic_cast<XSound*>(service);
}

} // namespace Zubo::Gamebase
