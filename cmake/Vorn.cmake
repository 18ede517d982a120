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
function(vorn_library name)
  cmake_parse_arguments(V "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${V_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${V_PUBLIC_LIBS} PRIVATE ${V_PRIVATE_LIBS})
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

# vorn_test(NAME SOURCES ... [LIBS ...]): one GoogleTest executable for one library, run by CTest.
function(vorn_test name)
  if(NOT VORN_TESTS)
    return()
  endif()
  cmake_parse_arguments(V "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${V_SOURCES})
  # Tests are compiled without optimisation: most of the build's time, little of the suite's.
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE ${V_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${VORN_LIB_DIR}")
  target_compile_definitions(${name} PRIVATE
    VORN_STAGE_DIR="${VORN_STAGE_DIR}"
    VORN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VORN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  set(environment)
  if(VORN_SANITIZE)
    # The programs a test starts (the host) inherit the suppressions.
    set(environment PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60 ${environment})
endfunction()
