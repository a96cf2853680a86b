# The browser build's page: the game's wasm and its preloaded assets, the page
# shell, the web app manifest, the service worker and the icons, which the
# build draws itself (a small program run under node).

set(KNOTWORK_WEB_LINK_OPTIONS
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap
  -sMINIFY_HTML=0
  -lidbfs.js
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/index.html"
  # The font goes as its atlas, baked at build time (see below).
  "SHELL:--exclude-file *.ttf"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/baked_font/DejaVuSans.font@/assets/fonts/DejaVuSans.font")
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  list(APPEND KNOTWORK_WEB_LINK_OPTIONS -O2)
endif()

# The icon painter runs at build time under node, so it is a wasm program
# with everything in one file and the real file system.
if(NOT TARGET knotwork_app_icons)
  add_executable(knotwork_app_icons
    ${CMAKE_SOURCE_DIR}/src/platform/app_icon_main.cpp ${CMAKE_SOURCE_DIR}/src/platform/app_icon.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/vector_canvas.cpp ${CMAKE_SOURCE_DIR}/src/platform/image_file.cpp)
  target_include_directories(knotwork_app_icons PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(knotwork_app_icons PRIVATE knotwork_core)
  target_link_options(knotwork_app_icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1 -O1)
  find_program(KNOTWORK_NODE node REQUIRED)

  add_executable(knotwork_font_baker
    ${CMAKE_SOURCE_DIR}/src/platform/font_baker_main.cpp ${CMAKE_SOURCE_DIR}/src/platform/font.cpp)
  target_include_directories(knotwork_font_baker PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(knotwork_font_baker PRIVATE knotwork_core)
  target_link_options(knotwork_font_baker PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -O2)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/baked_font/DejaVuSans.font
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/baked_font
    COMMAND ${KNOTWORK_NODE} $<TARGET_FILE:knotwork_font_baker> ${CMAKE_SOURCE_DIR}/assets/fonts/DejaVuSans.ttf
            ${CMAKE_BINARY_DIR}/baked_font/DejaVuSans.font
    DEPENDS knotwork_font_baker ${CMAKE_SOURCE_DIR}/assets/fonts/DejaVuSans.ttf
    COMMENT "Baking the font atlas")
  add_custom_target(knotwork_baked_font DEPENDS ${CMAKE_BINARY_DIR}/baked_font/DejaVuSans.font)
endif()

# knotwork_web_site(TARGET SITE_DIR EXECUTABLE): EXECUTABLE becomes
# SITE_DIR/index.html (+ .js, .wasm, .data) with the page's other files, all
# built by TARGET.
function(knotwork_web_site target site exe)
  set_target_properties(${exe} PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${site})
  target_link_options(${exe} PRIVATE ${KNOTWORK_WEB_LINK_OPTIONS})
  set_property(TARGET ${exe} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_property(TARGET ${exe} APPEND PROPERTY LINK_DEPENDS ${assets} ${CMAKE_BINARY_DIR}/baked_font/DejaVuSans.font)
  add_dependencies(${exe} knotwork_baked_font)
  set(icons ${site}/icon-192.png ${site}/icon-512.png ${site}/icon-maskable-512.png)
  add_custom_command(OUTPUT ${icons}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND ${KNOTWORK_NODE} $<TARGET_FILE:knotwork_app_icons> ${site}
    DEPENDS knotwork_app_icons
    COMMENT "Drawing the app icons")
  add_custom_command(OUTPUT ${site}/manifest.webmanifest
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${site}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest)
  # The service worker names its cache after the build's files.
  add_custom_command(OUTPUT ${site}/sw.js
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web/sw.js -DSITE=${site}
            -P ${CMAKE_SOURCE_DIR}/cmake/stamp_service_worker.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/cmake/stamp_service_worker.cmake ${exe}
            ${site}/manifest.webmanifest)
  add_custom_target(${target} ALL DEPENDS ${exe} ${icons} ${site}/manifest.webmanifest ${site}/sw.js)
endfunction()
