# The include check's own test: each row puts one file with one include (and the files that include
# it, where it names them) into a small tree of three layers (values <- receipts <- prizes, and clock
# on values), with a program and two tools beside them, and runs the check on it, which must fail or
# pass.
# Run: cmake -DWORK=<scratch folder> -P probes.cmake
cmake_minimum_required(VERSION 3.25)

set(check ${CMAKE_CURRENT_LIST_DIR}/includecheck.cmake)
set(wrong)
string(ASCII 239 187 191 byte_order_mark)

# file: the probe file, written with text (the file's first bytes, so that a byte-order mark may
# open it); expected: fails or passes. More files of the tree may follow, each a path and its text.
function(probe file expected text)
  file(REMOVE_RECURSE ${WORK})
  file(WRITE ${WORK}/rules.txt "values: values\nreceipts: receipts values\nprizes: prizes receipts values\n"
                               "clock: clock values\nsrc/main.cpp: receipts values\n"
                               "src/tools/makedb.cpp: values\nsrc/clock/tools/makemedia.cpp: \n")
  file(WRITE ${WORK}/src/values/currency.h "#pragma once\n")
  file(WRITE ${WORK}/${file} "${text}\n#pragma once\n")
  set(at 3)
  while(at LESS ARGC)
    math(EXPR next "${at} + 1")
    file(WRITE ${WORK}/${ARGV${at}} "${ARGV${next}}\n")
    math(EXPR at "${at} + 2")
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -DRULES=${WORK}/rules.txt -DROOT=${WORK} -P ${check}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # A failure counts only when it is the check's own, naming the probe's folder of src or tests
  # (or the probe, when it lies in none).
  string(REGEX MATCH "^[a-z]+/[^/]+" folder "${file}")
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
    list(JOIN ARGN " " others)
    set(wrong ${wrong} "${file} with '${text}' ${others}: the check ${outcome} (the row: ${expected})" PARENT_SCOPE)
  endif()
endfunction()

# A lower folder including an upper one, in every form of the directive.
probe(src/receipts/probe.h fails "#include \"prizes/prizepool.h\"")
probe(src/receipts/probe.h fails "#include <prizes/prizepool.h>")
probe(src/receipts/probe.h fails "#  include \"prizes/prizepool.h\"")
probe(src/receipts/probe.h fails "    #include \"prizes/prizepool.h\"")
probe(src/receipts/probe.h fails "\t#\tinclude\t<prizes/prizepool.h>")
probe(src/receipts/probe.h fails "#include<prizes/prizepool.h>")
probe(src/receipts/probe.h fails "%:include \"prizes/prizepool.h\"")
probe(src/receipts/probe.h fails "#include_next <prizes/prizepool.h>")
probe(src/receipts/probe.h fails "#import \"prizes/prizepool.h\"")
probe(src/receipts/probe.h fails "#include \"./prizes/prizepool.h\"")
# Comments around the "#" and before the path, and lines joined by a backslash.
probe(src/receipts/probe.h fails "#include /* the pool */ \"prizes/prizepool.h\"")
probe(src/receipts/probe.h fails "#/**/include<prizes/prizepool.h>")
probe(src/receipts/probe.h fails "/* the pool */ #include \"prizes/prizepool.h\"")
probe(src/receipts/probe.h fails "/* the\n   pool */ #include \"prizes/prizepool.h\"")
probe(src/receipts/probe.h fails "#include /* the\n   pool */ \"prizes/prizepool.h\"")
probe(src/receipts/probe.h fails "#include \\\n  \"prizes/prizepool.h\"")
probe(src/receipts/probe.h fails "#inc\\\nlude \"prizes/prizepool.h\"")
probe(src/receipts/probe.h fails "#inc\\ \t\nlude \"prizes/prizepool.h\"")
# Quotes that hold a comment's characters end where the compiler ends them.
probe(src/receipts/probe.h fails "auto glob = \"/*.csv\";\n#include \"prizes/prizepool.h\"\n// */")
probe(src/receipts/probe.h fails "char quote = '\"'; auto glob = \"/*.csv\";\n#include \"prizes/prizepool.h\"\n// */")
probe(src/receipts/probe.h fails "auto text = R\"x(a)\"/*)x\";\n#include \"prizes/prizepool.h\"\n// */")
# A byte-order mark that opens the file, and lines that end at a lone CR or at CR LF.
probe(src/receipts/probe.h fails "${byte_order_mark}#include \"prizes/prizepool.h\"")
probe(src/receipts/probe.h fails "// the pool\r#include \"prizes/prizepool.h\"\r")
probe(src/receipts/probe.h passes "// a comment goes on \\\r#include \"prizes/prizepool.h\"\r")
probe(src/receipts/probe.h passes "// a comment goes on \\\r\n#include \"prizes/prizepool.h\"\r\n")
# A path through "..", whatever folders it names, and a path a macro hides.
probe(src/receipts/probe.h fails "#include \"../prizes/prizepool.h\"")
probe(src/receipts/probe.h fails "#include \"values/../prizes/prizepool.h\"")
probe(src/receipts/probe.h fails "#include <values/../prizes/prizepool.h>")
probe(src/receipts/probe.h fails "#include \"../receipts/buyin.h\"")
probe(src/receipts/probe.h fails "#define POOL \"prizes/prizepool.h\"\n#include POOL")
# Downward, a system header, and what is no include at all pass.
probe(src/receipts/probe.h passes "#include <values/currency.h>")
probe(src/receipts/probe.h passes "  #  include \"values/currency.h\"")
probe(src/receipts/probe.h passes "#include <cups/cups.h>")
probe(src/receipts/probe.h passes "// #include \"prizes/prizepool.h\"")
probe(src/receipts/probe.h passes "/*\n#include \"prizes/prizepool.h\"\n*/")
probe(src/receipts/probe.h passes "// a comment goes on \\\n#include \"prizes/prizepool.h\"")
probe(src/receipts/probe.h passes "// a comment goes on \\ \n#include \"prizes/prizepool.h\"")
probe(src/receipts/probe.h passes "auto text = R\"(\n#include \"prizes/prizepool.h\"\n)\";")
# Every C and C++ file is read, at any depth of its folder.
probe(src/receipts/probe.hpp fails "#include \"prizes/prizepool.h\"")
probe(src/receipts/probe.inl fails "#include \"prizes/prizepool.h\"")
probe(src/receipts/probe.cc fails "#include \"prizes/prizepool.h\"")
probe(src/receipts/probe.cxx fails "#include \"prizes/prizepool.h\"")
probe(src/receipts/probe.c fails "#include \"prizes/prizepool.h\"")
probe(src/receipts/detail/probe.h fails "#include \"prizes/prizepool.h\"")
probe(src/receipts/detail/probe.h passes "#include \"values/currency.h\"")
probe(src/receipts/probe.txt passes "#include \"prizes/prizepool.h\"")
# So is any other file of src or tests that an include names, where the compiler finds it: a quoted
# path beside the including file, either form in src (and tests, for a test), and from a file read
# so in turn. Named only in a comment, it is none.
probe(src/receipts/rows.def fails "#include \"prizes/prizepool.h\""
      src/receipts/buyin.cpp "#include \"rows.def\"")
probe(src/receipts/rows.inc fails "#include \"prizes/prizepool.h\""
      src/prizes/prizepool.cpp "#include <receipts/rows.inc>")
probe(src/receipts/rows.inc fails "#include \"prizes/prizepool.h\""
      src/receipts/buyin.cpp "#include \"rows.def\"" src/receipts/rows.def "#include \"rows.inc\"")
probe(src/receipts/rows.def fails "#include \"prizes/prizepool.h\""
      tests/receipts/tst_buyin.cpp "#include \"receipts/rows.def\"")
probe(tests/values/rows.inc fails "#include \"core/database.h\""
      tests/values/tst_currency.cpp "#include <values/rows.inc>")
probe(src/receipts/rows.def passes "#include \"prizes/prizepool.h\""
      src/receipts/buyin.cpp "// #include \"rows.def\"")
# A program's or tool's source reaches what its target links, even inside a linked folder.
probe(src/main.cpp passes "#include \"receipts/buyin.h\"")
probe(src/main.cpp fails "#include \"prizes/prizepool.h\"")
probe(src/tools/makedb.cpp passes "#include \"values/currency.h\"")
probe(src/tools/makedb.cpp fails "#include \"receipts/buyin.h\"")
probe(src/clock/tools/makemedia.cpp fails "#include \"values/currency.h\"")
probe(src/clock/tools/makemedia.cpp passes "#include <QImage>")
# A folder without a rule, a file of none, and an include of one.
probe(src/core/probe.h fails "#include \"values/currency.h\"")
probe(src/core/deeper/probe.cpp fails "#include \"values/currency.h\"")
probe(src/tools/other.cpp fails "#include <QFile>")
probe(src/other.cpp fails "#include <QFile>")
probe(src/receipts/probe.h fails "#include \"core/database.h\"")
# A test may name any declared folder, and its support units, but only those.
probe(tests/values/probe.h passes "#include \"prizes/prizepool.h\"")
probe(tests/values/probe.h passes "#include <support/testdb.h>")
probe(tests/support/probe.h passes "#include \"receipts/banking.h\"")
probe(tests/values/golden/probe.hpp passes "#include \"prizes/prizepool.h\"")
probe(tests/values/probe.h fails "#include \"core/database.h\"")
probe(tests/values/golden/probe.cc fails "#include \"values/../prizes/prizepool.h\"")
probe(tests/core/probe.h fails "#include \"values/currency.h\"")
probe(tests/core/deeper/probe.cpp fails "#include \"values/currency.h\"")

file(REMOVE_RECURSE ${WORK})
if(wrong)
  list(JOIN wrong "\n" text)
  message(FATAL_ERROR "The include check misjudges:\n${text}")
endif()
