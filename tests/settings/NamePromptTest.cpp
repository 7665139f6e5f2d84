// The name prompt's logic: caption and prompt by string id or text, the initial value, the
// 80-character limit and the trimming on OK.
#include "ConfigFakes.h"
#include "FakeDialogView.h"

#include "res/ControlIds.h"
#include "settings/CGenericStringDlg.h"
#include "settings/DataExchange.h"

#include <gtest/gtest.h>

#include <map>

namespace nkmidi::test {
namespace {

// The name prompt's controls are its prompt and its value.
class FakePromptView : public FakeDialogView {
public:
    // Gives a writable reference, so that a test can put text in as a user's typing would, and
    // creates the control if it is new.
    std::string& Text(int control) { return controls[control].text; }
};

class NamePromptTest : public ::testing::Test {
protected:
    // The dialog is built from the view and the boxes, so both are declared before it: members are
    // initialised in the order of their declaration.
    FakePromptView view;
    FakeMessageBoxes boxes;
    CGenericStringDlg dialog{view, boxes};
};

TEST_F(NamePromptTest, OpensWithCaptionPromptAndInitialText) {
    dialog.CaptionId = 112;
    dialog.PromptId = 115;
    dialog.Value = "Contest";
    dialog.OnInitDialog();
    EXPECT_EQ(view.caption, "Set profile name...");
    EXPECT_EQ(view.Text(IdcNamePrompt), "Enter a name  for this profile (or empty to delete it)");
    EXPECT_EQ(view.Text(IdcNameValue), "Contest");
    EXPECT_EQ(view.Get(IdcNameValue).limit, 80);

    // The second dialog opens on the same view, so its initialisation must replace what the first
    // one left. Its Value was never set, and the box must go from "Contest" to empty.
    CGenericStringDlg byText(view, boxes);
    byText.CaptionText = "Caption";
    byText.PromptText = "Prompt";
    byText.OnInitDialog();
    EXPECT_EQ(view.caption, "Caption");
    EXPECT_EQ(view.Text(IdcNamePrompt), "Prompt");
    EXPECT_EQ(view.Text(IdcNameValue), "");
}

// Asking runs the dialog on the question and gives the entered text after OK, nothing after
// Cancel: the platforms' prompts run their dialogs through it.
TEST_F(NamePromptTest, AskGivesTheEnteredTextAfterOkAndNothingAfterCancel) {
    // The callback stands in for the modal loop: it opens the dialog, types, presses OK and
    // returns the result that EndDialog left in the view. Ask judges by that result whether there
    // is an answer.
    const auto answer = dialog.Ask(112, 115, "Contest", [&] {
        dialog.OnInitDialog();
        EXPECT_EQ(view.caption, "Set profile name...");
        EXPECT_EQ(view.Text(IdcNameValue), "Contest");
        view.Text(IdcNameValue) = "  Encore ";
        dialog.OnOK();
        return view.endedWith;
    });
    EXPECT_EQ(answer, std::optional<std::string>("Encore"));

    // Clears the result of the first run, so that the second one can only come from OnCancel.
    view.endedWith = 0;
    const auto cancelled = dialog.Ask(112, 113, "Encore", [&] {
        dialog.OnInitDialog();
        view.Text(IdcNameValue) = "Other";
        dialog.OnCancel();
        return view.endedWith;
    });
    EXPECT_EQ(cancelled, std::nullopt);
}

TEST_F(NamePromptTest, OkTrimsTheBlanksAtBothEnds) {
    // The second case consists of blanks only and gives an empty name, which OK accepts. The last
    // one has exactly 80 characters, the longest text that passes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  Live show \t", "Live show"},
        {" \t\r\n\v\f ", ""},
        {"Name", "Name"},
        {std::string(80, 'a'), std::string(80, 'a')},
    };
    for (const auto& [typed, kept] : cases) {
        view.Text(IdcNameValue) = typed;
        // Without this reset the IdcOk of the previous case would satisfy the check below even if
        // OnOK did nothing.
        view.endedWith = 0;
        dialog.OnOK();
        EXPECT_EQ(view.endedWith, IdcOk);
        EXPECT_EQ(dialog.Value, kept);
        EXPECT_EQ(view.Text(IdcNameValue), kept);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(NamePromptTest, ATextOverEightyCharactersIsRefused) {
    // 81 is one over the limit. OnInitDialog copies the text to the view, which does not cut it,
    // so OnOK meets all 81 characters.
    dialog.Value = std::string(81, 'a');
    dialog.OnInitDialog();
    dialog.OnOK();
    EXPECT_EQ(view.endedWith, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Enter no more than 80 characters.");
    EXPECT_EQ(boxes.shown[0].icon, MessageBoxIcon::Warning);
    EXPECT_EQ(view.focus, IdcNameValue);

    // The overlong text is still in the box, yet Cancel ends the dialog, as it does not check the
    // length.
    dialog.OnCancel();
    EXPECT_EQ(view.endedWith, IdcCancel);
}

TEST(DataExchangeTest, IntegerTextAndPlaceholders) {
    // Leading blanks and one sign are skipped, then digits count up to the first other character.
    // Without a digit there is no value, and a number too large stops at the 32-bit maximum. In
    // the last case the 63 blanks use up the whole length, so the 1 is not seen.
    const std::vector<std::pair<std::string, std::optional<std::int32_t>>> cases = {
        {"9871", 9871},
        {"  -12", -12},
        {"+7x", 7},
        {"\t42abc", 42},
        {"", std::nullopt},
        {"x1", std::nullopt},
        {"- 1", std::nullopt},
        {"+", std::nullopt},
        {"99999999999", 2147483647},
        {std::string(63, ' ') + "1", std::nullopt}, // only the first 63 characters count
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ParseIntegerText(text), value) << '"' << text << '"';
    }
    EXPECT_EQ(FormatPlaceholders("Enter an integer between %1 and %2.", {"1", "65535"}),
              "Enter an integer between 1 and 65535.");
    // Inserted text is not expanded again: %2 gives "b", %1 gives the literal "%2", and %3, which
    // has no value, gives nothing.
    EXPECT_EQ(FormatPlaceholders("%2%1%3", {"%2", "b"}), "b%2");
}

} // namespace
} // namespace nkmidi::test
