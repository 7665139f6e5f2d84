#include "app/AttentionState.h"

#include <algorithm>

namespace nkmidi {

AttentionState::Change AttentionState::Update(std::vector<AttentionProblem> problems) {
    std::stable_sort(problems.begin(), problems.end(),
                     [](const AttentionProblem& a, const AttentionProblem& b) {
                         return a.Text.size() < b.Text.size();
                     });
    const bool wasWell = AllWell();
    if (problems == problems_) {
        return Change::None;
    }
    problems_ = std::move(problems);
    if (AllWell()) {
        return Change::Mended;
    }
    return wasWell ? Change::Raised : Change::Changed;
}

std::string AttentionState::Tip(std::string_view heading, std::size_t limit) const {
    // Measured as the area keeps the tip: the Windows one doubles every "&".
    const auto width = [](char c) -> std::size_t { return c == '&' ? 2 : 1; };
    const auto stored = [&](std::string_view text) {
        std::size_t length = 0;
        for (const char c : text) {
            length += width(c);
        }
        return length;
    };
    std::string tip;
    std::size_t length = 0;
    for (const char c : heading) {
        if (length + width(c) > limit) {
            break;
        }
        tip += c;
        length += width(c);
    }
    std::size_t shown = 0;
    for (; shown < problems_.size(); ++shown) {
        const std::size_t left = problems_.size() - shown - 1;
        const std::string more = left == 0 ? "" : "\nand " + std::to_string(left) + " more";
        const std::size_t line = 1 + stored(problems_[shown].Text);
        // Each line must leave room for the count of those after it.
        if (length + line + more.size() > limit) {
            break;
        }
        tip += '\n';
        tip += problems_[shown].Text;
        length += line;
    }
    if (shown < problems_.size()) {
        const std::string more = "\nand " + std::to_string(problems_.size() - shown) + " more";
        if (length + more.size() <= limit) {
            tip += more;
        }
    }
    return tip;
}

} // namespace nkmidi
