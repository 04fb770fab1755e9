// Checks that need a file to be unreadable or a folder unwritable, for tests
// that may run as root, who reads and writes every file whatever its mode.
#ifndef VELBOR_TESTS_SUPPORT_WITHOUT_RIGHTS_H
#define VELBOR_TESTS_SUPPORT_WITHOUT_RIGHTS_H

#include <functional>

namespace testing_support {

// Runs check and expects it to hold: as the user nobody in a child process
// when the test runs as root (skipped, saying so, when there is no such
// user), as itself otherwise.
void RunWithoutRights(const std::function<bool()>& check);

}  // namespace testing_support

#endif
