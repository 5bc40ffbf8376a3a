# SPDX-License-Identifier: MIT
# Debian installs manual pages and changelogs gzipped, reproducibly: best
# compression, no name or time stamp in the header.
find_program(GZIP_EXECUTABLE gzip REQUIRED)

# Adds the rule that makes FILE.gz beside FILE (an absolute path in the build
# tree) and sets OUT to the compressed file's path.
function(quarvelline_gzip file out)
  get_filename_component(folder ${file} DIRECTORY)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${file}.gz
                     COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${name} > ${name}.gz
                     WORKING_DIRECTORY ${folder}
                     DEPENDS ${file}
                     COMMENT "Compressing ${name}")
  set(${out} ${file}.gz PARENT_SCOPE)
endfunction()
