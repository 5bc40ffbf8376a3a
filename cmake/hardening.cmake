# SPDX-License-Identifier: MIT
# The hardening Debian's own packages get (dpkg-buildflags): fortified calls
# where the optimiser can check them, a stack protector, a read-only GOT.
add_compile_options(-fstack-protector-strong $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro -Wl,-z,now)
