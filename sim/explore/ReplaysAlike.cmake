# Plays seed SEED of EXPLORE twice, each in its own process, and fails unless
# the two event logs are the same line for line and each played something
# (and, with EXPECT, the event it names).
foreach(play 1 2)
  execute_process(COMMAND ${EXPLORE} --seed ${SEED} --steps ${STEPS} OUTPUT_VARIABLE log${play} RESULT_VARIABLE status${play})
  if(status${play} GREATER 1)
    message(FATAL_ERROR "play ${play} of seed ${SEED} could not run (status ${status${play}})")
  endif()
endforeach()
string(REGEX MATCHALL "\nstep [0-9]+:" steps "${log1}")
list(LENGTH steps played)
if(played LESS ${STEPS})
  message(FATAL_ERROR "seed ${SEED} played ${played} steps of ${STEPS}:\n${log1}")
endif()
# With EXPECT, the seed must play the event it names (the road it is there for).
if(DEFINED EXPECT AND NOT log1 MATCHES "${EXPECT}")
  message(FATAL_ERROR "seed ${SEED} no longer plays \"${EXPECT}\":\n${log1}")
endif()
if(NOT log1 STREQUAL log2)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/replay-1.log "${log1}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/replay-2.log "${log2}")
  message(FATAL_ERROR "seed ${SEED} played two different stories: replay-1.log and replay-2.log in ${CMAKE_CURRENT_BINARY_DIR}")
endif()
message(STATUS "seed ${SEED} played the same ${played} steps twice")
