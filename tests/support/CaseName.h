// Names the cases of a parameterised test after their `what` text, so ctest lists and
// failure reports say which row of a table failed.
#pragma once

#include <cctype>
#include <gtest/gtest.h>
#include <string>

struct CaseName
{
    template <typename Case> std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        std::string name;
        bool upper = true;
        for (const char* c = info.param.what; *c != 0; ++c)
        {
            if (std::isalnum(static_cast<unsigned char>(*c)))
            {
                name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
                upper = false;
            }
            else
                upper = true;
        }
        return name + "_" + std::to_string(info.index);
    }
};
