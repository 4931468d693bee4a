// Stands first on the include path of the widget-free part of the library (see
// src/CMakeLists.txt), in place of Qt's own header of the same name.
#error "Qt Widgets is not available here: this file is built into the widget-free part of the library (src/platform outside widgets/, cards, core, <subsystem>/logic). Move the code that needs Qt Widgets to a window, src/ui, or src/platform/widgets."
