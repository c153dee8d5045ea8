#include <gtest/gtest.h>

#include <QMenu>

#include "PlayerTest.h"

namespace ruvo {
namespace {

// The background colour of a menu as it is drawn: right of the items' text.
QColor MenuBackground(QMenu* menu)
{
    const QImage image = menu->grab().toImage();
    return image.pixelColor(image.width() - 6, image.height() / 2);
}

// Popup menus are drawn in the skin's menu colour (the default skin's
// MenuColor is #1e232c) unless the user chose custom menu colours.
TEST(Menus, PopupMenusTakeTheSkinsColoursUnlessTheUserChoseOthers)
{
    test::PlayerWindow w;
    ASSERT_NE(w->Skin(), nullptr);
    for (QMenu* menu : {w->MainMenu(), w->PlaylistMenu(), w->SortMenu()})
        EXPECT_EQ(MenuBackground(menu), QColor(0x1e, 0x23, 0x2c)) << menu->objectName().toStdString();

    w->Settings().Skins.CustomMenu = true;
    w->Settings().Skins.MenuNRM = 0x0000FF;  // red, as a Windows colour value
    ASSERT_TRUE(w->LoadSkin({}));
    EXPECT_EQ(MenuBackground(w->MainMenu()), QColor(Qt::red));
}

}  // namespace
}  // namespace ruvo
