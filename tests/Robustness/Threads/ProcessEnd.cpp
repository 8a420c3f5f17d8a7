// A process that ends while one of its threads is blocked in the module: the suite's exit_mid_wait, which
// the stress starts as a process of its own, with a camera file system of its own.

#include "Robustness/Threads/ProcessEnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zkvora::test {
namespace {

constexpr const char* kRootVariable = "ZKVORA_ROOT";

/// This process's environment, but for the camera file system, which the process gets a folder of its own
/// for.
std::vector<std::string> EnvironmentWithRoot(const std::filesystem::path& root)
{
    std::vector<std::string> variables;
    const std::string prefix = std::string(kRootVariable) + "=";
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, prefix.c_str(), prefix.size()) != 0)
            variables.emplace_back(*variable);
    }
    variables.push_back(prefix + root.string());
    return variables;
}

/// Its exit status as it reads in a failure.
std::string Describe(int status)
{
    if (WIFSIGNALED(status))
        return "was ended by signal " + std::to_string(WTERMSIG(status));
    return "exited with " + std::to_string(WEXITSTATUS(status));
}

} // namespace

bool ProcessEndsCleanlyWhileAThreadWaits(const char* blockedIn)
{
    std::string scratch = (std::filesystem::temp_directory_path() / "zkvora-process-end-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        ADD_FAILURE() << "could not make a folder for the process: " << std::strerror(errno);
        return false;
    }
    std::vector<std::string> variables = EnvironmentWithRoot(std::filesystem::path(scratch) / "root");
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string program = ZKVORA_EXIT_MID_WAIT;
    std::string wait = blockedIn;
    char* arguments[] = {program.data(), wait.data(), nullptr};

    // What it reports on its error stream is the finding, and reaches this one's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned == 0) {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    if (spawned != 0) {
        ADD_FAILURE() << "could not start " << program << ": " << std::strerror(spawned);
        return false;
    }
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(clean) << "a process that ended while a thread waited in a " << blockedIn << " "
                       << Describe(status);
    return clean;
}

} // namespace zkvora::test
