# Browser build: nlohmann_json is header-only; its headers are reached through the
# host_headers folder the toolchain file puts on the include path.
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
endif()
set(nlohmann_json_FOUND TRUE)
