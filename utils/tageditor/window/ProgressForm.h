// The progress window of the tag editor's long runs ("Searching...",
// "Editing...", "Renaming..."): borderless, always on top, rounded, centred
// on its owner, hidden for the first two seconds so short runs never flash
// it. Each update lets pending events run and says whether Esc was pressed.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace ruvo {

class TProgressForm : public QWidget {
    Q_OBJECT
public:
    TProgressForm(QWidget* owner, const QString& caption, const QString& text = {});
    ~TProgressForm() override;

    // Sets the bar (0..100); true once Esc has been pressed.
    bool Update(int percent);
    void SetCaption(const QString& caption);
    bool Cancelled() const { return cancelled_; }
    int Percent() const;

    static constexpr int kHiddenMs = 2000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* owner_;
    QLabel* text_;
    QProgressBar* bar_;
    QElapsedTimer age_;
    bool cancelled_ = false;
};

}  // namespace ruvo
