#include "frame/ExportFrame.h"

#include <atomic>
#include <mutex>

#include "frame/CPriceDLL.h"

namespace frame {

namespace {

constinit CModuleState g_libraryState{"tarvel.dll", &theApp};
// Set once the start has run to its end: the fast path of every export.
std::atomic<bool> g_started{false};
// Held while the start runs; other threads wait for it to end. The thread
// that runs it may call exports meanwhile: they find g_starting set.
bool g_starting = false;

std::recursive_mutex& StartMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace

CModuleState* LibraryModuleState() { return &g_libraryState; }

void EnsureLibraryStarted() {
    if (g_started.load(std::memory_order_acquire)) return;
    std::lock_guard<std::recursive_mutex> lock(StartMutex());
    if (g_starting || g_started.load(std::memory_order_relaxed)) return;
    g_starting = true;
    struct Done {
        ~Done() { g_started.store(true, std::memory_order_release); }
    } done;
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
    if (!g_started.load(std::memory_order_acquire)) return;
    CModuleStateGuard guard(&g_libraryState);
    try {
        if (CWinApp* app = g_libraryState.m_pCurrentWinApp) app->ExitInstance();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
}

}  // namespace frame
