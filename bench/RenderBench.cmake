mugshot_link(${target} backend_headless backend_sdl)
