/*
 * XInput's destructor and its checked cast from a service.
 */
#include "devices/XInput.h"

namespace Zubo::Gamebase
{

XInput::~XInput() = default;

XInput* XInput::From(IService* service)
{
    // Null for any service that is not an XInput.
    return dynamic_cast<XInput*>(service);
}

} // namespace Zubo::Gamebase
