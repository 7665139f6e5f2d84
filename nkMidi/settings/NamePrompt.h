// The name prompt through which the profile operations ask for a profile name.
#pragma once

#include <optional>
#include <string>

namespace nkmidi {

class NamePrompt {
public:
    virtual ~NamePrompt() = default;

    // Asks with the caption and prompt strings of the string table and the initial text.
    // Gives the entered text with the blanks at both ends removed, or nothing when cancelled.
    virtual std::optional<std::string> Ask(int captionId, int promptId,
                                           const std::string& initialText) = 0;
};

} // namespace nkmidi
