# The include check's own test: each row puts one file with one include into a small tree of three
# layers (values <- receipts <- prizes) and runs the check on it, which must fail or pass.
# Run: cmake -DWORK=<scratch folder> -P probes.cmake
cmake_minimum_required(VERSION 3.25)

set(check ${CMAKE_CURRENT_LIST_DIR}/includecheck.cmake)
set(wrong)

# folder: where the probe file lies; expected: fails or passes.
function(probe folder expected line)
  file(REMOVE_RECURSE ${WORK})
  file(WRITE ${WORK}/rules.txt "values: values\nreceipts: receipts values\nprizes: prizes receipts values\n")
  file(WRITE ${WORK}/src/values/currency.h "#pragma once\n")
  file(WRITE ${WORK}/${folder}/probe.h "#pragma once\n${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DRULES=${WORK}/rules.txt -DROOT=${WORK} -P ${check}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # A failure counts only when it is the check's own, naming the probe's folder.
  string(FIND "${output}" "Includes across the layers:\n" reported)
  string(FIND "${output}" "${folder}" named)
  if(NOT result EQUAL 0 AND reported GREATER -1 AND named GREATER -1)
    set(outcome fails)
  elseif(result EQUAL 0)
    set(outcome passes)
  else()
    set(outcome "breaks: ${output}")
  endif()
  if(NOT outcome STREQUAL expected)
    set(wrong ${wrong} "${folder}/probe.h with '${line}': the check ${outcome} (the row: ${expected})" PARENT_SCOPE)
  endif()
endfunction()

# A lower folder including an upper one, in every form of the directive.
probe(src/receipts fails "#include \"prizes/prizepool.h\"")
probe(src/receipts fails "#include <prizes/prizepool.h>")
probe(src/receipts fails "#  include \"prizes/prizepool.h\"")
probe(src/receipts fails "    #include \"prizes/prizepool.h\"")
probe(src/receipts fails "\t#\tinclude\t<prizes/prizepool.h>")
probe(src/receipts fails "#include<prizes/prizepool.h>")
# Downward, a system header, and what is no include at all pass.
probe(src/receipts passes "#include <values/currency.h>")
probe(src/receipts passes "  #  include \"values/currency.h\"")
probe(src/receipts passes "#include <cups/cups.h>")
probe(src/receipts passes "// #include \"prizes/prizepool.h\"")
# A folder without a rule, and an include of one.
probe(src/core fails "#include \"values/currency.h\"")
probe(src/receipts fails "#include \"core/database.h\"")
# A test may name any declared folder, and its support units, but only those.
probe(tests/values passes "#include \"prizes/prizepool.h\"")
probe(tests/values passes "#include <support/testdb.h>")
probe(tests/support passes "#include \"receipts/banking.h\"")
probe(tests/values fails "#include \"core/database.h\"")
probe(tests/core fails "#include \"values/currency.h\"")

file(REMOVE_RECURSE ${WORK})
if(wrong)
  list(JOIN wrong "\n" text)
  message(FATAL_ERROR "The include check misjudges:\n${text}")
endif()
