# The build links well over a hundred programs and modules, most of them
# large under the sanitizers; LLVM's linker does that several times faster
# than the system's. Used with clang when it is installed (the "lld"
# package); ZEMRA_LLD=OFF keeps the system linker.
#
# Programs and libraries are position-independent, so every pointer in their
# tables (virtual tables, tables of names and handlers) needs a relocation at
# load. Packed (DT_RELR) they take a few kilobytes instead of the hundreds
# the loader otherwise reads, and keeps in memory, at every start. lld packs
# them from version 15 on (with the version mark glibc asks of such files),
# GNU ld from 2.38 on (and only when the C library can load them). Where lld
# cannot, a build without the sanitizers (one that is run for its memory and
# speed) keeps the system linker so that it packs.
option(ZEMRA_LLD "Link with lld when clang is the compiler and ld.lld is installed" ON)

function(zemra_linker_version command pattern out)
  execute_process(COMMAND ${command} OUTPUT_VARIABLE text ERROR_QUIET)
  set(${out} "" PARENT_SCOPE)
  if(text MATCHES "${pattern}")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  endif()
endfunction()

set(_zemra_use_lld OFF)
set(_zemra_pack_relocs OFF)
if(ZEMRA_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  find_program(ZEMRA_LLD_PROGRAM ld.lld)
  if(ZEMRA_LLD_PROGRAM)
    zemra_linker_version("${ZEMRA_LLD_PROGRAM};--version" "LLD ([0-9]+)" _lld_major)
    if(_lld_major AND _lld_major GREATER_EQUAL 15)
      set(_zemra_use_lld ON)
      set(_zemra_pack_relocs ON)
    elseif(ZEMRA_SANITIZE)
      set(_zemra_use_lld ON)
    endif()
  endif()
endif()
# A build that runs as many links at once as there are cores (a whole
# build with Ninja) gains nothing from lld's own threads, which only add
# the cost of handing work between them: on one thread each, the links of
# the test build take a quarter less processor time, and no longer.
option(ZEMRA_LINK_ONE_THREAD "Each lld link runs on one thread" OFF)
if(_zemra_use_lld)
  add_link_options(-fuse-ld=lld)
  if(ZEMRA_LINK_ONE_THREAD)
    add_link_options(-Wl,--threads=1)
  endif()
else()
  zemra_linker_version("${CMAKE_CXX_COMPILER};-Wl,--version" "GNU ld [^\n]* ([0-9]+[.][0-9]+)" _ld_version)
  if(_ld_version AND _ld_version VERSION_GREATER_EQUAL 2.38)
    set(_zemra_pack_relocs ON)
  endif()
endif()
if(_zemra_pack_relocs)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()
