// The title splash (`FmtStrings`/`ShowSplash`): the new track's two template
// lines drawn large over the desktop for `Comps`/`SplashWait` ms, in the
// `System`/`SplashBar` and `SplashBarText` fonts. It never takes the focus.
#pragma once

#include <QFont>
#include <QTimer>
#include <QWidget>

namespace ruvo {

struct TRuvoSettings;

class TTitleSplash : public QWidget {
    Q_OBJECT
public:
    explicit TTitleSplash(QWidget* parent = nullptr);
    // Shows the lines with the settings' fonts, colour, place and time.
    void Show(const QString& title, const QString& text, const TRuvoSettings& settings);
    QString Title() const { return title_; }
    QString Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString title_, text_;
    QFont titleFont_, textFont_;
    QColor titleColor_, textColor_, background_;
    QTimer hide_;
};

}  // namespace ruvo
