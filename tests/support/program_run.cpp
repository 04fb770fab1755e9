#include "tests/support/program_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/test_platform.h"

namespace testing_support {

std::string ShellQuoted(const std::string& text) {
    return "'" + text + "'";
}

ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& shellPrefix, int timeoutSeconds) {
    const TempDir captures;
    const auto out = captures.Path() / "stdout", err = captures.Path() / "stderr";
    std::string command =
        shellPrefix + " timeout " + std::to_string(timeoutSeconds) + " " + ShellQuoted(program);
    for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
    command += " >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
    const pid_t shell = ::fork();
    if (shell == 0) {
        ::execl("/bin/bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (shell < 0 || ::waitpid(shell, &status, 0) != shell) return {-1, {}, {}};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
}

}  // namespace testing_support
