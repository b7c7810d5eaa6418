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

# tavelsetup: the linked image with the payload appended by mkpayload. Data
# that this machine does not build (no sox, no word lists, no spelling
# data yet) is simply left out.
set(payload_args)
set(payload_depends Tavelmir tavelsetup_image mkpayload help_pages)
foreach(file IN LISTS tavelmir_data_files)
  get_filename_component(name ${file} NAME)
  list(APPEND payload_args "${TAVELMIR_INSTALL_FOLDER}/${name}=${file}")
endforeach()
foreach(folder IN LISTS tavelmir_data_folders)
  get_filename_component(name ${folder} NAME)
  list(APPEND payload_args "${TAVELMIR_INSTALL_FOLDER}/${name}=${folder}")
endforeach()
foreach(target standard_scheme hyphenation_data spell_check_data)
  if(TARGET ${target})
    list(APPEND payload_depends ${target})
  endif()
endforeach()
# Runs on every build of the target: the folders' contents are not tracked file by file.
add_custom_target(tavelsetup
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/setup
  COMMAND mkpayload ${CMAKE_BINARY_DIR}/setup/tavelsetup $<TARGET_FILE:tavelsetup_image>
          "${TAVELMIR_INSTALL_FOLDER}/Tavelmir=$<TARGET_FILE:Tavelmir>" ${payload_args}
  DEPENDS ${payload_depends}
  BYPRODUCTS ${CMAKE_BINARY_DIR}/setup/tavelsetup
  COMMENT "Packing the setup program"
  VERBATIM)
