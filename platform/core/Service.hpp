#pragma once

namespace pf {

// Base of the services a Runtime owns (tweens, sound, HTTP, store, ...). They are destroyed in reverse order
// of creation, before the stage.
class Service {
public:
    virtual ~Service() = default;
};

} // namespace pf
