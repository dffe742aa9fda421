# Everything velko.exe needs beside it, so that the build folder runs as it
# is and the installer packs it whole: the compiler's and Qt's DLLs, the
# platform plugins (windows; offscreen for tests), the style, Qt's German
# texts and the shipped files in data\.
set(velko_qt ${QT6_INSTALL_PREFIX})
set(VELKO_QT_TRANSLATIONS /usr/share/qt6/translations CACHE PATH
    "Qt's translations (Debian's qt6-translations-l10n)")
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE velko_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                OUTPUT_VARIABLE velko_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(velko_winpthread libwinpthread-1.dll
          PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH)

set(out ${CMAKE_BINARY_DIR})
set(velko_beside
    ${velko_libstdcxx} ${velko_libgcc} ${velko_winpthread}
    ${velko_qt}/bin/Qt6Core.dll ${velko_qt}/bin/Qt6Gui.dll ${velko_qt}/bin/Qt6Widgets.dll
    ${velko_qt}/bin/Qt6PrintSupport.dll)
set(velko_data ${CMAKE_SOURCE_DIR}/data/fehtolv ${CMAKE_SOURCE_DIR}/data/TOLVARI1.TLV)
file(GLOB velko_help_pages ${CMAKE_SOURCE_DIR}/data/*.htm)

add_custom_target(velko_beside ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/platforms ${out}/styles
            ${out}/translations ${out}/data
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${velko_beside} ${out}/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${velko_qt}/plugins/platforms/qwindows.dll
            ${velko_qt}/plugins/platforms/qoffscreen.dll ${out}/platforms/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${velko_qt}/plugins/styles/qwindowsvistastyle.dll ${out}/styles/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELKO_QT_TRANSLATIONS}/qtbase_de.qm
            ${out}/translations/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${velko_data} ${velko_help_pages} ${out}/data/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/packaging/windows/qt.conf
            ${out}/
    VERBATIM)
add_dependencies(velko_beside velko)
