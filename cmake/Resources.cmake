# Built-in data: the files of resources/ become bytes compiled into the core.
# A small host tool (resources/compiler) turns the text forms into the binary
# formats the program reads, with the same writer the program uses, and
# generates one source with a table of them.
add_executable(tavelmir_rescomp
  ${CMAKE_SOURCE_DIR}/resources/compiler/ResourceCompiler.cpp
  ${CMAKE_SOURCE_DIR}/resources/compiler/CommandRegistry.cpp
  ${CMAKE_SOURCE_DIR}/foundation/ResourceWriter.cpp)
target_include_directories(tavelmir_rescomp PRIVATE ${CMAKE_SOURCE_DIR})
tavelmir_warnings(tavelmir_rescomp)

set(resource_items)
set(resource_inputs)
file(GLOB menu_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/menus/*.menu)
foreach(f IN LISTS menu_files)
  get_filename_component(stem ${f} NAME_WE)
  string(TOUPPER ${stem} name)
  list(APPEND resource_items "menu:${name}:${f}")
  list(APPEND resource_inputs ${f})
endforeach()
# The command registry also gives the header of command numbers and the
# table of enabling and checked rules (generated/shell/core/).
set(command_header_dir ${CMAKE_BINARY_DIR}/generated/shell/core)
set(command_outputs ${command_header_dir}/CommandNumbers.h ${command_header_dir}/CommandRuleTable.inc)
list(APPEND resource_items "registry:${CMAKE_SOURCE_DIR}/resources/Commands.txt:${command_header_dir}")
list(APPEND resource_inputs ${CMAKE_SOURCE_DIR}/resources/Commands.txt)
foreach(pair "events:EventNames.txt")
  string(REPLACE ":" ";" parts ${pair})
  list(GET parts 0 kind)
  list(GET parts 1 file)
  if(EXISTS ${CMAKE_SOURCE_DIR}/resources/${file})
    list(APPEND resource_items "${kind}:${CMAKE_SOURCE_DIR}/resources/${file}")
    list(APPEND resource_inputs ${CMAKE_SOURCE_DIR}/resources/${file})
  endif()
endforeach()
# resources/raw/TYPE/NAME.ext: the bytes as they are, as resource NAME of TYPE.
file(GLOB raw_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/raw/*/*)
foreach(f IN LISTS raw_files)
  get_filename_component(stem ${f} NAME_WE)
  get_filename_component(dir ${f} DIRECTORY)
  get_filename_component(type ${dir} NAME)
  string(TOUPPER ${stem} name)
  list(APPEND resource_items "raw:${name}:${type}:${f}")
  list(APPEND resource_inputs ${f})
endforeach()

set(resource_source ${CMAKE_BINARY_DIR}/generated/BuiltInResources.cpp)
add_custom_command(
  OUTPUT ${resource_source} ${command_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated ${command_header_dir}
  COMMAND tavelmir_rescomp ${resource_source} ${resource_items}
  DEPENDS tavelmir_rescomp ${resource_inputs}
  COMMENT "Compiling built-in resources"
  VERBATIM)
target_sources(tavelmir_core PRIVATE ${resource_source} ${command_outputs})

# Font alias rules, handed to fontconfig from memory so that the program finds
# them wherever it runs from.
set(font_aliases ${CMAKE_SOURCE_DIR}/resources/fonts/font-aliases.conf)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${font_aliases})
file(READ ${font_aliases} TAVELMIR_FONT_ALIASES)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/resources/FontAliases.inc
     CONTENT "R\"xml(@TAVELMIR_FONT_ALIASES@)xml\"\n" @ONLY)
# The names the rules replace, one string literal each, so that the font
# system's list of aliased faces is the rules' own.
string(REGEX MATCHALL "<test name=\"family\"[^>]*><string>[^<]+</string>" font_alias_tests
       "${TAVELMIR_FONT_ALIASES}")
set(TAVELMIR_FONT_ALIAS_NAMES "")
foreach(alias_test IN LISTS font_alias_tests)
  string(REGEX REPLACE ".*<string>([^<]+)</string>" "\\1" alias_name "${alias_test}")
  string(APPEND TAVELMIR_FONT_ALIAS_NAMES "\"${alias_name}\",\n")
endforeach()
if(TAVELMIR_FONT_ALIAS_NAMES STREQUAL "")
  message(FATAL_ERROR "resources/fonts/font-aliases.conf names no face to replace")
endif()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/resources/FontAliasNames.inc
     CONTENT "@TAVELMIR_FONT_ALIAS_NAMES@" @ONLY)
