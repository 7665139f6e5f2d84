// The platform's application message box: a modal box titled with the program's name.
#pragma once

#include <string_view>

namespace nkmidi {

enum class MessageBoxIcon { Error, Warning, Information, Question };
enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxAnswer { Ok, Yes, No };

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;

    // Shows the text and waits for the answer. Where nobody can answer, the box gives its
    // default button (OK, or Yes for a question with Yes and No).
    virtual MessageBoxAnswer Show(MessageBoxIcon icon, std::string_view text,
                                  MessageBoxButtons buttons = MessageBoxButtons::Ok) = 0;
};

} // namespace nkmidi
