/*
 * XMusic's destructor and its checked cast from a service.
 */
#include "devices/XMusic.h"

namespace Zubo::Gamebase
{

XMusic::~XMusic() = default;

XMusic* XMusic::From(IService* service)
{
    // Null for any service that is not an XMusic.
    return dynamic_cast<XMusic*>(service);
}

} // namespace Zubo::Gamebase
