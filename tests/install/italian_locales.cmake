# cmake -DOUT=<folder> -P italian_locales.cmake
# Italian locales of the tests' own, for LOCPATH=<folder>: it_IT.UTF-8 and
# it_IT.ISO-8859-1, made with localedef from the sources of Debian's
# locales package; the machine's own locales are left alone (locale-gen
# would need root and change the system). Nothing is made without the
# sources, and the tests that need them skip.
foreach(charmap UTF-8 ISO-8859-1)
  set(locale ${OUT}/it_IT.${charmap})
  if(EXISTS ${locale}/LC_CTYPE OR NOT EXISTS /usr/share/i18n/locales/it_IT)
    continue()
  endif()
  file(MAKE_DIRECTORY ${OUT})
  execute_process(COMMAND localedef -i it_IT -f ${charmap} ${locale}
                  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE result)
  if(NOT EXISTS ${locale}/LC_CTYPE)
    message(FATAL_ERROR "localedef -i it_IT -f ${charmap} failed (${result}): ${err}")
  endif()
endforeach()
