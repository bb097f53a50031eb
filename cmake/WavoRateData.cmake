# The facility rate sets of wavocfg/rates/, made by the project's own
# generator with the program's models (fragmentation parametrisations and
# abrasion-fission) from the installed nuclear data. They are remade when
# the generator, the data base or the chart map changes.
add_executable(wavo_rategen ${CMAKE_SOURCE_DIR}/data/generator_rates/main.cpp
                            ${CMAKE_SOURCE_DIR}/data/generator_rates/facility_rates.h)
target_include_directories(wavo_rategen PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(wavo_rategen PRIVATE wavo_engine)
wavo_no_qt_generators(wavo_rategen)

set(WAVO_RATES_DIR ${WAVO_CFG_DIR}/rates)
set(WAVO_RATE_OUTPUTS)
foreach(_set BRAL_rate DOKA_rate108 DOKA_rate107 DOKA_rate108a DOKA_rate108b)
  list(APPEND WAVO_RATE_OUTPUTS ${WAVO_RATES_DIR}/${_set}.cs ${WAVO_RATES_DIR}/${_set}.iso)
endforeach()
foreach(_list BRAL_rate DOKA_rate108 DOKA_rate DOKA_rate108a DOKA_rate108b)
  list(APPEND WAVO_RATE_OUTPUTS ${WAVO_RATES_DIR}/${_list}.isolist)
endforeach()
list(APPEND WAVO_RATE_OUTPUTS ${WAVO_RATES_DIR}/DOKA_rate.cs ${WAVO_RATES_DIR}/ISOL_rate.cs
     ${WAVO_RATES_DIR}/DOKA_decay.isolist)

# The Release build's sets serve the checked build (see WavoDataFrom.cmake).
wavo_data_from(_wavo_rates_copied wavo_rategen "the facility rate sets" OUTPUTS ${WAVO_RATE_OUTPUTS})
if(NOT _wavo_rates_copied)
  add_custom_command(
    OUTPUT ${WAVO_RATE_OUTPUTS}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:wavo_rategen> ${WAVO_CFG_DIR}
            ${WAVO_RATES_DIR}
    DEPENDS wavo_rategen ${WAVO_CFG_DIR}/wavo2016.dbf ${WAVO_CFG_DIR}/table2016.iso
    COMMENT "Generating the facility rate sets of wavocfg/rates/"
    VERBATIM)
endif()
add_custom_target(wavo_rate_data DEPENDS ${WAVO_RATE_OUTPUTS})
add_dependencies(wavocfg wavo_rate_data)
