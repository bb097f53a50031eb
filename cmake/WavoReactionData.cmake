# The fission-barrier data of the reaction models, from the published tables
# in data/sources/reactions/: the coefficient tables are compiled into the
# engine by the generator below, and the ETFSI barrier table (model 3) is
# installed unchanged in wavocfg/. Both are remade when a source changes.
set(WAVO_REACTION_DATA_DIR ${CMAKE_SOURCE_DIR}/data/sources/reactions)
set(WAVO_BARRIER_TABLES_CPP ${CMAKE_BINARY_DIR}/generated/fission_barrier_tables.cpp)

add_executable(wavo_barrier_tablegen ${CMAKE_SOURCE_DIR}/data/generator_barriers/generate_barrier_tables.cpp)
wavo_no_qt_generators(wavo_barrier_tablegen)

set(_wavo_barrier_sources)
foreach(_f barfit_b0_coefficients barfit_l80_coefficients barfit_l20_coefficients barfit_lmax_coefficients
           barfit_egs_coefficients rldm_T1_barrier rldm_T2_barrier rldm_T3_barrier rldm_S1_yrast
           rldm_S2_yrast rldm_S3_yrast)
  list(APPEND _wavo_barrier_sources ${WAVO_REACTION_DATA_DIR}/${_f}.dat)
endforeach()

add_custom_command(
  OUTPUT ${WAVO_BARRIER_TABLES_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND wavo_barrier_tablegen ${WAVO_REACTION_DATA_DIR} ${WAVO_BARRIER_TABLES_CPP}
  DEPENDS wavo_barrier_tablegen ${_wavo_barrier_sources}
  COMMENT "Compiling the fission-barrier tables from data/sources/reactions/"
  VERBATIM)
target_sources(wavo_engine PRIVATE ${WAVO_BARRIER_TABLES_CPP})

add_custom_command(
  OUTPUT ${WAVO_CFG_DIR}/fis-barrier-etfsi.dat
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WAVO_CFG_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${WAVO_REACTION_DATA_DIR}/fis-barrier-etfsi.dat ${WAVO_CFG_DIR}/
  DEPENDS ${WAVO_REACTION_DATA_DIR}/fis-barrier-etfsi.dat
  COMMENT "Installing the ETFSI fission-barrier table in wavocfg/"
  VERBATIM)
add_custom_target(wavo_reaction_data DEPENDS ${WAVO_CFG_DIR}/fis-barrier-etfsi.dat)
add_dependencies(wavocfg wavo_reaction_data)
