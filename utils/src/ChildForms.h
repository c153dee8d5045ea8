// The child windows of the utilities frame: each is shown maximised without a
// border inside the frame's area, at most once at a time. The converter is
// TCNVForm, the tag editor TEditorForm, the recorder TRecForm.
#pragma once

#include <QWidget>
#include <functional>

#include "ruvo/common/WideString.h"
#include "ruvo/platform/Form.h"

class QMdiArea;
class QMdiSubWindow;

namespace ruvo {

class TMDIForm : public TRuvoForm {
    Q_OBJECT
public:
    explicit TMDIForm(const QString& name, const QString& caption, QWidget* parent = nullptr);

    // Whether the child may close now (the converter asks while it works).
    virtual bool CloseQuery() { return CloseQueryHook ? CloseQueryHook() : true; }
    std::function<bool()> CloseQueryHook;

    // Puts the child into the area (once) and shows it maximised, borderless.
    void ShowChild(QMdiArea& area);
    QMdiSubWindow* SubWindow() const { return sub_; }

    // The controls, then the caption: key name + ".c" of the window's section.
    void TranslateHook() override;

private:
    QString caption_;  // the built-in one
    QMdiSubWindow* sub_ = nullptr;
};

}  // namespace ruvo
