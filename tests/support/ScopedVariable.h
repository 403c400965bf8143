// For the life of the object, an environment variable holds the given bytes (or is unset).
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport
{
class ScopedVariable
{
public:
    ScopedVariable(const char* variableName, const std::optional<std::string>& value) : name(variableName)
    {
        if (const char* old = std::getenv(name))
            before = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (before)
            setenv(name, before->c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> before;
};
} // namespace testsupport
