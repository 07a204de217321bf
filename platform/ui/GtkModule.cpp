/*
 * Finds the GTK module file, opens it with dlopen and asks its entry point for a Backend of this
 * ABI. The first back end obtained is cached for later calls, while a failure is tried again on
 * each call.
 */
#include "platform/ui/GtkModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace ui {

namespace {

constexpr const char* kModuleName = "libtarvel-gtk.so";

std::vector<std::string> Candidates() {
    if (const char* path = std::getenv("TARVEL_GTK_MODULE"); path && *path) return {path};
    std::vector<std::string> places;
    Dl_info info{};
    // dladdr on a function of this file gives the path of the binary that holds it, so the module
    // is looked for beside it.
    if (dladdr(reinterpret_cast<void*>(&Candidates), &info) && info.dli_fname) {
        std::string file = info.dli_fname;
        size_t slash = file.rfind('/');
        if (slash != std::string::npos) places.push_back(file.substr(0, slash + 1) + kModuleName);
    }
    places.push_back(kModuleName);
    return places;
}

}  // namespace

Backend* LoadGtkBackend(std::string& why) {
    static Backend* loaded = nullptr;
    // A cached back end is returned without touching why.
    if (loaded) return loaded;
    why = "no " + std::string(kModuleName) + " found";
    for (const std::string& place : Candidates()) {
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!module) {
            // The loader's message replaces why only when the file exists, so absent candidates
            // leave the "not found" reason in place.
            if (access(place.c_str(), F_OK) == 0) why = dlerror();
            continue;
        }
        auto entry = reinterpret_cast<TarvelUiModuleEntry>(dlsym(module, TARVEL_UI_MODULE_ENTRY));
        if (!entry) {
            why = place + " is not the user-interface module";
            continue;
        }
        // A null answer here stops the search: later candidates are not tried.
        loaded = entry(kBackendAbi);
        if (loaded) return loaded;
        why = place + " found no display it could open (or is of another version)";
        return nullptr;
    }
    return nullptr;
}

}  // namespace ui
