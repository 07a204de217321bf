// tarvel: the command-line host of the pricing library.
//
//   tarvel [--data DIR] COMMAND [ARGUMENTS and OPTIONS in any order]
//
// --data DIR points the library's profile and data folder at DIR (through
// QUILLON_PROFILE_LOCATION and QUILLON_DATABASE_LOCATION) and reloads the
// system parameters before the command runs; without it the library finds its
// data folder itself. Paths the user gives stay relative to the folder the
// tool was started in.
#include "tarvel/tarvel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CException.h"
#include "tools/Command.h"

using namespace tool;

namespace {

void PrintHelp(FILE* out) {
    std::fprintf(out, "usage: tarvel [--data DIR] COMMAND ...\n\ncommands:\n");
    for (const Command& command : AllCommands())
        std::fprintf(out, "  %s %s\n      %s\n", command.name, command.usage, command.summary);
    std::fprintf(out,
                 "\nOptions may stand before or after a command's arguments.\n"
                 "Exit status: 0 success, 1 problems reported, 2 bad usage or a file that "
                 "cannot be opened.\n");
}

// The number of words of args, from first on, that name command (0: no match).
size_t MatchCommand(const Command& command, const std::vector<std::string>& args, size_t first) {
    std::string_view name = command.name;
    size_t words = 0;
    while (!name.empty()) {
        size_t space = name.find(' ');
        std::string_view word = name.substr(0, space);
        if (first + words >= args.size() || args[first + words] != word) return 0;
        ++words;
        name = space == std::string_view::npos ? std::string_view() : name.substr(space + 1);
    }
    return words;
}

// Splits "--name=value" into name and value; "--name" gives no value.
struct OptionWord {
    std::string name;
    std::string value;
    bool hasValue = false;
};

OptionWord SplitOption(const std::string& word) {
    OptionWord option;
    std::string body = word.substr(2);
    size_t equals = body.find('=');
    option.name = body.substr(0, equals);
    if (equals != std::string::npos) {
        option.value = body.substr(equals + 1);
        option.hasValue = true;
    }
    return option;
}

// Takes the value of an option from "--name=value" or from the next word.
bool TakeValue(const OptionWord& option, const std::vector<std::string>& args, size_t& i,
               std::string& value) {
    if (option.hasValue) {
        value = option.value;
        return true;
    }
    if (i + 1 >= args.size()) return false;
    value = args[++i];
    return true;
}

std::string StartDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// Points the library at dataDir; kExitOk, or kExitUsage when it is no folder.
int UseDataFolder(const Invocation& call, const std::string& dataDir, std::string& absolute) {
    std::string path = call.UserPath(dataDir);
    char resolved[PATH_MAX];
    struct stat st {};
    if (dataDir.empty() || !realpath(path.c_str(), resolved) || stat(resolved, &st) != 0 ||
        !S_ISDIR(st.st_mode))
        return Fail(kExitUsage, "cannot open data folder " + dataDir);
    absolute = resolved;
    setenv("QUILLON_PROFILE_LOCATION", resolved, 1);
    setenv("QUILLON_DATABASE_LOCATION", resolved, 1);
    return kExitOk;
}

// The command line, parsed: the invocation and the data folder asked for.
struct CommandLine {
    Invocation call;
    std::string dataDir;
    bool haveData = false;
};

// The command named at args[i] (the longest match), or null.
const Command* FindCommand(const std::vector<std::string>& args, size_t i, size_t& words) {
    const Command* found = nullptr;
    words = 0;
    for (const Command& command : AllCommands()) {
        size_t matched = MatchCommand(command, args, i);
        if (matched > words) {
            words = matched;
            found = &command;
        }
    }
    return found;
}

// Sorts the words after the command into options and arguments. Returns the
// exit status to stop with (help, bad usage), or none to run the command.
std::optional<int> ParseCommandWords(const std::vector<std::string>& args, size_t i,
                                     CommandLine& line) {
    Invocation& call = line.call;
    const Command& command = *call.command;
    bool optionsEnded = false;
    for (; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded || word.size() < 3 || word.rfind("--", 0) != 0) {
            if (word == "--")
                optionsEnded = true;
            else
                call.args.push_back(word);
            continue;
        }
        OptionWord option = SplitOption(word);
        if (option.name == "help") {
            std::printf("usage: tarvel [--data DIR] %s %s\n", command.name, command.usage);
            return kExitOk;
        }
        if (option.name == "data") {
            if (!TakeValue(option, args, i, line.dataDir))
                return UsageError(call, "--data needs a folder");
            line.haveData = true;
            continue;
        }
        const CommandOption* known = nullptr;
        for (const CommandOption& candidate : command.options)
            if (option.name == candidate.name) known = &candidate;
        if (!known) return UsageError(call, "unknown option " + word);
        std::string value;
        if (known->takesValue) {
            if (!TakeValue(option, args, i, value))
                return UsageError(call, "--" + option.name + " needs a value");
        } else if (option.hasValue) {
            return UsageError(call, "--" + option.name + " takes no value");
        }
        call.options[option.name] = value;
    }
    int count = static_cast<int>(call.args.size());
    if (count < command.minArgs) return UsageError(call, "missing argument");
    if (count > command.maxArgs) return UsageError(call, "too many arguments");
    return std::nullopt;
}

// Parses the whole command line. Returns the exit status to stop with, or
// none to run the command.
std::optional<int> ParseCommandLine(const std::vector<std::string>& args, CommandLine& line) {
    size_t i = 0;
    for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
        if (args[i] == "--help") {
            PrintHelp(stdout);
            return kExitOk;
        }
        OptionWord option = SplitOption(args[i]);
        if (option.name != "data") return UsageError(line.call, "unknown option " + args[i]);
        if (!TakeValue(option, args, i, line.dataDir))
            return UsageError(line.call, "--data needs a folder");
        line.haveData = true;
    }
    if (i < args.size() && (args[i] == "help" || args[i] == "-h")) {
        PrintHelp(stdout);
        return kExitOk;
    }
    if (i >= args.size()) {
        PrintHelp(stderr);
        return kExitUsage;
    }
    size_t words = 0;
    line.call.command = FindCommand(args, i, words);
    if (!line.call.command) {
        std::fprintf(stderr, "tarvel: unknown command %s\n\n", args[i].c_str());
        PrintHelp(stderr);
        return kExitUsage;
    }
    return ParseCommandWords(args, i + words, line);
}

// Runs the command. The table classes run inside the tool, outside any
// export frame: a library exception ends the command as a reported problem.
int RunCommand(const Invocation& call) {
    try {
        return call.command->run(call);
    } catch (CException* error) {
        std::string what = error->What().str();
        error->Delete();
        return Fail(kExitProblems, std::string(call.command->name) + " stopped: " + what);
    } catch (const std::exception& error) {
        return Fail(kExitProblems, std::string(call.command->name) + " stopped: " + error.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    line.call.startDir = StartDirectory();
    if (std::optional<int> stop = ParseCommandLine({argv + 1, argv + argc}, line)) return *stop;

    std::string absoluteData;
    if (line.haveData) {
        int rc = UseDataFolder(line.call, line.dataDir, absoluteData);
        if (rc != kExitOk) return rc;
    }
    if (line.call.command->needsDataFolder) {
        ReloadSystemParameters();
        if (line.haveData && chdir(absoluteData.c_str()) != 0)
            return Fail(kExitUsage, "cannot open data folder " + line.dataDir);
    }
    return RunCommand(line.call);
}
