// The card cycle: a refused save shows the card again with what was typed,
// marked as reopened; a cancelled card saves nothing.
#include "ui/CardLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drav::ui {
namespace {

TEST(CardLoop, RefusedSaveReopensWithTheTypedValues) {
    struct Case {
        const char* what;
        std::vector<int> buttons;  // what each showing of the card returns
        std::vector<bool> saves;   // what each save answers
        int result;
        std::vector<bool> reopened;
        std::vector<std::string> saved;
    };
    const std::vector<Case> cases = {
        {"saved at once", {1}, {true}, 1, {false}, {"typed 1"}},
        {"refused, then saved with the print button",
         {1, 3},
         {false, true},
         3,
         {false, true},
         {"typed 1", "typed 1 typed 2"}},
        {"refused, then cancelled", {1, 0}, {false}, 0, {false, true}, {"typed 1"}},
        {"cancelled at once", {0}, {}, 0, {false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string values = "";
        std::vector<bool> reopened;
        std::vector<std::string> saved;
        size_t shown = 0, answered = 0;
        const int result = cardLoop<std::string>(
            values,
            [&](std::string& v, bool again) {
                reopened.push_back(again);
                if (!v.empty()) v.push_back(' ');
                v.append("typed ").append(std::to_string(shown + 1));
                return c.buttons.at(shown++);
            },
            [&](const std::string& v) {
                saved.push_back(v);
                return c.saves.at(answered++);
            });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(reopened, c.reopened);
        EXPECT_EQ(saved, c.saved);
    }
}

}  // namespace
}  // namespace drav::ui
