# Runs the staged gwhost --demo and checks its lines.
if(EMULATOR)
  execute_process(COMMAND ${EMULATOR} ${STAGED} --demo --trace OUTPUT_VARIABLE out ERROR_VARIABLE err
    RESULT_VARIABLE rc TIMEOUT 100)
else()
  execute_process(COMMAND ${STAGED} --demo --trace OUTPUT_VARIABLE out ERROR_VARIABLE err
    RESULT_VARIABLE rc TIMEOUT 100)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gwhost --demo ended with ${rc}\n${out}\n${err}")
endif()
if(out MATCHES "Unhandled exception|Unhandled page fault" OR err MATCHES "Unhandled exception|Unhandled page fault")
  message(FATAL_ERROR "gwhost --demo crashed\n${out}\n${err}")
endif()
set(expected
  # the lifecycle
  "mediumAdd display=\"GroupWise Messenger\""
  "eventsStatusRegister status=Offline"
  # the demo account's contact list with folders and presence
  "contactlistUpdate conn=0 name=bob display=\"Bob Baker\" status=away[^\n]* groups=Friends"
  "contactlistUpdate conn=0 name=dave display=\"Dave Dunn\" status=offline[^\n]* groups=Work"
  "You are now connected to GroupWise Messenger"
  # a conversation with a scripted peer
  "messageReceive conn=0 name=\"Alice Archer\" type=incoming_privateMessage text=\"Hi! You wrote to me.\""
  # bob's invitation accepted on its own, into a group window
  "messageOpen conn=0 name=\"Group Conversation\" direction=incoming"
  "messageReceive conn=0 name=\"Bob Baker\" type=incoming_privateMessage text=\"Welcome! Carol and I are planning <b>lunch</b>.\""
  # carol joins the private conversation, which becomes a group one
  "messageMorph from.conn=0[^\n]*to.name=\"Group Conversation\""
  "Carol Clark has joined the conversation."
  # the readable view beside the trace
  "\\[#1 Alice Archer\\] Alice Archer: Are we still on for lunch today\\?"
  "\\[demo\\] Reconnecting every 2 seconds"
  # and the orderly end
  "mediumRemove"
  "plugin_main unload -> 0")
foreach(e ${expected})
  if(NOT out MATCHES "${e}")
    message(FATAL_ERROR "gwhost --demo did not show: ${e}\n--- output ---\n${out}\n${err}")
  endif()
endforeach()
message(STATUS "1 passed, 0 failed")
