# The browser build's libraries: built by scripts/web from Debian's source packages into
# SKIFFS_WEB_PREFIX, plus Debian's header-only libraries, under the same target names the
# desktop build finds, so the folders' CMake files link them alike.
set(SKIFFS_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
  "Where scripts/web installed the browser build's libraries")
set(_p "${SKIFFS_WEB_PREFIX}")
if(NOT EXISTS "${_p}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${_p}: run scripts/web first")
endif()

# Debian's header-only libraries, each through a folder holding that library alone (never
# the host's /usr/include, whose C library headers are not the browser's).
set(_headers "${CMAKE_BINARY_DIR}/web-headers")
foreach(dir glm nlohmann stb tweeny)
  file(MAKE_DIRECTORY "${_headers}")
  file(CREATE_LINK "/usr/include/${dir}" "${_headers}/${dir}" SYMBOLIC)
endforeach()

function(skiffs_web_target name)
  cmake_parse_arguments(A "" "" "LIBS;INCLUDES;LINK;DEFS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(l ${A_LIBS})
    list(APPEND libs "${_p}/lib/lib${l}.a")
  endforeach()
  target_link_libraries(${name} INTERFACE ${libs} ${A_LINK})
  target_include_directories(${name} SYSTEM INTERFACE ${A_INCLUDES})
  target_compile_definitions(${name} INTERFACE ${A_DEFS})
endfunction()

skiffs_web_target(glm::glm INCLUDES "${_headers}")
skiffs_web_target(nlohmann_json::nlohmann_json INCLUDES "${_headers}")
skiffs_web_target(PkgConfig::STB LIBS stb INCLUDES "${_headers}/stb")
skiffs_web_target(pugixml::pugixml LIBS pugixml INCLUDES "${_p}/include")
skiffs_web_target(SQLite::SQLite3 LIBS sqlite3 INCLUDES "${_p}/include" LINK -lidbfs.js)
skiffs_web_target(SKIFFS::md LIBS md INCLUDES "${_p}/include/md")
skiffs_web_target(SDL2::SDL2 LIBS SDL2 INCLUDES "${_p}/include" "${_p}/include/SDL2"
  LINK -sUSE_WEBGL2=1 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
skiffs_web_target(SDL2_mixer::SDL2_mixer LIBS SDL2_mixer INCLUDES "${_p}/include/SDL2")
skiffs_web_target(SDL2_ttf::SDL2_ttf LIBS SDL2_ttf freetype INCLUDES "${_p}/include/SDL2" "${_p}/include/freetype2")
skiffs_web_target(PkgConfig::IMGUI LIBS imgui INCLUDES "${_p}/include/imgui")
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
