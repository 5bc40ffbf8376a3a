# SPDX-License-Identifier: MIT
# Build tools from Debian's packages; a missing one stops the configuration
# with the package to install.
function(quarvelline_require_tool variable program package)
  find_program(${variable} ${program})
  if(NOT ${variable})
    message(FATAL_ERROR "${program} was not found; the build needs it. "
                        "Install the Debian package ${package} (bash scripts/deps.sh does).")
  endif()
endfunction()
