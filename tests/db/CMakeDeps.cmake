# Tests of local connections and providers run against a private PostgreSQL server.
target_link_libraries(db_tests PRIVATE lurien_pg_cluster Qt6::Sql)
# The suite's schema, for the tests that run the suite's own statements.
target_link_libraries(db_tests PRIVATE lurien::suitedb)
