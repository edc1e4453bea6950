# Project-wide helpers: every module is a static library built from the .cpp files of
# its folder. Types and asset loaders are registered by explicit calls at start-up
# (engine/EngineTypes.h, game/GameTypes.h), so the libraries link as usual.

set(MUGSHOT_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # -Wrestrict: GCC 12 reports false positives inside libstdc++ string code at -O2.
  list(APPEND MUGSHOT_WARNINGS -Wshadow=local -Wno-restrict)
endif()
if(MUGSHOT_WERROR)
  list(APPEND MUGSHOT_WARNINGS -Werror)
endif()

# Fuzz targets run under the sanitizers too; one build can be both (ci-sanitize).
if(MUGSHOT_SANITIZE OR MUGSHOT_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(MUGSHOT_FUZZ)
  # Coverage for everything the targets reach, not only the target files.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# mugshot_module(NAME DIRS dir... [DEPS lib...])
function(mugshot_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS M_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    # Nothing built yet: an interface library keeps the dependents linking.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${MUGSHOT_WARNINGS})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()
