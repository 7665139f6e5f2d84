// A dialog view that keeps each control's state in memory, for the logic of any dialog.
#pragma once

#include "base/DialogView.h"
#include "base/Led.h"

#include <map>
#include <string>
#include <vector>

namespace nkmidi::test {

// Setters reach a control through the map's operator[], which creates its entry on first use, so a
// test need not declare its controls. Reads go through Get and create nothing.
class FakeDialogView : public virtual DialogView {
public:
    struct Control {
        std::string text;
        bool checked = false;
        bool enabled = true;
        // -1 means that no limit was set, which keeps that case apart from a limit of 0.
        int limit = -1;
        std::vector<std::string> entries;
        int selected = -1;
        // A lamp's looks, for the dialogs that have lamps.
        LampColour colour = LampColour::Red;
        LampState state = LampState::Off;
        LampShape shape = LampShape::Round;
    };

    std::string ControlText(int control) const override { return Get(control).text; }
    void SetControlText(int control, std::string_view text) override {
        controls[control].text = text;
    }
    // The limit is only recorded. SetControlText still stores a longer text whole, so a test can
    // bring an overlong text before a dialog's own check.
    void SetTextLimit(int control, int limit) override { controls[control].limit = limit; }
    void FocusControl(int control) override { focus = control; }
    void SetCaption(std::string_view text) override { caption = text; }
    void EndDialog(int result) override { endedWith = result; }
    bool IsChecked(int control) const override { return Get(control).checked; }
    void SetChecked(int control, bool checked) override { controls[control].checked = checked; }
    void EnableControl(int control, bool enabled) override { controls[control].enabled = enabled; }
    void ClearList(int control) override {
        controls[control].entries.clear();
        controls[control].selected = -1;
    }
    void AddListEntry(int control, std::string_view text) override {
        controls[control].entries.emplace_back(text);
    }
    int ListEntryCount(int control) const override {
        return static_cast<int>(Get(control).entries.size());
    }
    std::string ListEntryText(int control, int index) const override {
        // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
        // throws too.
        return Get(control).entries.at(static_cast<std::size_t>(index));
    }
    int SelectedListEntry(int control) const override { return Get(control).selected; }
    void SelectListEntry(int control, int index) override { controls[control].selected = index; }

    // An unknown control reads as the shared default: empty, unchecked, enabled, nothing selected.
    // A reference to that default does not follow the control once a setter creates it.
    const Control& Get(int control) const {
        static const Control none;
        const auto found = controls.find(control);
        return found == controls.end() ? none : found->second;
    }

    std::map<int, Control> controls;
    std::string caption;
    int focus = 0;
    // 0 means not ended. The value stays until overwritten, so a test that ends a dialog twice
    // resets it in between.
    int endedWith = 0;
};

} // namespace nkmidi::test
