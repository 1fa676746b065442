# The build links well over a hundred programs and modules, most of them
# large under the sanitizers; LLVM's linker does that several times faster
# than the system's. Used with clang when it is installed (the "lld"
# package); ZEMRA_LLD=OFF keeps the system linker.
option(ZEMRA_LLD "Link with lld when clang is the compiler and ld.lld is installed" ON)
if(ZEMRA_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  find_program(ZEMRA_LLD_PROGRAM ld.lld)
  if(ZEMRA_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
