# web.cmake — the WebAssembly build's libraries and flags (included by the top
# CMakeLists.txt when the toolchain is emscripten).
#
#   deps           scripts/web-deps fetches and builds SQLite, SDL2 and Recast/Detour
#                  once into build/web/deps (checked by version and hash)
#   imported       nlohmann_json::nlohmann_json, SQLite::SQLite3, web_sdl2 (SDL2 + WebGL2)
#   Recast Detour  compiled here from the fetched tree, under the names the native
#                  build links by
#   flags          WebAssembly exceptions, -O2, no threads, big single-caller
#                  functions left as calls; our own memcmp and memcpy
#   web_link()     link options of the two programs: castaway_node (the headless
#                  runner under node, the host's files seen as they are) and castaway
#                  (the browser game, its assets and the baked navigation meshes
#                  packed into castaway.data)

set(CASTAWAY_WEB_ONE_CALLER_INLINE 100 CACHE STRING "Largest function (in the optimiser's units) folded into its only caller")
set(CASTAWAY_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Where the WebAssembly libraries are fetched and built")
set(_prefix "${CASTAWAY_WEB_DEPS}/prefix")
# Cheap when everything is there already: it only compares the stamps.
execute_process(COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/web-deps" "${CASTAWAY_WEB_DEPS}"
                RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "scripts/web-deps failed (${_rc}); its last line says why")
endif()

# Debian's emscripten runs acorn from Debian's node module folder; node from
# other packagers does not look there, so every link is told.
set(_node_env env "NODE_PATH=/usr/share/nodejs")
set(CMAKE_CXX_LINKER_LAUNCHER ${_node_env})
set(CMAKE_C_LINKER_LAUNCHER ${_node_env})

# WebAssembly's own exceptions: emscripten's JS-based ones (-fexceptions) route
# every call under a cleanup through a JS trampoline, which cost the runner a
# quarter of its start. Browsers since 2021-22 and node 17 run them. The
# toolchain's clang warns that it will drop the experimental coroutines its own
# library still needs.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_prefix}/include")

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${_prefix}/lib/libsqlite3.a")
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE "${_prefix}/include")

add_library(Threads::Threads INTERFACE IMPORTED)

add_library(web_sdl2 STATIC IMPORTED)
set_target_properties(web_sdl2 PROPERTIES IMPORTED_LOCATION "${_prefix}/lib/libSDL2.a")
target_include_directories(web_sdl2 SYSTEM INTERFACE "${_prefix}/include/SDL2")
target_link_options(web_sdl2 INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# Recast/Detour from the fetched tree, warnings of their own left to them.
set(_recast "${CASTAWAY_WEB_DEPS}/recast")
file(GLOB _recast_src "${_recast}/Recast/Source/*.cpp")
file(GLOB _detour_src "${_recast}/Detour/Source/*.cpp")
add_library(Recast STATIC ${_recast_src})
target_include_directories(Recast SYSTEM PUBLIC "${_recast}/Recast/Include")
add_library(Detour STATIC ${_detour_src})
target_include_directories(Detour SYSTEM PUBLIC "${_recast}/Detour/Include")
foreach(lib Recast Detour)
  target_compile_options(${lib} PRIVATE -w)
endforeach()

# Options every WebAssembly program links with. The optimiser folds every
# function with one caller into that caller, however big: V8 starts on baseline
# code and swaps in optimised code only on a function's next call, so a loop
# over the island's tiles folded into the one call of the navigation mesh build
# ran all of it on baseline code. Bigger single-caller functions stay calls.
set(CASTAWAY_WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1 -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=${CASTAWAY_WEB_ONE_CALLER_INLINE})

# memcmp and memcpy a word at a time, not a byte (see src/platform/browser/memory.cpp).
set(CASTAWAY_WEB_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/browser/memory.cpp)

function(web_link_node target)
  target_sources(${target} PRIVATE ${CASTAWAY_WEB_SOURCES})
  # The runner sees the host's files as native programs do (scripts, stores,
  # the source tree's assets), and its exit status is node's.
  target_link_options(${target} PRIVATE ${CASTAWAY_WEB_LINK} -sNODERAWFS=1 -sEXIT_RUNTIME=1
                      -sENVIRONMENT=node)
endfunction()

# The browser game: castaway.js/.wasm, and castaway.data with the assets, the
# scenes' navigation meshes (CASTAWAY_NAV_DIR, baked before this link) and the
# interface font, unpacked where the program looks for them. The page (index.html
# and the files beside it) comes from src/web/ when it is there, else a plain one.
set(CASTAWAY_FONT_DIR /usr/share/fonts/truetype/dejavu)
# The JS helpers SDL's Web Audio driver calls, which only emscripten's own SDL
# port asks for; a response file, as their '$' names do not survive the shell.
file(WRITE ${CMAKE_BINARY_DIR}/sdl-js.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")
function(web_link_browser target)
  target_sources(${target} PRIVATE ${CASTAWAY_WEB_SOURCES})
  target_compile_definitions(${target} PRIVATE CASTAWAY_PACKED_ASSETS="/assets" CASTAWAY_PACKED_NAV="/nav")
  target_link_options(${target} PRIVATE ${CASTAWAY_WEB_LINK} -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    @${CMAKE_BINARY_DIR}/sdl-js.rsp
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${CASTAWAY_NAV_DIR}@/nav"
    "SHELL:--preload-file ${CASTAWAY_FONT_DIR}/DejaVuSans.ttf@${CASTAWAY_FONT_DIR}/DejaVuSans.ttf"
    "SHELL:--preload-file ${CASTAWAY_FONT_DIR}/DejaVuSans-Bold.ttf@${CASTAWAY_FONT_DIR}/DejaVuSans-Bold.ttf")
  file(GLOB_RECURSE _assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_assets} ${CASTAWAY_NAV_STAMP})
  # The phone page keeps the store in IndexedDB and calls into the game.
  target_link_options(${target} PRIVATE -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','ccall','UTF8ToString']")
  if(EXISTS ${CMAKE_SOURCE_DIR}/src/web/build_site.mjs)
    # The static site a phone downloads: page, program, icons, offline copy.
    find_program(CASTAWAY_NODE_FOR_SITE node REQUIRED)
    file(GLOB _page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/web/*)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_page_files})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CASTAWAY_NODE_FOR_SITE} ${CMAKE_SOURCE_DIR}/src/web/build_site.mjs ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/site
      COMMENT "The site for phones in ${CMAKE_BINARY_DIR}/site")
  else()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/cmake/web-page ${CMAKE_BINARY_DIR}
      COMMENT "Page files from cmake/web-page")
  endif()
endfunction()
