# A build that is not the reference one (the checked build) may take the
# files another build of the same tree made with the project's own programs:
# the nuclear data and facility rate sets of wavocfg/ and the drawn pictures.
# WAVO_DATA_FROM names that build's folder (scripts/configure-checked.sh gives
# the Release build's, which scripts/build.sh makes first in CI). The files
# depend on the sources and the models, not on the compiler; under the
# sanitizers their programs take minutes to compile and run. A part that the
# other build does not hold whole is made here.
set(WAVO_DATA_FROM "" CACHE PATH "Copy the generated data files from this build folder of the same tree")

# wavo_data_from(<result> <program> <comment> OUTPUTS <file>... [FOLDERS <folder>...]):
# when the other build holds every <file> (paths below this build's folder),
# adds the command that copies them (those below a <folder> by copying the whole
# folder, for a program that writes more than it names), leaves <program> out
# of the default build and sets <result> to TRUE; else sets it to FALSE.
function(wavo_data_from result program comment)
  cmake_parse_arguments(PARSE_ARGV 3 _arg "" "" "OUTPUTS;FOLDERS")
  set(${result} FALSE PARENT_SCOPE)
  if(NOT WAVO_DATA_FROM)
    return()
  endif()
  set(_sources)
  set(_dirs)
  foreach(_out ${_arg_OUTPUTS})
    file(RELATIVE_PATH _rel ${CMAKE_BINARY_DIR} ${_out})
    if(NOT EXISTS ${WAVO_DATA_FROM}/${_rel})
      return()
    endif()
    list(APPEND _sources ${WAVO_DATA_FROM}/${_rel})
    set(_in_folder FALSE)
    foreach(_folder ${_arg_FOLDERS})
      string(FIND "${_out}" "${_folder}/" _at)
      if(_at EQUAL 0)
        set(_in_folder TRUE)
      endif()
    endforeach()
    if(NOT _in_folder)
      # The files outside the folder, one copy per destination folder.
      get_filename_component(_dir ${_rel} DIRECTORY)
      string(MAKE_C_IDENTIFIER "${_dir}" _key)
      if(NOT DEFINED _files_${_key})
        list(APPEND _dirs ${_dir})
      endif()
      list(APPEND _files_${_key} ${WAVO_DATA_FROM}/${_rel})
    endif()
  endforeach()
  set(_commands)
  foreach(_dir ${_dirs})
    string(MAKE_C_IDENTIFIER "${_dir}" _key)
    list(APPEND _commands COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${_dir}
                          COMMAND ${CMAKE_COMMAND} -E copy ${_files_${_key}} ${CMAKE_BINARY_DIR}/${_dir})
  endforeach()
  foreach(_folder ${_arg_FOLDERS})
    file(RELATIVE_PATH _rel ${CMAKE_BINARY_DIR} ${_folder})
    list(APPEND _commands COMMAND ${CMAKE_COMMAND} -E copy_directory ${WAVO_DATA_FROM}/${_rel} ${_folder})
  endforeach()
  add_custom_command(OUTPUT ${_arg_OUTPUTS} ${_commands} DEPENDS ${_sources}
    COMMENT "Copying ${comment} from ${WAVO_DATA_FROM}" VERBATIM)
  set_target_properties(${program} PROPERTIES EXCLUDE_FROM_ALL ON)
  set(${result} TRUE PARENT_SCOPE)
endfunction()
