# Replays a target's corpus, named as a folder relative to the working
# directory as the README writes it, and passes only when the replay ends
# well and ran every file of the folder (a target that changes the working
# directory must not lose the inputs after its first).
#
#   cmake -DREPLAY=<fuzz_replay> -DTARGET=<name> -DCORPUS=<folder> -P replay_check.cmake
file(GLOB inputs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_BINARY_DIR}/${CORPUS} ${CORPUS}/*)
list(FILTER inputs EXCLUDE REGEX "^\\.")
list(LENGTH inputs count)
execute_process(COMMAND ${REPLAY} ${TARGET} ${CORPUS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the replay of ${TARGET} ended with ${status}")
endif()
if(NOT out MATCHES "replayed ${count} of ${count} inputs")
  message(FATAL_ERROR "the replay of ${TARGET} did not run all ${count} files of ${CORPUS}")
endif()
