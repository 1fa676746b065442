# A precompiled header made once for a group of programs that are all
# compiled alike, each of which then reuses it (target_precompile_headers
# REUSE_FROM) instead of making the same header for itself. It is made by
# an object library `name` of one empty source, compiled by
# `code_function` as the programs' own code is, and as a program's code
# (a header made for a library's position-independent code does not serve
# a program's). The rest of the arguments are the headers.
function(zemra_precompiled_header_library name code_function)
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp CONTENT "// Makes a precompiled header.\n")
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  cmake_language(CALL ${code_function} ${name})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${name} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()
