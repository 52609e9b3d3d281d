#pragma once
// Test fixtures run once per engine against the shared server process: the
// plain one, and one that starts every test logged in as DEMOC on company 1.

#include "RemoteSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace testserver
{

class EngineTest : public ::testing::TestWithParam<suitedb::Dialect>
{
protected:
    ServerProcess &server() { return sharedServer(GetParam()); }
};

class LoggedInTest : public EngineTest
{
protected:
    void SetUp() override { m_session = loggedIn(server()); }

    std::unique_ptr<wire::RemoteConnection> m_session;
};

} // namespace testserver
