# StartBench starts the desktop game and the bare window as programs of their own.
if(ICEFLOE_DESKTOP AND TARGET StartBench)
  target_compile_definitions(StartBench PRIVATE ICEFLOE_GAME="$<TARGET_FILE:icefloe>"
                                                ICEFLOE_BARE_WINDOW="$<TARGET_FILE:icefloe-bare-window>")
  add_dependencies(StartBench icefloe icefloe-bare-window)
endif()
