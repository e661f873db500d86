#include "engine/services/shared_library.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(std::string soname, std::string what) : soname_(std::move(soname)), what_(std::move(what)) {}

bool SharedLibrary::load() {
    std::call_once(once_, [this] {
        // Local: its symbols stay out of the global scope, so nothing loaded later binds to them
        // by accident. Now: a missing symbol shows here, not in the middle of a transfer.
        handle_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = dlerror();
            error_ = what_ + " (" + soname_ + ") cannot be loaded: " + (why ? why : "unknown reason");
        }
    });
    return handle_ != nullptr;
}

void* SharedLibrary::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

}  // namespace engine
