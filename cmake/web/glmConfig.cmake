# Browser build: glm is header-only; its headers are reached through the
# host_headers folder the toolchain file puts on the include path.
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
endif()
set(glm_FOUND TRUE)
