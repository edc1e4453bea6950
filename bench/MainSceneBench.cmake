target_link_libraries(${target} PRIVATE backend_headless)
