// The command table: every command of the tool with its usage and options.
#include <cstdio>

#include "tools/Commands.h"

namespace tool {

namespace {

const std::vector<Command>& Commands() {
    // clang-format off
    static const std::vector<Command> commands = {
        {"create", "FILE.DB", "create an empty table file in the data folder", {}, 1, 1,
         RunCreate},
        {"load", "FILE.DB UPDATEFILE [--version N] [--rebuild] [--offset N]",
         "apply an update file to a table (created when missing); prints the messages",
         {{"version", true}, {"rebuild", false}, {"offset", true}}, 2, 2, RunLoad},
        {"export", "FILE.DB [OUT]", "write every record as a text line, in physical order", {},
         1, 2, RunExport},
        {"dump", "FILE.DB [--json]", "every record decoded, one line each", {{"json", false}},
         1, 1, RunDump},
        {"params", "[--json]", "the flag exports and the loaded system parameters",
         {{"json", false}}, 0, 0, RunParams},
        {"profile set-level", "LEVEL",
         "write the user level (SUPERSALES, SALESMNGR, SALESREP, ...) to the profile", {}, 1, 1,
         RunProfileSetLevel, false},
    };
    // clang-format on
    return commands;
}

}  // namespace

std::span<const Command> AllCommands() { return Commands(); }

int UsageError(const Invocation& call, const std::string& message) {
    std::fprintf(stderr, "tarvel: %s\n", message.c_str());
    if (call.command)
        std::fprintf(stderr, "usage: tarvel [--data DIR] %s %s\n", call.command->name,
                     call.command->usage);
    return kExitUsage;
}

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "tarvel: %s\n", message.c_str());
    return status;
}

std::string Invocation::Value(const char* name, const std::string& fallback) const {
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

std::string Invocation::UserPath(const std::string& path) const {
    if (path.empty() || path[0] == '/' || startDir.empty()) return path;
    return startDir + "/" + path;
}

}  // namespace tool
