# numiko_glob_library(<target> <dir> [EXCLUDE regex] [DEPS ...])
# A static library made of every .cpp under <dir>; an empty folder yields an
# interface library so that dependants can link it before it has code.
function(numiko_glob_library target dir)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  if(ARG_EXCLUDE)
    list(FILTER _srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(_srcs)
    add_library(${target} STATIC ${_srcs})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Files per translation unit in the tests' unity builds (0: the whole folder).
set(NUMIKO_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together in one unit")

# numiko_test_dir(<dir> [TIMEOUT seconds] DEPS ...): one GoogleTest
# executable test-<name> per folder of tests (compiled a few files at a time in
# a unity build), each test registered in CTest
# with the folder's name as its label (ctest -L e2e / -LE e2e) and a time
# limit (300 s unless given), and built by the target numiko-tests.
function(numiko_test_dir dir)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  get_filename_component(_name "${dir}" NAME)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(test-${_name} ${_srcs})
  target_link_libraries(test-${_name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test-${_name} PRIVATE
    NUMIKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    NUMIKO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # In a sanitizer build the tests' own code (long test bodies that run
  # once) is not optimised: with UndefinedBehaviorSanitizer, -O1 doubles its
  # compile time, and -O0 keeps every check. The code under test stays -O1.
  if(CMAKE_BUILD_TYPE STREQUAL "Sanitize")
    target_compile_options(test-${_name} PRIVATE -O0)
  endif()
  # In the ordinary build the tests' own code is compiled at -O1 with line
  # tables only: a test body runs once, so -O2 buys nothing there, and the
  # lighter setting makes each test file about a quarter cheaper to compile
  # while a failure still names its file and line. The libraries under test
  # keep the build type's -O2 -g.
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(test-${_name} PRIVATE -O1 -g1)
  endif()
  # Most of a test file's compile time is parsing the same heavy headers
  # (GoogleTest, the engine, JsonCpp): a unity build compiles the folder's
  # files a few at a time in one translation unit, so the headers are parsed
  # once per batch. Helpers local to a test file therefore need names that
  # do not clash with those of other files in the folder.
  set_target_properties(test-${_name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${NUMIKO_TEST_UNITY_BATCH})
  # GCC takes a fixture in a file's anonymous namespace, once that file is
  # included into the unit, for a type shared between files, and says so
  # once per test (a thousand lines of noise); within one unit it is not.
  target_compile_options(test-${_name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  gtest_discover_tests(test-${_name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "NUMIKO_SOURCE_DIR=${PROJECT_SOURCE_DIR}" LABELS ${_name})
  if(NOT TARGET numiko-tests)
    add_custom_target(numiko-tests)
  endif()
  add_dependencies(numiko-tests test-${_name})
endfunction()

# numiko_link(<target> <deps...>): links with PUBLIC or INTERFACE, whichever the
# target's kind allows (a library without sources yet is an interface library).
function(numiko_link target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()

function(numiko_define target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_compile_definitions(${target} INTERFACE ${ARGN})
  else()
    target_compile_definitions(${target} PUBLIC ${ARGN})
  endif()
endfunction()
