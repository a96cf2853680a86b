# Toolchain for the browser build:
#   cmake -S . -B build/web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake
# (`./run --web` and the browser end-to-end test do this). It is emscripten's
# own toolchain plus what this code base needs from Debian's emscripten 3.1.6.
if(NOT KNOTWORK_EMSCRIPTEN_ROOT)
  execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE _em_root OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _em_result)
  if(NOT _em_result EQUAL 0 OR NOT _em_root)
    set(_em_root /usr/share/emscripten)
  endif()
  set(KNOTWORK_EMSCRIPTEN_ROOT ${_em_root} CACHE PATH "emscripten's root folder")
endif()
include(${KNOTWORK_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

get_filename_component(_knotwork_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# The flags this code base needs there are added after project() by
# cmake/web/project_include.cmake, on every configure, so an existing build
# folder picks up changes too.
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/web/project_include.cmake)

# The optimiser's JavaScript tools need Debian's node modules.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# No tests, benchmarks or fuzzers in the browser; they build natively.
set(KNOTWORK_TESTS OFF CACHE BOOL "" FORCE)
set(KNOTWORK_BENCH OFF CACHE BOOL "" FORCE)
set(KNOTWORK_FUZZ OFF CACHE BOOL "" FORCE)
set(KNOTWORK_SANITIZE OFF CACHE BOOL "" FORCE)

# Header-only libraries come from the host's /usr/include, but the whole of it
# must not be on the path (its C library headers are the host's). A folder
# with links to just those libraries stands in, and small package configs
# in cmake/web/ give find_package() their usual targets.
set(KNOTWORK_HOST_HEADERS ${CMAKE_BINARY_DIR}/host_headers CACHE INTERNAL "")
file(MAKE_DIRECTORY ${KNOTWORK_HOST_HEADERS})
foreach(_dir glm stb nlohmann toml++ CLI)
  if(EXISTS /usr/include/${_dir} AND NOT EXISTS ${KNOTWORK_HOST_HEADERS}/${_dir})
    file(CREATE_LINK /usr/include/${_dir} ${KNOTWORK_HOST_HEADERS}/${_dir} SYMBOLIC)
  endif()
endforeach()
foreach(_pkg glm nlohmann_json CLI11 tomlplusplus)
  set(${_pkg}_DIR ${CMAKE_CURRENT_LIST_DIR}/web CACHE PATH "" FORCE)
endforeach()
