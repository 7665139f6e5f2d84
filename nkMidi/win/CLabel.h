// CLabel: a static text of a dialog template with its own text colour, background brush and
// font, whose font can be made bold or given a pixel height after the dialog is shown.
#pragma once

#include "win/SubclassedControl.h"

namespace nkmidi {

class CLabel final : public SubclassedControl {
public:
    CLabel();
    ~CLabel() override;

    // Weight 700; the label is redrawn at once.
    void SetBoldWeight();
    // A negative height is a character height in pixels, a positive one a cell height; the
    // label is redrawn at once.
    void SetFontHeight(int height);

    // The colour request that a static control sends to its dialog: for a label's request,
    // selects its font, text colour and a transparent background into the context and gives
    // its brush; null for any other control. The dialog procedure returns a brush it gets.
    static HBRUSH OnParentCtlColor(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RebuildFont();

    COLORREF textColour_;
    HBRUSH background_;
    LOGFONTA description_{};
    HFONT font_ = nullptr;
    HCURSOR linkCursor_ = nullptr;
};

} // namespace nkmidi
