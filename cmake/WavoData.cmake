# The installed nuclear data files of wavocfg/, made from the public
# evaluations in data/sources/ by the project's own generator. They are
# remade only when a source file or the generator changes.
set(WAVO_DATA_SOURCE_DIR ${CMAKE_SOURCE_DIR}/data/sources)

add_executable(wavo_datagen ${CMAKE_SOURCE_DIR}/data/generator/main.cpp)
target_include_directories(wavo_datagen PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(wavo_datagen PRIVATE wavo_engine)
wavo_no_qt_generators(wavo_datagen)

set(WAVO_DATA_INPUTS
  ${WAVO_DATA_SOURCE_DIR}/mass16.txt
  ${WAVO_DATA_SOURCE_DIR}/nubase2016.txt
  ${WAVO_DATA_SOURCE_DIR}/nist_asd_ionization_energies.txt
  ${WAVO_DATA_SOURCE_DIR}/bodr_elements.xml
  ${CMAKE_SOURCE_DIR}/data/generator/evaluation_readers.h
  ${CMAKE_SOURCE_DIR}/data/generator/derived_data.h
  ${CMAKE_SOURCE_DIR}/data/generator/atomic_shells.h)
set(WAVO_DATA_OUTPUTS
  ${WAVO_CFG_DIR}/wavo2016.dbf
  ${WAVO_CFG_DIR}/isomer.dbf
  ${WAVO_CFG_DIR}/table2016.iso
  ${WAVO_CFG_DIR}/discovery.iso
  ${WAVO_CFG_DIR}/ionization.csv
  ${WAVO_CFG_DIR}/AME2016.wme
  ${WAVO_CFG_DIR}/alpha_halflives.wtime
  ${WAVO_CFG_DIR}/branching_ratio.wbase)
# the atomic-shell files of the target elements Z = 1..92
foreach(_z RANGE 1 92)
  list(APPEND WAVO_DATA_OUTPUTS ${WAVO_CFG_DIR}/charge_data/x${_z}.data)
endforeach()

wavo_data_from(_wavo_data_copied wavo_datagen "the nuclear data files of wavocfg/" OUTPUTS ${WAVO_DATA_OUTPUTS})
if(NOT _wavo_data_copied)
  add_custom_command(
    OUTPUT ${WAVO_DATA_OUTPUTS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WAVO_CFG_DIR}
    COMMAND wavo_datagen ${WAVO_DATA_SOURCE_DIR} ${WAVO_CFG_DIR}
    DEPENDS wavo_datagen ${WAVO_DATA_INPUTS}
    COMMENT "Generating the nuclear data files of wavocfg/ from data/sources/"
    VERBATIM)
endif()
add_custom_target(wavo_nuclear_data DEPENDS ${WAVO_DATA_OUTPUTS})
add_dependencies(wavocfg wavo_nuclear_data)
