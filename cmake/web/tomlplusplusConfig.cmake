# Browser build: tomlplusplus is header-only; its headers are reached through the
# host_headers folder the toolchain file puts on the include path.
if(NOT TARGET tomlplusplus::tomlplusplus)
  add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED)
endif()
set(tomlplusplus_FOUND TRUE)
