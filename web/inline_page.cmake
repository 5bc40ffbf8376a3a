# SPDX-License-Identifier: MIT
# quarvelline.html from the template with everything inside it, so that it
# opens from disk with no server and reaches nothing outside itself.
#   cmake -DTEMPLATE=page.html -DSTYLE=page.css -DMODULE=quarvelline_web.js -DSCRIPT=page.js -DWORKER=band_worker.js
#         -DSCHEMATIC=schematic.svg -DVERSION=4.0.0.0 -DMAX_BYTES=2097152 -DOUTPUT=quarvelline.html -P inline_page.cmake
file(READ ${TEMPLATE} page)
file(READ ${STYLE} style)
file(READ ${MODULE} module)
file(READ ${SCRIPT} script)
file(READ ${WORKER} worker)
file(READ ${SCHEMATIC} schematic)
# The picture goes in as an element: no XML declaration there.
string(REGEX REPLACE "^<\\?xml[^>]*>[\r\n]*" "" schematic "${schematic}")
string(REPLACE "<svg " "<svg role=\"img\" aria-label=\"Принципиальная схема кварвеллина\" " schematic "${schematic}")
foreach(text IN ITEMS module script worker)
  string(TOLOWER "${${text}}" lower)
  string(FIND "${lower}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${text} holds \"</script\", which would end its element early")
  endif()
endforeach()
# No inserted text may hold a placeholder, which a later replacement would take.
foreach(text IN ITEMS style module script worker schematic)
  string(FIND "${${text}}" "@QUARVELLINE_" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${text} holds \"@QUARVELLINE_\"")
  endif()
endforeach()
string(REPLACE "@QUARVELLINE_PAGE_SCRIPT@" "${script}" page "${page}")
string(REPLACE "@QUARVELLINE_BAND_WORKER@" "${worker}" page "${page}")
string(REPLACE "@QUARVELLINE_MODULE@" "${module}" page "${page}")
string(REPLACE "@QUARVELLINE_SCHEMATIC@" "${schematic}" page "${page}")
string(REPLACE "@QUARVELLINE_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@QUARVELLINE_STYLE@" "${style}" page "${page}")
string(LENGTH "${page}" bytes)
if(bytes GREATER MAX_BYTES)
  message(FATAL_ERROR "quarvelline.html would be ${bytes} bytes, more than ${MAX_BYTES}")
endif()
file(WRITE ${OUTPUT} "${page}")
