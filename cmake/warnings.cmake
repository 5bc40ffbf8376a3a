# SPDX-License-Identifier: MIT
# The code without Qt also spells out every conversion that can lose a value
# or a sign, every shadowed name and every cast.
function(quarvelline_strict_warnings)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast)
  endforeach()
endfunction()
