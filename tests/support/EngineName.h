#pragma once

// The name CTest shows for a test's database engine, for every enum of engines the
// tests use (each has members Sqlite and Postgres): "Sqlite" or "Postgres". An object,
// so that it serves as the name generator of any engine-parameterised suite.

#include <gtest/gtest.h>

#include <string>

namespace testsupport
{

struct EngineName {
    template <typename Engine>
    std::string operator()(const ::testing::TestParamInfo<Engine> &info) const
    {
        return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
    }
};

inline constexpr EngineName engineName{};

} // namespace testsupport
