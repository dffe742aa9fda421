#pragma once
// Names for the cases of a parameterized test, so that a failure says which
// case it was. (gtest's generator has a parameter `info` of its own: a
// lambda's parameter of that name would shadow it.)
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace velko::test {

// case0, case1, ...: by the case's place in the list.
struct CaseByIndex {
    template <class P>
    std::string operator()(const testing::TestParamInfo<P>& c) const {
        return "case" + std::to_string(c.index);
    }
};

// By the case's `what` text, its letters and digits only.
struct CaseByWhat {
    template <class P>
    std::string operator()(const testing::TestParamInfo<P>& c) const {
        std::string name;
        for (const char* p = c.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    }
};

}  // namespace velko::test
