// The export frame: what every export does around its body.
//
// On entry the library's module state becomes current (a CModuleStateGuard),
// and the library is started if it has not been (a host may call an export
// before the library's own start has run, e.g. when linked statically). On
// every way out the caller's module state is current again.
//
// RunExport runs the body inside try: a CException* thrown by the body is
// deleted and the export returns onException() instead (which may first
// clear the found flags of the request). Nothing is shown or logged. No other
// exception crosses the library's boundary either: it is answered the same
// way. The flag exports use RunFlagExport: the module state and the start,
// and no try around their one read.
#ifndef TARVEL_FRAME_EXPORTFRAME_H
#define TARVEL_FRAME_EXPORTFRAME_H

#include <cxxabi.h>

#include "platform/CException.h"
#include "platform/ModuleState.h"

namespace frame {

// The library's module state: its application object is the one CPriceDLL
// (a test may put a derived object in its place).
CModuleState* LibraryModuleState();

// Runs InitInstance of the library's application object the first time it
// is called, and does nothing afterwards. Never throws.
void EnsureLibraryStarted();
// ExitInstance of the application object, when the library was started.
void StopLibrary();

template <class Body, class OnException>
auto RunExport(Body&& body, OnException&& onException) -> decltype(body()) {
    CModuleStateGuard guard(LibraryModuleState());
    try {
        EnsureLibraryStarted();
        return body();
    } catch (CException* e) {
        e->Delete();
        return onException();
    } catch (abi::__forced_unwind&) {
        throw;  // thread cancellation must go on unwinding
    } catch (...) {
        return onException();
    }
}

template <class Body>
auto RunFlagExport(Body&& body) -> decltype(body()) {
    CModuleStateGuard guard(LibraryModuleState());
    EnsureLibraryStarted();
    return body();
}

}  // namespace frame

#endif
