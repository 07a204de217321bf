// The message-loop hooks: the host's loop hands the library's application
// object its messages before dispatch and its idle time.
#include "frame/ExportFailures.h"
#include "frame/ExportFrame.h"
#include "platform/CWinApp.h"
#include "tarvel/tarvel.h"

extern "C" {

TARVEL_API BOOL FilterDllMsg(MSG* message) {
    return frame::RunExport(
        [&]() -> BOOL {
            CWinApp* app = AfxGetApp();
            return app ? app->PreTranslateMessage(message) : 0;
        },
        [] { return frame::failure::kNotHandled; });
}

TARVEL_API void ProcessDllIdle(void) {
    frame::RunExport(
        [] {
            CWinApp* app = AfxGetApp();
            if (!app) return;
            for (long count = 0; app->OnIdle(count); ++count) {
            }
        },
        [] {});
}

}  // extern "C"
