# How the layer check and the test programs read includes, so that both see the same ones: every
# form of the directive (indented, blanks after the "#", angle brackets) names the folder its path
# starts with. An angle-bracket include names a folder only when that folder is declared, so
# <cups/cups.h> stays a system header.

# Reads the include rules that src/CMakeLists.txt writes: kivor_folders lists the declared folders
# and allowed_<folder> the folders each may include from.
macro(kivor_read_rules rules_file)
  file(STRINGS ${rules_file} _rules)
  set(kivor_folders)
  foreach(_rule IN LISTS _rules)
    string(REGEX MATCH "^([a-z]+): (.*)$" _ "${_rule}")
    set(allowed_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    separate_arguments(allowed_${CMAKE_MATCH_1})
    list(APPEND kivor_folders ${CMAKE_MATCH_1})
  endforeach()
endmacro()

# Sets <out>_folders to the folder each include of source names and <out>_lines to its line, in
# step; declared is the list of folders an angle-bracket include may name.
function(kivor_read_includes source declared out)
  set(directive "^[ \t]*#[ \t]*include[ \t]*([\"<])([a-z]+)/")
  file(STRINGS ${source} lines REGEX "${directive}")
  set(folders)
  set(shown)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "${directive}" _ "${line}")
    if(CMAKE_MATCH_1 STREQUAL "\"" OR CMAKE_MATCH_2 IN_LIST declared)
      list(APPEND folders ${CMAKE_MATCH_2})
      list(APPEND shown "${line}")
    endif()
  endforeach()
  set(${out}_folders ${folders} PARENT_SCOPE)
  set(${out}_lines ${shown} PARENT_SCOPE)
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
    file(STRINGS ${file} quoted REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_/]+\\.h\"")
    foreach(line IN LISTS quoted)
      string(REGEX MATCH "\"([A-Za-z0-9_/]+)\\.h\"" _ "${line}")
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
