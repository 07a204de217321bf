/*
 * Runs the start of the library's application object and its system parameter load. InitInstance
 * sets the profile names, clears the record of the applied data folder and runs the first load.
 * LoadSystemParameters, run one at a time under m_loadMutex, changes into the data folder, works
 * out the cost level and control values in a copy of the parameters in force, and publishes that
 * copy.
 */
#include "frame/CPriceDLL.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "frame/ParameterStore.h"
#include "frame/SystemParameters.h"
#include "frame/UserLevel.h"
#include "platform/CException.h"
#include "platform/UserFolders.h"
#include "platform/quillon/Quillon.h"
#include "platform/recman/ReadCache.h"
#include "platform/ui/UserInterface.h"

// Constant-initialised: usable before any dynamic initialiser has run.
constinit CPriceDLL theApp;

BOOL CPriceDLL::InitInstance() {
    SetRegistryKey(frame::kCompany);
    m_strProfileName = frame::kProfileName;
    m_strProfileLocation.Empty();
    m_bDataFolderApplied = false;
    try {
        LoadSystemParameters();
    } catch (CException* e) {
        e->Delete();
    }
    return 1;
}

int CPriceDLL::ExitInstance() { return CWinApp::ExitInstance(); }

void CPriceDLL::LoadSystemParameters() {
    std::lock_guard<std::mutex> lock(m_loadMutex);
    ui::Reload();
    recman::ReadCache::Instance().Configure();
    ApplyDataFolder();
    // Copied because the published set is shared and const; other threads keep reading it until
    // PublishLoadedParameters replaces it.
    pricing::SystemParameters params = frame::CurrentParameters()->values;
    params.m_costLevel = CostLevelForStatus(
        UnscrambleStatus(GetProfileString(frame::kSection, frame::kStatusEntry)));
    ReadControlValues(params);
    frame::PublishLoadedParameters(params);
}

void CPriceDLL::ApplyDataFolder() {
    CString location = ProfileLocation();
    // When a later load finds the location unchanged it returns here, so the current directory
    // changes only when the location moves.
    if (m_bDataFolderApplied && location == m_strProfileLocation) return;
    m_strProfileLocation = location;
    m_bDataFolderApplied = true;

    std::string folder;
    if (!location.IsEmpty()) {
        folder = ProfileDatabaseLocation().str();
    } else {
        std::string documents = platform::DocumentsFolder();
        // The flag is already set, so later loads with the same empty location do not try again.
        if (documents.empty()) return;
        folder = documents + "/Corvanta";
        std::error_code ec;
        // The error_code overload does not throw; if creating the folder fails, chdir below fails
        // too and the directory stays as it was.
        std::filesystem::create_directories(folder, ec);
    }
    // A folder that cannot be entered leaves the current directory as it was.
    if (!folder.empty()) {
        int rc = ::chdir(folder.c_str());
        (void)rc;
    }
}
