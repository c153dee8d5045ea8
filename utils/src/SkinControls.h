// The skinned toolbar controls: a button with an image from an image list
// and a panel that holds controls, both painted by a drawer (their own, or
// the program-wide one).
#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QList>
#include <QWidget>

#include "SkinDrawer.h"

namespace ruvo {

class TMySkinButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TMySkinButton(QWidget* parent = nullptr);

    QList<QIcon> ImageList;   // shared by a toolbar's buttons (icons share their data)
    int ImageIndex = -1;      // -1: none
    QSize ImageSize{32, 32};  // logical
    TMySkinCustomDrawer* Drawer = nullptr;
    bool HideCaption = true;  // the caption is the accessible name and tool tip only

    // 3 disabled, 2 pressed with the mouse over it, 1 mouse over it, else 0.
    int State() const;
    bool Hot() const { return hot_; }

    QSize sizeHint() const override { return {48, 49}; }
    // The face with its image at a device pixel ratio, as the button paints it.
    QImage Render(qreal ratio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PaintFace(QPainter& painter, int state, qreal ratio);
    bool hot_ = false;
};

class TMySkinPanel : public QWidget {
    Q_OBJECT
public:
    explicit TMySkinPanel(QWidget* parent = nullptr);
    TMySkinCustomDrawer* Drawer = nullptr;
    // The height goes through the drawer's height filter.
    void SetPanelHeight(int height);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ruvo
