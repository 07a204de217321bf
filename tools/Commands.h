// The functions behind the tool's commands (one group per source file).
#ifndef TARVEL_TOOLS_COMMANDS_H
#define TARVEL_TOOLS_COMMANDS_H

#include "tools/Command.h"

namespace tool {

// TableCommands.cpp: maintenance of the data files.
int RunCreate(const Invocation& call);
int RunLoad(const Invocation& call);
int RunExport(const Invocation& call);
int RunDump(const Invocation& call);

// ParamCommands.cpp: the loaded system parameters and the user's profile.
int RunParams(const Invocation& call);
int RunProfileSetLevel(const Invocation& call);

}  // namespace tool

#endif
