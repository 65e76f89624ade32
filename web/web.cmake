# The browser build (configured by web/build.sh with emcmake): the same game linked against
# SDL2, SDL2_image, freetype and SDL2_ttf built for the web into CARCARE_WEB_DEPS.
set(CARCARE_WEB_DEPS "" CACHE PATH "prefix of the libraries built for the web")
if(NOT EXISTS "${CARCARE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "CARCARE_WEB_DEPS (${CARCARE_WEB_DEPS}) has no SDL2 for the web: use web/build.sh")
endif()
# The page's file system holds the data at /carcare (packed in carcare.data).
set(CARCARE_DATA_ROOT /carcare)

# Engine lookups that find nothing throw and are caught at the operation's boundary.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# This libc++ has coroutines only under <experimental/coroutine>; web/include bridges it.
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/include)
add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/include/web_compat.h")
# Sequences hand over to each other by symmetric transfer, which clang compiles to tail calls.
add_compile_options(-mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CARCARE_WEB_DEPS}/include")
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set(libs "")
foreach(l SDL2_ttf freetype SDL2_image SDL2)
  file(GLOB found "${CARCARE_WEB_DEPS}/lib/lib${l}.a" "${CARCARE_WEB_DEPS}/lib/lib${l}-static.a")
  if(NOT found)
    message(FATAL_ERROR "no lib${l}.a in ${CARCARE_WEB_DEPS}/lib")
  endif()
  list(GET found 0 first)
  list(APPEND libs ${first})
endforeach()
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CARCARE_WEB_DEPS}/include;${CARCARE_WEB_DEPS}/include/SDL2"
  INTERFACE_LINK_LIBRARIES "${libs}")

# carcare.js, carcare.wasm and carcare.data beside the page (web/index.html).
function(carcare_web_page)
  set(fonts /usr/share/fonts/truetype/dejavu)
  target_link_options(carcare PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,ccall]"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/carcare/scenes"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/carcare/assets"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf"
    "--exclude-file=*.md")
  set_target_properties(carcare PROPERTIES SUFFIX ".js")
  # The data is packed at link time: a changed scene or picture links the page again.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/* ${CMAKE_SOURCE_DIR}/assets/*)
  set_property(TARGET carcare APPEND PROPERTY LINK_DEPENDS ${packed})
  add_custom_command(TARGET carcare POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/index.html
            $<TARGET_FILE_DIR:carcare>/index.html)
endfunction()
