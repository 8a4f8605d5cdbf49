# Lays out, beside the executable, what the program reads from its own folder:
# resource.bin (a zip of resources/), insert.cfg and Languages/<lang>/*.mo.
file(GLOB_RECURSE TARNWICK_RESOURCE_FILES CONFIGURE_DEPENDS
     RELATIVE ${CMAKE_SOURCE_DIR}/resources ${CMAKE_SOURCE_DIR}/resources/*)
list(SORT TARNWICK_RESOURCE_FILES)
set(TARNWICK_RESOURCE_DEPS)
foreach(f ${TARNWICK_RESOURCE_FILES})
  list(APPEND TARNWICK_RESOURCE_DEPS ${CMAKE_SOURCE_DIR}/resources/${f})
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/resource.bin
  COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/resource.bin
  COMMAND ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/resource.bin --format=zip
          ${TARNWICK_RESOURCE_FILES}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/resources
  DEPENDS ${TARNWICK_RESOURCE_DEPS}
  COMMENT "Packing resource.bin")

add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/insert.cfg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/insert.cfg ${CMAKE_BINARY_DIR}/insert.cfg
  DEPENDS ${CMAKE_SOURCE_DIR}/insert.cfg)

find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)
file(GLOB TARNWICK_PO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Languages/*/*.po)
set(TARNWICK_MO_FILES)
foreach(po ${TARNWICK_PO_FILES})
  get_filename_component(lang_dir ${po} DIRECTORY)
  get_filename_component(lang ${lang_dir} NAME)
  get_filename_component(domain ${po} NAME_WE)
  set(mo ${CMAKE_BINARY_DIR}/Languages/${lang}/${domain}.mo)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/Languages/${lang}
    COMMAND ${MSGFMT_EXECUTABLE} --check -o ${mo} ${po}
    DEPENDS ${po})
  list(APPEND TARNWICK_MO_FILES ${mo})
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/Languages)

# The toolkit's own texts (standard buttons, dialogs) in Russian come from
# Debian's wx3.2-i18n and are loaded as the catalog "lib".
find_file(TARNWICK_WX_RU_CATALOG wxstd-3.2.mo
          PATHS /usr/share/locale/ru/LC_MESSAGES NO_DEFAULT_PATH REQUIRED)
set(wx_ru_mo ${CMAKE_BINARY_DIR}/Languages/ru/lib.mo)
add_custom_command(
  OUTPUT ${wx_ru_mo}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/Languages/ru
  COMMAND ${CMAKE_COMMAND} -E copy ${TARNWICK_WX_RU_CATALOG} ${wx_ru_mo}
  DEPENDS ${TARNWICK_WX_RU_CATALOG})
list(APPEND TARNWICK_MO_FILES ${wx_ru_mo})

add_custom_target(tarnwick_runtime_files ALL
  DEPENDS ${CMAKE_BINARY_DIR}/resource.bin ${CMAKE_BINARY_DIR}/insert.cfg ${TARNWICK_MO_FILES})
add_dependencies(tarnwick tarnwick_runtime_files)
set(TARNWICK_RUNTIME_FILES ${CMAKE_BINARY_DIR}/resource.bin ${CMAKE_BINARY_DIR}/insert.cfg)
