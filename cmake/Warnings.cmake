# Warnings for our own targets; third-party code is never compiled here.
#   -Wshadow              a name that hides another is read as the wrong one
#   -Wnon-virtual-dtor    deleting through a base pointer skips the derived part
#   -Woverloaded-virtual  an override that hides the base's other overloads
#   -Wcast-function-type  calling through a pointer of the wrong signature
# ZEMRA_WERROR turns every warning into an error (CI builds with it on).
option(ZEMRA_WERROR "Treat warnings of our own targets as errors" OFF)

function(zemra_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                                           -Woverloaded-virtual -Wcast-function-type)
  if(ZEMRA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
