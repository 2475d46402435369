# Every bad command line ends with a one-line reason on stderr and exit code 2, and writes
# nothing to stdout; --help ends with 0.
if(NOT RENDER)
  message(FATAL_ERROR "RENDER is not set")
endif()

# One bad command line per entry, its arguments separated by spaces.
set(bad_lines
  "--bogus"
  "--frames"
  "--frames abc"
  "--frames -1"
  "--frames 12x"
  "--seed 4294967296"
  "--screen 800"
  "--screen 0x600"
  "--screen 800x"
  "--every 5"
  "--from 3"
  "--out /tmp/unused --from 0"
  "--out /tmp/unused --every 0"
  "--digest=yes"
  "--trace="
  "frames"
  "--trace - --digest"
  "--zoom"
  "--zoom Sharp"
  "--zoom 2")
foreach(line IN LISTS bad_lines)
  separate_arguments(args UNIX_COMMAND "${line}")
  execute_process(COMMAND ${RENDER} ${args}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "'${line}': exit code ${rc}, expected 2")
  endif()
  if(NOT err MATCHES "^vorn-render: [^\n]+\n")
    message(FATAL_ERROR "'${line}': no reason on stderr: '${err}'")
  endif()
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "'${line}': wrote to stdout: '${out}'")
  endif()
endforeach()

execute_process(COMMAND ${RENDER} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^usage: vorn-render")
  message(FATAL_ERROR "--help: exit code ${rc}, output '${out}'")
endif()
