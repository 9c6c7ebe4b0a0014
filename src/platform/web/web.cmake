# The browser build: the program on the web backend, and nothing else. Configured on its own with
# emscripten (`emcmake cmake -S . -B build-web -DTESSERA_HOST_BUILD=build`, which `make web`
# does); the font tables and TESSERA.IDF are the native build's, made by its tools.
set(TESSERA_HOST_BUILD "" CACHE PATH "The native build folder, with its font tables and TESSERA.IDF")
set(FONT_TABLES ${TESSERA_HOST_BUILD}/generated/font_tables.cpp)
set(INTERFACE_ICONS ${TESSERA_HOST_BUILD}/bin/TESSERA.IDF)
set(REPLAY ${TESSERA_HOST_BUILD}/bin/tessera-replay)
if(NOT EXISTS "${FONT_TABLES}" OR NOT EXISTS "${INTERFACE_ICONS}" OR NOT EXISTS "${REPLAY}")
  message(FATAL_ERROR "TESSERA_HOST_BUILD must name a native build folder that has built its font tables, "
                      "TESSERA.IDF and tessera-replay (make web builds them first)")
endif()
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The native build's warnings; clang's -Wconversion also takes in the sign changes GCC's leaves out,
# and clang's name for GCC's -Wmissing-declarations (a function of ours outside an anonymous
# namespace that no header declares) is -Wmissing-prototypes.
set(TESSERA_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion -Wmissing-prototypes)
set(WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/web)

include(${CMAKE_SOURCE_DIR}/cmake/core.cmake)

# The program ends by throwing ProgramHalt to its entry point. Catching costs a JavaScript call
# around every call that might throw, so only the entry point, which catches it, is built for it:
# a throw needs no such build, passes through the rest unwound by the browser, no destructors run,
# and the program is over then.
set_source_files_properties(src/shell/tessera_web_main.cpp PROPERTIES COMPILE_OPTIONS -fexceptions)

# What the screen backends share: the pointer gate, the viewport, the changed-area drawing and
# the cursor.
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${WEB_DIR}/*.cpp)
add_executable(tessera src/shell/tessera_web_main.cpp ${WEB_SOURCES}
               src/platform/screen/windowinput.cpp src/platform/screen/windowframe.cpp)
target_link_libraries(tessera PRIVATE tessera_core)
target_compile_options(tessera PRIVATE ${TESSERA_WARNINGS})
# emcc's JavaScript optimiser runs on node and needs Debian's acorn.
set_target_properties(tessera PROPERTIES SUFFIX .js CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
target_link_options(tessera PRIVATE
  -fexceptions
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  # Asyncify takes any function that may reach an indirect call for one that may wait: operator
  # new (its new-handler), the C library's formatting (its stream's write) and the C++ library
  # and its ABI with it, which is most of the program. None of those is ever on the stack while the
  # program waits; left uninstrumented, the code is a quarter smaller and starts sooner.
  -sASYNCIFY_REMOVE=@${WEB_DIR}/asyncify_remove.json
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16777216
  -sENVIRONMENT=web
  -sINVOKE_RUN=0 -sEXPORTED_RUNTIME_METHODS=ccall,FS,addRunDependency,removeRunDependency
  # What the page asks the editor (shell/tessera_web_main.cpp).
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_tessera_drawing_kept,_tessera_set_image,_tessera_set_pixels,_tessera_palette
  --js-library ${WEB_DIR}/library_web.js
  --embed-file ${INTERFACE_ICONS}@/tessera/TESSERA.IDF)
set_property(TARGET tessera APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/library_web.js ${WEB_DIR}/asyncify_remove.json
                                                         ${INTERFACE_ICONS})

configure_file(${WEB_DIR}/manifest.webmanifest ${CMAKE_BINARY_DIR}/manifest.webmanifest COPYONLY)

# The page's icons: the about picture, by the native build's idf.
set(PAGE_ICONS)
foreach(size 32 192 512)
  math(EXPR icon_scale "${size} / 32")
  set(icon ${CMAKE_BINARY_DIR}/icon-${size}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory icons-${size}
    COMMAND ${TESSERA_HOST_BUILD}/bin/idf export ${INTERFACE_ICONS} --each icons-${size} --scale ${icon_scale}
    COMMAND ${CMAKE_COMMAND} -E copy icons-${size}/${ABOUT_PICTURE} ${icon}
    DEPENDS ${INTERFACE_ICONS}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Making the page's ${size} x ${size} icon")
  list(APPEND PAGE_ICONS ${icon})
endforeach()

# The start screen as the program first draws it, which the page shows while the program starts:
# the replay's, run with no steps beside the interface icons.
set(START_SCREEN ${CMAKE_BINARY_DIR}/start-screen.png)
file(WRITE ${CMAKE_BINARY_DIR}/start-screen/no-steps "")
add_custom_command(
  OUTPUT ${START_SCREEN}
  COMMAND ${CMAKE_COMMAND} -E copy ${INTERFACE_ICONS} TESSERA.IDF
  COMMAND ${REPLAY} --screen ${START_SCREEN} no-steps
  DEPENDS ${INTERFACE_ICONS} ${REPLAY}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/start-screen
  COMMENT "Drawing the start screen for the page"
  VERBATIM)

# The page's scripts and the runtime are one file, editor.js, fetched once; the page and the
# service worker name the build by what it keeps, so that a new build replaces the old one's files
# and cache.
set(KEPT_FILES editor.js tessera.wasm manifest.webmanifest icon-32.png icon-192.png icon-512.png
               start-screen.png ${WEB_DIR}/index.html ${WEB_DIR}/sw.js.in)
list(JOIN KEPT_FILES "|" kept_list)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/sw.js ${CMAKE_BINARY_DIR}/editor.js
  COMMAND ${CMAKE_COMMAND} -DPAGE=${WEB_DIR}/index.html -DWORKER=${WEB_DIR}/sw.js.in -DDIR=${CMAKE_BINARY_DIR}
          -DFILES=${kept_list} -DSTART_SCREEN=${START_SCREEN}
          "-DSCRIPTS=${WEB_DIR}/sets.js|${WEB_DIR}/page.js|${CMAKE_BINARY_DIR}/tessera.js" -P ${WEB_DIR}/stamp.cmake
  DEPENDS tessera ${PAGE_ICONS} ${START_SCREEN} ${WEB_DIR}/sw.js.in ${WEB_DIR}/stamp.cmake ${WEB_DIR}/index.html ${WEB_DIR}/page.js
          ${WEB_DIR}/sets.js ${WEB_DIR}/manifest.webmanifest
  COMMENT "Making the page's script and naming the build for the page and its service worker"
  VERBATIM)
add_custom_target(page_files ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/sw.js ${PAGE_ICONS})
