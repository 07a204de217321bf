#include "platform/ModuleState.h"

namespace {

CModuleState g_processState{"process", nullptr};

// Null stands for the process's default state, so the per-thread variable
// needs no dynamic initialisation.
thread_local CModuleState* t_current = nullptr;

}  // namespace

CModuleState* AfxGetModuleState() { return t_current ? t_current : &g_processState; }

CModuleState* AfxSetModuleState(CModuleState* state) {
    CModuleState* previous = AfxGetModuleState();
    t_current = state;
    return previous;
}

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }
