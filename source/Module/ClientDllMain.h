#pragma once

namespace zkvora {

// The package entry object: the module runs for as long as it lives. A start that fails is reported to the
// platform's loader, and there is then nothing to stop.
class tClientDllMain {
public:
    tClientDllMain();
    tClientDllMain(const tClientDllMain&) = delete;
    tClientDllMain& operator=(const tClientDllMain&) = delete;
    ~tClientDllMain();

    bool IsAttached() const { return finishProcessAttached_; }

private:
    bool finishProcessAttached_ = false;
};

} // namespace zkvora
