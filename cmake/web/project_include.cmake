# Browser build flags, added right after project() (the toolchain file
# names this file in CMAKE_PROJECT_INCLUDE).
#  - Its C++ library has coroutines only under std::experimental: a small
#    <coroutine> header maps them into std.
#  - web_compat.h, included ahead of every C++ file, adds std::bit_cast and
#    floating-point to_chars, which that library lacks.
#  - Without -fexceptions a throw aborts.
#  - Header-only libraries through the host_headers folder of links.
get_filename_component(_knotwork_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
add_compile_options(
  -fexceptions
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-isystem ${_knotwork_root}/src/platform/web_include>"
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${_knotwork_root}/src/platform/web_include/web_compat.h>"
  "$<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>"
  "SHELL:-isystem ${KNOTWORK_HOST_HEADERS}")
add_link_options(-fexceptions)
