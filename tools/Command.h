// The commands of the tarvel tool. A command is one function registered with
// its name, usage line, options and argument count in the command table
// (CommandTable.cpp); tarvel.cpp parses the command line against that entry
// and calls the function with what it found.
//
// Exit statuses: 0 success; 1 the command ran and reported problems; 2 bad
// usage or a file that cannot be opened.
#ifndef TARVEL_TOOLS_COMMAND_H
#define TARVEL_TOOLS_COMMAND_H

#include <map>
#include <span>
#include <string>
#include <vector>

namespace tool {

constexpr int kExitOk = 0;
constexpr int kExitProblems = 1;
constexpr int kExitUsage = 2;

struct Command;

// One option a command takes: "--rebuild" (a switch) or "--offset N" (with a value).
struct CommandOption {
    const char* name;  // without the leading dashes
    bool takesValue;
};

// A parsed command line, handed to the command's function.
struct Invocation {
    const Command* command = nullptr;
    std::vector<std::string> args;               // the positional arguments, in order
    std::map<std::string, std::string> options;  // the given options ("" for a switch)
    std::string startDir;                        // the working folder the tool was started in

    bool Has(const char* name) const { return options.count(name) != 0; }
    // The option's value, or fallback when it was not given.
    std::string Value(const char* name, const std::string& fallback = "") const;
    // A path the user gave, made absolute against the folder the tool was
    // started in (the library moves the process into the data folder).
    std::string UserPath(const std::string& path) const;
};

struct Command {
    const char* name;   // one or two words: "load", "profile set-level"
    const char* usage;  // the usage line after the name: "FILE.DB UPDATEFILE [--version N] ..."
    const char* summary;
    std::vector<CommandOption> options;
    int minArgs;
    int maxArgs;
    int (*run)(const Invocation&);
    // false: the command runs without starting the library (no data folder).
    bool needsDataFolder = true;
};

// Every command of the tool, in the order the help lists them.
std::span<const Command> AllCommands();

// Prints "tarvel: <message>" and the command's usage line on standard error;
// returns kExitUsage.
int UsageError(const Invocation& call, const std::string& message);
// Prints "tarvel: <message>" on standard error and returns status.
int Fail(int status, const std::string& message);

}  // namespace tool

#endif
