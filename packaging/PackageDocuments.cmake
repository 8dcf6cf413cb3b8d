# The packages' documents: manual pages and the changelog compressed as Debian wants them
# (gzip -9n: no name, no time stamp), and the copyright files.
# Sets NB800_MAN_<page> and NB800_CHANGELOG_GZ (paths of the .gz files), NB800_PANEL_COPYRIGHT,
# NB800_SIM_COPYRIGHT, NB800_PYTHON_COPYRIGHT, NB800_PANEL_METAINFO (the AppStream metadata with version and date),
# NB800_EMBEDDED_FONT_LICENSE (empty without the embedded typeface), and
# NB800_PACKAGE_DOCUMENTS (everything to build).
find_program(NB800_GZIP gzip REQUIRED)
set(NB800_DOCUMENTS_DIR ${CMAKE_CURRENT_BINARY_DIR}/documents)
set(NB800_PACKAGE_DOCUMENTS "")

# Compresses `plain` (a file in the build tree) into `plain`.gz.
function(nb800_gzip_document plain source)
    add_custom_command(OUTPUT ${plain}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${plain} ${plain}.tmp
        COMMAND ${NB800_GZIP} -9nf ${plain}.tmp
        COMMAND ${CMAKE_COMMAND} -E rename ${plain}.tmp.gz ${plain}.gz
        DEPENDS ${plain} ${source}
        VERBATIM)
    set(NB800_PACKAGE_DOCUMENTS ${NB800_PACKAGE_DOCUMENTS} ${plain}.gz PARENT_SCOPE)
endfunction()

# Manual pages, section 1, with the project version filled in.
foreach(page NB800ControlPanel nb800-version nb800-sim nb800-control-panel-simulated nb800-ctl)
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/man/${page}.1.in)
    set(plain ${NB800_DOCUMENTS_DIR}/man/${page}.1)
    configure_file(${source} ${plain} @ONLY)
    nb800_gzip_document(${plain} ${source})
    set(NB800_MAN_${page} ${plain}.gz)
endforeach()

# The changelog's newest entry must be this version: a new version needs its entry first.
set(NB800_CHANGELOG ${CMAKE_CURRENT_SOURCE_DIR}/doc/changelog)
file(STRINGS ${NB800_CHANGELOG} NB800_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT NB800_CHANGELOG_TOP MATCHES "^${NB800_PANEL_PACKAGE} \\(([^)]+)\\) "
   OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/doc/changelog: the newest entry must be "
                        "'${NB800_PANEL_PACKAGE} (${PROJECT_VERSION}) ...', not '${NB800_CHANGELOG_TOP}'")
endif()
# The release date for the AppStream metadata: the newest entry's trailer date, as YYYY-MM-DD.
file(STRINGS ${NB800_CHANGELOG} NB800_CHANGELOG_TRAILER REGEX "^ -- " LIMIT_COUNT 1)
if(NOT NB800_CHANGELOG_TRAILER MATCHES
   ", ([0-9][0-9]?) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/doc/changelog: no date in '${NB800_CHANGELOG_TRAILER}'")
endif()
set(nb800_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND nb800_months ${CMAKE_MATCH_2} nb800_month)
math(EXPR nb800_month "${nb800_month} + 1")
set(nb800_day ${CMAKE_MATCH_1})
set(nb800_year ${CMAKE_MATCH_3})
foreach(part nb800_month nb800_day)
    string(LENGTH "${${part}}" length)
    if(length EQUAL 1)
        set(${part} "0${${part}}")
    endif()
endforeach()
set(NB800_RELEASE_DATE "${nb800_year}-${nb800_month}-${nb800_day}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/metainfo/com.example.nb800_control_panel.metainfo.xml.in
               ${NB800_DOCUMENTS_DIR}/com.example.nb800_control_panel.metainfo.xml @ONLY)
set(NB800_PANEL_METAINFO ${NB800_DOCUMENTS_DIR}/com.example.nb800_control_panel.metainfo.xml)

configure_file(${NB800_CHANGELOG} ${NB800_DOCUMENTS_DIR}/changelog COPYONLY)
nb800_gzip_document(${NB800_DOCUMENTS_DIR}/changelog ${NB800_CHANGELOG})
set(NB800_CHANGELOG_GZ ${NB800_DOCUMENTS_DIR}/changelog.gz)

# The embedded typeface, when the program carries it: its licence goes beside the copyright
# file, and the copyright file gets a paragraph for it, made from the licence's own notice.
set(NB800_EMBEDDED_FONT_LICENSE "")
set(NB800_FONT_COPYRIGHT "")
get_target_property(nb800_ui_definitions nb800_ui INTERFACE_COMPILE_DEFINITIONS)
if("NB800_HAVE_EMBEDDED_FONT=1" IN_LIST nb800_ui_definitions)
    set(NB800_EMBEDDED_FONT_LICENSE
        ${PROJECT_SOURCE_DIR}/resources/font/fetched/SourceSans3-LICENSE.md)
    file(READ ${NB800_EMBEDDED_FONT_LICENSE} licence_text)
    string(REPLACE "\r" "" licence_text "${licence_text}")
    if(NOT licence_text MATCHES "^Copyright ([^\n]+)\n(.*)$")
        message(FATAL_ERROR "${NB800_EMBEDDED_FONT_LICENSE} does not start with a copyright line")
    endif()
    set(font_notice "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" licence_body)
    # A licence text in a copyright file: every line indented, an empty line written " .".
    string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" licence_body "${licence_body}")
    string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" licence_body "${licence_body}")
    string(REPLACE "\n" "\n " licence_body " ${licence_body}")
    string(CONCAT NB800_FONT_COPYRIGHT
        "\nFiles: resources/font/fetched/*\nCopyright: ${font_notice}\nLicense: OFL-1.1\n"
        "Comment: The bold face of Source Sans 3, embedded in NB800ControlPanel. Its\n"
        " licence is also in SourceSans3-LICENSE.md beside this file.\n"
        "\nLicense: OFL-1.1\n${licence_body}\n")
endif()

set(NB800_PANEL_COPYRIGHT ${NB800_DOCUMENTS_DIR}/${NB800_PANEL_PACKAGE}/copyright)
set(NB800_SIM_COPYRIGHT ${NB800_DOCUMENTS_DIR}/${NB800_SIM_PACKAGE}/copyright)
set(NB800_PYTHON_COPYRIGHT ${NB800_DOCUMENTS_DIR}/${NB800_PYTHON_PACKAGE}/copyright)
configure_file(copyright/${NB800_PANEL_PACKAGE}.in ${NB800_PANEL_COPYRIGHT} @ONLY)
configure_file(copyright/${NB800_SIM_PACKAGE}.in ${NB800_SIM_COPYRIGHT} @ONLY)
configure_file(copyright/${NB800_PYTHON_PACKAGE}.in ${NB800_PYTHON_COPYRIGHT} @ONLY)
