# The helpers shared by the tests (temporary directories, USER's clock,
# outside tools, golden pictures), as the library zemra_test_support. The
# benchmarks borrow some of them, so a build of the benchmarks alone makes
# it too.

# The tests and benchmarks start the reference peer, a Python program, some
# hundreds of times. They run the system's interpreter (the one
# tools/install-deps.sh installs) rather than whatever comes first on PATH:
# a version manager's shim there starts a shell, and often a larger
# interpreter, on every start, ten times the cost.
find_program(ZEMRA_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ZEMRA_PYTHON3)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  set(ZEMRA_PYTHON3 "${Python3_EXECUTABLE}" CACHE FILEPATH "The Python the tests run" FORCE)
endif()

function(zemra_test_support_library)
  if(TARGET zemra_test_support)
    return()
  endif()
  find_package(GTest REQUIRED)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
  add_library(zemra_test_support STATIC ${sources})
  target_include_directories(zemra_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(zemra_test_support PUBLIC zemra_platform GTest::gtest)
  target_compile_definitions(zemra_test_support PRIVATE
    ZEMRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZEMRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_compile_definitions(zemra_test_support PUBLIC ZEMRA_PYTHON3="${ZEMRA_PYTHON3}")
  zemra_warnings(zemra_test_support)
endfunction()
