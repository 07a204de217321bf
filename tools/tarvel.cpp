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

#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// The command line's grammar: every command of the table a subcommand (a
// two-word command nested under its first word), with its options, its
// arguments and --data, which may stand anywhere after the command.
class Grammar {
  public:
    Grammar() : m_app("", "tarvel") {
        m_app.set_help_flag("-h,--help");
        m_app.add_subcommand("help");
        m_app.require_subcommand(1);
        m_app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        m_data.push_back(m_app.add_option("--data", m_dataDir)->type_name("DIR"));
        for (const Command& command : AllCommands()) Add(command);
    }

    // Parses the program's arguments. Returns the exit status to stop with
    // (help, bad usage), or none to run the command.
    // Words after "--" are arguments, whatever they look like.
    std::optional<int> Parse(int argc, const char* const* argv, CommandLine& line) {
        const int mark =
            static_cast<int>(std::find(argv, argv + argc, std::string_view("--")) - argv);
        try {
            m_app.parse(mark, argv);
        } catch (const CLI::CallForHelp&) {
            return Help(Chosen());
        } catch (const CLI::ParseError& error) {
            const Command* command = Chosen();
            if (command == nullptr) {
                const std::vector<std::string> rest = m_app.remaining();
                if (rest.empty() || rest.front().rfind("-", 0) == 0)
                    std::fprintf(stderr, "tarvel: %s\n\n", error.what());
                else
                    std::fprintf(stderr, "tarvel: unknown command %s\n\n", rest.front().c_str());
                PrintHelp(stderr);
                return kExitUsage;
            }
            line.call.command = command;
            return UsageError(line.call, error.what());
        }
        if (m_app.got_subcommand("help")) return Help(nullptr);
        line.call.command = Chosen();
        line.call.args = m_args.at(line.call.command);
        if (mark < argc) line.call.args.insert(line.call.args.end(), argv + mark + 1, argv + argc);
        const int count = static_cast<int>(line.call.args.size());
        if (count < line.call.command->minArgs) return UsageError(line.call, "missing argument");
        if (count > line.call.command->maxArgs) return UsageError(line.call, "too many arguments");
        for (const auto& [option, given] : m_options[line.call.command])
            if (given->count() != 0)
                line.call.options[option->name] =
                    option->takesValue ? given->as<std::string>() : "";
        line.dataDir = m_dataDir;
        line.haveData = std::any_of(m_data.begin(), m_data.end(),
                                    [](const CLI::Option* data) { return data->count() != 0; });
        return std::nullopt;
    }

  private:
    void Add(const Command& command) {
        CLI::App* parent = &m_app;
        std::string_view name = command.name;
        for (size_t space; (space = name.find(' ')) != std::string_view::npos;) {
            const std::string word(name.substr(0, space));
            CLI::App*& group = m_groups[word];
            if (group == nullptr) group = parent->add_subcommand(word)->require_subcommand(1);
            parent = group;
            name = name.substr(space + 1);
        }
        CLI::App* sub = parent->add_subcommand(std::string(name), command.summary);
        m_commands[sub] = &command;
        m_data.push_back(sub->add_option("--data", m_dataDir)->type_name("DIR"));
        for (const CommandOption& option : command.options) {
            const std::string flag = std::string("--") + option.name;
            m_options[&command].emplace_back(
                &option, option.takesValue ? sub->add_option(flag)->type_name("VALUE")
                                           : sub->add_flag(flag)->disable_flag_override());
        }
        sub->add_option("arguments", m_args[&command])
            ->expected(0, CLI::detail::expected_max_vector_size)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }

    // The command whose subcommand was chosen, or null.
    const Command* Chosen() {
        for (CLI::App* app = &m_app;;) {
            std::vector<CLI::App*> chosen = app->get_subcommands();
            if (chosen.empty()) return nullptr;
            auto found = m_commands.find(chosen.front());
            if (found != m_commands.end()) return found->second;
            app = chosen.front();
        }
    }

    static int Help(const Command* command) {
        if (command == nullptr)
            PrintHelp(stdout);
        else
            std::printf("usage: tarvel [--data DIR] %s %s\n\n%s\n", command->name, command->usage,
                        command->summary);
        return kExitOk;
    }

    CLI::App m_app;
    std::string m_dataDir;
    std::map<const CLI::App*, const Command*> m_commands;
    std::map<std::string, CLI::App*> m_groups;  // the first words of two-word commands
    std::vector<CLI::Option*> m_data;           // --data before and after the command
    std::map<const Command*, std::vector<std::pair<const CommandOption*, CLI::Option*>>> m_options;
    std::map<const Command*, std::vector<std::string>> m_args;
};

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
    if (std::optional<int> stop = Grammar().Parse(argc, argv, line)) return *stop;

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
