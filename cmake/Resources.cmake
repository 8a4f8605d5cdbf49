# Lays out, beside the executable, what the program reads from its own folder:
# resource.bin, insert.cfg and Languages/<lang>/*.mo.
#
# resource.bin is a zip of: every file of resources/ except resources/source/,
# as it is; logo.png and the icons/*.png that resources/source/icons.txt names,
# taken from an icon theme of the system or drawn by us (SVG in
# resources/source/), at the sizes the program shows them.
find_program(RSVG_CONVERT_EXECUTABLE rsvg-convert REQUIRED)
set(TARNWICK_ICON_THEME_DIR /usr/share/icons/Tango CACHE PATH
    "Icon theme that the menu and toolbar pictures are taken from")
if(NOT IS_DIRECTORY ${TARNWICK_ICON_THEME_DIR})
  message(FATAL_ERROR "Icon theme ${TARNWICK_ICON_THEME_DIR} not found (Debian: tango-icon-theme)")
endif()

set(TARNWICK_RESOURCE_SOURCE ${CMAKE_SOURCE_DIR}/resources)
set(TARNWICK_ART ${TARNWICK_RESOURCE_SOURCE}/source)
set(TARNWICK_STAGE ${CMAKE_BINARY_DIR}/resource-files)
set(TARNWICK_RESOURCE_ENTRIES)
set(TARNWICK_RESOURCE_OUTPUTS)

# Adds <entry> to the archive, made from the SVG <svg> at <size> x <size>.
function(tarnwick_render_svg entry svg size)
  add_custom_command(
    OUTPUT ${TARNWICK_STAGE}/${entry}
    COMMAND ${RSVG_CONVERT_EXECUTABLE} -w ${size} -h ${size} -o ${TARNWICK_STAGE}/${entry} ${svg}
    DEPENDS ${svg})
  set(TARNWICK_RESOURCE_ENTRIES ${TARNWICK_RESOURCE_ENTRIES} ${entry} PARENT_SCOPE)
  set(TARNWICK_RESOURCE_OUTPUTS ${TARNWICK_RESOURCE_OUTPUTS} ${TARNWICK_STAGE}/${entry} PARENT_SCOPE)
endfunction()

# Adds <entry> to the archive as a copy of <file>.
function(tarnwick_copy_resource entry file)
  add_custom_command(
    OUTPUT ${TARNWICK_STAGE}/${entry}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${TARNWICK_STAGE}/${entry}
    DEPENDS ${file})
  set(TARNWICK_RESOURCE_ENTRIES ${TARNWICK_RESOURCE_ENTRIES} ${entry} PARENT_SCOPE)
  set(TARNWICK_RESOURCE_OUTPUTS ${TARNWICK_RESOURCE_OUTPUTS} ${TARNWICK_STAGE}/${entry} PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${TARNWICK_STAGE}/icons)

file(GLOB_RECURSE TARNWICK_PLAIN_RESOURCES CONFIGURE_DEPENDS
     RELATIVE ${TARNWICK_RESOURCE_SOURCE} ${TARNWICK_RESOURCE_SOURCE}/*)
list(FILTER TARNWICK_PLAIN_RESOURCES EXCLUDE REGEX "^source/")
foreach(f ${TARNWICK_PLAIN_RESOURCES})
  get_filename_component(dir ${TARNWICK_STAGE}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  tarnwick_copy_resource(${f} ${TARNWICK_RESOURCE_SOURCE}/${f})
endforeach()

tarnwick_render_svg(logo.png ${TARNWICK_ART}/tarnwick.svg 64)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TARNWICK_ART}/icons.txt)
file(STRINGS ${TARNWICK_ART}/icons.txt TARNWICK_ICON_LINES REGEX "^[^#]")
foreach(line ${TARNWICK_ICON_LINES})
  separate_arguments(fields UNIX_COMMAND "${line}")
  list(POP_FRONT fields name source)
  foreach(size ${fields})
    if(size EQUAL 16)
      set(entry icons/${name}.png)
    else()
      set(entry icons/${name}_${size}.png)
    endif()
    if(source MATCHES "^own:(.+)$")
      tarnwick_render_svg(${entry} ${TARNWICK_ART}/${CMAKE_MATCH_1} ${size})
    elseif(EXISTS ${TARNWICK_ICON_THEME_DIR}/${size}x${size}/${source}.png)
      tarnwick_copy_resource(${entry} ${TARNWICK_ICON_THEME_DIR}/${size}x${size}/${source}.png)
    elseif(EXISTS ${TARNWICK_ICON_THEME_DIR}/scalable/${source}.svg)
      tarnwick_render_svg(${entry} ${TARNWICK_ICON_THEME_DIR}/scalable/${source}.svg ${size})
    else()
      message(FATAL_ERROR "Icon ${source} (for ${entry}) not found in ${TARNWICK_ICON_THEME_DIR}")
    endif()
  endforeach()
endforeach()

list(SORT TARNWICK_RESOURCE_ENTRIES)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/resource.bin
  COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/resource.bin
  COMMAND ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/resource.bin --format=zip
          --mtime=2016-04-21 ${TARNWICK_RESOURCE_ENTRIES}
  WORKING_DIRECTORY ${TARNWICK_STAGE}
  DEPENDS ${TARNWICK_RESOURCE_OUTPUTS}
  COMMENT "Packing resource.bin")

# The program icon and the menu entry that `cmake --install` puts in place.
set(TARNWICK_INSTALL_ICON_SIZES 16 32 48 64 128 256)
set(TARNWICK_INSTALL_ICONS)
foreach(size ${TARNWICK_INSTALL_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/installed-icons/${size}x${size}/tarnwick.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/installed-icons/${size}x${size}
    COMMAND ${RSVG_CONVERT_EXECUTABLE} -w ${size} -h ${size} -o ${png} ${TARNWICK_ART}/tarnwick.svg
    DEPENDS ${TARNWICK_ART}/tarnwick.svg)
  list(APPEND TARNWICK_INSTALL_ICONS ${png})
endforeach()
set(TARNWICK_SCALABLE_ICON ${TARNWICK_ART}/tarnwick.svg)
set(TARNWICK_DESKTOP_TEMPLATE ${TARNWICK_ART}/tarnwick.desktop.in)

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
  DEPENDS ${CMAKE_BINARY_DIR}/resource.bin ${CMAKE_BINARY_DIR}/insert.cfg ${TARNWICK_MO_FILES}
          ${TARNWICK_INSTALL_ICONS})
add_dependencies(tarnwick tarnwick_runtime_files)
set(TARNWICK_RUNTIME_FILES ${CMAKE_BINARY_DIR}/resource.bin ${CMAKE_BINARY_DIR}/insert.cfg)
