# Project-wide helpers: every module is a static library built from the .cpp files of
# its folder. Types register themselves from static initialisers, so every link of
# one of our libraries takes the whole archive; using the same link feature
# everywhere keeps CMake from seeing one library linked two ways.

set(MUGSHOT_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # -Wrestrict: GCC 12 reports false positives inside libstdc++ string code at -O2.
  list(APPEND MUGSHOT_WARNINGS -Wshadow=local -Wno-restrict)
endif()
if(MUGSHOT_WERROR)
  list(APPEND MUGSHOT_WARNINGS -Werror)
endif()

if(MUGSHOT_FUZZ)
  # Coverage for everything the targets reach, not only the target files.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(MUGSHOT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(mugshot_whole_archive out)
  set(items)
  foreach(lib IN LISTS ARGN)
    if(TARGET ${lib})
      get_target_property(kind ${lib} TYPE)
      if(kind STREQUAL "STATIC_LIBRARY" AND NOT lib MATCHES "::")
        get_target_property(ours ${lib} MUGSHOT_MODULE)
        if(ours)
          list(APPEND items "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
          continue()
        endif()
      endif()
    endif()
    list(APPEND items ${lib})
  endforeach()
  set(${out} ${items} PARENT_SCOPE)
endfunction()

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
    mugshot_whole_archive(deps ${M_DEPS})
    target_link_libraries(${name} INTERFACE ${deps})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES MUGSHOT_MODULE TRUE)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${MUGSHOT_WARNINGS})
  mugshot_whole_archive(deps ${M_DEPS})
  target_link_libraries(${name} PUBLIC ${deps})
endfunction()

# mugshot_link(TARGET lib...): link our modules whole, others as usual.
function(mugshot_link target)
  mugshot_whole_archive(deps ${ARGN})
  target_link_libraries(${target} PRIVATE ${deps})
endfunction()
