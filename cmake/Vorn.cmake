# Build helpers shared by every folder of the project.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../platform/win/cmake/VornVersion.cmake)

# Adds each listed folder; a folder without a CMakeLists.txt (a misspelt name) stops the configure.
function(vorn_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "vorn_add_subdirectories: the folder ${dir} has no CMakeLists.txt")
    endif()
    add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
  endforeach()
endfunction()

# vorn_public_headers(TARGET PREFIX HEADER ...): the headers a library of the system offers its users,
# each reached as "PREFIX/HEADER" (as "shared/blkutil.h"). The library's include folder, in the build
# tree, holds a forwarding header for each of them and nothing else, so that a target reaches only the
# headers of the libraries it links, and the repository's root is on no include path.
function(vorn_public_headers target prefix)
  set(dir ${CMAKE_BINARY_DIR}/include/${target})
  set(wanted)
  foreach(header IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "vorn_public_headers(${target}): there is no header ${header}")
    endif()
    set(forward ${dir}/${prefix}/${header})
    file(CONFIGURE OUTPUT ${forward}
      CONTENT "// A header of ${target}.\n#include \"${CMAKE_CURRENT_SOURCE_DIR}/${header}\"\n")
    list(APPEND wanted ${forward})
  endforeach()
  # A header taken off the list is no longer reachable.
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${dir}/*)
  foreach(old IN LISTS present)
    if(NOT old IN_LIST wanted)
      file(REMOVE ${old})
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${dir})
  else()
    target_include_directories(${target} PUBLIC ${dir})
  endif()
endfunction()

# vorn_check_layering(): stops the configure when a target compiles a source file of another folder
# or has another folder of the sources on its include path (the repository's root among them), so
# that what a module uses is only what its CMakeLists.txt links. A target's own folder is the one
# whose CMakeLists.txt makes it; the tests of a folder (its tests/) take their folder's files too.
# The build tree (generated sources, the libraries' include folders) and the platform layers'
# public include folders are open to all.
function(vorn_check_layering)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(targets)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    get_property(made DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND dirs ${subdirs})
    list(APPEND targets ${made})
  endwhile()
  set(faults)
  foreach(target IN LISTS targets)
    get_target_property(home ${target} SOURCE_DIR)
    set(own ${home})
    if(own MATCHES "/tests$")
      get_filename_component(own ${own} DIRECTORY)
    endif()
    get_target_property(type ${target} TYPE)
    set(sources)
    set(includes)
    get_target_property(sources ${target} SOURCES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      get_target_property(includes ${target} INCLUDE_DIRECTORIES)
    endif()
    get_target_property(offered ${target} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(kind IN ITEMS sources includes offered)
      foreach(path IN LISTS ${kind})
        if(NOT path OR path MATCHES "NOTFOUND$" OR path MATCHES "^\\$<")
          continue()
        endif()
        get_filename_component(path ${path} ABSOLUTE BASE_DIR ${home})
        cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${path} NORMALIZE in_sources)
        cmake_path(IS_PREFIX own ${path} NORMALIZE in_own)
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE in_build)
        if(NOT in_sources OR in_build OR (in_own AND NOT path STREQUAL CMAKE_SOURCE_DIR))
          continue()
        endif()
        if(NOT kind STREQUAL "sources" AND path MATCHES "^${CMAKE_SOURCE_DIR}/platform/.*/include$")
          continue()
        endif()
        file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${path})
        if(shown STREQUAL "")
          set(shown "the repository's root")
        endif()
        if(kind STREQUAL "sources")
          list(APPEND faults "${target} compiles ${shown}, a file of another folder")
        else()
          list(APPEND faults "${target} has ${shown} on its include path")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    list(REMOVE_DUPLICATES faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "vorn_check_layering: a target reaches into another folder:\n  ${text}")
  endif()
endfunction()

# vorn_staged_run_path(TARGET PATH ...): what the installation holds finds its libraries only through
# paths relative to itself ($ORIGIN), in the build folder as in a copy of the installation anywhere
# else, so a copy never reaches back into the build tree.
function(vorn_staged_run_path target)
  list(JOIN ARGN ";" paths)
  set_target_properties(${target} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "${paths}")
endfunction()

# vorn_library(NAME SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A platform layer: a shared library in the module folder's lib/, with its public headers in include/.
# Nothing replaces a layer's function from outside, so a layer's calls of its own functions are bound
# inside it: the compiler may inline them and call them directly (-fno-semantic-interposition), and
# the linker binds the calls the compiler still leaves to the table of exported functions
# (-Bsymbolic-functions). Only functions are bound: a layer's data stays one copy for the process.
function(vorn_library name)
  cmake_parse_arguments(V "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${V_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${V_PUBLIC_LIBS} PRIVATE ${V_PRIVATE_LIBS})
  target_compile_options(${name} PRIVATE -fno-semantic-interposition)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
  vorn_staged_run_path(${name} "\$ORIGIN")
endfunction()

# vorn_module(TARGET FILE_NAME SOURCES ... [LIBS ...] [LINKABLE])
# A host module: a shared object with the system's file name (vornui.arx, ...) staged in the module
# folder. Everything but the module's exports is hidden and bound inside the module, so each module
# keeps its own copy of the code compiled into it (the application shell's statics among them).
# A LINKABLE module (the object enabler) is also a library other modules link against: its file
# name is its soname, so a module linking it finds it beside itself ($ORIGIN).
function(vorn_module target file_name)
  cmake_parse_arguments(V "LINKABLE" "OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  if(NOT V_OUTPUT_DIR)
    set(V_OUTPUT_DIR ${VORN_STAGE_DIR})
  endif()
  if(V_LINKABLE)
    add_library(${target} SHARED ${V_SOURCES})
  else()
    add_library(${target} MODULE ${V_SOURCES})
  endif()
  get_filename_component(base ${file_name} NAME_WE)
  get_filename_component(ext ${file_name} LAST_EXT)
  file(RELATIVE_PATH rel ${V_OUTPUT_DIR} ${VORN_LIB_DIR})
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${base} SUFFIX ${ext}
    LIBRARY_OUTPUT_DIRECTORY ${V_OUTPUT_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(V_OUTPUT_DIR STREQUAL VORN_STAGE_DIR)
    vorn_staged_run_path(${target} "\$ORIGIN/${rel}" "\$ORIGIN")
  else()
    # A module of a test's own folder also finds what it links in the build tree.
    set_target_properties(${target} PROPERTIES BUILD_RPATH "\$ORIGIN/${rel};\$ORIGIN")
  endif()
  target_link_libraries(${target} PRIVATE ${V_LIBS})
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
  # Every module carries the product's version, which the about box and the upgrade read from the file.
  vorn_version_record(${target} FILE_VERSION ${VORN_PRODUCT_VERSION})
endfunction()

# Tests are compiled without optimisation (most of the build's time, little of the suite's) and know
# where the staged installation, the sources and the build are.
function(vorn_compile_as_test target)
  target_compile_options(${target} PRIVATE -O0)
  target_compile_definitions(${target} PRIVATE
    VORN_STAGE_DIR="${VORN_STAGE_DIR}"
    VORN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VORN_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# vorn_test_support(NAME [SOURCES ...] [LIBS ...]): fixtures and helpers that the tests of several
# libraries take, whose headers their users include from the library's own folder: compiled as the
# tests are (an object library), or only headers when there are no sources.
function(vorn_test_support name)
  if(NOT VORN_TESTS)
    return()
  endif()
  cmake_parse_arguments(V "" "" "SOURCES;LIBS" ${ARGN})
  if(V_SOURCES)
    add_library(${name} OBJECT ${V_SOURCES})
    vorn_compile_as_test(${name})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${V_LIBS} GTest::gtest)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${V_LIBS} GTest::gtest)
  endif()
endfunction()

# vorn_test(NAME SOURCES ... [LIBS ...]): one GoogleTest executable for one library, run by CTest.
function(vorn_test name)
  if(NOT VORN_TESTS)
    return()
  endif()
  cmake_parse_arguments(V "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${V_SOURCES})
  vorn_compile_as_test(${name})
  target_link_libraries(${name} PRIVATE ${V_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${VORN_LIB_DIR}")
  include(GoogleTest)
  set(environment)
  if(VORN_SANITIZE)
    # The programs a test starts (the host) inherit the suppressions.
    set(environment PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60 ${environment})
endfunction()
