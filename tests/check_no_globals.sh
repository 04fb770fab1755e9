#!/usr/bin/env bash
# The emulation core keeps its state in objects: no library of it may define
# a variable in a writable section (.data, .bss and their thread-local kin),
# function-local statics included. Constant tables sit in .rodata or, where
# they hold pointers, .data.rel.ro. Only the compiler's own exception
# personality pointer is allowed.
#   check_no_globals.sh LIBRARY...
set -euo pipefail
found=0
for library in "$@"; do
  writable=$(objdump -t "$library" |
    awk '$0 ~ / O / && $0 ~ /[ \t]\.(data|bss|tdata|tbss)/ && $0 !~ /\.data\.rel\.ro/' |
    grep -v 'DW\.ref\.__gxx_personality_v0' || true)
  if [ -n "$writable" ]; then
    echo "$(basename "$library") defines mutable globals:"
    echo "$writable" | awk '{print "  " $NF}' | c++filt
    found=1
  fi
done
exit "$found"
