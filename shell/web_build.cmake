# The game for the browser, built by emscripten (tools/build-web runs it):
# the same rules and pages, with the web_*.cpp files in place of the desktop
# program's start, downloads, PNG reader, picture read-ahead, colour keys,
# surface locks, key codes and texture edges. zlib comes from Debian's
# source package, given as BRINEBASH_WEB_ZLIB_SOURCE.

file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS
  shell/*.cpp render/*.cpp game/*.cpp scene/*.cpp match/*.cpp world/*.cpp
  characters/*.cpp frontend/*.cpp persistence/*.cpp settings/*.cpp replay/*.cpp
  exact_math/*.cpp)
list(REMOVE_ITEM WEB_SOURCES
  ${CMAKE_SOURCE_DIR}/shell/main.cpp
  ${CMAKE_SOURCE_DIR}/replay/verify_main.cpp
  ${CMAKE_SOURCE_DIR}/persistence/url_download.cpp
  ${CMAKE_SOURCE_DIR}/render/png_file.cpp
  ${CMAKE_SOURCE_DIR}/render/picture_prefetch.cpp
  ${CMAKE_SOURCE_DIR}/render/texture_wrap.cpp
  ${CMAKE_SOURCE_DIR}/render/colour_key.cpp
  ${CMAKE_SOURCE_DIR}/render/surface_pixels.cpp
  ${CMAKE_SOURCE_DIR}/shell/key_code.cpp)

if(NOT BRINEBASH_WEB_ZLIB_SOURCE)
  message(FATAL_ERROR "BRINEBASH_WEB_ZLIB_SOURCE: the folder of zlib's sources")
endif()
# The replays take only zlib's CRC-32.
add_library(web_zlib STATIC ${BRINEBASH_WEB_ZLIB_SOURCE}/crc32.c)
target_include_directories(web_zlib PUBLIC ${BRINEBASH_WEB_ZLIB_SOURCE})
target_compile_options(web_zlib PRIVATE -w)

set_source_files_properties(shell/asset_folder.cpp PROPERTIES COMPILE_DEFINITIONS
  "BRINEBASH_DATA_FROM_BIN=\"\";BRINEBASH_SOURCE_ASSETS=\"\"")
set_source_files_properties(shell/command_line.cpp PROPERTIES COMPILE_DEFINITIONS
  "BRINEBASH_VERSION=\"${PROJECT_VERSION}\"")

add_executable(brinebash ${WEB_SOURCES})
target_include_directories(brinebash PRIVATE ${CMAKE_SOURCE_DIR})
# Exceptions on: without them every throw aborts the page, even one the
# game catches (a thread that cannot start, for one).
target_compile_options(brinebash PRIVATE -ffp-contract=off -fno-fast-math -fexceptions)
target_link_libraries(brinebash PRIVATE web_zlib)
# SDL 1.2, SDL_image (the browser's decoders, on files preloaded with the
# page), SDL_ttf and SDL_mixer are emscripten's own; immediate-mode GL is
# emulated over WebGL.
target_link_options(brinebash PRIVATE
  -sLEGACY_GL_EMULATION=1 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
  -sENVIRONMENT=web -fexceptions
  --use-preload-plugins
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/Resource@/assets"
  --exclude-file "*.LICENSE.txt")
set_target_properties(brinebash PROPERTIES SUFFIX ".js")
