# Qt's meta-object compiler through the project's cache of its outputs
# (cmake/moc_with_cache.sh), so that a build in a new folder (a fresh clone in
# CI) takes the outputs an earlier build made instead of running moc on every
# Q_OBJECT header again.
option(WAVO_MOC_CACHE "Run Qt's moc through the project's cache of its outputs" ON)

# wavo_moc_cache_all(): every target of the project with AUTOMOC on runs moc
# through the cache; call it after the last target is defined.
function(wavo_moc_cache_all)
  if(NOT WAVO_MOC_CACHE OR NOT WAVO_BASH_PROGRAM OR NOT TARGET Qt5::moc)
    return()
  endif()
  get_target_property(_moc Qt5::moc IMPORTED_LOCATION)
  if(NOT _moc)
    return()
  endif()
  # The launcher: AUTOMOC takes a program without arguments. Each path is
  # single-quoted for the shell.
  set(_quoted)
  foreach(_word ${WAVO_BASH_PROGRAM} ${CMAKE_SOURCE_DIR}/cmake/moc_with_cache.sh ${_moc} ${CMAKE_SOURCE_DIR}
                ${CMAKE_BINARY_DIR})
    string(REPLACE "'" "'\\''" _word "${_word}")
    string(APPEND _quoted " '${_word}'")
  endforeach()
  set(_launcher ${CMAKE_BINARY_DIR}/moc_with_cache)
  file(CONFIGURE OUTPUT ${_launcher} CONTENT "#!/bin/sh\nexec${_quoted} \"$@\"\n" @ONLY)
  file(CHMOD ${_launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
  set(_dirs ${CMAKE_SOURCE_DIR})
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    get_property(_sub DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_sub})
    get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target ${_targets})
      get_target_property(_automoc ${_target} AUTOMOC)
      if(_automoc)
        set_target_properties(${_target} PROPERTIES AUTOMOC_EXECUTABLE ${_launcher})
      endif()
    endforeach()
  endwhile()
endfunction()
