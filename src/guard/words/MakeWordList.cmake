# Makes a passphrase word list, one word a line, from a Debian package's file at build time:
#   cmake -DKIND=dice|dictionary -DIN=<file> -DOUT=<file> [-DDENY=<file>] -P MakeWordList.cmake
# dice: a dice word list ("11111<TAB>word" lines), taken whole, in its order.
# dictionary: a spelling dictionary (.dic: a count line, then "stem/FLAGS" lines); only the stems
# are taken, never the forms their affix flags derive, and only plain lowercase words of 4 to 8
# letters a-z (no capitals, digits, hyphens or apostrophes), each once, sorted, less every word
# of the deny list (one word a line; "#" starts a comment).
if(KIND STREQUAL "dice")
  file(STRINGS "${IN}" _lines REGEX "^[1-6]+\t")
  list(TRANSFORM _lines REPLACE "^[1-6]+\t" "")
elseif(KIND STREQUAL "dictionary")
  file(STRINGS "${IN}" _lines REGEX "^[a-z][a-z][a-z][a-z][a-z]?[a-z]?[a-z]?[a-z]?(/.*)?$")
  list(TRANSFORM _lines REPLACE "/.*$" "")
  list(REMOVE_DUPLICATES _lines)
  if(DENY)
    file(STRINGS "${DENY}" _deny REGEX "^[a-z]")
    list(REMOVE_ITEM _lines ${_deny})
  endif()
  list(SORT _lines)
else()
  message(FATAL_ERROR "MakeWordList: KIND must be dice or dictionary, not '${KIND}'")
endif()
list(LENGTH _lines _count)
if(_count EQUAL 0)
  message(FATAL_ERROR "MakeWordList: no word in ${IN}")
endif()
list(JOIN _lines "\n" _text)
file(WRITE "${OUT}.new" "${_text}\n")
file(RENAME "${OUT}.new" "${OUT}")
