# The HTTP/1.1 client (cpp-httplib, with OpenSSL for HTTPS) stays inside the
# library; nlohmann-json is public because the server reads its requests and
# builds its answers with the codec (WireMessages.h, WireVariant.h,
# WireParams.h, WireError.h, WireApplyResult.h).
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json REQUIRED)
target_link_libraries(lurien_wire
    PUBLIC nlohmann_json::nlohmann_json
    PRIVATE PkgConfig::CPPHTTPLIB OpenSSL::SSL OpenSSL::Crypto)
