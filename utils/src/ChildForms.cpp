/*
 * Puts a child form into the frame's MDI area as a borderless, maximised sub-window and keeps its
 * caption translated. Form and sub-window both delete themselves on close.
 */
#include "ChildForms.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ruvo {

TMDIForm::TMDIForm(const QString& name, const QString& caption, QWidget* parent) : TRuvoForm(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    caption_ = caption;
}

void TMDIForm::TranslateHook()
{
    TranslateForm(this);
    // The stored built-in caption is passed, not the current title, which may already be a
    // translation.
    setWindowTitle(LangTextQ(objectName(), objectName() + QStringLiteral(".c"), caption_));
    if (sub_) sub_->setAccessibleName(windowTitle());
}

void TMDIForm::ShowChild(QMdiArea& area)
{
    if (!sub_) {
        sub_ = area.addSubWindow(this, Qt::FramelessWindowHint);
        sub_->setAttribute(Qt::WA_DeleteOnClose);
        sub_->setAccessibleName(windowTitle());
    }
    // Hidden, shown, then maximised, so it fills the area at once.
    sub_->hide();
    sub_->show();
    sub_->showMaximized();
    area.setActiveSubWindow(sub_);
}

}  // namespace ruvo
