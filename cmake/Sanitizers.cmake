# ASan + UBSan for the whole build. Any report aborts the process, so a test
# that triggers one fails instead of printing and passing.
set(_zemra_sanitize_checks -fsanitize=address,undefined -fno-sanitize-recover=all)
if(ZEMRA_SANITIZE)
  add_compile_options(${_zemra_sanitize_checks} -fno-omit-frame-pointer)
  add_link_options(${_zemra_sanitize_checks} -fno-omit-frame-pointer)
endif()
# Fuzz builds instrument every library for coverage; only the fuzz
# executables themselves link the libFuzzer driver.
if(ZEMRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZEMRA_FUZZ needs clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Coverage feedback serves only the code a fuzz target runs: the tests and
# the benchmarks, added after this in the calling directory, are compiled
# without it (quicker to build and to run). A fuzz target's own source gets
# it with -fsanitize=fuzzer.
function(zemra_without_fuzz_coverage)
  get_directory_property(options COMPILE_OPTIONS)
  list(REMOVE_ITEM options -fsanitize=fuzzer-no-link)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()

# The benchmarks are built beside the sanitized tests only so that they keep
# building; they are measured in a release build of their own. Their own
# code is compiled without the checks' instrumentation, which would double
# its build time, and without optimisation, which took three fifths of
# what was left; they still link the sanitizers' runtime, which the
# libraries they call need.
function(zemra_without_sanitizer_instrumentation)
  get_directory_property(options COMPILE_OPTIONS)
  list(REMOVE_ITEM options ${_zemra_sanitize_checks})
  if(ZEMRA_SANITIZE)
    list(APPEND options -O0)
  endif()
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()
