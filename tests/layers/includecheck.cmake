# Fails when a source file includes a header of a folder its own folder does not link (the include
# rules written by src/CMakeLists.txt), or when a folder of sources has no rule at all. The tests
# are read too: a test program links the folders its includes name, so each must be a declared one.
# Run: cmake -DRULES=<build>/include-rules.txt -DROOT=<repo> -P includecheck.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/includes.cmake)

kivor_read_rules(${RULES})
# The tests' own support units are a folder every test may include.
set(test_folders ${kivor_folders} support)

# Adds to faults each folder of sources in ROOT/tree that is not declared, and each
# include naming a folder out of its reach: for src the folders it links, for tests any declared one.
function(check_tree tree declared skipped)
  file(GLOB entries LIST_DIRECTORIES true ${ROOT}/${tree}/*)
  foreach(entry IN LISTS entries)
    get_filename_component(folder ${entry} NAME)
    file(GLOB sources ${entry}/*.h ${entry}/*.cpp)
    if(NOT IS_DIRECTORY ${entry} OR NOT sources OR folder IN_LIST skipped)
      continue()
    endif()
    if(NOT folder IN_LIST declared)
      list(APPEND faults "${tree}/${folder} is no declared subsystem")
      continue()
    endif()
    set(reach ${declared})
    if(tree STREQUAL "src")
      set(reach ${allowed_${folder}})
    endif()
    foreach(source IN LISTS sources)
      kivor_read_includes(${source} "${declared}" included)
      foreach(named line IN ZIP_LISTS included_folders included_lines)
        if(NOT named IN_LIST reach)
          file(RELATIVE_PATH shown ${ROOT} ${source})
          list(APPEND faults "${shown}: ${line} (${folder} does not link ${named})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

set(faults)
# The build's own tools link what they need and belong to no layer.
check_tree(src "${kivor_folders}" "tools;templates")
check_tree(tests "${test_folders}" "")

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes across the layers:\n${text}")
endif()
list(LENGTH kivor_folders count)
message(STATUS "Includes follow the links of ${count} folders")
