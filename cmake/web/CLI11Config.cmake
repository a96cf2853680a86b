# Browser build: CLI11 is header-only; its headers are reached through the
# host_headers folder the toolchain file puts on the include path.
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
endif()
set(CLI11_FOUND TRUE)
