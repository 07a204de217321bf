// Module states: which application object a call is working for.
//
// Each thread has a current module state. Until something switches it, it is
// the process's default state (the host's own, with no application object of
// ours). Every export of the library switches to the library's state on entry
// with a CModuleStateGuard and switches back on every way out.
#ifndef TARVEL_PLATFORM_MODULESTATE_H
#define TARVEL_PLATFORM_MODULESTATE_H

class CWinApp;

struct CModuleState {
    const char* m_name;         // for diagnostics only
    CWinApp* m_pCurrentWinApp;  // the application object of this module; may be null
};

// The calling thread's current module state (never null).
CModuleState* AfxGetModuleState();
// Makes state (null: the process's default state) current on the calling
// thread and returns the state that was current before.
CModuleState* AfxSetModuleState(CModuleState* state);
// The application object of the current module state, or null.
CWinApp* AfxGetApp();

// Makes a module state current for its lifetime: the state that was current
// when it was constructed is current again after its destructor, however the
// scope is left (return or exception).
class CModuleStateGuard {
  public:
    explicit CModuleStateGuard(CModuleState* state) : m_previous(AfxSetModuleState(state)) {}
    ~CModuleStateGuard() { AfxSetModuleState(m_previous); }
    CModuleStateGuard(const CModuleStateGuard&) = delete;
    CModuleStateGuard& operator=(const CModuleStateGuard&) = delete;

  private:
    CModuleState* m_previous;
};

#endif
