// Runs the `tarvel` tool of this build (or another program) as a separate
// process, with extra environment, in a chosen folder, and collects its exit
// status and output.
#ifndef TARVEL_TESTS_SUPPORT_TOOLPROCESS_H
#define TARVEL_TESTS_SUPPORT_TOOLPROCESS_H

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestFolder.h"

namespace tarvel_test {

inline std::string ToolPath() { return std::string(TARVEL_BINARY_DIR) + "/tools/tarvel"; }

// The longest a tool run may take.
constexpr unsigned kToolSeconds = 60;

struct ToolRun {
    // The exit status; -1 when the tool did not exit (a crash, a hang), 99
    // when a sanitizer found a fault in it.
    int status = -1;
    std::string out;
    std::string err;
};

// A tool run started in the background (StartTool); FinishTool waits for it.
struct ToolChild {
    pid_t pid = -1;
    std::string outPath;
    std::string errPath;
};

// Starts program with args in cwd, with env (name, value) set on top of this
// process's environment. Output is collected through files in outDir.
inline ToolChild StartProgram(const std::string& program, const std::vector<std::string>& args,
                              const std::string& cwd, const std::string& outDir,
                              const std::vector<std::pair<std::string, std::string>>& env = {}) {
    ToolChild child{-1, outDir + "/.tool-out", outDir + "/.tool-err"};
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);

    child.pid = fork();
    if (child.pid == 0) {
        int out = open(child.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(child.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
        if (chdir(cwd.c_str()) != 0) _exit(127);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        // In a sanitizer build a fault found in the tool ends it with a status
        // of its own, never taken for the tool's 1.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            const char* options = getenv(name);
            std::string withExit = std::string(options ? options : "") + ":exitcode=99";
            setenv(name, withExit.c_str(), 1);
        }
        alarm(kToolSeconds);  // a tool that hangs is ended (and reported as no exit)
        execv(raw[0], raw.data());
        _exit(127);
    }
    return child;
}

// The same for the tool.
inline ToolChild StartTool(const std::vector<std::string>& args, const std::string& cwd,
                           const std::string& outDir,
                           const std::vector<std::pair<std::string, std::string>>& env = {}) {
    return StartProgram(ToolPath(), args, cwd, outDir, env);
}

// Waits for a program started by StartProgram or StartTool and collects what
// it wrote.
inline ToolRun FinishTool(const ToolChild& child) {
    ToolRun run;
    int wstatus = 0;
    if (child.pid > 0 && waitpid(child.pid, &wstatus, 0) == child.pid && WIFEXITED(wstatus))
        run.status = WEXITSTATUS(wstatus);
    run.out = TestFolder::Read(child.outPath);
    run.err = TestFolder::Read(child.errPath);
    unlink(child.outPath.c_str());
    unlink(child.errPath.c_str());
    return run;
}

// Runs program to its end (StartProgram, then FinishTool).
inline ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& cwd, const std::string& outDir) {
    return FinishTool(StartProgram(program, args, cwd, outDir));
}

// Runs the tool to its end (StartTool, then FinishTool).
inline ToolRun RunTool(const std::vector<std::string>& args, const std::string& cwd,
                       const std::string& outDir,
                       const std::vector<std::pair<std::string, std::string>>& env = {}) {
    return FinishTool(StartTool(args, cwd, outDir, env));
}

}  // namespace tarvel_test

#endif
