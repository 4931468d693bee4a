# Fails when a source file includes a folder that its layer may not reach:
#   cmake -DSOURCE_DIR=<src> -P check_includes.cmake
# The layers run one way: app > draw, setup, reports > core and ui side by side
# (neither includes the other) > cards > platform. A subsystem never includes another
# subsystem or app. The widget-free part of the library (src/platform outside its
# widgets folder, cards, core and every <subsystem>/logic) never includes
# src/platform/widgets.
cmake_minimum_required(VERSION 3.25)
set(forbidden_platform app draw setup reports core ui cards)
set(forbidden_cards app draw setup reports core ui)
set(forbidden_ui app draw setup reports core)
set(forbidden_core app draw setup reports ui)
set(forbidden_draw app setup reports)
set(forbidden_setup app draw reports)
set(forbidden_reports app draw setup)

set(faults)
foreach(layer platform cards ui core draw setup reports)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
    set(widgetFree OFF)
    if(rel MATCHES "^(platform/[^/]+|cards/.*|core/.*|[a-z]+/logic/.*)$")
      set(widgetFree ON)
    endif()
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z]+)/.*" "\\1" target "${line}")
      if(target IN_LIST forbidden_${layer})
        list(APPEND faults "  src/${rel}: ${line}")
      elseif(widgetFree AND line MATCHES "\"platform/widgets/")
        list(APPEND faults "  src/${rel} (widget-free): ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes against the layers (see README, Code layout):\n${text}")
endif()
message(STATUS "Every include runs down the layers.")
