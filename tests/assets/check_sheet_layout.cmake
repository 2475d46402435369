# The asset generator (tools/assets/sheet_layout.py) reads the picture layout from the same
# header the program is compiled with. This compares what it reads with what the compiler
# made of the header (DUMP), entry by entry, so an entry the reader misses or misreads fails.
find_program(PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT PYTHON3)
  find_program(PYTHON3 NAMES python3)
endif()
if(NOT PYTHON3)
  message(FATAL_ERROR "python3 is needed to run the asset generator's layout reader")
endif()

execute_process(COMMAND ${DUMP} OUTPUT_VARIABLE compiled RESULT_VARIABLE rc1)
execute_process(COMMAND ${PYTHON3} ${READER} OUTPUT_VARIABLE read ERROR_VARIABLE err
                RESULT_VARIABLE rc2)
if(NOT rc1 EQUAL 0)
  message(FATAL_ERROR "the layout dump failed (${rc1})")
endif()
if(NOT rc2 EQUAL 0)
  message(FATAL_ERROR "the generator's layout reader failed (${rc2}):\n${err}")
endif()
if(compiled STREQUAL "")
  message(FATAL_ERROR "the layout dump printed nothing")
endif()
if(NOT compiled STREQUAL read)
  message(FATAL_ERROR "the generator reads another layout than the program compiles\n"
                      "compiled:\n${compiled}\ngenerator:\n${read}")
endif()
string(REGEX MATCHALL "\n" lines "${compiled}")
list(LENGTH lines n)
message(STATUS "${n} layout entries agree")
