# The remote connection: HTTP/1.1 client (cpp-httplib, with OpenSSL for
# HTTPS) and the JSON wire encoding (nlohmann-json, also in the public
# headers of the wire codec).
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json REQUIRED)
target_link_libraries(lurien_db
    PUBLIC nlohmann_json::nlohmann_json
    PRIVATE PkgConfig::CPPHTTPLIB OpenSSL::SSL OpenSSL::Crypto)
