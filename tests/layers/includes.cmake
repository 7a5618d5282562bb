# How the layer check and the test programs read includes, so that both see the same ones. A file is
# read as the compiler reads it: a byte-order mark that opens it skipped, a line ended at LF, CR LF
# or a lone CR, lines joined at a backslash that ends one (blanks may follow it), comments and raw
# strings left out. So every form of the directive that compiles is read (indented, blanks or
# comments around the "#", the "%:" spelling, include_next and import, angle brackets), and a
# directive inside a comment or a string is none. An angle-bracket include names a folder only when
# that folder is declared, so <cups/cups.h> stays a system header.

# The names of C and C++ sources and headers.
set(kivor_source_pattern "\\.(c|cc|cpp|cxx|c\\+\\+|C|h|hh|hpp|hxx|h\\+\\+|H|inl|ipp|tpp|tcc|ixx|cppm)$")
# The blanks a directive may hold: space, tab, vertical tab and form feed.
string(ASCII 32 9 11 12 _blanks)
set(kivor_blank "[${_blanks}]*")
# The UTF-8 byte-order mark.
string(ASCII 239 187 191 kivor_byte_order_mark)

# Reads the include rules that src/CMakeLists.txt writes: kivor_folders lists the declared folders
# and allowed_<folder> the folders each may include from; kivor_programs lists the sources of the
# programs and tools, and allowed_<source> the folders their libraries carry.
macro(kivor_read_rules rules_file)
  file(STRINGS ${rules_file} _rules)
  set(kivor_folders)
  set(kivor_programs)
  foreach(_rule IN LISTS _rules)
    string(REGEX MATCH "^([^:]+): ?(.*)$" _ "${_rule}")
    set(_owner ${CMAKE_MATCH_1})
    set(allowed_${_owner} ${CMAKE_MATCH_2})
    separate_arguments(allowed_${_owner})
    if(_owner MATCHES "/")
      list(APPEND kivor_programs ${_owner})
    else()
      list(APPEND kivor_folders ${_owner})
    endif()
  endforeach()
endmacro()

# Sets out to the preprocessing directives of source that may include (the text after the "#"),
# comments and raw strings left out.
function(kivor_read_directives source out)
  file(READ ${source} text)
  # As the compiler: a byte-order mark that opens the file is skipped, a lone CR ends a line as LF
  # does (file(READ) reads CR LF as LF already), and a backslash that only blanks follow joins the
  # line to the next.
  string(REGEX REPLACE "^${kivor_byte_order_mark}" "" text "${text}")
  string(REPLACE "\r" "\n" text "${text}")
  string(REGEX REPLACE "\\\\${kivor_blank}\n" "" text "${text}")
  string(ASCII 2 open)
  string(ASCII 3 close)
  # A raw string ends at the first ")delimiter\"". Without back-references a pattern cannot match
  # that, so each delimiter's ending ")" first becomes a character of its own, restored at the end.
  string(REGEX MATCHALL "R\"[^][ ()\\\\\t\n\";]*\\(" openings "${text}")
  list(REMOVE_DUPLICATES openings)
  set(raw)
  set(endings)
  foreach(opening IN LISTS openings)
    list(LENGTH endings count)
    if(count EQUAL 12)
      message(FATAL_ERROR "${source}: more raw-string delimiters than the include reader tells apart")
    endif()
    math(EXPR code "16 + ${count}")
    string(ASCII ${code} ending)
    list(APPEND endings ${ending})
    string(REGEX REPLACE "^R\"(.*)\\($" "\\1" delimiter "${opening}")
    string(REPLACE ")${delimiter}\"" "${ending}${delimiter}\"" text "${text}")
    string(REGEX REPLACE "([.*+?^$|{}])" "\\\\\\1" delimiter "${delimiter}")
    string(APPEND raw "[uUL8]*R\"${delimiter}\\([^${ending}]*${ending}${delimiter}\"|")
  endforeach()
  # Each token that may hold a comment's or a quote's characters is marked, then the comments and
  # raw strings are cut out whole.
  set(block "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/")
  set(quoted "\"[^\"\\\\\n]*(\\\\.[^\"\\\\\n]*)*\"")
  set(character "'[^'\\\\\n]*(\\\\.[^'\\\\\n]*)*'")
  set(number "[0-9]([A-Za-z0-9_.]|'[A-Za-z0-9_])*")
  string(REGEX REPLACE "(${raw}${block}|//[^\n]*|${quoted}|${character}|[A-Za-z_][A-Za-z0-9_]*|${number})"
         "${open}\\1${close}" text "${text}")
  string(REGEX REPLACE "${open}(/|[uUL8]*R\")[^${close}]*${close}" "" text "${text}")
  string(REPLACE "${open}" "" text "${text}")
  string(REPLACE "${close}" "" text "${text}")
  foreach(ending IN LISTS endings)
    string(REPLACE "${ending}" ")" text "${text}")
  endforeach()
  string(REGEX MATCHALL "\n${kivor_blank}(#|%:)${kivor_blank}(include|import)[^\n]*" directives "\n${text}")
  list(TRANSFORM directives STRIP)
  set(${out} "${directives}" PARENT_SCOPE)
endfunction()

# Reads the includes of source. Sets <out>_folders to the folder each include names and <out>_lines
# to its line, in step; <out>_paths to the path of each include and <out>_quoted to the paths of
# the quoted ones; <out>_refused to each include that is refused whatever the reach, with why: a
# path through "..", which reaches around the folders it names, and a path the reader cannot see (a
# macro). declared is the list of folders an angle-bracket include may name.
function(kivor_read_includes source declared out)
  kivor_read_directives(${source} directives)
  set(folders)
  set(shown)
  set(paths)
  set(quoted)
  set(refused)
  foreach(line IN LISTS directives)
    string(REGEX MATCH "^(#|%:)${kivor_blank}(include_next|include|import)${kivor_blank}([\"<])([^\">]*)[\">]" _ "${line}")
    set(delimiter "${CMAKE_MATCH_3}")
    set(path "${CMAKE_MATCH_4}")
    if(delimiter STREQUAL "")
      list(APPEND refused "${line} (a path the check cannot read)")
      continue()
    endif()
    string(REPLACE "/" ";" steps "${path}")
    list(REMOVE_ITEM steps "" ".")
    if(".." IN_LIST steps)
      list(APPEND refused "${line} (a path through ..)")
      continue()
    endif()
    list(JOIN steps "/" path)
    list(APPEND paths "${path}")
    if(delimiter STREQUAL "\"")
      list(APPEND quoted "${path}")
    endif()
    list(LENGTH steps count)
    if(count LESS 2)
      continue()
    endif()
    list(GET steps 0 folder)
    if(delimiter STREQUAL "\"" OR folder IN_LIST declared)
      list(APPEND folders ${folder})
      list(APPEND shown "${line}")
    endif()
  endforeach()
  set(${out}_folders ${folders} PARENT_SCOPE)
  set(${out}_lines ${shown} PARENT_SCOPE)
  set(${out}_paths ${paths} PARENT_SCOPE)
  set(${out}_quoted ${quoted} PARENT_SCOPE)
  set(${out}_refused ${refused} PARENT_SCOPE)
endfunction()

# The folders a test program's includes name: its own, and those of the test files it includes
# (fixture headers, and the support units with their sources, whose objects it links). Sets
# <out>_folders to those folders and <out>_files to every file read.
function(kivor_test_includes source tests declared out)
  set(pending ${source})
  set(read)
  set(folders)
  while(pending)
    list(POP_FRONT pending file)
    if(file IN_LIST read)
      continue()
    endif()
    list(APPEND read ${file})
    kivor_read_includes(${file} "${declared}" named)
    list(APPEND folders ${named_folders})
    get_filename_component(beside ${file} DIRECTORY)
    foreach(path IN LISTS named_quoted)
      if(NOT path MATCHES "^([A-Za-z0-9_/]+)\\.h$")
        continue()
      endif()
      foreach(stem IN ITEMS ${beside}/${CMAKE_MATCH_1} ${tests}/${CMAKE_MATCH_1})
        foreach(found IN ITEMS ${stem}.h ${stem}.cpp)
          if(EXISTS ${found})
            list(APPEND pending ${found})
          endif()
        endforeach()
      endforeach()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES folders)
  set(${out}_folders ${folders} PARENT_SCOPE)
  set(${out}_files ${read} PARENT_SCOPE)
endfunction()
