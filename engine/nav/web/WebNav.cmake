# Included by the browser build after ENGINE_SOURCES is globbed and before meadow_engine is
# made: the navigation runs on the page's wasm navigation module (web/nav/nav-bridge.js)
# instead of Recast, with the same NavSystem and NavAgent code. Then:
#   target_include_directories(meadow_engine BEFORE PUBLIC ${MEADOW_WEB_NAV_INCLUDE})
# and no Recast, Detour or DetourCrowd libraries.
list(FILTER ENGINE_SOURCES EXCLUDE REGEX "/engine/nav/NavMeshBuilder\\.cpp$")
file(GLOB MEADOW_WEB_NAV_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND ENGINE_SOURCES ${MEADOW_WEB_NAV_SOURCES})
set(MEADOW_WEB_NAV_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/include)
