# Standard.qsn: waves made with sox from resources/sounds/Standard.txt, put
# together by mkscheme. Without sox the program simply has no scheme.
find_program(SOX_PROGRAM sox)
if(SOX_PROGRAM)
  file(STRINGS ${CMAKE_SOURCE_DIR}/resources/sounds/Standard.txt scheme_lines REGEX "^[A-Z_]+ ")
  set(scheme_waves)
  set(scheme_args)
  foreach(line IN LISTS scheme_lines)
    string(REGEX MATCH "^[A-Z_]+" event "${line}")
    string(REGEX REPLACE "^[A-Z_]+ " "" effects "${line}")
    separate_arguments(effects UNIX_COMMAND "${effects}")
    set(wave ${CMAKE_BINARY_DIR}/sounds/${event}.wav)
    add_custom_command(OUTPUT ${wave}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/sounds
      COMMAND ${SOX_PROGRAM} -n -r 22050 -b 16 -c 1 ${wave} ${effects}
      DEPENDS ${CMAKE_SOURCE_DIR}/resources/sounds/Standard.txt
      VERBATIM)
    list(APPEND scheme_waves ${wave})
    list(APPEND scheme_args "${event}=${wave}")
  endforeach()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/Standard.qsn
    COMMAND mkscheme ${CMAKE_BINARY_DIR}/Standard.qsn "Tavelmir Standard||Short tones made for Tavelmir Marivane." ${scheme_args}
    DEPENDS mkscheme ${scheme_waves}
    VERBATIM)
  add_custom_target(standard_scheme ALL DEPENDS ${CMAKE_BINARY_DIR}/Standard.qsn)
else()
  message(STATUS "sox not found: Standard.qsn is not built")
endif()
