# Hyphenation.dat beside the program: our correction patterns
# (resources/hyphenation) and, as dictionary, Debian's wamerican and wfrench
# words hyphenated by libhyphen with hyphen-en-us and hyphen-fr, made by
# mkhyph. Hyphenation.txt keeps the sources' copyright notes. Each language
# takes at most 65,000 words (every n-th of a longer list), which keeps the
# file and its first load small.
set(hyph_sources
  9=${CMAKE_SOURCE_DIR}/resources/hyphenation/English.txt,/usr/share/hyphen/hyph_en_US.dic,/usr/share/dict/american-english
  12=${CMAKE_SOURCE_DIR}/resources/hyphenation/French.txt,/usr/share/hyphen/hyph_fr.dic,/usr/share/dict/french)
set(hyph_notices
  /usr/share/doc/hyphen-en-us/copyright /usr/share/doc/hyphen-fr/copyright
  /usr/share/doc/wamerican/copyright /usr/share/doc/wfrench/copyright)
set(hyph_inputs ${CMAKE_SOURCE_DIR}/resources/hyphenation/English.txt ${CMAKE_SOURCE_DIR}/resources/hyphenation/French.txt
  /usr/share/hyphen/hyph_en_US.dic /usr/share/hyphen/hyph_fr.dic /usr/share/dict/american-english /usr/share/dict/french)
set(hyph_present TRUE)
foreach(input IN LISTS hyph_inputs hyph_notices)
  if(NOT EXISTS ${input})
    set(hyph_present FALSE)
  endif()
endforeach()
if(TARGET mkhyph AND hyph_present)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/Hyphenation.dat ${CMAKE_BINARY_DIR}/Hyphenation.txt
    COMMAND mkhyph ${CMAKE_BINARY_DIR}/Hyphenation.dat ${CMAKE_BINARY_DIR}/Hyphenation.txt 65000 ${hyph_sources}
      --notice ${hyph_notices}
    DEPENDS mkhyph ${hyph_inputs}
    VERBATIM)
  add_custom_target(hyphenation_data ALL DEPENDS ${CMAKE_BINARY_DIR}/Hyphenation.dat)
else()
  message(STATUS "mkhyph or its word lists missing: Hyphenation.dat is not built")
endif()
