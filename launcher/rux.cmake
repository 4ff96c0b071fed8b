# add_rux_module(NAME <NAVO> ENTRY <ns::runNavo> HEADER <viewer/navo.h> LIBS <viewer...>
#                [FULL_SCREEN] [OUTPUT_DIRECTORY <dir>] [NO_INSTALL])
# Builds <NAME>.RUX (into bin/ unless told otherwise): the program's run
# function, called through the
# guest machine on the launcher's services. The module exports its
# descriptor and nothing else (the static libraries' symbols stay inside),
# and must link completely against the C library alone: no device code.
function(add_rux_module)
  cmake_parse_arguments(M "FULL_SCREEN;NO_INSTALL" "NAME;ENTRY;HEADER;OUTPUT_DIRECTORY" "LIBS"
                        ${ARGN})
  if(NOT M_OUTPUT_DIRECTORY)
    set(M_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  endif()
  set(RUX_NAME ${M_NAME})
  set(RUX_ENTRY ${M_ENTRY})
  set(RUX_HEADER ${M_HEADER})
  if(M_FULL_SCREEN)
    set(RUX_FLAGS RUX_FULL_SCREEN)
  else()
    set(RUX_FLAGS 0u)
  endif()
  string(TOLOWER ${M_NAME} lower)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/rux_${lower}_entry.cpp)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/rux_entry.cpp.in ${source} @ONLY)
  set(target rux_${lower})
  add_library(${target} MODULE ${source})
  target_link_libraries(${target} PRIVATE rux_guest ${M_LIBS})
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
  # Sanitized code calls into a runtime that only the program loading the
  # module carries: the check is left to the plain builds.
  if(NOT NAVO_SANITIZE AND NOT NAVO_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX ".RUX" OUTPUT_NAME ${M_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${M_OUTPUT_DIRECTORY})
  if(NOT M_NO_INSTALL)
    install(TARGETS ${target} LIBRARY DESTINATION lib/navo-toolkit)
    set_property(GLOBAL APPEND PROPERTY NAVO_RUX_MODULES ${target})
  endif()
endfunction()
