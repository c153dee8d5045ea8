/*
 * Turns menu colours and a font into a Qt style sheet and fills a menu of themes. Skin and user
 * settings are merged into one TMenuColors, rendered as text and placed at the end of the
 * application's own style sheet. The theme menu is built apart from that path and reports a pick
 * through a callback.
 */
#include <QActionGroup>
#include <QApplication>
#include <QMenu>

#include "ruvo/common/Unicode.h"
#include "ruvo/skinwidgets/SkinMenuStyle.h"
#include "ruvo/skinwidgets/ThemeMenu.h"

namespace ruvo::skins {

TMenuColors EffectiveMenuColors(const TMenuLook& skin, const TRuvoSkinSettings& user)
{
    TMenuColors c;
    c.Menu = static_cast<uint32_t>(user.MenuNRM);
    c.Gutter = static_cast<uint32_t>(user.MenuGTR);
    c.Selected = static_cast<uint32_t>(user.MenuSel);
    c.Border = static_cast<uint32_t>(user.MenuBRD);
    c.Font = ParseFont(user.MenuFont).value_or(TSkinFont{QStringLiteral("Arial"), 0, 14, 0});
    // With CustomMenu set the user's values win as a whole; otherwise they only fill in for skin
    // values that are absent, except the border, which comes from the skin.
    if (user.CustomMenu) return c;
    c.Menu = skin.MenuColor.value_or(c.Menu);
    c.Gutter = skin.GutterColor.value_or(c.Gutter);
    c.Selected = skin.SelectedColor.value_or(c.Selected);
    c.Border = skin.BorderColor;
    if (skin.Font) c.Font = *skin.Font;
    return c;
}

QString MenuStyleSheet(const TMenuColors& c)
{
    auto css = [](uint32_t color) { return ColorFromSkin(color & 0xFFFFFF).name(); };
    // Each arg call fills the lowest markers left: %1 to %4, then %5, then %6 and %7.
    return QStringLiteral(
               "QMenu { background: %1; border: 1px solid %2; color: %3; font-family: \"%4\"; font-size: "
               "%5px; }"
               " QMenu::item { padding: 4px 18px 4px 26px; }"
               " QMenu::item:selected { background: %6; }"
               " QMenu::icon, QMenu::indicator { background: %7; }"
               " QMenu::separator { height: 1px; background: %2; margin: 3px 6px; }")
        .arg(css(c.Menu), css(c.Border), css(c.Font.Color), c.Font.Name)
        .arg(std::max(6, c.Font.Height * 3 / 4))
        .arg(css(c.Selected), css(c.Gutter));
}

void ApplyMenuStyle(const TMenuColors& colors)
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QString sheet = app->styleSheet();
        static const QString kMark = QStringLiteral("/*skinmenu*/");
        const qsizetype at = sheet.indexOf(kMark);
        // Cutting from the marker on makes a repeated call replace the earlier menu rules instead
        // of piling them up.
        if (at >= 0) sheet.truncate(at);
        app->setStyleSheet(sheet + kMark + MenuStyleSheet(colors));
    }
}

void BuildThemeMenu(const TRSKNCustomFile& skin, QMenu* menu, const QString& hint,
                    const std::function<void(int)>& onChoose)
{
    menu->clear();
    auto* group = new QActionGroup(menu);
    for (int i = 0; i < skin.ThemeCount(); ++i) {
        const int value = skin.ThemeValue(i);
        QAction* a = menu->addAction(QString::fromStdU16String(skin.ThemeName(i)));
        a->setCheckable(true);
        a->setChecked(value == skin.Theme());
        a->setData(value);
        a->setStatusTip(hint);
        a->setToolTip(hint);
        group->addAction(a);
        // The theme's value is captured, not its index, since the two may differ.
        QObject::connect(a, &QAction::triggered, menu, [onChoose, value] {
            if (onChoose) onChoose(value);
        });
    }
}

}  // namespace ruvo::skins
