# velbor_require(PACKAGE DEBIAN_PACKAGE [find_package arguments...]): finds a
# package, and stops the configure step with the Debian package to install
# when it is missing, so no part of the build or the tests drops out silently.
macro(velbor_require package debian_package)
  find_package(${package} ${ARGN} QUIET)
  if(NOT ${package}_FOUND)
    message(FATAL_ERROR "${package} was not found: install the Debian package ${debian_package} "
                        "(bash scripts/setup.sh installs everything the build needs)")
  endif()
endmacro()

# velbor_require_program(VARIABLE PROGRAM DEBIAN_PACKAGE)
function(velbor_require_program variable program debian_package)
  find_program(${variable} ${program})
  if(NOT ${variable})
    message(FATAL_ERROR "${program} was not found: install the Debian package ${debian_package} "
                        "(bash scripts/setup.sh installs everything the build needs)")
  endif()
endfunction()
