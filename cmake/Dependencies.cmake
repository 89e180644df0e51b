# Every outside library comes from Debian packages installed by scripts/install-deps.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
# libzip's own CMake config is broken on Debian 12 (it names a missing zipcmp): use pkg-config.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

if(NOT VORNIC_UPDATER_ONLY)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network WebSockets Sql Svg DBus HttpServer Test
                 Concurrent)
    # Linked by the web view plugin alone (webview/), never by the application library.
    find_package(Qt6 6.4 REQUIRED COMPONENTS WebEngineWidgets)
    find_package(QCoro6 REQUIRED COMPONENTS Core Network WebSockets)
    find_package(Qt6Keychain REQUIRED)
    find_package(OpenSSL REQUIRED)
    pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
    pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
    # Character boundaries (WholeCharacters): Unicode's extended grapheme clusters. Qt Core loads the
    # same library already.
    pkg_check_modules(ICU_UC REQUIRED IMPORTED_TARGET icu-uc)
    set(CMAKE_AUTOMOC ON)
    set(CMAKE_AUTORCC ON)
endif()
