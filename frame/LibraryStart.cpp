// Start and stop of libtarvel.so: the library starts while it is being
// loaded and stops while it is being unloaded. The same objects are linked
// statically into the command-line tool and the tests; there the library
// starts at the first export instead (the export frame), so that merely
// starting such a program changes no directory and reads no profile.
#include <link.h>

#include <cstdint>

#include "frame/ExportFrame.h"

namespace {

// True when this code is part of the program itself rather than of a shared
// library: the first object that dl_iterate_phdr visits is the program.
bool LinkedIntoProgram() {
    struct Probe {
        uintptr_t address;
        bool inside;
    } probe{reinterpret_cast<uintptr_t>(&LinkedIntoProgram), false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* p = static_cast<Probe*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD) continue;
                uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                if (p->address >= start && p->address - start < segment.p_memsz) p->inside = true;
            }
            return 1;  // the program only
        },
        &probe);
    return probe.inside;
}

// Runs after the library's other initialisers: the frame's objects come last
// in the library, and the state the start touches is constant-initialised.
struct LibraryLifetime {
    LibraryLifetime() {
        if (!LinkedIntoProgram()) frame::EnsureLibraryStarted();
    }
    ~LibraryLifetime() { frame::StopLibrary(); }
};

LibraryLifetime g_lifetime;

}  // namespace
