/*
 * Keeps a long run on the calling thread responsive: the run calls Update at each step, Update
 * pumps the event queue, and a filter on the whole application catches Esc during that pump and
 * sets the flag Update returns.
 */
#include "ProgressForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainterPath>
#include <QProgressBar>
#include <QRegion>

namespace ruvo {

TProgressForm::TProgressForm(QWidget* owner, const QString& caption, const QString& text)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), owner_(owner)
{
    setObjectName(QStringLiteral("ProgressForm"));
    setFixedSize(426, 50);
    text_ = new QLabel(text.isEmpty() ? caption : text, this);
    text_->setGeometry(8, 4, 400, 13);
    bar_ = new QProgressBar(this);
    bar_->setGeometry(8, 23, 401, 17);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    SetCaption(caption);
    QPainterPath rounded;
    rounded.addRoundedRect(rect(), 15, 15);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    // Esc is watched wherever the focus is, as the run owns the event loop.
    qApp->installEventFilter(this);
    age_.start();
}

TProgressForm::~TProgressForm()
{
    qApp->removeEventFilter(this);
}

void TProgressForm::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
    bar_->setAccessibleName(caption);
}

int TProgressForm::Percent() const
{
    return bar_->value();
}

bool TProgressForm::Update(int percent)
{
    // Shown from here, not by a timer, so one long step keeps the window hidden until the next
    // call.
    if (age_.elapsed() >= kHiddenMs && !isVisible()) {
        const QWidget* anchor = owner_ ? owner_->window() : nullptr;
        if (anchor) move(anchor->geometry().center() - rect().center());
        show();
    }
    bar_->setValue(std::clamp(percent, 0, 100));
    // Pumped before the flag is read, so an Esc waiting in the queue is reported by this same
    // call. Other windows get their events here too, so callers must be ready for re-entry.
    QApplication::processEvents();
    return cancelled_;
}

bool TProgressForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The flag is never reset, and the key goes no further.
        cancelled_ = true;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TProgressForm::closeEvent(QCloseEvent* event)
{
    // Alt+F4 does nothing: the run closes it.
    event->ignore();
}

}  // namespace ruvo
