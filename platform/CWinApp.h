// CWinApp: the application object of a module. A library has exactly one; it
// names where the user's profile lives and receives the host's messages and
// idle time.
//
// Profile values live in the INI file ConfigHome()/<registry key>/<profile
// name>.ini (see platform/ProfileFile.h), which stands for the registry key
// Software\<registry key>\<profile name> of the current user.
#ifndef TARVEL_PLATFORM_CWINAPP_H
#define TARVEL_PLATFORM_CWINAPP_H

#include "tarvel/CObject.h"
#include "tarvel/CString.h"

#ifndef TARVEL_BOOL_DEFINED
#define TARVEL_BOOL_DEFINED
typedef int BOOL;
#endif

struct MSG;

class CWinApp : public CObject {
  public:
    // appName: the application's name; also its profile name until
    // m_strProfileName is set. Constant-initialisable, so that a static
    // application object is ready before any dynamic initialiser runs.
    explicit constexpr CWinApp(const char* appName = nullptr) : m_pszAppName(appName) {}
    ~CWinApp() override = default;

    // Start of the module: TRUE to go on. The base does nothing.
    virtual BOOL InitInstance();
    // End of the module; returns the module's exit code (the base: 0).
    virtual int ExitInstance();
    // A message of the host's loop before it is dispatched: nonzero when the
    // application handled it and the host must not dispatch it. Base: FALSE.
    virtual BOOL PreTranslateMessage(MSG* message);
    // Idle time, count 0, 1, 2, ... since the loop went idle: nonzero while
    // more idle work is wanted. Base: 0.
    virtual BOOL OnIdle(long count);

    // Profile values go under the company's key from now on.
    void SetRegistryKey(const char* company);
    // The profile file that the profile functions use ("" when the user has
    // no configuration folder).
    std::string GetProfilePath() const;
    // The profile value, or defaultValue ("" for null) when it is not there.
    CString GetProfileString(const char* section, const char* entry,
                             const char* defaultValue = nullptr) const;
    // Writes a profile value; FALSE when it cannot be written.
    BOOL WriteProfileString(const char* section, const char* entry, const char* value);

    const char* m_pszAppName;
    CString m_strRegistryKey;  // the company; "" until SetRegistryKey
    CString m_strProfileName;  // "" stands for the application's name
};

#endif
