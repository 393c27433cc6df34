# The game for the browser, built by emscripten (tools/build-web runs it):
# the same rules and pages, with the web_*.cpp files in place of the desktop
# program's start, downloads (none waited for; and the link that watches a
# game), PNG reader, picture read-ahead, colour keys, surface locks, key
# codes, texture edges, text and gamepad. zlib and FreeType come from Debian's source packages,
# given as BRINEBASH_WEB_ZLIB_SOURCE and BRINEBASH_WEB_FREETYPE_SOURCE.

file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS
  shell/*.cpp render/*.cpp game/*.cpp scene/*.cpp match/*.cpp frontend/*.cpp
  persistence/*.cpp settings/*.cpp replay/*.cpp exact_math/*.cpp app/*.cpp)
list(REMOVE_ITEM WEB_SOURCES
  ${CMAKE_SOURCE_DIR}/app/main.cpp
  ${CMAKE_SOURCE_DIR}/app/verify_main.cpp
  ${CMAKE_SOURCE_DIR}/persistence/url_download.cpp
  ${CMAKE_SOURCE_DIR}/persistence/background_download.cpp
  ${CMAKE_SOURCE_DIR}/persistence/waited_download.cpp
  ${CMAKE_SOURCE_DIR}/render/png_file.cpp
  ${CMAKE_SOURCE_DIR}/render/picture_prefetch.cpp
  ${CMAKE_SOURCE_DIR}/render/texture_wrap.cpp
  ${CMAKE_SOURCE_DIR}/render/colour_key.cpp
  ${CMAKE_SOURCE_DIR}/render/surface_pixels.cpp
  ${CMAKE_SOURCE_DIR}/render/text.cpp
  ${CMAKE_SOURCE_DIR}/shell/key_code.cpp
  ${CMAKE_SOURCE_DIR}/shell/gamepad_device.cpp)

if(NOT BRINEBASH_WEB_ZLIB_SOURCE)
  message(FATAL_ERROR "BRINEBASH_WEB_ZLIB_SOURCE: the folder of zlib's sources")
endif()
# The replays take only zlib's CRC-32.
add_library(web_zlib STATIC ${BRINEBASH_WEB_ZLIB_SOURCE}/crc32.c)
target_include_directories(web_zlib PUBLIC ${BRINEBASH_WEB_ZLIB_SOURCE})
target_compile_options(web_zlib PRIVATE -w)

# FreeType draws the game's text from its own font file, as on the desktop;
# only the TrueType parts, none of the libraries it can use besides.
if(NOT BRINEBASH_WEB_FREETYPE_SOURCE)
  message(FATAL_ERROR "BRINEBASH_WEB_FREETYPE_SOURCE: the folder of FreeType's sources")
endif()
foreach(optional ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${optional} ON CACHE BOOL "" FORCE)
endforeach()
add_subdirectory(${BRINEBASH_WEB_FREETYPE_SOURCE} freetype EXCLUDE_FROM_ALL)
target_compile_options(freetype PRIVATE -w)
target_include_directories(freetype PRIVATE ${CMAKE_SOURCE_DIR}/render)
target_compile_definitions(freetype PRIVATE "FT_CONFIG_OPTIONS_H=<web_freetype_options.h>")

set_source_files_properties(shell/asset_folder.cpp PROPERTIES COMPILE_DEFINITIONS
  "BRINEBASH_DATA_FROM_BIN=\"\";BRINEBASH_SOURCE_ASSETS=\"\"")
set_source_files_properties(app/command_line.cpp PROPERTIES COMPILE_DEFINITIONS
  "BRINEBASH_VERSION=\"${PROJECT_VERSION}\"")

add_executable(brinebash ${WEB_SOURCES})
target_include_directories(brinebash PRIVATE ${CMAKE_SOURCE_DIR})
# The board's JSON is read by the header-only nlohmann/json that Debian
# installs; only its own folder is offered, not the host's whole include folder.
find_path(BRINEBASH_NLOHMANN_JSON nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/nlohmann-json)
file(CREATE_LINK ${BRINEBASH_NLOHMANN_JSON}/nlohmann ${CMAKE_BINARY_DIR}/nlohmann-json/nlohmann SYMBOLIC)
target_include_directories(brinebash SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/nlohmann-json)
# Exceptions on: without them every throw aborts the page, even one the
# game catches (a thread that cannot start, for one).
target_compile_options(brinebash PRIVATE -ffp-contract=off -fno-fast-math -fexceptions)
target_link_libraries(brinebash PRIVATE web_zlib freetype)
# Pictures are decoded by emscripten's stb_image when first drawn
# (render/web_png_file.cpp), not all by the page before the game starts.
set_source_files_properties(render/web_png_file.cpp PROPERTIES
  INCLUDE_DIRECTORIES ${EMSCRIPTEN_ROOT_PATH}/third_party)
# SDL 1.2, SDL_image, SDL_ttf and SDL_mixer (its sounds decoded by Web
# Audio) are emscripten's own; immediate-mode GL is emulated over WebGL.
target_link_options(brinebash PRIVATE
  -sLEGACY_GL_EMULATION=1 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
  -sENVIRONMENT=web -fexceptions -sSTB_IMAGE=1
  # The score server's requests, answered on the main loop (emscripten_fetch).
  -sFETCH=1
  # The player's files are kept in IndexedDB (web/play.js mounts it).
  -lidbfs.js
  --use-preload-plugins
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/Resource@/assets"
  --exclude-file "*.LICENSE.txt")
set_target_properties(brinebash PROPERTIES SUFFIX ".js")

# The replay check under Node.js, reading the host's files directly: the
# browser's build of the rules, checked against replays recorded natively.
add_executable(brinebash-verify app/verify_main.cpp app/verify_command.cpp
  persistence/replay_files.cpp persistence/atomic_file.cpp persistence/data_folder.cpp)
file(GLOB WEB_RULES_SOURCES CONFIGURE_DEPENDS match/*.cpp replay/*.cpp exact_math/*.cpp)
target_sources(brinebash-verify PRIVATE ${WEB_RULES_SOURCES})
target_include_directories(brinebash-verify PRIVATE ${CMAKE_SOURCE_DIR})
# Optimised across its files at link time, as the native rules are: the small
# steps are inlined into the figures' loops, about a quarter off each replay.
# Without exceptions: nothing in it catches one, and with them every call that
# might throw goes out through JavaScript and back. The arithmetic is the same
# (WebAssembly has no fused multiply-add to contract into); the regression
# replays under Node.js check it.
target_compile_options(brinebash-verify PRIVATE -ffp-contract=off -fno-fast-math -flto)
target_link_libraries(brinebash-verify PRIVATE web_zlib)
target_link_options(brinebash-verify PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -flto
  # Node.js 18 and later have fetch(), which this emscripten would try on a
  # file path: the WebAssembly is read and compiled at once instead.
  -sWASM_ASYNC_COMPILATION=0)
set_target_properties(brinebash-verify PROPERTIES SUFFIX ".js")
target_compile_definitions(brinebash-verify PRIVATE "BRINEBASH_VERSION=\"${PROJECT_VERSION}\"")
