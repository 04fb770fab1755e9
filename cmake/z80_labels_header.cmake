# Turns the label file z80asm writes (one "name: equ $hhhh" a line) into a C++
# header of the labels that start with a capital letter; lower-case labels are
# the program's own jump targets. Run with -DLABELS= -DHEADER= -DPROGRAM=.
file(STRINGS ${LABELS} lines)
set(constants "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*):[ \t]+equ[ \t]+\\$([0-9a-fA-F]+)$")
    message(FATAL_ERROR "${LABELS}: not a label line: ${line}")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(value ${CMAKE_MATCH_2})
  if(name MATCHES "^[A-Z]")
    string(APPEND constants "inline constexpr std::uint16_t ${name} = 0x${value};\n")
  endif()
endforeach()
string(TOUPPER "${PROGRAM}" guard)
file(WRITE ${HEADER}
  "// Made by the build from ${PROGRAM}.asm: its capitalised labels.\n"
  "#ifndef VELBOR_Z80_PROGRAM_${guard}_H\n#define VELBOR_Z80_PROGRAM_${guard}_H\n\n"
  "#include <cstdint>\n\nnamespace z80_programs::${PROGRAM} {\n\n${constants}\n}  // namespace z80_programs::${PROGRAM}\n\n#endif\n")
