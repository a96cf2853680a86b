# Shared build settings and the two helpers every folder uses.

# Knot positions are part of the level format: single-precision formulas must
# round exactly as written, so no fused multiply-add anywhere.
add_compile_options(-ffp-contract=off)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
endif()

if(KNOTWORK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# knotwork_library(NAME DEPS...): src/NAME/*.cpp as the library knotwork_NAME.
# Includes are written from src/, e.g. #include "core/log.h".
function(knotwork_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  if(sources)
    add_library(knotwork_${name} STATIC ${sources})
    target_include_directories(knotwork_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(knotwork_${name} PUBLIC ${ARGN})
  else()
    add_library(knotwork_${name} INTERFACE)
    target_include_directories(knotwork_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(knotwork_${name} INTERFACE ${ARGN})
  endif()
endfunction()

# knotwork_tests(NAME DEPS...): tests/NAME/*.cpp as one GoogleTest binary whose
# cases CTest lists one by one.
function(knotwork_tests name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name}_tests PRIVATE
    KNOTWORK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KNOTWORK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
endfunction()
