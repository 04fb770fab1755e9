// Runs of a real program from a test: its exit status, stdout and stderr,
// through bash, so that a test may put a shell prefix before it.
#ifndef VELBOR_TESTS_SUPPORT_PROGRAM_RUN_H
#define VELBOR_TESTS_SUPPORT_PROGRAM_RUN_H

#include <string>
#include <vector>

namespace testing_support {

// What a run left: its exit status (-1 when a signal ended the shell, 124 when
// the run was cut off), all it wrote to stdout and to stderr.
struct ProgramOutcome {
    int status;
    std::string out, err;
};

// The text in single quotes, one word for the shell (the text holds none).
std::string ShellQuoted(const std::string& text);

// Runs program with arguments, each one word, under timeout seconds;
// shellPrefix runs before it in the same command ("cd DIR &&", "env -u
// DISPLAY", "ulimit -f 1;"). A hang fails as status 124.
ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& shellPrefix = {}, int timeoutSeconds = 120);

}  // namespace testing_support

#endif
