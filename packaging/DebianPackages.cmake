# CPack settings: one Debian package per install component, named
# <package>_<version>_<architecture>.deb, the architecture as dpkg reports it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${NB800_PANEL_PACKAGE})
# The default would drop the fourth part, the build number.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "NB800 Control Panel developers")
set(CPACK_PACKAGE_CONTACT ${NB800_PACKAGE_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX ${NB800_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL panel sim python)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The simulated unit needs the panel of the very same version: "(= <version>)".
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_SIM_DEPENDS panel)

set(CPACK_DEBIAN_PANEL_PACKAGE_NAME ${NB800_PANEL_PACKAGE})
# The platform plugins are only recommended by Qt's GUI library, but without them the panel
# opens no window at all. The libraries it links come from shlibdeps.
set(CPACK_DEBIAN_PANEL_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Without it the panel runs on Wayland desktops through XWayland only.
set(CPACK_DEBIAN_PANEL_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PANEL_DESCRIPTION
    "control panel for the NIMBO/NB800 LED light source
The desktop control panel of the NIMBO/NB800 six-channel LED light source.
It switches each LED on and off, sets its intensity in tenths of a percent,
names it, sets up the TTL trigger sequence and time-outs, groups LEDs, and
shows alarms, versions, the serial number and module errors.

The panel reaches the unit through the maker's device library libNB800.so,
which is not part of this package. To try the panel without hardware,
install nb800-simulated-unit.")

set(CPACK_DEBIAN_SIM_PACKAGE_NAME ${NB800_SIM_PACKAGE})
set(CPACK_DEBIAN_SIM_PACKAGE_SOURCE ${NB800_PANEL_PACKAGE})
set(CPACK_DEBIAN_SIM_DESCRIPTION
    "simulated NIMBO/NB800 unit for the control panel
A simulated NIMBO/NB800 light source, so that the control panel runs without
hardware: a device library that behaves like the real unit, the launcher
nb800-control-panel-simulated (also in the desktop menu) that starts the
panel against it, and nb800-sim, which changes the simulated unit while the
panel runs (light guide, alarms, knob, modules).

The library lies in a private folder that the panel never searches by
itself, so it never stands in for the maker's library.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME ${NB800_PYTHON_PACKAGE})
set(CPACK_DEBIAN_PYTHON_PACKAGE_SOURCE ${NB800_PANEL_PACKAGE})
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS python3)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION
    "scripting clients for the NIMBO/NB800 control panel
Scripts that talk to the running NIMBO/NB800 control panel, once the user
allows it: they switch LEDs, set intensities, rename LEDs, change the trigger
and grouping tables and wait for the unit's state, while the person at the
microscope sees every change on the panel.

This package holds the Python 3 module nb800, the command-line client
nb800-ctl and example scripts (an intensity series, an exposure loop).")

include(CPack)
