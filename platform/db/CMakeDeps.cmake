# SQLite's C interface: functions the suite's statements use (CHR) are added
# to each SQLite connection, and column declarations give fetched columns
# their types. It is the same library Qt's SQLite driver uses.
find_package(SQLite3 REQUIRED)
target_link_libraries(lurien_db PRIVATE SQLite::SQLite3)
