# Runs the staged reference host with a command file that changes the demo
# account's preferences in the plug-in's dialogs, then checks what it showed
# and what the settings file holds. With RUNNER (Wine) the dialogs are real
# windows on a virtual display; without, the host's own window system.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(RUNNER)
  set(run xvfb-run -a ${RUNNER})
else()
  set(run)
endif()
execute_process(
  COMMAND ${run} ${GWHOST} --script ${SCRIPT} --settings settings --answer yes
  WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 150)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gwhost ended with ${rc}\n${out}\n${err}")
endif()
if(out MATCHES "Unhandled exception|Unhandled page fault" OR err MATCHES "Unhandled exception|Unhandled page fault")
  message(FATAL_ERROR "gwhost crashed\n${out}\n${err}")
endif()
set(expected
  # the dialog and its pages, found by their control ids
  "\"GroupWise Messenger Preferences - demo\": 1032, 1036, 1 \\(OK\\), 2 \\(Cancel\\)"
  "a page of [^\n]*\\(hidden\\): 1011 \\(Server\\), 1012 \\(Port\\)"
  "1011 \\(Server\\): sim.local"
  "no open dialog has a control 4242"
  # a password is never shown
  "1001 \\(Password\\): a password field, filled"
  # the Connection tab chosen: its page shows, the General one hides
  "\\* Connection"
  "a page of [^\n]*\\(hidden\\): 1033 \\(User ID\\)"
  "a page of [^\n\\(]*: 1011 \\(Server\\)"
  "1011 \\(Server\\): chat.example.org"
  "control 1012 takes digits only"
  "1031 \\(Reconnect after a lost connection\\): off"
  "control 1033 is read-only"
  "control 1005 is not a button"
  # OK with an empty password: the plug-in's box, the dialog stays
  "\\[box\\] [^\n]*Please enter a password[^\n]* -> OK"
  # the section change is a question, answered Yes; then the dialog goes
  "\\[box\\] [^\n]*contact list group[^\n]* -> Yes"
  "the dialog closed"
  "no dialog is open"
  # the login after the section change uses the Connection page's new server
  "Connecting to chat.example.org")
foreach(e ${expected})
  if(NOT out MATCHES "${e}")
    message(FATAL_ERROR "gwhost did not show: ${e}\n--- output ---\n${out}\n${err}")
  endif()
endforeach()
file(READ ${WORK}/settings/novell.ini ini)
foreach(e "server=chat.example.org" "reconnect=0" "Friends" "password=protected:")
  if(NOT ini MATCHES "${e}")
    message(FATAL_ERROR "novell.ini does not hold ${e}\n${ini}")
  endif()
endforeach()
message(STATUS "1 passed, 0 failed")
