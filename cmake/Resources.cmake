# Built-in data: resource files compiled into the core.

# Font alias rules, handed to fontconfig from memory so that the program finds
# them wherever it runs from.
set(font_aliases ${CMAKE_SOURCE_DIR}/resources/fonts/font-aliases.conf)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${font_aliases})
file(READ ${font_aliases} TAVELMIR_FONT_ALIASES)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/resources/FontAliases.inc
     CONTENT "R\"xml(@TAVELMIR_FONT_ALIASES@)xml\"\n" @ONLY)
