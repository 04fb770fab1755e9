# Debian's z80asm, and a rule that assembles small Z80 programs into ROM images.
velbor_require_program(VELBOR_Z80ASM z80asm z80asm)

# velbor_assemble_z80(IMAGES_VAR SOURCE_DIR OUTPUT_DIR WHAT PROGRAM...):
# SOURCE_DIR/PROGRAM.asm becomes OUTPUT_DIR/PROGRAM.rom; IMAGES_VAR receives
# the list of images.
function(velbor_assemble_z80 images_var source_dir output_dir what)
  set(images)
  foreach(program ${ARGN})
    set(image ${output_dir}/${program}.rom)
    add_custom_command(OUTPUT ${image}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
      COMMAND ${VELBOR_Z80ASM} -o ${image} ${source_dir}/${program}.asm
      DEPENDS ${source_dir}/${program}.asm
      COMMENT "Assembling the ${what} ${program}")
    list(APPEND images ${image})
  endforeach()
  set(${images_var} ${images} PARENT_SCOPE)
endfunction()
