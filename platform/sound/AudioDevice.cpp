/*
 * Holds the out-of-line definition of the device interface's virtual destructor.
 */
#include "platform/sound/AudioDevice.hpp"

namespace pf {

AudioDevice::~AudioDevice() = default;

} // namespace pf
