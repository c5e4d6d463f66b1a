# Canvases, bitmaps and image controls.
target_sources(pomuriko_ui PRIVATE graphics.cpp)
