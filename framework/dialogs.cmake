# The framework's modal input box and plain message box, built on Qt Widgets.
target_sources(pomuriko_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/dialogs.cpp)
