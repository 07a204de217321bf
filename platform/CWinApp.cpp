/*
 * Gives the base application object its do-nothing defaults and maps profile reads and writes onto
 * the INI file named by the registry key and profile name, through the functions of ProfileFile.
 */
#include "platform/CWinApp.h"

#include "platform/ProfileFile.h"

BOOL CWinApp::InitInstance() { return 1; }

int CWinApp::ExitInstance() { return 0; }

BOOL CWinApp::PreTranslateMessage(MSG*) { return 0; }

BOOL CWinApp::OnIdle(long) { return 0; }

void CWinApp::SetRegistryKey(const char* company) { m_strRegistryKey = company; }

std::string CWinApp::GetProfilePath() const {
    // An empty profile name falls back to the application name; when both are empty, FilePath
    // returns an empty path, reads then yield the default and writes fail.
    CString name = m_strProfileName.IsEmpty() ? CString(m_pszAppName) : m_strProfileName;
    return platform::FilePath(m_strRegistryKey, name);
}

CString CWinApp::GetProfileString(const char* section, const char* entry,
                                  const char* defaultValue) const {
    return platform::ReadString(GetProfilePath(), section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
    return platform::WriteString(GetProfilePath(), section, entry, value) ? 1 : 0;
}
