# The platform's QR code generator filter draws with libqrencode.
pkg_check_modules(PLATFORM_QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
target_link_libraries(tavrendo_platform_ui PRIVATE PkgConfig::PLATFORM_QRENCODE)
