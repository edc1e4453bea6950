target_link_libraries(${target} PRIVATE backend_headless)
add_dependencies(${target} mugshot)
target_compile_definitions(${target} PRIVATE MUGSHOT_BINARY="$<TARGET_FILE:mugshot>")
