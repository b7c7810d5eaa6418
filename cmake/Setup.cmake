# The installation: everything under PREFIX/lib/tavelmir/, the program with
# its read-only data beside it as in the build tree (InstalledDataPath).
# The same list feeds the install rules and the setup program's payload.
set(TAVELMIR_INSTALL_FOLDER lib/tavelmir)
set(tavelmir_data_files
  ${CMAKE_BINARY_DIR}/Hyphenation.dat ${CMAKE_BINARY_DIR}/Hyphenation.txt ${CMAKE_BINARY_DIR}/Standard.qsn
  ${CMAKE_SOURCE_DIR}/resources/setup/License.txt ${CMAKE_SOURCE_DIR}/resources/setup/tavelmir.xpm)
set(tavelmir_data_folders ${CMAKE_BINARY_DIR}/help ${CMAKE_BINARY_DIR}/SpellCheck)

install(TARGETS Tavelmir RUNTIME DESTINATION ${TAVELMIR_INSTALL_FOLDER})
install(FILES ${tavelmir_data_files} DESTINATION ${TAVELMIR_INSTALL_FOLDER} OPTIONAL)
install(DIRECTORY ${tavelmir_data_folders} DESTINATION ${TAVELMIR_INSTALL_FOLDER} OPTIONAL)

# tavelsetup: the linked image with the payload appended by mkpayload, made
# again when the program, the image or the data change. Data that this
# machine does not build (no sox, no word lists) is
# simply left out.
set(payload_args)
set(payload_depends Tavelmir tavelsetup_image mkpayload help_pages $<TARGET_FILE:Tavelmir> $<TARGET_FILE:tavelsetup_image>
  ${CMAKE_SOURCE_DIR}/resources/setup/License.txt ${CMAKE_SOURCE_DIR}/resources/setup/tavelmir.xpm)
file(GLOB_RECURSE help_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/help/*)
list(APPEND payload_depends ${help_sources})
foreach(file IN LISTS tavelmir_data_files)
  get_filename_component(name ${file} NAME)
  list(APPEND payload_args "${TAVELMIR_INSTALL_FOLDER}/${name}=${file}")
endforeach()
foreach(folder IN LISTS tavelmir_data_folders)
  get_filename_component(name ${folder} NAME)
  list(APPEND payload_args "${TAVELMIR_INSTALL_FOLDER}/${name}=${folder}")
endforeach()
# Data built here only with its tools; its target's output is what changes.
if(TARGET standard_scheme)
  list(APPEND payload_depends standard_scheme ${CMAKE_BINARY_DIR}/Standard.qsn)
endif()
if(TARGET hyphenation_data)
  list(APPEND payload_depends hyphenation_data ${CMAKE_BINARY_DIR}/Hyphenation.dat)
endif()
if(TARGET spellcheck_systems)
  list(APPEND payload_depends spellcheck_systems)
endif()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/setup/tavelsetup
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/setup
  COMMAND mkpayload ${CMAKE_BINARY_DIR}/setup/tavelsetup $<TARGET_FILE:tavelsetup_image>
          "${TAVELMIR_INSTALL_FOLDER}/Tavelmir=$<TARGET_FILE:Tavelmir>" ${payload_args}
  DEPENDS ${payload_depends}
  COMMENT "Packing the setup program"
  VERBATIM)
add_custom_target(tavelsetup ALL DEPENDS ${CMAKE_BINARY_DIR}/setup/tavelsetup)
