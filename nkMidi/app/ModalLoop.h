// The modal run of the main window: Run returns once End was called.
#pragma once

namespace nkmidi {

class ModalLoop {
public:
    virtual ~ModalLoop() = default;
    virtual void Run() = 0;
    virtual void End() = 0;
};

} // namespace nkmidi
