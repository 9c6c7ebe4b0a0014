# The one library of the program, the PC core and the DOS view: everything but the backends' folders and the
# programs' entry points. Both the native and the browser build take it from here; they set FONT_TABLES and
# TESSERA_WARNINGS first.
file(GLOB_RECURSE CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER CORE_SOURCES EXCLUDE REGEX "/src/platform/(screen|window|headless|web)/|_main\\.cpp$")
add_library(tessera_core STATIC ${CORE_SOURCES} ${FONT_TABLES})
target_include_directories(tessera_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
# The about box shows the project's version.
target_compile_definitions(tessera_core PRIVATE TESSERA_VERSION="${PROJECT_VERSION}")
target_compile_options(tessera_core PRIVATE ${TESSERA_WARNINGS})

# The about picture, the main screen's top left (slot 23 of the interface icons, as idf export names
# it): the application's icon, on the desktop and on the page.
set(ABOUT_PICTURE ICON23.png)
