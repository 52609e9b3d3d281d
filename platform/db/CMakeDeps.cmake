# SQLite's C interface: functions the suite's statements use (CHR) are added
# to each SQLite connection, and column declarations give fetched columns
# their types. It is the same library Qt's SQLite driver uses.
find_package(SQLite3 REQUIRED)
target_link_libraries(lurien_db PRIVATE SQLite::SQLite3)
# Definition files are JSON, read in file order with nlohmann-json's ordered
# form (header-only; no header of db names it).
find_package(nlohmann_json REQUIRED)
target_link_libraries(lurien_db PRIVATE nlohmann_json::nlohmann_json)
# libpq: rows of PostgreSQL queries are read from the driver's own results
# (the same library Qt's PostgreSQL driver uses).
find_package(PostgreSQL REQUIRED)
target_link_libraries(lurien_db PRIVATE PostgreSQL::PostgreSQL)
