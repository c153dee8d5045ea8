// The skinned control set. Each control draws itself only from what the
// binding gives it (its look and the skin bitmap); none knows the window it
// sits in. Windows name their controls by the skin key (objectName) and call
// BindSkinControls, which binds every child by its kind.
#pragma once

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ruvo/skins/Binding.h"
#include "ruvo/skins/Package.h"

namespace ruvo::skins {

// What a control is bound from: the description and its (themed) bitmap.
struct TSkinSource {
    TSkinProject* Desc = nullptr;
    TSkinBitmap Bitmap;
    TBindContext Context() const { return {Desc, Bitmap.LogicalSize()}; }
};

// Draws a piece of the bitmap (description coordinates) into the target,
// scaled without smoothing.
void DrawSkinPiece(QPainter& p, const QRect& target, const TSkinBitmap& bitmap, const QRect& source);
// The keyboard focus mark every control draws when it has focus.
void DrawFocusMark(QPainter& p, const QRect& r);

// Implemented by every skinned control.
class ISkinBindable {
public:
    virtual ~ISkinBindable() = default;
    virtual void BindSkin(const TSkinSource& source) = 0;
};

// The skin key a control binds by: its "skinKey" property when set, else
// its object name, with the equalizer's object names ("Lib_btn", "HideEQ",
// ...) mapped to their keys.
std::string SkinKeyOf(const QObject* control);

// Binds the widget and its children recursively, each by its kind and
// objectName. Controls of other kinds are walked into.
void BindSkinControls(QWidget* root, const TSkinSource& source);

class TSkinButton : public QAbstractButton, public ISkinBindable {
    Q_OBJECT
public:
    explicit TSkinButton(QWidget* parent = nullptr, const QString& name = {});
    void BindSkin(const TSkinSource& source) override;
    void SetLook(const TButtonLook& look, const TSkinBitmap& bitmap);
    // Scroll-bar buttons take their images but keep their place.
    bool KeepBounds = false;
    QSize sizeHint() const override;
    const TButtonLook& Look() const { return look_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    int StateIndex() const;
    TButtonLook look_;
    TSkinBitmap bitmap_;
};

// A two-state button: off / on, each with a hover image.
class TSkinSwitch : public TSkinButton {
    Q_OBJECT
public:
    explicit TSkinSwitch(QWidget* parent = nullptr, const QString& name = {});
    void BindSkin(const TSkinSource& source) override;
};

// Digits from a strip of equal cells "0123456789:-" (a strip of ten cells
// has the digits only); other characters leave a gap of one cell.
class TSkinDigits : public QWidget, public ISkinBindable {
    Q_OBJECT
public:
    explicit TSkinDigits(QWidget* parent = nullptr, const QString& name = {});
    void BindSkin(const TSkinSource& source) override;
    void SetText(const QString& text);
    QString Text() const { return text_; }
    const TStripLook& Look() const { return look_; }
    // The cell of a character, or an empty rectangle.
    QRect GlyphRect(QChar c) const;
signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    TStripLook look_;
    TSkinBitmap bitmap_;
    QString text_;
};

// One image of a strip of equal cells, chosen by the state.
class TSkinStatus : public QWidget, public ISkinBindable {
    Q_OBJECT
public:
    explicit TSkinStatus(QWidget* parent = nullptr, const QString& name = {}, int states = 3);
    void BindSkin(const TSkinSource& source) override;
    void SetState(int state);
    int State() const { return state_; }
    const TStripLook& Look() const { return look_; }

protected:
    void paintEvent(QPaintEvent*) override;
    TStripLook look_;
    TSkinBitmap bitmap_;
    int states_, state_ = 0;
};

// A background image; holds other controls.
class TSkinPanel : public QWidget, public ISkinBindable {
    Q_OBJECT
public:
    explicit TSkinPanel(QWidget* parent = nullptr, const QString& name = {});
    void BindSkin(const TSkinSource& source) override;
    void SetLook(const TPanelLook& look, const TSkinBitmap& bitmap);
    const TPanelLook& Look() const { return look_; }
    // Panels placed by the window itself keep their geometry.
    bool KeepBounds = false;

protected:
    void paintEvent(QPaintEvent*) override;
    TPanelLook look_;
    TSkinBitmap bitmap_;
};

// Positions 0..100 with a default position (a double click or Home/End-less
// key "0" returns to it) and a hint with the value while dragged.
class TSkinSlider : public QAbstractSlider, public ISkinBindable {
    Q_OBJECT
public:
    explicit TSkinSlider(QWidget* parent = nullptr, const QString& name = {},
                         Qt::Orientation orientation = Qt::Horizontal, int defaultPosition = 0);
    void BindSkin(const TSkinSource& source) override;
    void SetLook(const TSliderLook& look, const TSkinBitmap& bitmap);
    int DefaultPosition() const { return default_; }
    void SetDefaultPosition(int value) { default_ = value; }
    // The text shown while dragging; default: the value.
    std::function<QString(int)> HintText;
    const TSliderLook& Look() const { return look_; }
    // Where the thumb sits for a value (for tests and drawing).
    QRect ThumbRect(int value) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    int ValueAt(const QPoint& pos) const;
    void ShowHint();
    TSliderLook look_;
    TSkinBitmap bitmap_;
    int default_ = 0;
    bool dragging_ = false;
};

// A list of texts in the skin's fonts (the DSP list, combo-like choices).
class TSkinFontLabel : public QWidget, public ISkinBindable {
    Q_OBJECT
public:
    explicit TSkinFontLabel(QWidget* parent = nullptr, const QString& name = {});
    void BindSkin(const TSkinSource& source) override;
    void SetItems(const QStringList& items);
    QStringList Items() const { return items_; }
    void SetCurrent(int index);
    int Current() const { return current_; }
    const TFontLabelLook& Look() const { return look_; }
signals:
    void currentChanged(int index);
    void activated(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    int RowHeight() const;
    TFontLabelLook look_;
    QStringList items_;
    int current_ = -1;
};

// A vertical scroll bar with buttons prefix + "UP" / "DOWN".
class TSkinScrollBar : public QAbstractSlider, public ISkinBindable {
    Q_OBJECT
public:
    explicit TSkinScrollBar(QWidget* parent = nullptr, const QString& prefix = {});
    void BindSkin(const TSkinSource& source) override;
    const TScrollBarLook& Look() const { return look_; }
    int BarWidth() const { return look_.Width; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    QRect TrackRect() const;
    QRect ThumbRect() const;
    TScrollBarLook look_;
    TSkinBitmap bitmap_;
    TSkinButton* up_;
    TSkinButton* down_;
    int dragOffset_ = -1;
};

// The running title: a text that scrolls when it does not fit.
class TSkinRunningText : public QWidget, public ISkinBindable {
    Q_OBJECT
public:
    static constexpr int kMinInterval = 10;  // ms
    explicit TSkinRunningText(QWidget* parent = nullptr, const QString& name = {});
    void BindSkin(const TSkinSource& source) override;
    void SetLook(const TRunningTextLook& look, const TSkinBitmap& bitmap);
    void SetText(const QString& text);
    QString Text() const { return text_; }
    // The scroll step's timer; the window sets `FmtStrings`/`Interval` / 5.
    void SetInterval(int ms);
    int Interval() const { return timer_.interval(); }
    int Offset() const { return offset_; }
    const TRunningTextLook& Look() const { return look_; }
    // One scroll step (the timer's work).
    void Step();

protected:
    void paintEvent(QPaintEvent*) override;
    TRunningTextLook look_;
    TSkinBitmap bitmap_;
    QString text_;
    QTimer timer_;
    int offset_ = 0;
};

// A level gauge 0..100: style 0 fills from the left, 1 from the bottom; the
// second image is drawn where the level reaches.
class TSkinGauge : public QWidget, public ISkinBindable {
    Q_OBJECT
public:
    explicit TSkinGauge(QWidget* parent = nullptr, const QString& name = {});
    void BindSkin(const TSkinSource& source) override;
    void SetLook(const TGaugeLook& look, const TSkinBitmap& bitmap);
    void SetLevel(int level);
    int Level() const { return level_; }
    const TGaugeLook& Look() const { return look_; }

protected:
    void paintEvent(QPaintEvent*) override;
    TGaugeLook look_;
    TSkinBitmap bitmap_;
    int level_ = 0;
};

// A border bar of the main window: top and bottom pieces at their heights,
// the centre piece repeated between them.
class TSkinBorderBar : public QWidget {
    Q_OBJECT
public:
    explicit TSkinBorderBar(QWidget* parent = nullptr, const QString& name = {});
    void SetLook(const TBarLook& look, const TSkinBitmap& bitmap);
    const TBarLook& Look() const { return look_; }

protected:
    void paintEvent(QPaintEvent*) override;
    TBarLook look_;
    TSkinBitmap bitmap_;
};

// A one-line text with bounds and font of the same name ("SizeLabel",
// "iArtist", ...).
class TSkinLabel : public QWidget, public ISkinBindable {
    Q_OBJECT
public:
    explicit TSkinLabel(QWidget* parent = nullptr, const QString& name = {},
                        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    void BindSkin(const TSkinSource& source) override;
    void SetText(const QString& text);
    QString Text() const { return text_; }
    std::optional<TSkinFont> Font() const { return font_; }

protected:
    void paintEvent(QPaintEvent*) override;
    std::optional<TSkinFont> font_;
    QString text_;
    Qt::Alignment align_;
};

// The playlist tabs: active and inactive tab images stretched between their
// ends, with scroll buttons "TCP" and "TCN" when the tabs do not fit.
class TSkinTabStrip : public QWidget, public ISkinBindable {
    Q_OBJECT
public:
    explicit TSkinTabStrip(QWidget* parent = nullptr);
    void BindSkin(const TSkinSource& source) override;
    void SetTabs(const QStringList& names);
    QStringList Tabs() const { return tabs_; }
    void SetCurrent(int index);
    int Current() const { return current_; }
    int FirstVisible() const { return first_; }
    QRect TabRect(int index) const;
signals:
    void currentChanged(int index);
    void tabDoubleClicked(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    int TabWidth(int index) const;
    void UpdateButtons();
    QRect activeImg_, inactiveImg_;
    TPlaylistLook fonts_;
    TSkinBitmap bitmap_;
    QStringList tabs_;
    int current_ = -1, first_ = 0;
    TSkinButton* prev_;
    TSkinButton* next_;
};

}  // namespace ruvo::skins
