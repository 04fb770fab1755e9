# Debian's z80asm, and a rule that assembles small Z80 programs into ROM images.
velbor_require_program(VELBOR_Z80ASM z80asm z80asm)

# velbor_assemble_z80(IMAGES_VAR SOURCE_DIR OUTPUT_DIR HEADER_DIR WHAT PROGRAM...):
# SOURCE_DIR/PROGRAM.asm becomes OUTPUT_DIR/PROGRAM.rom, and its labels that
# start with a capital letter (the addresses and values the C++ side reads,
# as equ names) become the constants of HEADER_DIR/PROGRAM.h, in the
# namespace z80_programs::PROGRAM. IMAGES_VAR receives the images and headers.
# (A fuzz corpus keeps its headers elsewhere: every file of a corpus is an input.)
function(velbor_assemble_z80 images_var source_dir output_dir header_dir what)
  set(images)
  foreach(program ${ARGN})
    set(image ${output_dir}/${program}.rom)
    set(labels ${header_dir}/${program}.labels)
    set(header ${header_dir}/${program}.h)
    add_custom_command(OUTPUT ${image} ${header}
      BYPRODUCTS ${labels}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir} ${header_dir}
      COMMAND ${VELBOR_Z80ASM} -o ${image} -L${labels} ${source_dir}/${program}.asm
      COMMAND ${CMAKE_COMMAND} -DLABELS=${labels} -DHEADER=${header} -DPROGRAM=${program}
              -P ${CMAKE_SOURCE_DIR}/cmake/z80_labels_header.cmake
      DEPENDS ${source_dir}/${program}.asm ${CMAKE_SOURCE_DIR}/cmake/z80_labels_header.cmake
      COMMENT "Assembling the ${what} ${program}")
    list(APPEND images ${image} ${header})
  endforeach()
  set(${images_var} ${images} PARENT_SCOPE)
endfunction()
