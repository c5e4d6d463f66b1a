# The Windows Installer package, built on Debian with wixl (msitools):
#   cmake --build --preset windows --target msi
# gives pomuriko-<version>.msi in the build folder: per machine, into
# Program Files\pomuriko\ (the exe, stripped as in the zip, and Tools\), a
# Start-menu shortcut that starts the exe in its folder, an entry in the
# installed programs' list, and an upgrade code that never changes, so that a
# newer package replaces an older one. The WiX source is written here from
# cmake/assets.cmake, the list the zip and the Debian package install;
# cmake/msi_build.cmake turns it into the package.
include(${CMAKE_CURRENT_LIST_DIR}/product.cmake)
find_program(POMURIKO_WIXL wixl)
find_program(POMURIKO_MSIBUILD msibuild)
# The summary is written through msitools' library from Debian's own Python.
find_program(POMURIKO_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(POMURIKO_SOURCE_COMMIT "" CACHE STRING
    "The commit a release is built from (scripts/release.sh sets it); the installer's package code follows from it")

set(POMURIKO_MSI ${CMAKE_BINARY_DIR}/pomuriko-${PROJECT_VERSION}.msi)
set(msi_dir ${CMAKE_BINARY_DIR}/msi)
set(POMURIKO_MSI_SETTINGS ${msi_dir}/settings.cmake)
set(POMURIKO_MSI_EXE ${msi_dir}/pomuriko.exe)
set(POMURIKO_ICON ${PROJECT_SOURCE_DIR}/app/icon/pomuriko.ico)
set(POMURIKO_HOMEPAGE "https://pomuriko.example/" CACHE STRING "Where the game is published")

# The package's summary, which wixl can only write in ASCII.
set(POMURIKO_MSI_AUTHOR "Pomuriko maintainers")
set(POMURIKO_MSI_COMMENTS "Click 30 times as fast as you can and let the mouse eat the chestnut.")
# What Windows Installer says when a newer version is installed already.
set(POMURIKO_MSI_DOWNGRADE "新しい版の${POMURIKO_PRODUCT_NAME}がすでにインストールされています。")

# wixl takes no absolute path of a source file: they are named relative to
# the WiX source's folder.
file(RELATIVE_PATH POMURIKO_ICON_SOURCE ${msi_dir} ${POMURIKO_ICON})
file(RELATIVE_PATH tools_source ${msi_dir} ${POMURIKO_TOOLS_DIR})
set(POMURIKO_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
file(RELATIVE_PATH POMURIKO_LICENSE_SOURCE ${msi_dir} ${POMURIKO_LICENSE})
# One component for each file of Tools\, as Windows Installer wants.
set(POMURIKO_MSI_TOOLS_COMPONENTS "")
set(POMURIKO_MSI_TOOLS_REFS "")
foreach(asset IN LISTS POMURIKO_ASSETS)
    string(APPEND POMURIKO_MSI_TOOLS_COMPONENTS
        "            <Component Id=\"Tools.${asset}\" Guid=\"*\" Win64=\"yes\">\n"
        "              <File Id=\"Tools.${asset}\" Name=\"${asset}\" Source=\"${tools_source}/${asset}\" KeyPath=\"yes\"/>\n"
        "            </Component>\n")
    string(APPEND POMURIKO_MSI_TOOLS_REFS "      <ComponentRef Id=\"Tools.${asset}\"/>\n")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/app/dist/pomuriko.wxs.in ${msi_dir}/pomuriko.wxs @ONLY)

# The Japanese texts that wixl leaves empty, written again by msibuild once
# the database is in code page 932: table, column, key column, key, text.
set(POMURIKO_MSI_TEXTS
    "Property|Value|Property|ProductName|${POMURIKO_PRODUCT_NAME}"
    "Property|Value|Property|Manufacturer|${POMURIKO_PUBLISHER}"
    # The short name is the 8.3 one that Windows asks for beside the long.
    "Shortcut|Name|Shortcut|StartMenuShortcut|pomuriko|${POMURIKO_PRODUCT_NAME}"
    "Shortcut|Description|Shortcut|StartMenuShortcut|${POMURIKO_DESCRIPTION}"
    "LaunchCondition|Description|Condition|NOT WIX_DOWNGRADE_DETECTED|${POMURIKO_MSI_DOWNGRADE}")
# What cmake/msi_build.cmake needs beyond the version and the exe; the
# Windows tests build a next version's package from it too.
file(CONFIGURE OUTPUT ${POMURIKO_MSI_SETTINGS} CONTENT [[
include("@CMAKE_CURRENT_LIST_DIR@/product.cmake")
set(WIXL "@POMURIKO_WIXL@")
set(MSIBUILD "@POMURIKO_MSIBUILD@")
set(WXS "@msi_dir@/pomuriko.wxs")
set(ASSET_FILES "@POMURIKO_ASSET_FILES@")
set(LICENSE "@POMURIKO_LICENSE@")
set(PYTHON "@POMURIKO_SYSTEM_PYTHON@")
set(SOURCE_COMMIT "@POMURIKO_SOURCE_COMMIT@")
set(TEXTS "@POMURIKO_MSI_TEXTS@")
set(AUTHOR "@POMURIKO_MSI_AUTHOR@")
]] @ONLY)

add_custom_command(OUTPUT ${POMURIKO_MSI}
    # The player's copy carries no debug information, as in the zip.
    COMMAND ${CMAKE_STRIP} -o ${POMURIKO_MSI_EXE} $<TARGET_FILE:pomuriko>
    COMMAND ${CMAKE_COMMAND} -DSETTINGS=${POMURIKO_MSI_SETTINGS} -DVERSION=${PROJECT_VERSION}
            -DEXE=${POMURIKO_MSI_EXE} -DOUTPUT=${POMURIKO_MSI}
            -P ${CMAKE_CURRENT_LIST_DIR}/msi_build.cmake
    DEPENDS pomuriko ${POMURIKO_ASSET_FILES} ${POMURIKO_ICON} ${POMURIKO_LICENSE} ${msi_dir}/pomuriko.wxs
            ${POMURIKO_MSI_SETTINGS} ${CMAKE_CURRENT_LIST_DIR}/msi_build.cmake ${CMAKE_CURRENT_LIST_DIR}/msi_summary.py
            ${CMAKE_CURRENT_LIST_DIR}/product.cmake
    COMMENT "Building the Windows Installer package pomuriko-${PROJECT_VERSION}.msi" VERBATIM)
# Part of every build where wixl is installed (scripts/setup.sh installs it),
# since the Windows tests install the package.
if(POMURIKO_WIXL AND POMURIKO_MSIBUILD)
    add_custom_target(msi ALL DEPENDS ${POMURIKO_MSI})
else()
    add_custom_target(msi DEPENDS ${POMURIKO_MSI})
endif()
