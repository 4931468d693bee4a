# The card series. src/cards/data/cartelas.txt (made once by tools/cardgen and never
# changed) is turned at build time into the hundred loader sources, each holding its
# block of series as one constant in the layout of the table's entries.
add_executable(cartelas_pack ${CMAKE_CURRENT_LIST_DIR}/pack/cartelas_pack.cpp)
# It reads the card-number limits from the table's own header.
target_include_directories(cartelas_pack PRIVATE ${KVR_SRC})

set(KVR_CARTELAS_DATA ${CMAKE_CURRENT_LIST_DIR}/data/cartelas.txt)
set(KVR_CARTELAS_GEN_DIR ${CMAKE_CURRENT_BINARY_DIR}/cartelas)
set(KVR_CARTELAS_SOURCES)
foreach(k RANGE 0 99)
  if(k LESS 10)
    set(k "0${k}")
  endif()
  list(APPEND KVR_CARTELAS_SOURCES ${KVR_CARTELAS_GEN_DIR}/CarregaCartelas${k}.cpp)
endforeach()

add_custom_command(
  OUTPUT ${KVR_CARTELAS_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KVR_CARTELAS_GEN_DIR}
  COMMAND cartelas_pack ${KVR_CARTELAS_DATA} ${KVR_CARTELAS_GEN_DIR}
  DEPENDS cartelas_pack ${KVR_CARTELAS_DATA}
  COMMENT "Generating the card series loaders from cartelas.txt"
  VERBATIM)
set_source_files_properties(${KVR_CARTELAS_SOURCES} PROPERTIES
  GENERATED TRUE SKIP_AUTOMOC ON SKIP_AUTOUIC ON SKIP_AUTORCC ON)
target_sources(kvr4471base PRIVATE ${KVR_CARTELAS_SOURCES})
