# The functions the client runs to start and show a page, placed together
# at the front of the program's and the platform library's code. The kernel
# maps a program's code in blocks of many pages around each one used; spread
# over the whole file, the few hundred kilobytes run at start-up keep nearly
# all of it in memory. cmake/startup_order.ld lists them (written by
# tools/startup-order.sh; a function it names that no longer exists is
# skipped, one it misses stays where it was). Each function has a section of
# its own so that the linker can move it; in builds that are not run for
# their memory (the sanitizers') nothing changes.
set(ZEMRA_STARTUP_ORDER "")
if(NOT ZEMRA_SANITIZE)
  add_compile_options(-ffunction-sections)
  set(ZEMRA_STARTUP_ORDER ${CMAKE_CURRENT_LIST_DIR}/startup_order.ld)
endif()

function(zemra_startup_order target)
  if(ZEMRA_STARTUP_ORDER AND EXISTS ${ZEMRA_STARTUP_ORDER})
    target_link_options(${target} PRIVATE "-Wl,-T,${ZEMRA_STARTUP_ORDER}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ZEMRA_STARTUP_ORDER})
  endif()
endfunction()
