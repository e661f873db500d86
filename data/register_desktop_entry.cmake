# Run by cmake --install (after the files are in place). The desktop entry names the program by
# its installed path, which is known only now (--prefix may differ from the configured prefix), so
# it is written here. Then the entry's address handler and the icons are registered with the
# desktop, unless the install is staged (DESTDIR): packagers run these tools in their own steps.
# Given: ROZAZED_APP_ID, ROZAZED_SOURCE_DIR, ROZAZED_BINARY_DIR, ROZAZED_BINDIR, ROZAZED_DATADIR.

function(rozazed_installed out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
rozazed_installed(bindir "${ROZAZED_BINDIR}")
rozazed_installed(datadir "${ROZAZED_DATADIR}")
set(program "${bindir}/rozazed")

# The desktop entry's escapes: Exec quotes a path with reserved characters (and doubles %), and
# every value doubles its backslashes.
string(REPLACE "\\" "\\\\" ROZAZED_TRY_EXEC "${program}")
if(program MATCHES "[] \t\"'\\\\<>~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${program}")
  set(quoted "\"${quoted}\"")
else()
  set(quoted "${program}")
endif()
string(REPLACE "%" "%%" quoted "${quoted}")
string(REPLACE "\\" "\\\\" ROZAZED_EXEC "${quoted}")

set(entry "${ROZAZED_BINARY_DIR}/${ROZAZED_APP_ID}.desktop")
configure_file("${ROZAZED_SOURCE_DIR}/data/rozazed.desktop.in" "${entry}" @ONLY)
file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE FILES "${entry}")

if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
# Without these the desktop does not yet know the entry handles the journal's addresses (the
# sign-in's redirect) or has new icons; the install still succeeds and says what to run.
function(rozazed_register tool package)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message(WARNING "${tool} is not installed (Debian's ${package}): run `${tool} ${ARGN}` after installing it")
    return()
  endif()
  execute_process(COMMAND ${found_${tool}} ${ARGN} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
  if(status EQUAL 0)
    message(STATUS "Registered with ${tool}: ${ARGN}")
  else()
    message(WARNING "${tool} ${ARGN} failed: ${error}")
  endif()
endfunction()
rozazed_register(update-desktop-database desktop-file-utils -q "${datadir}/applications")
# -t: a user's own icon folder (~/.local/share/icons/hicolor) has no theme index of its own.
rozazed_register(gtk-update-icon-cache gtk-update-icon-cache -q -t -f "${datadir}/icons/hicolor")
