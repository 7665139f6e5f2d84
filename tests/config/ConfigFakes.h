// Fakes of the message box, the name prompt and the main window's profile hooks that record
// what they were asked and answer as scripted.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/MessageBoxService.h"
#include "config/Profiles.h"
#include "settings/NamePrompt.h"

namespace nkmidi::test {

class FakeMessageBoxes : public MessageBoxService {
public:
    struct Box {
        MessageBoxIcon icon;
        std::string text;
        MessageBoxButtons buttons;
    };

    MessageBoxAnswer Show(MessageBoxIcon icon, std::string_view text,
                          MessageBoxButtons buttons) override {
        shown.push_back({icon, std::string(text), buttons});
        // What the box's modal loop delivers while it waits, once.
        if (whileShown) {
            std::exchange(whileShown, nullptr)();
        }
        return buttons == MessageBoxButtons::YesNo ? questionAnswer : MessageBoxAnswer::Ok;
    }

    std::vector<Box> shown;
    MessageBoxAnswer questionAnswer = MessageBoxAnswer::Yes;
    std::function<void()> whileShown;
};

class FakeNamePrompt : public NamePrompt {
public:
    struct Question {
        int captionId;
        int promptId;
        std::string initialText;
    };

    std::optional<std::string> Ask(int captionId, int promptId,
                                   const std::string& initialText) override {
        asked.push_back({captionId, promptId, initialText});
        if (answers.empty()) {
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<Question> asked;
    std::deque<std::optional<std::string>> answers; // nothing means Cancel
};

class FakeProfileHost : public ProfileSelectionHost {
public:
    void UpdateProfileMenu() override { calls.push_back("UpdateProfileMenu"); }
    void RestartNetwork(const std::string& address, std::int32_t port) override {
        calls.push_back("RestartNetwork " + address + " " + std::to_string(port));
    }

    std::vector<std::string> calls;
};

} // namespace nkmidi::test
