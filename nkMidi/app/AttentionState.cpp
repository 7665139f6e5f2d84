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
    std::string tip(heading.substr(0, limit));
    std::size_t shown = 0;
    for (; shown < problems_.size(); ++shown) {
        const std::size_t left = problems_.size() - shown - 1;
        const std::string more = left == 0 ? "" : "\nand " + std::to_string(left) + " more";
        // Each line must leave room for the count of those after it.
        if (tip.size() + 1 + problems_[shown].Text.size() + more.size() > limit) {
            break;
        }
        tip += '\n';
        tip += problems_[shown].Text;
    }
    if (shown < problems_.size()) {
        const std::string more = "\nand " + std::to_string(problems_.size() - shown) + " more";
        if (tip.size() + more.size() <= limit) {
            tip += more;
        }
    }
    return tip;
}

} // namespace nkmidi
