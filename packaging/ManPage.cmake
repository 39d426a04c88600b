# Writes the manual page of the program from its --help text, so the two never disagree.
# cmake -DPROGRAM=<binary> -DVERSION=<version> -DOUT=<file.1> -P ManPage.cmake
cmake_policy(SET CMP0054 NEW)
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${result}")
endif()

# roff: a backslash is written \e, a minus sign \-, and no line may start with a dot or quote.
function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A CMake list drops empty items and splits at semicolons: both are marked first.
string(REPLACE ";" "<semicolon>" help "${help}")
string(REPLACE "\n\n" "\n<blank>\n" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(description "")
set(options "")
set(after "")
set(part description)
foreach(line IN LISTS lines)
  string(REPLACE "<semicolon>" ";" line "${line}")
  if(line MATCHES "^Usage:" OR line MATCHES "^Draw on")
    continue()
  endif()
  if(line MATCHES "^  (-[^ ].*[^ ])   +(.*)$")
    roff_escape("${CMAKE_MATCH_1}" option)
    roff_escape("${CMAKE_MATCH_2}" text)
    string(APPEND options ".TP\n.B ${option}\n${text}\n")
    set(part after)
  elseif(line STREQUAL "<blank>")
    if(part STREQUAL "description")
      string(APPEND description ".PP\n")
    elseif(NOT after STREQUAL "")
      string(APPEND after ".PP\n")
    endif()
  else()
    roff_escape("${line}" text)
    string(APPEND ${part} "${text}\n")
  endif()
endforeach()

string(REGEX REPLACE "(\\.PP\n)+$" "" after "${after}")
string(REGEX REPLACE "\n+$" "\n" after "${after}")
file(WRITE ${OUT} ".TH HALVINE3_DSK 1 \"\" \"Halvine3_Dsk ${VERSION}\" \"User Commands\"
.SH NAME
Halvine3_Dsk \\- draw on a transparent layer over the desktop
.SH SYNOPSIS
.B Halvine3_Dsk
[\\fIOPTION\\fR]...
.SH DESCRIPTION
A borderless, transparent window lies over one monitor and you draw over whatever it shows.
A key of your choice switches between drawing and letting clicks pass through to the
applications underneath.
${description}Only one overlay runs for each user. A second start hands its commands to it over the
session bus (as \\fBorg.example.halvine.Desktop\\fR, which \\fBbusctl\\fR(1) and
\\fBgdbus\\fR(1) can call too) or, where no session bus runs, over a private socket in
\\fI$XDG_RUNTIME_DIR\\fR.
.SH OPTIONS
${options}.SH NOTES
${after}.SH FILES
.TP
.I ~/.config/NORVALE/Halvine3_Dsk/Setup.ini
the settings, written by the setup dialog
.TP
.I ~/.config/autostart/org.example.halvine.Desktop.desktop
written when the setup dialog's \\(lqStart with my session\\(rq is on
.SH SEE ALSO
.BR busctl (1),
.BR gdbus (1)
")
