// The child windows of the utilities frame: each is shown maximised without a
// border inside the frame's area, at most once at a time. The converter and
// the recorder fill themselves in; here they are the empty windows with what
// the frame's commands hand them. The tag editor is TEditorForm.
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

class TConverterWindow : public TMDIForm {
    Q_OBJECT
public:
    explicit TConverterWindow(QWidget* parent = nullptr);
    void AddPath(const WideString& path) { Paths.push_back(path); }
    void SelectCDDrive(int drive) { Drive = drive; }
    TWideStrArr Paths;
    int Drive = -1;
};

class TRecorderWindow : public TMDIForm {
    Q_OBJECT
public:
    explicit TRecorderWindow(QWidget* parent = nullptr);
};

}  // namespace ruvo
