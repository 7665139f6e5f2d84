// A dialog of the program on Qt, built from its template as the Windows dialog manager builds
// it: the caption, the frame and the size of the template, and one widget per control at its
// place, of the kind its class and style say, with its text, in template order (which is the
// tab order). The views find their controls by number and may put widgets of their own (the
// lamps, the title label) in place of a template control.
#pragma once

#include "base/DialogView.h"
#include "qt/DialogUnits.h"
#include "res/DialogTemplates.h"

#include <QDialog>

#include <map>
#include <span>
#include <vector>

class QLabel;

namespace nkmidi {

class TemplateDialog : public QDialog, public virtual DialogView {
public:
    // The controls by number, for every dialog of the program: texts of edit boxes, buttons and
    // labels, check boxes, enabling and drop-down lists.
    std::string ControlText(int control) const override;
    void SetControlText(int control, std::string_view text) override;
    void SetTextLimit(int control, int limit) override;
    void FocusControl(int control) override;
    void SetCaption(std::string_view caption) override;
    void EndDialog(int result) override { done(result); }
    bool IsChecked(int control) const override;
    void SetChecked(int control, bool checked) override;
    void EnableControl(int control, bool enabled) override;
    void ClearList(int control) override;
    void AddListEntry(int control, std::string_view text) override;
    int ListEntryCount(int control) const override;
    std::string ListEntryText(int control, int index) const override;
    int SelectedListEntry(int control) const override;
    void SelectListEntry(int control, int index) override;

    // The widget of a control number; none for a number the template does not have.
    QWidget* Control(int control) const;
    template <typename Widget> Widget* ControlAs(int control) const {
        return dynamic_cast<Widget*>(Control(control));
    }
    // The widget of every control, in template order.
    const std::vector<QWidget*>& Controls() const { return controls_; }
    const DialogTemplate& Template() const { return template_; }
    // Dialog units in the dialog's font.
    DialogUnits Units() const { return DialogUnits(font()); }
    // Where a control of the template stands, in pixels. A drop-down list is as high as its
    // closed box; the template gives the height of the box with its list dropped down.
    QRect ControlRect(const ControlTemplate& control) const;

    // The frame of a template's style: a window of its own with a taskbar button for the
    // application-window style, no frame without a caption, and a close box only with the
    // system menu.
    static Qt::WindowFlags WindowFlags(const DialogTemplate& dialog);

protected:
    TemplateDialog(const DialogTemplate& dialog, QWidget* parent);

    // A click on a push button or a check box.
    virtual void OnControlCommand(int control) { (void)control; }
    // A choice in a drop-down list, or another selected row in a list box.
    virtual void OnListSelection(int control) { (void)control; }

    // Gives a list box (a QTreeWidget) one column more than tab stops, each column beginning at
    // its tab stop, in dialog units from the list's left edge.
    void SetListColumns(int control, std::span<const int> stops);

    // Puts a widget of the view's own in place of the template control: at its place, in its
    // place in the stacking and tab order, under its number; a label gets the template's text.
    // The template's widget is deleted.
    template <typename Widget> Widget& Attach(int control) {
        auto* widget = new Widget(this);
        Replace(control, widget);
        return *widget;
    }

private:
    QWidget* Create(const ControlTemplate& control);
    QWidget* CreateListBox(const ControlTemplate& control);
    void Replace(int control, QWidget* widget);
    static void SetUpStatic(QLabel& label, const ControlTemplate& control);

    const DialogTemplate& template_;
    std::vector<QWidget*> controls_;
    std::map<int, QWidget*> numbered_;
};

} // namespace nkmidi
