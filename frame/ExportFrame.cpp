#include "frame/ExportFrame.h"

#include "frame/CPriceDLL.h"

namespace frame {

namespace {

constinit CModuleState g_libraryState{"tarvel.dll", &theApp};
constinit bool g_started = false;

}  // namespace

CModuleState* LibraryModuleState() { return &g_libraryState; }

void EnsureLibraryStarted() {
    if (g_started) return;
    g_started = true;
    CModuleStateGuard guard(&g_libraryState);
    try {
        if (CWinApp* app = g_libraryState.m_pCurrentWinApp) app->InitInstance();
    } catch (CException* e) {
        e->Delete();
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        // The start never fails: the parameter store keeps what it holds.
    }
}

void StopLibrary() {
    if (!g_started) return;
    CModuleStateGuard guard(&g_libraryState);
    try {
        if (CWinApp* app = g_libraryState.m_pCurrentWinApp) app->ExitInstance();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
}

}  // namespace frame
