// CPriceDLL: the library's one application object. Its start fixes where the
// user's profile lives and loads the system parameters; a reload (the export
// ReloadSystemParameters) loads them again.
#ifndef TARVEL_FRAME_CPRICEDLL_H
#define TARVEL_FRAME_CPRICEDLL_H

#include <mutex>

#include "platform/CWinApp.h"
#include "tarvel/CString.h"

class CPriceDLL : public CWinApp {
  public:
    constexpr CPriceDLL() : CWinApp("tarvel.dll") {}
    ~CPriceDLL() override = default;

    // Profile values from the company "Holmvark", application "Corvanta";
    // then the first parameter load. Always TRUE: a load that fails falls
    // back to defaults, and an exception out of it ends only the load.
    BOOL InitInstance() override;
    int ExitInstance() override;

    // The whole parameter load, in this order:
    //  0. the user interface and the read cache read their environment
    //     again (TARVEL_UI, ..., TARVEL_READ_CACHE, TARVEL_READ_CACHE_MB);
    //  1. the data folder: when the profile location (libquillon's
    //     ProfileLocation) differs from the one applied last, or at the first
    //     load, the process's current directory becomes ProfileDatabaseLocation,
    //     or with an empty profile location the documents folder's
    //     "Corvanta" (created when missing); a folder that cannot be had or
    //     entered leaves the current directory as it was;
    //  2. the cost level from the profile's scrambled "Status";
    //  3. the installation's values from CONTROL.DB (ReadControlValues),
    //     into a copy of the parameters in force;
    //  4. the new set published (frame/ParameterStore.h): each thread's
    //     customer pricing context is reset, and handed the system sequence,
    //     at its next call.
    // Tables then open their files by bare name in the data folder. Loads
    // from several threads run one after the other.
    virtual void LoadSystemParameters();

    // The profile location applied by the last load ("" before the first).
    CString m_strProfileLocation;

  protected:
    void ApplyDataFolder();

    // False until a load has applied a data folder; InitInstance clears it,
    // so the first load always applies one, even for an empty location.
    bool m_bDataFolderApplied = false;

  private:
    std::mutex m_loadMutex;
};

// The library's application object (the one the library's module state names).
extern CPriceDLL theApp;

#endif
