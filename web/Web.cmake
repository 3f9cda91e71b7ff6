# The browser build (make web): the game compiled to WebAssembly with emscripten, on SDL2,
# Bullet and SQLite built for it by scripts/setup-web, and a phone page around it (the
# engine mixes its own sound on SDL's audio device, as on the desktop). Included by the
# top-level CMakeLists.txt when the toolchain is emscripten.
set(MEADOW_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
  "Where scripts/setup-web installed the browser build's libraries")
set(MEADOW_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page is written")
if(NOT EXISTS "${MEADOW_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${MEADOW_WEB_DEPS}: run scripts/setup-web")
endif()

# libc++ 13 has the coroutine types only under their older header (engine/routine/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine -fexceptions)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
# No desktop notifications in a page; the navigation runs on the page's wasm navigation
# module instead of Recast (engine/nav/web).
list(FILTER ENGINE_SOURCES EXCLUDE REGEX "/engine/platform/DesktopNotifier\\.cpp$")
list(FILTER ENGINE_SOURCES EXCLUDE REGEX "/engine/nav/web/")
include(engine/nav/web/WebNav.cmake)

add_library(meadow_engine OBJECT ${ENGINE_SOURCES})
target_include_directories(meadow_engine BEFORE PUBLIC ${MEADOW_WEB_NAV_INCLUDE})
target_include_directories(meadow_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(meadow_engine SYSTEM PUBLIC
  ${MEADOW_WEB_DEPS}/include ${MEADOW_WEB_DEPS}/include/SDL2 ${MEADOW_WEB_DEPS}/include/bullet
  ${MEADOW_WEB_DEPS}/include/stb)
target_compile_definitions(meadow_engine PUBLIC GLM_FORCE_XYZW_ONLY=0
  MEADOW_VERSION="${PROJECT_VERSION}")
meadow_batch_sources(meadow_engine)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS game/*.cpp)
add_library(meadow_game OBJECT ${GAME_SOURCES})
target_link_libraries(meadow_game PUBLIC meadow_engine)
meadow_batch_sources(meadow_game)

file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
add_executable(meadow ${APP_SOURCES})
target_link_libraries(meadow PRIVATE meadow_game meadow_engine)
set_target_properties(meadow PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${MEADOW_WEB_OUT}")
# The libraries by path: a -l name makes emcc fetch its own ports instead.
foreach(lib SDL2 BulletDynamics BulletCollision LinearMath sqlite3)
  target_link_libraries(meadow PRIVATE "${MEADOW_WEB_DEPS}/lib/lib${lib}.a")
endforeach()
set(MEADOW_FONTS /usr/share/fonts/truetype/dejavu)
target_link_options(meadow PRIVATE
  -fexceptions -sDISABLE_EXCEPTION_CATCHING=0
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -lidbfs.js
  # SDL's browser audio calls these from its own scripts (a port of SDL would pull them in).
  # (From a file: their names start with a dollar sign, which the shell would eat.)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page.js"
  # The content and the two faces of the font, at the paths the game opens them by.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${MEADOW_FONTS}/DejaVuSans.ttf@${MEADOW_FONTS}/DejaVuSans.ttf"
  "SHELL:--preload-file ${MEADOW_FONTS}/DejaVuSans-Bold.ttf@${MEADOW_FONTS}/DejaVuSans-Bold.ttf"
  "SHELL:--exclude-file *.md")
set_property(TARGET meadow APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/page.js)

# The page around the game: its HTML, the web manifest and the icons for a home screen.
foreach(f index.html manifest.webmanifest)
  configure_file(web/${f} ${MEADOW_WEB_OUT}/${f} COPYONLY)
endforeach()
