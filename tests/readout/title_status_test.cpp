// The window title's status words, byte for byte: the two "Warten" differ by
// the trailing blank.
#include <gtest/gtest.h>

#include "readout/title_status.h"

namespace velko {
namespace {

TEST(TitleStatus, EachStateHasItsWords) {
    using S = TitleStatus::State;
    const std::pair<TitleStatus, const char*> cases[] = {
        {{S::idle}, " - Status: Warten "},
        {{S::waiting}, " - Status: Warten"},
        {{S::sending_first}, " - Status: SENDE Codes (-)"},
        {{S::sending}, " - Status: SENDE Codes"},
        {{S::receiving, 0}, " - Status: EMPFANGE DATEN: 0"},
        {{S::receiving, 123456}, " - Status: EMPFANGE DATEN: 123456"},
    };
    for (const auto& [status, words] : cases) EXPECT_EQ(status.text(), words);
}

}  // namespace
}  // namespace velko
