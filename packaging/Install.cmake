# What `cmake --install` puts where (GNU layout): the player and the runner, the placeholder
# pack they find relative to themselves (bin/../share/carekids/pack), libgame.so for hosts that
# load the game, and what a desktop needs to list it: the menu entry, an icon, AppStream
# metadata, a man page and the licence.

if(TARGET game)
  set_target_properties(game PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  # It exports what packaging/libgame.map lists (the entry points) and nothing else.
  install(TARGETS game LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

foreach(program carekids-player carekids-headless)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

if(TARGET artpack)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/pack/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/carekids/pack)
endif()

install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET carekids-player)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/carekids.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.carekids.CareKids.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_BINARY_DIR}/assets/pack/carekids-icon.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME carekids.png)

  # The man page is the player's own --help, so the two never disagree.
  find_program(HELP2MAN help2man)
  if(HELP2MAN)
    set(man ${CMAKE_BINARY_DIR}/carekids-player.6)
    add_custom_command(OUTPUT ${man}
      COMMAND ${HELP2MAN} --no-info --section=6 "--name=the care game for children, in a window"
              --output=${man} $<TARGET_FILE:carekids-player>
      DEPENDS carekids-player
      COMMENT "Writing the player's man page from its --help")
    add_custom_target(carekids-man ALL DEPENDS ${man})
    install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  else()
    message(STATUS "help2man not found: no man page for the player")
  endif()
endif()
